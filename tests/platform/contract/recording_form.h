// The contract cases' instrument: a window that writes every notification it
// receives into a log, in the manner of Wine's message tests, so that a case
// compares the whole sequence with the one the contract promises.
//
// Entries read "<control>.<Event>", with the text or value after "=" for
// Change and Click, and " focus=<name>" (FocusedControl of the window, "-"
// for none) for GotFocus, LostFocus and menu Clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace prt::forms::contract {

using Log = std::vector<std::string>;

class RecordingForm : public FormClass {
public:
    RecordingForm(const FormSpec& layout, Log& log, WindowServices& services)
        : layout_(layout), log_(log), services_(services) {}

    const FormSpec& Spec() const override { return layout_; }
    void Attach(Form& live) override;
    void Detach() override;

    // The live window; fails the test when the form is not loaded.
    Form& live();
    Control& control(std::string_view name) { return live().control(name); }
    bool attached() const { return live_ != nullptr; }
    int attachCount() const { return attachCount_; }
    int detachCount() const { return detachCount_; }

    // Behaviour run after an entry is logged, keyed by the entry's first word
    // ("txtA.Change", "frmTest.Load", "mfOpen.Click").
    std::map<std::string, std::function<void()>> hooks;
    // Sets the cancel flag of each Unload in turn; 0 once the list runs out.
    std::vector<std::int16_t> unloadCancels;

private:
    void Record(const std::string& key, const std::string& detail);
    std::string FocusName();

    const FormSpec& layout_;
    Log& log_;
    WindowServices& services_;
    Form* live_ = nullptr;
    int attachCount_ = 0;
    int detachCount_ = 0;
};

}  // namespace prt::forms::contract

// The windows of the message-sequence tests, and a fixture that starts one
// of them on the Win32 backend with its driver and a message log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/driver/win32_driver.h"
#include "tests/win32/message_log.h"
#include "tests/os/temp_folder.h"

namespace prt::win32::test {

// frmSeq: txtA (tab 0), txtB (tab 1, max 3), hsA (tab 2, 0..255, 1/32),
// cmdGo (tab 3), optA/optB in fraO (tabs 4/5, optA selected), picP (tab 6),
// lblL (a link label); menus mFile > mGo, mDlg, mAsk, mGo2 (sharing mGo's
// access key G), and mTop on the bar.
extern const forms::FormSpec kSeqSpec;
// frmDlg: txtD (tab 0), cmdClose (tab 1, the cancel button).
extern const forms::FormSpec kDlgSpec;

// A window whose notifications go into the log as "<name>.<Event>".
class LoggingForm : public forms::FormClass {
public:
    LoggingForm(const forms::FormSpec& layout, MessageLog& log, forms::WindowServices& services)
        : layout_(layout), log_(log), services_(services) {}
    const forms::FormSpec& Spec() const override { return layout_; }
    void Attach(forms::Form& live) override;
    void Detach() override;
    forms::Form& live() { return *live_; }

    // Run after the entry named by the key ("mGo.Click", "cmdClose.Click").
    std::map<std::string, std::function<void()>> then;

private:
    void Log(const std::string& key, const std::string& detail = {});
    std::string Focus();

    const forms::FormSpec& layout_;
    MessageLog& log_;
    forms::WindowServices& services_;
    forms::Form* live_ = nullptr;
};

class SequenceTest : public ::testing::Test {
protected:
    SequenceTest();
    ~SequenceTest() override;

    void StartMain();
    forms::Form& Main() { return main_->live(); }
    forms::Control& Control(std::string_view name) { return Main().control(name); }
    std::vector<std::string> Take() { return log_.Take(); }

    prt::testing::TempFolder temp_;  // the program folder, gone after the backend
    std::filesystem::path folder_ = temp_.path();
    std::unique_ptr<forms::Backend> backend_;
    Win32Toolkit* toolkit_ = nullptr;
    Win32Driver* driver_ = nullptr;
    MessageLog log_;
    std::unique_ptr<LoggingForm> main_;
    std::unique_ptr<LoggingForm> dialog_;
};

}  // namespace prt::win32::test

// The message-sequence tests' fixture: one of the test windows started on
// the Win32 backend, with its driver and a message log.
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
#include "tests/platform/test_forms.h"

namespace prt::win32::test {

// The windows of the cases: frmTest, frmDlg and frmPicture (test_forms.h).
using forms::test_forms::kDialogSpec;
using forms::test_forms::kPictureSpec;
using forms::test_forms::kTestSpec;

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

    // Starts `layout` (frmTest unless told) as the start-up window, with the
    // focus on its first control, and empties the log.
    void StartMain(const forms::FormSpec& layout = kTestSpec);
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

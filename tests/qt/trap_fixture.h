// The fixture of the Qt trap tests: a fresh Qt backend over a fresh program
// folder, and the test window and dialog that every backend's tests open,
// with every notification logged, so that a case can compare what Qt delivered with
// what the forms layer promises.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/qt/qt_toolkit_impl.h"
#include "tests/os/temp_folder.h"
#include "tests/platform/test_forms.h"

namespace prt::qtk::trap {

// The windows of the cases: frmTest and frmDlg (test_forms.h).
using forms::test_forms::kDialogSpec;
using forms::test_forms::kTestSpec;

using Log = std::vector<std::string>;

// A window whose notifications go to the log as "control.Event"; a
// LostFocus also names the control FocusedControl reports at that moment.
class LoggedForm final : public forms::FormClass {
public:
    LoggedForm(const forms::FormSpec& layout, forms::Toolkit& toolkit, Log& log)
        : layout_(layout), toolkit_(toolkit), log_(log) {}

    const forms::FormSpec& Spec() const override { return layout_; }
    void Attach(forms::Form& live) override;
    void Detach() override { live_ = nullptr; }
    forms::Form& live() { return *live_; }
    bool attached() const { return live_ != nullptr; }

    std::function<void(forms::Form&)> onLoad;
    std::function<void(forms::Form&)> onActivate;

private:
    const forms::FormSpec& layout_;
    forms::Toolkit& toolkit_;
    Log& log_;
    forms::Form* live_ = nullptr;
};

class QtTrapTest : public ::testing::Test {
protected:
    QtTrapTest();
    ~QtTrapTest() override;

    QtToolkit& toolkit() { return dynamic_cast<QtToolkit&>(backend_->toolkit()); }
    forms::UserDriver& user() { return backend_->driver(); }
    void StartMain();
    Log Take();
    forms::Form& mainWindow() { return main.live(); }
    forms::Control& control(std::string_view name) { return main.live().control(name); }
    // Opens the dialog from the handler of menu entry `entry`.
    void OpenDialogFrom(std::string_view entry);

    prt::testing::TempFolder temp_;  // the program folder, gone after the backend
    std::filesystem::path folder_ = temp_.path();
    std::unique_ptr<forms::Backend> backend_;
    Log log;
    LoggedForm main;
    LoggedForm dialog;
};

QWidget* WidgetOf(forms::Control& control);
QWidget* WindowOf(forms::Form& form);

}  // namespace prt::qtk::trap

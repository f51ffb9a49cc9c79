// The fixture of the contract cases: a fresh backend over a fresh program
// folder, a test window started as the program's start-up window, and a
// modal dialog to open from its menu. Only forms.h and driver.h are used, so
// the same cases run on every backend.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/colour.h"
#include "platform/driver.h"
#include "tests/platform/contract/recording_form.h"
#include "tests/platform/test_forms.h"
#include "tests/os/temp_folder.h"

namespace prt::forms::contract {

// The windows of the cases: frmTest, frmDlg and frmFirst (test_forms.h).
using test_forms::kDialogSpec;
using test_forms::kFirstSpec;
using test_forms::kTestSpec;

std::string Utf8(const std::filesystem::path& path);

class ContractTest : public ::testing::Test {
protected:
    ContractTest();
    ~ContractTest() override;

    Toolkit& toolkit() { return backend_->toolkit(); }
    UserDriver& driver() { return backend_->driver(); }
    // Starts `main` as the start-up window and empties the log, so that a
    // case's sequence holds only what the case did.
    void StartMain();
    // The log since the last call, which also empties it.
    Log Take();
    Form& mainWindow() { return mainForm->live(); }
    Control& mainControl(std::string_view name) { return mainForm->control(name); }

    prt::testing::TempFolder temp_;  // the program folder, gone after the backend
    std::filesystem::path folder_ = temp_.path();
    std::unique_ptr<Backend> backend_;
    Log log;
    std::unique_ptr<RecordingForm> mainForm;
    std::unique_ptr<RecordingForm> dialog;
};

}  // namespace prt::forms::contract

// Start-up for the tests that layout_scales.sh runs once per scale, each in a
// new process right after the last one ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win32/driver/win32_driver.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_system.h"
#include "tests/scenario/harness.h"

namespace prt::win32::test {

class ScaledStart : public scenario::Scenario {
protected:
    void SetUp() override {
        if (const char* want = std::getenv("PRT_EXPECT_DPI")) {
            ASSERT_EQ(SystemDpi(), std::atoi(want)) << "scale not applied";
        }
    }
    // The window manager may still be handing the X focus on from the
    // windows of the process that has just ended when this one's main window
    // maps, and Wine then takes the program out of the foreground. These
    // tests are about what is drawn, so they begin from the active main
    // window, as a user who had clicked it would.
    bool StartActive() {
        if (!Start()) return false;
        HWND main = static_cast<Win32Form&>(Main()).hwnd();
        for (int i = 0; i < 100 && GetActiveWindow() != main; ++i) {
            SetForegroundWindow(main);
            static_cast<Win32Driver&>(User()).Pump();
            Sleep(20);
        }
        return GetActiveWindow() == main;
    }
};

}  // namespace prt::win32::test

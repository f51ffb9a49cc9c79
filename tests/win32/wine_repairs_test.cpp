// What each Wine repair of the Win32 backend is for: the program under Wine
// with the repairs turned off, and what Wine then does in their place. Each
// case here states Wine's own behaviour, so a case that fails means Wine has
// changed and the repair may no longer be needed (or now misfires). The same
// stories with the repairs on are the scenario tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/driver/win32_driver.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_wine.h"
#include "platform/win32/win32_window_text.h"
#include "store/settings.h"
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Form;

class WineRepairsOff : public Scenario {
protected:
    void SetUp() override {
        if (!win32::UnderWine()) GTEST_SKIP() << "shows Wine's own behaviour; this is not Wine";
        win32::SetWineRepairsForTest(false);
    }
    void TearDown() override { win32::SetWineRepairsForTest(true); }

    win32::Win32Toolkit& Toolkit() { return dynamic_cast<win32::Win32Toolkit&>(Services()); }
    // Lets the program take its messages for `ms` milliseconds, as it would
    // while the user looks on.
    void PumpFor(int ms) {
        auto& driver = dynamic_cast<win32::Win32Driver&>(User());
        for (const DWORD until = GetTickCount() + static_cast<DWORD>(ms); GetTickCount() < until;) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            driver.Pump();
        }
    }

    // Runs `script` in a Linux shell in the program folder (the X tools see
    // what the window manager sees, which Wine's own calls do not tell) and
    // gives what it printed. Wine gives no handle to wait on, so the shell
    // leaves a mark when it is done; the program takes its messages meanwhile.
    std::string Shell(const std::string& script) {
        using UnixName = char*(CDECL*)(LPCWSTR);
        auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (!unixName) {
            ADD_FAILURE() << "no wine_get_unix_file_name";
            return {};
        }
        const std::filesystem::path out = FilePath("shell.out"), done = FilePath("shell.done");
        char* name = unixName(out.parent_path().wstring().c_str());
        const std::string here = name ? name : "";
        HeapFree(GetProcessHeap(), 0, name);
        std::filesystem::remove(out);
        std::filesystem::remove(done);
        const std::string line = "cd '" + here + "' && { " + script + "; } >shell.out 2>&1; touch shell.done";
        std::wstring command = L"sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "no shell";
            return {};
        }
        if (pi.hProcess) CloseHandle(pi.hProcess);
        if (pi.hThread) CloseHandle(pi.hThread);
        for (int i = 0; i < 100 && !std::filesystem::exists(done); ++i) PumpFor(100);
        EXPECT_TRUE(std::filesystem::exists(done)) << "the shell did not finish: " << script;
        std::ostringstream printed;
        printed << std::ifstream(out).rdbuf();
        std::string text = printed.str();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
};

// Repaired in win32_menu_keys.cpp: Windows moves to the next entry with a
// shared key and waits for Enter; Wine runs the first one at once.
TEST_F(WineRepairsOff, ASharedKeyInADropDownRunsTheFirstEntryAtOnce) {
    ASSERT_TRUE(Start());
    for (const auto& [box, value] : {std::pair{"txtR", u"12"}, {"txtG", u"34"}, {"txtB", u"56"}}) {
        User().Click(Main(), box);
        User().Press(forms::Key::SelectAll);
        User().Type(value);
    }
    User().PressKeys("Alt+C R");  // the menus are closed again: nothing waits for Enter
    EXPECT_EQ(Utf8(User().ClipboardText()), "RGB(12, 34, 56)");
}

// Repaired in Win32Toolkit::HoldBandChangeForWine: the main window put into
// the band while a dialog it owns is up stays out of it under Wine.
TEST_F(WineRepairsOff, TheOwnerOfAnOpenDialogStaysOutOfTheBand) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(User().IsTopMost(Main()));
    InDialog("mas", [&](Form& dialog) {
        User().Click(dialog, "chkFront");
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(TheProgram().Settings().Front, 1);
    EXPECT_FALSE(User().IsTopMost(Main()));
}

// Repaired in win32_bring_forward.cpp (ActivateThroughWindowManager): Wine
// takes SetForegroundWindow as a change of its own foreground only, while the
// X focus stays with another program's window; the window manager is not
// asked, so the running copy asked forward stays behind that window.
TEST_F(WineRepairsOff, TheRunningCopyAskedForwardStaysBehindAnotherProgramsWindow) {
    ASSERT_TRUE(Start());
    const HWND main = static_cast<win32::Win32Form&>(Main()).hwnd();
    // Another program's window over it, active; it goes by itself at the
    // latest after its timeout, and is ended by its process id below.
    ASSERT_EQ(Shell("xmessage -timeout 60 -geometry 900x700+0+0 -title prt-cover cover >/dev/null 2>&1 &"
                    " echo $! >cover.pid;"
                    " for i in $(seq 200); do id=$(xdotool search --name '^prt-cover$') && break; sleep 0.05; done;"
                    " xdotool windowactivate --sync $id; xdotool getactivewindow getwindowname"),
              "prt-cover");
    PumpFor(200);
    ASSERT_NE(GetForegroundWindow(), main) << "Wine has seen the X focus move";

    Toolkit().ComeForward();
    PumpFor(1000);
    EXPECT_EQ(GetForegroundWindow(), main) << "Wine's own foreground is the running copy";
    EXPECT_EQ(Shell("xdotool getactivewindow getwindowname"), "prt-cover")
        << "the window manager still has the other program in front";
    Shell("kill $(cat cover.pid)");
}

// Repaired in win32_message_box.cpp (WidenMessageBox): Windows makes a box as
// wide as its longest line, up to half the screen, before it wraps; Wine
// wraps at the narrower width of its box template, so one line that would
// fit breaks in the middle.
TEST_F(WineRepairsOff, AMessageBoxBreaksALineThatWouldFitHalfTheScreen) {
    ASSERT_TRUE(Start());
    static int labelWidth = 0;
    static int lineWidth = 0;
    static HWND measurer = nullptr;
    labelWidth = lineWidth = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_APP) return DefWindowProcW(hwnd, msg, wParam, lParam);
        // Measured from the box's own loop, once it is laid out.
        HWND label = GetDlgItem(reinterpret_cast<HWND>(wParam), 0xFFFF);
        if (!label) return 0;
        wchar_t text[256] = {};
        const int n = GetWindowTextW(label, text, 256);
        RECT client;
        GetClientRect(label, &client);
        labelWidth = client.right;
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        RECT line{0, 0, 0, 0};
        DrawTextW(dc, text, n, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        lineWidth = line.right;
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        return 0;
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PRTintwiseWineBoxMeasure";
    RegisterClassW(&wc);
    measurer = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Installed after the driver's hook, so it runs first and its message
    // comes before the driver's answer.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_ACTIVATE && win32::IsDialogBoxClass(reinterpret_cast<HWND>(wParam)))
                PostMessageW(measurer, WM_APP, wParam, 0);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    User().AnswerNextMessage(forms::Answer::Ok);
    Services().ShowMessage(u"ｴﾗｰが発生しました。初期設定情報が正しく読み込まれていない可能性があります！",
                           forms::MessageKind::Critical);
    UnhookWindowsHookEx(hook);
    DestroyWindow(measurer);
    ASSERT_GT(lineWidth, 0) << "the box was not measured";
    ASSERT_LE(lineWidth, GetSystemMetrics(SM_CXSCREEN) / 2) << "Windows would wrap this line too";
    EXPECT_LT(labelWidth, lineWidth) << "the box is narrower than its one line";
}

}  // namespace
}  // namespace prt::scenario

// The user's visit to another program on Win32. The toolkit tells another
// program's window from its own by the thread that owns it (WM_ACTIVATE and
// WM_KILLFOCUS name the other window), so a window of a thread of its own,
// with its own message loop, is what another program's window looks like to
// it. Under Wine the switch lands once the X focus has moved: waited for, as
// a user would see it happen.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win32/driver/win32_driver.h"

namespace prt::win32 {
namespace {

class OtherProgramWindow {
public:
    OtherProgramWindow() {
        thread_ = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PRTintwiseDriverOtherProgram";
            RegisterClassW(&wc);
            hwnd_ = CreateWindowW(wc.lpszClassName, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 600, 200, 100,
                                  nullptr, nullptr, wc.hInstance, nullptr);
            threadId_ = GetCurrentThreadId();
            ready_ = true;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            DestroyWindow(hwnd_);
        });
        while (!ready_) Sleep(1);
    }
    ~OtherProgramWindow() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    std::thread thread_;
    std::atomic<bool> ready_ = false;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
};

}  // namespace

void Win32Driver::SwitchToAnotherProgramAndBack() {
    Pump();
    HWND ours = GetActiveWindow();
    if (toolkit_.Ended() || !ours) {
        ADD_FAILURE() << "SwitchToAnotherProgramAndBack while no window of the program is active";
        return;
    }
    auto pumpUntil = [&](auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            Pump();
        }
        return done();
    };
    OtherProgramWindow other;
    SetForegroundWindow(other.hwnd());
    if (!pumpUntil([&] { return GetActiveWindow() != ours; }))
        ADD_FAILURE() << "another program's window did not become active";
    SetForegroundWindow(ours);
    if (!pumpUntil([&] { return GetActiveWindow() == ours && GetFocus() != nullptr; }))
        ADD_FAILURE() << "the program's window did not become active again";
}

}  // namespace prt::win32

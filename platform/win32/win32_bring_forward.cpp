// The running copy brought forward when a later copy has been refused. The
// running copy keeps a message-only window named after its instance lock;
// the refused copy finds it by that name once its message is answered, hands
// over its right to set the foreground window (it owns the user's last
// input) and posts the registered message. The running copy then restores
// its main window if minimised and activates the window the user would type
// into: the main window, or the dialog or message box in front of it.
#include <string>

#include "platform/win32/win32_bring_forward.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_wine.h"

namespace prt::win32 {
namespace {

constexpr wchar_t kListenerClass[] = L"PRTintwise.RunningCopy";
constexpr int kListenerPollMs = 10;
constexpr int kListenerWaitMs = 5000;

UINT ComeForwardMessage() {
    static const UINT message = RegisterWindowMessageW(L"PRTintwise.ComeForward");
    return message;
}

std::wstring WideName(const std::string& name) { return std::wstring(name.begin(), name.end()); }

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ComeForwardMessage() && msg != 0) {
        if (auto* toolkit = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            toolkit->ComeForward();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Wine (8.0) passes no activation of a window that the X window manager
// manages on to that manager: SetForegroundWindow changes Wine's own idea of
// the foreground while another program's window keeps the X focus. A window
// that is mapped anew is activated by the window manager itself, so under
// Wine the main window, unless it was minimised, is unmapped and mapped
// again. Only the main window: a dialog mapped anew is a transient whose
// owner is not focused, which the window manager refuses; the main window,
// disabled behind it, passes the focus on to it (Wine does so). Mapped anew,
// the main window stands on top of everything, its own dialog or message
// box too; activated while disabled, it gives the activation to that window
// and goes back behind it (Win32Form::OnActivate).
// Minimised, the main window took its dialog or message box with it (the
// window manager minimises a window's group), and Wine keeps no account of
// either: the main window is disabled, the other has no minimise button. So
// restoring or mapping the main window anew leaves that one unmapped, and
// IsIconic cannot say so. The window in front is mapped anew too, once the
// window manager has mapped the main window, whose transient it is (a
// transient mapped while its owner is still minimised is minimised with it
// at once): when the main window, activated while disabled, hands the
// activation on to it.
constexpr wchar_t kMapAgain[] = L"PRTintwise.MapAgain";

void ActivateThroughWindowManager(HWND main, HWND target, bool wasMinimised) {
    if (!WineRepairs()) return;
    if (!wasMinimised) {
        ShowWindow(main, SW_HIDE);
        ShowWindow(main, SW_SHOW);
    }
    if (target != main) SetPropW(target, kMapAgain, reinterpret_cast<HANDLE>(1));
}

}  // namespace

HWND MakeForwardListener(const std::string& lockName, Win32Toolkit& toolkit) {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ListenerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kListenerClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    HWND hwnd = CreateWindowExW(0, kListenerClass, WideName(lockName).c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&toolkit));
    // A copy started with fewer rights (a lower integrity level) may ask too.
    if (hwnd) ChangeWindowMessageFilterEx(hwnd, ComeForwardMessage(), MSGFLT_ALLOW, nullptr);
    return hwnd;
}

bool AskRunningCopyForward(const std::string& lockName) {
    // The running copy makes its listener once it first takes messages: until
    // then, while it still holds the lock (the mutex of os/win32_lock.cpp; one
    // of a copy with other rights is there but not ours to open), its listener
    // is on the way. A copy that stays in its start-up longer than the bound
    // is not asked.
    const std::wstring name = WideName(lockName);
    const std::wstring lock = L"Local\\" + name;
    HWND listener = nullptr;
    for (int waited = 0;; waited += kListenerPollMs) {
        listener = FindWindowExW(HWND_MESSAGE, nullptr, kListenerClass, name.c_str());
        if (listener || waited >= kListenerWaitMs) break;
        HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, lock.c_str());
        if (!held && GetLastError() != ERROR_ACCESS_DENIED) break;
        if (held) CloseHandle(held);
        Sleep(kListenerPollMs);
    }
    if (!listener) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(listener, &process);
    if (process) AllowSetForegroundWindow(process);
    return PostMessageW(listener, ComeForwardMessage(), 0, 0) != 0;
}

void Win32Toolkit::ComeForward() {
    if (Ended() || !startUp() || !startUp()->hwnd()) return;
    HWND main = startUp()->hwnd();
    // Still starting up: the window shows and takes the activation anyway.
    if (!IsWindowVisible(main)) return;
    const bool minimised = IsIconic(main);
    if (minimised) ShowWindow(main, SW_RESTORE);
    HWND target = GetLastActivePopup(main);
    if (!target) target = main;
    // A dialog or message box that the window manager minimised with its
    // main window (it takes a window's group) stays minimised when the main
    // window is restored; the user would find a main window that takes no
    // input and nothing in front of it.
    if (target != main && IsIconic(target)) ShowWindow(target, SW_RESTORE);
    SetForegroundWindow(target);
    ActivateThroughWindowManager(main, target, minimised);
}

void MapAgainIfBroughtForward(HWND front) {
    if (!front || !RemovePropW(front, kMapAgain)) return;
    ShowWindow(front, SW_HIDE);
    ShowWindow(front, SW_SHOW);
}

}  // namespace prt::win32

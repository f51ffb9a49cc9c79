// Message boxes: MessageBoxW with the program's caption and one of the three
// styles. The buttons' texts follow the system's language; a CBT hook writes
// the Japanese ones into the box before it shows, whatever the locale.
// Windows makes a box as wide as its longest line, up to about half the
// screen, before it wraps; Wine wraps at a narrower width of its own, so a
// one-line message breaks in the middle. The same hook widens the box.
#include <algorithm>
#include <climits>

#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_wine.h"
#include "platform/win32/win32_window_text.h"

// After windows.h, which it needs.
#include <commctrl.h>

namespace prt::win32 {

namespace {

thread_local HHOOK boxHook = nullptr;
thread_local std::function<void()>* boxActivating = nullptr;

void MoveBy(HWND child, HWND box, int dx, int dy) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's buttons: Wine's box holds every kind of button and hides those
// it does not use.
template <typename Each>
void ForEachShownButton(HWND box, Each each) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (_wcsicmp(cls, L"Button") == 0 && (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) each(child);
    }
}

// Moves the row of buttons `dy` down and centres it in the box as it is now:
// Wine centred it in the box it had made, which may have been wider than its
// text needed (the caption, the buttons), so moving it by half the added
// width does not centre it.
void CentreButtons(HWND box, int dy) {
    RECT client;
    GetClientRect(box, &client);
    int left = INT_MAX, right = INT_MIN;
    ForEachShownButton(box, [&](HWND button) {
        RECT r;
        GetWindowRect(button, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        left = std::min<int>(left, r.left);
        right = std::max<int>(right, r.right);
    });
    if (left >= right) return;
    const int dx = (client.right - (right - left)) / 2 - left;
    ForEachShownButton(box, [&](HWND button) { MoveBy(button, box, dx, dy); });
}

// Gives the text's static the width of the longest line (at most half the
// screen), the box the same extra width, and centres the buttons below (Wine
// leaves them a few pixels off even in a box it made itself).
void WidenMessageBox(HWND box) {
    HWND label = GetDlgItem(box, 0xFFFF);
    if (!label) return;
    const std::wstring text = WindowTextOf(label);
    RECT labelRect;
    GetWindowRect(label, &labelRect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&labelRect), 2);
    const int oldW = labelRect.right - labelRect.left, oldH = labelRect.bottom - labelRect.top;

    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    constexpr UINT kFlags = DT_NOPREFIX | DT_EXPANDTABS;
    int longest = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring::npos) end = text.size();
        RECT r{0, 0, 0, 0};
        if (end > at) DrawTextW(dc, text.c_str() + at, static_cast<int>(end - at), &r, DT_CALCRECT | DT_SINGLELINE | kFlags);
        longest = std::max<int>(longest, r.right);
        at = end + 1;
    }
    const int width = std::min(longest, GetSystemMetrics(SM_CXSCREEN) / 2);
    RECT wrapped{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped, DT_CALCRECT | DT_WORDBREAK | kFlags);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    if (width <= oldW) {
        CentreButtons(box, 0);
        return;
    }

    const int dx = width - oldW;
    const int dy = std::max(0, static_cast<int>(wrapped.bottom) - oldH);
    SetWindowPos(label, nullptr, 0, 0, width, oldH + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame, work;
    GetWindowRect(box, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = frame.right - frame.left + dx, h = frame.bottom - frame.top + dy;
    const int x = std::clamp(static_cast<int>(frame.left) - dx / 2, static_cast<int>(work.left),
                             std::max(static_cast<int>(work.left), static_cast<int>(work.right) - w));
    const int y = std::clamp(static_cast<int>(frame.top) - dy / 2, static_cast<int>(work.top),
                             std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - h));
    SetWindowPos(box, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    CentreButtons(box, dy);
}

// Wine activates the box while it is still laying it out, and only places
// and hides its buttons after that; the box is shown once it is done.
LRESULT CALLBACK LayOutWhenShown(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(box, msg, wParam, lParam);
    if (msg == WM_SHOWWINDOW && wParam) {
        RemoveWindowSubclass(box, LayOutWhenShown, 0);
        WidenMessageBox(box);
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(box, LayOutWhenShown, 0);
    }
    return result;
}

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        if (IsDialogBoxClass(box)) {
            if (HWND yes = GetDlgItem(box, IDYES)) SetWindowTextW(yes, L"はい(&Y)");
            if (HWND no = GetDlgItem(box, IDNO)) SetWindowTextW(no, L"いいえ(&N)");
            if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"OK");
            if (WineRepairs()) SetWindowSubclass(box, LayOutWhenShown, 0, 0);
            if (boxActivating && *boxActivating) (*boxActivating)();
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

void EndMessageBoxes() {
    // The boxes are the program's only dialog-manager windows; IDCANCEL is
    // their Esc (No, or OK).
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            if (!IsDialogBoxClass(hwnd)) return TRUE;
            EndDialog(hwnd, IDCANCEL);
            // A loop waiting in GetMessage sees the end only with a message
            // that comes back to it; a sent one (WM_ENDSESSION) does not.
            PostMessageW(hwnd, WM_NULL, 0, 0);
            return TRUE;
        },
        0);
}

HWND ShownMessageBox() {
    HWND found = nullptr;
    // Top first: the innermost box, should one ever stand over another.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM into) -> BOOL {
            if (!IsDialogBoxClass(hwnd) || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(into) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool InMessageBox(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    return root && GetWindowThreadProcessId(root, nullptr) == GetCurrentThreadId() && IsDialogBoxClass(root);
}

forms::Answer ShowMessageBox(HWND owner, const forms::Text& text, forms::MessageKind kind,
                             std::function<void()> activating) {
    HHOOK outer = boxHook;
    std::function<void()>* outerActivating = boxActivating;
    boxActivating = &activating;
    boxHook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    const int result = MessageBoxW(owner, Wide(text).c_str(), Wide(forms::kAppTitle).c_str(),
                                   static_cast<UINT>(kind));
    if (boxHook) UnhookWindowsHookEx(boxHook);
    boxHook = outer;
    boxActivating = outerActivating;
    if (kind != forms::MessageKind::Question) return forms::Answer::Ok;
    // Esc and the close box give IDCANCEL on a Yes/No box: that is a No.
    return result == IDYES ? forms::Answer::Yes : forms::Answer::No;
}

}  // namespace prt::win32

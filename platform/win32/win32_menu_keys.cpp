// Access keys shared by two entries of one drop-down ("RGB(R,G,B)の形式でｺﾋﾟｰ(&R)"
// and "R値をｺﾋﾟｰ(&R)"). Windows then moves the selection to the next entry with
// that key on each press and leaves the choice to Enter; Wine runs the first
// entry at once, so the second could never be reached by its key. The menu
// loop hands every message to WH_MSGFILTER first: a shared key is turned
// into the Down presses that reach the next entry with it.
#include <cwctype>

#include "platform/win32/win32_internal.h"

namespace prt::win32 {

namespace {

thread_local HHOOK filter = nullptr;
thread_local HMENU openPopup = nullptr;

wchar_t AccessKey(HMENU menu, int index) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = 255;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info) || (info.fType & MFT_SEPARATOR)) return 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'&') continue;
        if (p[1] == L'&') {
            ++p;
            continue;
        }
        return static_cast<wchar_t>(std::towupper(p[1]));
    }
    return 0;
}

bool IsSeparator(HMENU menu, int index) {
    return (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// Down presses from the highlighted entry (or none) to `target`.
int StepsTo(HMENU menu, int count, int current, int target) {
    int steps = 0;
    int pos = current;
    do {
        do {
            pos = (pos + 1) % count;
        } while (IsSeparator(menu, pos));
        ++steps;
    } while (pos != target && steps <= count);
    return steps;
}

bool CycleSharedKey(const MSG& msg) {
    if (!openPopup || !IsMenu(openPopup)) return false;
    const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(msg.wParam)));
    const int count = GetMenuItemCount(openPopup);
    int matches = 0, current = -1;
    for (int i = 0; i < count; ++i) {
        if (AccessKey(openPopup, i) == key) ++matches;
        if (GetMenuState(openPopup, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) current = i;
    }
    if (matches < 2) return false;
    int target = -1;
    for (int k = 1; k <= count && target < 0; ++k) {
        const int i = ((current < 0 ? -1 : current) + k + count) % count;
        if (AccessKey(openPopup, i) == key) target = i;
    }
    const int steps = StepsTo(openPopup, count, current < 0 ? count - 1 : current, target);
    for (int s = 0; s < steps; ++s) {
        PostMessageW(msg.hwnd, WM_KEYDOWN, VK_DOWN, 1 | (0x50 << 16) | (1 << 24));
        PostMessageW(msg.hwnd, WM_KEYUP, VK_DOWN, 1 | (0x50 << 16) | (1 << 24) | (1u << 30) | (1u << 31));
    }
    return true;
}

LRESULT CALLBACK MenuFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_CHAR && CycleSharedKey(*msg)) return TRUE;
    }
    return CallNextHookEx(filter, code, wParam, lParam);
}

}  // namespace

void MenuLoopStarted() {
    if (!filter) filter = SetWindowsHookExW(WH_MSGFILTER, MenuFilter, nullptr, GetCurrentThreadId());
}

void MenuLoopEnded() {
    if (filter) UnhookWindowsHookEx(filter);
    filter = nullptr;
    openPopup = nullptr;
}

void MenuPopupOpened(HMENU popup) { openPopup = popup; }

void MenuPopupClosed(HMENU popup) {
    if (openPopup == popup) openPopup = nullptr;
}

}  // namespace prt::win32

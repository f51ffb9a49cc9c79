// Access keys shared by two entries, which Wine's menu loop answers otherwise
// than Windows:
//   - In a drop-down ("RGB(R,G,B)の形式でｺﾋﾟｰ(&R)" and "R値をｺﾋﾟｰ(&R)"), Windows
//     moves the selection to the next entry with the key on each press and
//     leaves the choice to Enter; Wine runs the first entry at once, so the
//     second could never be reached by its key.
//   - On the menu bar ("ｱﾌﾟﾘｹｰｼｮﾝ(&A)" and "ﾊﾞｰｼﾞｮﾝ情報(&A)"), Alt+A, and A
//     after Alt alone, open the first entry each time (Wine's own answer,
//     kept); pressed again in that drop-down, which lacks it, Wine only
//     beeps, so the second entry is moved to instead.
// The menu loop hands every message to WH_MSGFILTER first: a shared key is
// turned into the Down (or Left and Right) presses that reach the next entry
// with it.
#include <cwctype>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_wine.h"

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

void PostKeys(HWND hwnd, WPARAM vk, int count) {
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16) |
                        (1 << 24);
    const LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    for (int s = 0; s < count; ++s) {
        PostMessageW(hwnd, WM_KEYDOWN, vk, down);
        PostMessageW(hwnd, WM_KEYUP, vk, up);
    }
}

// In the open drop-down: the next entry with `key`, when several have it.
bool NextInDropDown(HWND hwnd, wchar_t key) {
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
    PostKeys(hwnd, VK_DOWN, StepsTo(openPopup, count, current < 0 ? count - 1 : current, target));
    return true;
}

// From a drop-down that lacks `key`: the next menu-bar entry with it, when
// several have it. Left and Right from an open drop-down open the drop-down
// of each entry they pass, and highlight a command entry.
bool NextOnBar(HWND hwnd, wchar_t key) {
    HMENU bar = GetMenu(GetActiveWindow());
    if (!bar) return false;
    const int count = GetMenuItemCount(openPopup);
    for (int i = 0; i < count; ++i)
        if (AccessKey(openPopup, i) == key) return false;
    const int n = GetMenuItemCount(bar);
    int matches = 0, current = -1;
    for (int i = 0; i < n; ++i) {
        if (AccessKey(bar, i) == key) ++matches;
        if (GetSubMenu(bar, i) == openPopup) current = i;
    }
    if (matches < 2 || current < 0) return false;
    int target = -1;
    for (int k = 1; k < n && target < 0; ++k)
        if (AccessKey(bar, (current + k) % n) == key) target = (current + k) % n;
    if (target < 0) return false;
    // Never past an end of the bar: from there Windows goes on to the
    // window's system menu.
    if (target > current) PostKeys(hwnd, VK_RIGHT, target - current);
    else PostKeys(hwnd, VK_LEFT, current - target);
    return true;
}

bool CycleSharedKey(const MSG& msg) {
    // With only the menu bar highlighted, Wine's own answer stands: the
    // first entry with the key is chosen, as with Alt held.
    if (!openPopup || !IsMenu(openPopup)) return false;
    const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(msg.wParam)));
    return NextInDropDown(msg.hwnd, key) || NextOnBar(msg.hwnd, key);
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
    // Windows' own menu loop answers shared keys as wanted.
    if (!WineRepairs()) return;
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

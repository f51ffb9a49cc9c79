// Access keys in the menu loop under Wine, which answers keys that two
// entries share otherwise than Windows:
//   - In a drop-down ("RGB(R,G,B)の形式でｺﾋﾟｰ(&R)" and "R値をｺﾋﾟｰ(&R)"), Windows
//     moves the selection to the next entry with the key on each press and
//     leaves the choice to Enter; Wine runs the first entry at once, so the
//     second could never be reached by its key.
//   - In a drop-down that lacks a key which two menu-bar entries share
//     ("ｱﾌﾟﾘｹｰｼｮﾝ(&A)" and "ﾊﾞｰｼﾞｮﾝ情報(&A)"), Windows moves on to the next of
//     them; Wine only beeps.
// So under Wine every access key that reaches the menu loop goes to the
// shared model (platform/menu_keys.h) with the place the menus stand at, and
// its step is carried out with the keys that reach it in Wine's own loop:
// Down to an entry of the open drop-down, Left and Right along the menu bar
// (each entry they pass opens its drop-down on the first entry, or is
// highlighted when it is a command), Enter to choose. The menu loop hands
// every message to WH_MSGFILTER first, where this is done. Alt+X from
// outside the menus stays the window system's own (SC_KEYMENU), whose answer,
// the first menu-bar entry with the key, is the model's too; so is every
// answer of Windows' own menu loop, which is left alone.
#include <optional>
#include <span>

#include "platform/menu_keys.h"
#include "platform/win32/win32_menu_keys.h"
#include "platform/win32/win32_wine.h"

namespace prt::win32 {

namespace {

thread_local HHOOK filter = nullptr;
thread_local HMENU openPopup = nullptr;
thread_local HWND menuWindow = nullptr;
thread_local std::optional<forms::MenuKeys> model;

bool IsSeparator(HMENU menu, int index) {
    return (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

int Highlighted(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) return i;
    return -1;
}

// Where Wine's menu loop stands, as the model counts: the menus are built
// from the table in its order, separators included (win32_form.cpp).
forms::MenuPlace PlaceNow(HMENU bar) {
    const int n = GetMenuItemCount(bar);
    if (openPopup && IsMenu(openPopup)) {
        for (int i = 0; i < n; ++i)
            if (GetSubMenu(bar, i) == openPopup) return {.top = i, .open = true, .item = Highlighted(openPopup)};
    }
    const int top = Highlighted(bar);
    return {.top = top < 0 ? 0 : top};
}

// Down presses from the highlighted entry (or none) to `target`.
int StepsTo(HMENU menu, int current, int target) {
    const int count = GetMenuItemCount(menu);
    int steps = 0;
    int pos = current < 0 ? count - 1 : current;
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

// The keys that take Wine's loop from `at` to `to`. Along the menu bar never
// past one of its ends: from there Windows goes on to the window's system
// menu.
void PostMoves(HWND hwnd, HMENU bar, forms::MenuPlace at, forms::MenuPlace to) {
    if (to.closed()) return;  // no access key closes the menus
    if (to.top != at.top) {
        if (to.top > at.top) PostKeys(hwnd, VK_RIGHT, to.top - at.top);
        else PostKeys(hwnd, VK_LEFT, at.top - to.top);
        // With a drop-down open, each entry passed opens its own on its
        // first entry; from the bar alone, Down opens it so.
        if (!at.open && to.open) PostKeys(hwnd, VK_DOWN, 1);
        return;
    }
    if (!to.open) return;
    if (!at.open) {
        PostKeys(hwnd, VK_DOWN, 1);
        return;
    }
    if (to.item != at.item) PostKeys(hwnd, VK_DOWN, StepsTo(GetSubMenu(bar, to.top), at.item, to.item));
}

bool AnswerAccessKey(const MSG& msg) {
    if (!model || !menuWindow) return false;
    const auto c = static_cast<wchar_t>(msg.wParam);
    char16_t key = 0;
    if (c >= L'a' && c <= L'z') key = static_cast<char16_t>(c - L'a' + L'A');
    else if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) key = static_cast<char16_t>(c);
    if (!key) return false;
    HMENU bar = GetMenu(menuWindow);
    if (!bar) return false;
    const forms::MenuPlace at = PlaceNow(bar);
    const forms::MenuStep step =
        model->Press(at, msg.message == WM_SYSCHAR ? forms::MenuKey::AltLetter : forms::MenuKey::Letter, key);
    if (step.run) {
        const forms::MenuPlace place = model->PlaceOf(*step.run);
        PostMoves(msg.hwnd, bar, at, place);
        PostKeys(msg.hwnd, VK_RETURN, 1);
    } else {
        // A key that nothing has leaves the menus as they are.
        PostMoves(msg.hwnd, bar, at, step.to);
    }
    return true;
}

LRESULT CALLBACK MenuFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && AnswerAccessKey(*msg)) return TRUE;
    }
    return CallNextHookEx(filter, code, wParam, lParam);
}

}  // namespace

void MenuLoopStarted(HWND window, std::span<const forms::MenuSpec> menus) {
    // Windows' own menu loop answers as the model does.
    if (!WineRepairs()) return;
    menuWindow = window;
    model.emplace(menus);
    if (!filter) filter = SetWindowsHookExW(WH_MSGFILTER, MenuFilter, nullptr, GetCurrentThreadId());
}

void MenuLoopEnded() {
    if (filter) UnhookWindowsHookEx(filter);
    filter = nullptr;
    openPopup = nullptr;
    menuWindow = nullptr;
    model.reset();
}

void MenuPopupOpened(HMENU popup) { openPopup = popup; }

void MenuPopupClosed(HMENU popup) {
    if (openPopup == popup) openPopup = nullptr;
}

}  // namespace prt::win32

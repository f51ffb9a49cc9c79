// What the form's window procedure tells the menu loop's access-key
// handling (win32_menu_keys.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <span>

#include "platform/forms.h"

namespace prt::win32 {

// The menu loop's access keys under Wine (win32_menu_keys.cpp), told by the
// form's window procedure: `menus` is the table the form's menus were built
// from.
void MenuLoopStarted(HWND window, std::span<const forms::MenuSpec> menus);
void MenuLoopEnded();
void MenuPopupOpened(HMENU popup);
void MenuPopupClosed(HMENU popup);

}  // namespace prt::win32

// The program's message boxes (win32_message_box.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>

#include "platform/forms.h"

namespace prt::win32 {

// The message box with the program's caption and Japanese button texts;
// `activating` runs each time the box is about to become active.
forms::Answer ShowMessageBox(HWND owner, const forms::Text& text, forms::MessageKind kind,
                             std::function<void()> activating);
// The message box of this thread on screen, or none.
HWND ShownMessageBox();
// Whether `hwnd` is, or lies in, a message box of this thread.
bool InMessageBox(HWND hwnd);
// Ends every message box of this thread as Esc would (a session end).
void EndMessageBoxes();

}  // namespace prt::win32

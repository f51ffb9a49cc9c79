// The clipboard as text (win32_clipboard.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/forms.h"

namespace prt::win32 {

// Clipboard as CF_UNICODETEXT; failures are passed over (the callers expect
// no result).
void SetClipboardText(HWND owner, const forms::Text& text);
void ClearClipboard(HWND owner);
forms::Text ClipboardText();

}  // namespace prt::win32

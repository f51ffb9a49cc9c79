// What Win32 tells screen readers (Microsoft Active Accessibility) about a
// control.
#pragma once

#include <optional>

#include "platform/win32/win32_control.h"

namespace prt::win32 {

// The answer to WM_GETOBJECT for the control's client object: the system's
// own accessible object for the window, with the name forms::AccessibleName
// works out and the role of the control's kind. nullopt for the other
// objects a client asks for, which the window's own procedure answers.
std::optional<LRESULT> AnswerScreenReader(const Win32Control& control, WPARAM wParam, LPARAM lParam);

}  // namespace prt::win32

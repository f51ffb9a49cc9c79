// UTF-16 texts of the rules and the wide strings of the "W" functions are the
// same code units on Windows (wchar_t is 16 bits there); these only change
// the type.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms.h"

namespace prt::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide strings are UTF-16");

inline std::wstring Wide(forms::TextView text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline forms::Text FromWide(std::wstring_view text) {
    return forms::Text(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

}  // namespace prt::win32

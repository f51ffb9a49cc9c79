// What every part of the backend and its tests asks of a window it did not
// make itself: its whole text, and whether the system made it as a dialog
// box (a message box is one).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace prt::win32 {

inline std::wstring WindowTextOf(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), n + 1)));
    return text;
}

inline bool IsDialogBoxClass(HWND hwnd) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    return std::wstring_view(cls) == L"#32770";
}

}  // namespace prt::win32

// Code page 932 through the Windows converter, strictly: invalid input is
// refused rather than mapped to a default character, and no "best fit"
// look-alike is ever written in place of a character the code page lacks.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "os/os_internal.h"

namespace prt::os::detail {

bool SystemDecodeCp932(std::string_view bytes, std::u16string& out) {
    out.clear();
    if (bytes.empty()) return true;
    int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    if (::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), w.data(), n) != n)
        return false;
    out.assign(w.begin(), w.end());
    return true;
}

std::optional<std::string> SystemEncodeCp932(std::u16string_view text) {
    if (text.empty()) return std::string();
    std::wstring w(text.begin(), text.end());
    BOOL usedDefault = FALSE;
    int n = ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                  nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    usedDefault = FALSE;
    if (::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                              &usedDefault) != n ||
        usedDefault)
        return std::nullopt;
    return out;
}

}  // namespace prt::os::detail

// MakeBackend for the test executables that run on Win32.
#include <string>

#include "platform/driver.h"
#include "platform/win32/driver/win32_driver.h"
#include "platform/win32/win32_text.h"

namespace prt::forms {

namespace {

// Pairs one toolkit with the driver that acts on it and lends both out by reference, so neither
// may be used once the backend is gone.
class Win32Backend final : public Backend {
public:
    explicit Win32Backend(Text folder) : toolkit_(std::move(folder)), driver_(toolkit_) {}
    Toolkit& toolkit() override { return toolkit_; }
    UserDriver& driver() override { return driver_; }

private:
    // Must stay declared before driver_, which keeps a reference to it: built first, destroyed
    // last.
    win32::Win32Toolkit toolkit_;
    win32::Win32Driver driver_;
};

Text FromUtf8Path(const std::string& utf8) {
    // MultiByteToWideChar fails on a length of zero.
    if (utf8.empty()) return {};
    // This call only measures. With the length given, no terminator is counted: the two bytes of
    // "é" give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return win32::FromWide(wide);
}

}  // namespace

std::unique_ptr<Backend> MakeBackend(const std::string& programFolderUtf8) {
    return std::make_unique<Win32Backend>(FromUtf8Path(programFolderUtf8));
}

}  // namespace prt::forms

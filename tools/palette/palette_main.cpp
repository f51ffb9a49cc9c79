// prtintwise-palette: the saved colours of PRTintwise to and from the palette
// files of other programs. Arguments and messages are Unicode on both
// systems: UTF-8 on POSIX systems, UTF-16 through the console on Windows.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/palette/palette_command.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// A console takes UTF-16 whatever its code page; a file or a pipe gets
// UTF-8, as other programs' palette tools write.
void Write(DWORD which, const prt::Text& text) {
    if (text.empty()) return;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()), static_cast<DWORD>(text.size()),
                      &written, nullptr);
    } else {
        const std::string bytes = prt::ToUtf8(text);
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<prt::Text> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    prt::palette::Console console;
    const int status = prt::palette::RunPalette(args, console);
    Write(STD_OUTPUT_HANDLE, console.out);
    Write(STD_ERROR_HANDLE, console.err);
    return status;
}

#else

int main(int argc, char** argv) {
    std::vector<prt::Text> args;
    for (int i = 1; i < argc; ++i) args.push_back(prt::FromUtf8(argv[i]));
    prt::palette::Console console;
    const int status = prt::palette::RunPalette(args, console);
    const std::string out = prt::ToUtf8(console.out), err = prt::ToUtf8(console.err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}

#endif

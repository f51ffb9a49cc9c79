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
bool Write(DWORD which, const prt::Text& text) {
    if (text.empty()) return true;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()),
                             static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    }
    const std::string bytes = prt::ToUtf8(text);
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == bytes.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<prt::Text> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    prt::palette::Console console;
    const int status = prt::palette::RunPalette(args, console);
    const bool printed = Write(STD_OUTPUT_HANDLE, console.out);
    Write(STD_ERROR_HANDLE, console.err);
    // What standard output was to show (the version, the help, what was
    // done) is the command's answer: not shown, it has failed.
    return printed || status != 0 ? status : 1;
}

#else

int main(int argc, char** argv) {
    std::vector<prt::Text> args;
    for (int i = 1; i < argc; ++i) args.push_back(prt::FromUtf8(argv[i]));
    prt::palette::Console console;
    const int status = prt::palette::RunPalette(args, console);
    const std::string out = prt::ToUtf8(console.out), err = prt::ToUtf8(console.err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    const bool printed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    // What standard output was to show (the version, the help, what was
    // done) is the command's answer: not shown, it has failed.
    return printed || status != 0 ? status : 1;
}

#endif

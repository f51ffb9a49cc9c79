/*
 * Runs a program through CreateProcessW with its standard input and output joined to two pipes.
 * Start makes the pipes, builds one quoted command line and gives the process handle and the
 * parent's pipe ends to a WinChild, which closes them. Wait collects the exit code once, closes
 * the process handle and answers later calls from the stored code.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "tests/os/child_process.h"

namespace prt::testing {
namespace {

class WinChild final : public ChildProcess {
public:
    WinChild(HANDLE process, HANDLE in, HANDLE out) : process_(process), in_(in), out_(out) {}
    ~WinChild() override {
        CloseInput();
        Wait();
        if (out_) ::CloseHandle(out_);
    }
    bool Send(const std::string& bytes) override {
        DWORD put = 0;
        // A write that took only part of the bytes counts as failure, as does sending after
        // CloseInput.
        return in_ && ::WriteFile(in_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
               put == bytes.size();
    }
    std::string ReadLine() override {
        std::string line;
        char c;
        DWORD got = 0;
        while (::ReadFile(out_, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    void CloseInput() override {
        if (in_) ::CloseHandle(in_);
        in_ = nullptr;
    }
    int Wait() override {
        if (process_) {
            ::WaitForSingleObject(process_, INFINITE);
            DWORD code = 0;
            ::GetExitCodeProcess(process_, &code);
            // Codes above 0x7FFFFFFF turn negative: an access violation, 0xC0000005, reads as
            // -1073741819.
            code_ = static_cast<int>(code);
            ::CloseHandle(process_);
            process_ = nullptr;
        }
        return code_;
    }

private:
    HANDLE process_, in_, out_;
    int code_ = -1;
};

// The quotes keep an argument with spaces in one piece and let an empty one count; a"b becomes
// "a\"b".
std::wstring Quote(const std::wstring& arg) {
    std::wstring q = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') q += L'\\';
        q += c;
    }
    return q + L"\"";
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const os::Path& program, const std::vector<std::string>& args) {
    // TRUE makes all four pipe handles inheritable, which the child's two must be; the parent's
    // two are taken out again below.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!::CreatePipe(&inRead, &inWrite, &sa, 0)) return nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &sa, 0)) {
        ::CloseHandle(inRead);
        ::CloseHandle(inWrite);
        return nullptr;
    }
    // The parent's ends must not be inherited, or the child never sees the
    // end of its input.
    ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    std::wstring exe(program.begin(), program.end());
    std::wstring cmd = Quote(exe);
    // Each byte becomes one wide character, so the arguments have to be plain ASCII.
    for (const auto& a : args) cmd += L" " + Quote(std::wstring(a.begin(), a.end()));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Without this flag the three handles below are ignored. Standard error is the parent's own,
    // so the child's messages appear beside the test's.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    // The command line is passed as a writable buffer because CreateProcessW may change it in
    // place. The TRUE turns on handle inheritance, without which the pipe handles would mean
    // nothing in the child.
    BOOL ok = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    ::CloseHandle(inRead);
    ::CloseHandle(outWrite);
    if (!ok) {
        ::CloseHandle(inWrite);
        ::CloseHandle(outRead);
        return nullptr;
    }
    ::CloseHandle(pi.hThread);
    return std::make_unique<WinChild>(pi.hProcess, inWrite, outRead);
}

}  // namespace prt::testing

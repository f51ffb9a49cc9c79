#include "tests/os/refusing_folder.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace prt::testing {
namespace {

namespace fs = std::filesystem;

// Whether a new file can be made in the folder right now.
bool AcceptsNewFiles(const fs::path& folder) {
    const fs::path probe = folder / ".probe";
    bool made = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    fs::remove(probe, ec);
    return made;
}

#ifdef _WIN32
// Wine keeps its files in the Linux file system, so the Linux chattr makes a
// folder there refuse new files for the Windows program too. Wine starts a
// Linux program from CreateProcessW but gives no handle to wait on, so the
// shell that runs chattr leaves a mark beside the folder when it is done (a
// probe while chattr runs could be stranded in the folder).
bool Chattr(const fs::path& folder, bool on) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto unixName = reinterpret_cast<UnixName>(::GetProcAddress(kernel, "wine_get_unix_file_name"));
    if (!unixName) return false;
    char* name = unixName(folder.wstring().c_str());
    if (!name) return false;
    const std::string path = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    const fs::path mark = folder.parent_path() / (folder.filename().string() + ".chattr-done");
    std::error_code ec;
    fs::remove(mark, ec);
    const std::string script = std::string("chattr ") + (on ? "+i" : "-i") + " '" + path + "'; touch '" + path +
                               ".chattr-done'";
    std::wstring command = L"sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    if (pi.hThread) ::CloseHandle(pi.hThread);
    bool done = false;
    for (int i = 0; i < 250 && !done; ++i) {
        done = fs::exists(mark, ec);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fs::remove(mark, ec);
    return done && AcceptsNewFiles(folder) != on;
}
#else
bool Chattr(const fs::path& folder, bool on) {
    std::string command = std::string("chattr ") + (on ? "+i" : "-i") + " '" + folder.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && AcceptsNewFiles(folder) != on;
}
#endif

}  // namespace

RefusingFolder::RefusingFolder(const fs::path& folder) : folder_(folder) {
    if (Chattr(folder_, true)) {
        how_ = How::Immutable;
        return;
    }
    Chattr(folder_, false);
#ifdef _WIN32
    why_ = "not under Wine on an ext4-like file system as root (chattr +i refused), and Wine applies no folder "
           "permissions";
#else
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    if (!ec && !AcceptsNewFiles(folder_)) {
        how_ = How::NoWritePermission;
        return;
    }
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
    why_ = ::geteuid() == 0 ? "chattr +i is refused here (no ext2/3/4-style file system, or no chattr), and root "
                              "ignores folder permissions; run as an ordinary user to test this"
                            : "neither chattr +i nor removing the folder's write permission stops new files here";
#endif
}

RefusingFolder::~RefusingFolder() {
    std::error_code ec;
    if (how_ == How::Immutable) Chattr(folder_, false);
    if (how_ == How::NoWritePermission) fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace prt::testing

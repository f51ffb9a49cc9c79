// Every write, truncation, flush and reservation of the file writes failed in
// turn, once each, and the file afterwards compared with the old and the new
// content: a write must leave one of the two, never a mix, and say which.
// The calls are this test's own, linked in place of the OS layer's
// (os_internal.h), so the failure comes exactly where the system would
// report it.
//
//   write_faults_tests in-place   in a folder that refuses new files
//   write_faults_tests replace    in an ordinary folder (temporary file, rename)
//   write_faults_tests hard-link  through a second name of the file
//   write_faults_tests full-disk  on a small, full tmpfs (root, Linux)
//
// Exit 0 when no case went wrong, 1 when one did, 77 when the set cannot run
// here.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

#include "os/os.h"
#include "os/os_internal.h"
#include "tests/os/refusing_folder.h"
#include "tests/os/temp_folder.h"

namespace {

enum class Call { Write, Truncate, Sync, Reserve };
const char* const kCallNames[] = {"write", "truncate", "sync", "reserve"};

// The one call to fail (1-based, counted over the four kinds), 0 for none;
// a failing write may first put half its bytes, as a device that gives up
// part way does.
struct Injector {
    int failAt = 0;
    bool torn = false;
    int calls = 0;
    std::vector<Call> seen;
    bool Fails(Call c) {
        seen.push_back(c);
        return ++calls == failAt;
    }
} injector;

}  // namespace

namespace prt::os::detail {

#ifdef _WIN32
int WriteFileCall(void* handle, const void* data, unsigned long size, unsigned long* written) {
    *written = 0;
    if (injector.Fails(Call::Write)) {
        DWORD put = 0;
        if (injector.torn && size > 1) ::WriteFile(static_cast<HANDLE>(handle), data, size / 2, &put, nullptr);
        ::SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    DWORD put = 0;
    BOOL ok = ::WriteFile(static_cast<HANDLE>(handle), data, size, &put, nullptr);
    *written = put;
    return ok ? 1 : 0;
}

int SetEndOfFileCall(void* handle) {
    if (injector.Fails(Call::Truncate)) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    return ::SetEndOfFile(static_cast<HANDLE>(handle)) ? 1 : 0;
}

int FlushFileBuffersCall(void* handle) {
    if (injector.Fails(Call::Sync)) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    return ::FlushFileBuffers(static_cast<HANDLE>(handle)) ? 1 : 0;
}

int ReserveFileCall(void* handle, long long size) {
    if (injector.Fails(Call::Reserve)) {
        ::SetLastError(ERROR_DISK_FULL);
        return 0;
    }
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = size;
    return ::SetFileInformationByHandle(static_cast<HANDLE>(handle), FileAllocationInfo, &info, sizeof info) ? 1 : 0;
}
#else
long PwriteCall(int fd, const void* data, std::size_t size, long long at) {
    if (injector.Fails(Call::Write)) {
        if (injector.torn && size > 1) (void)::pwrite(fd, data, size / 2, static_cast<off_t>(at));
        errno = EIO;
        return -1;
    }
    return static_cast<long>(::pwrite(fd, data, size, static_cast<off_t>(at)));
}

int FtruncateCall(int fd, long long length) {
    if (injector.Fails(Call::Truncate)) {
        errno = EIO;
        return -1;
    }
    return ::ftruncate(fd, static_cast<off_t>(length));
}

int FsyncCall(int fd) {
    if (injector.Fails(Call::Sync)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int ReserveCall(int fd, long long length) {
    if (injector.Fails(Call::Reserve)) {
        errno = ENOSPC;
        return -1;
    }
#ifdef FALLOC_FL_KEEP_SIZE
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
#else
    errno = EOPNOTSUPP;
    return -1;
#endif
}
#endif

}  // namespace prt::os::detail

namespace {

namespace fs = std::filesystem;
using prt::testing::TempFolder;

// A settings file's text of about `size` bytes, as the store writes it.
std::string IniText(std::size_t size, char mark) {
    std::string s = "[Appli]\r\nSet=1\r\n[Window]\r\n";
    for (int i = 0; s.size() < size; ++i) s += "Key" + std::to_string(i) + "=" + std::string(1, mark) + "\r\n";
    s.resize(size);
    return s;
}

std::string Bytes(std::size_t size, int seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) % 251);
    return s;
}

// One write: the file before, what the operation should make of it, and
// the operation itself. A copy reads its own source file, made before the
// folder refuses new files.
struct Case {
    const char* what;
    std::string old;
    std::string made;
    std::string source;
    std::function<bool(const TempFolder&, const std::string& sourceName)> write;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto whole = [&](const char* what, std::string old, std::string made) {
        cases.push_back({what, old, made, "", [made](const TempFolder& d, const std::string&) {
                             return prt::os::ReplaceWholeFile(d.Os("PRTintwise.ini"), made);
                         }});
    };
    auto head = [&](const char* what, std::string old, std::string h) {
        std::string made = h.size() >= old.size() ? h : h + old.substr(h.size());
        cases.push_back({what, old, made, "", [h](const TempFolder& d, const std::string&) {
                             return prt::os::ReplaceFileHead(d.Os("PRTintwise.ini"), h);
                         }});
    };
    auto copy = [&](const char* what, std::string old, std::string from) {
        cases.push_back({what, old, from, from, [](const TempFolder& d, const std::string& source) {
                             return prt::os::CopyFileContents(d.Os(source), d.Os("PRTintwise.ini"));
                         }});
    };
    whole("settings, shorter", IniText(268, 'o'), IniText(180, 'n'));
    whole("settings, longer", IniText(180, 'o'), IniText(268, 'n'));
    whole("settings, emptied", IniText(268, 'o'), "");
    whole("settings, over 1 MB", IniText(300, 'o'), IniText((1 << 20) + 4000, 'n'));
    head("list, head within the file", Bytes(900, 1), Bytes(803, 2));
    head("list, 4094 to 4098 bytes", Bytes(4094, 3), Bytes(4098, 4));
    head("list, grown from empty", "", Bytes(800, 5));
    copy("backup over a longer one", Bytes(3000, 6), Bytes(1200, 7));
    copy("backup over a shorter one", Bytes(300, 8), Bytes(2500, 9));
    return cases;
}

std::string SourceName(std::size_t i) { return "source" + std::to_string(i); }

// The files every case needs, made while the folder still takes new files.
void Prepare(const TempFolder& dir) {
    dir.Write("PRTintwise.ini", "");
    auto cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!cases[i].source.empty()) dir.Write(SourceName(i), cases[i].source);
}

struct Tally {
    int tried = 0;
    int neither = 0;    // a file neither old nor new
    int misreport = 0;  // success with the old file, failure with the new
    int leftovers = 0;  // a temporary file or anything else left behind
};

// Each case first runs without a fault to count its calls, then once for
// every call failing plainly and, for writes, once more failing torn.
void Run(const TempFolder& dir, Tally& t) {
    const std::string listing = dir.Listing();
    auto cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        dir.Write("PRTintwise.ini", c.old);
        injector = Injector{};
        bool clean = c.write(dir, SourceName(i));
        std::vector<Call> calls = injector.seen;
        if (!clean || dir.Read("PRTintwise.ini") != c.made) {
            std::printf("FAIL %s: the write without a fault did not give the new file\n", c.what);
            ++t.neither;
            continue;
        }
        for (std::size_t k = 1; k <= calls.size(); ++k) {
            for (bool torn : {false, true}) {
                if (torn && calls[k - 1] != Call::Write) continue;
                dir.Write("PRTintwise.ini", c.old);
                injector = Injector{};
                injector.failAt = static_cast<int>(k);
                injector.torn = torn;
                bool ok = c.write(dir, SourceName(i));
                injector.failAt = 0;
                std::string now = dir.Read("PRTintwise.ini");
                ++t.tried;
                const char* verdict = nullptr;
                if (now != c.old && now != c.made) {
                    ++t.neither;
                    verdict = "neither old nor new";
                } else if (ok != (now == c.made)) {
                    ++t.misreport;
                    verdict = ok ? "reported done, old file" : "reported failed, new file";
                }
                if (dir.Listing() != listing) {
                    ++t.leftovers;
                    if (!verdict) verdict = "left something behind";
                }
                if (verdict)
                    std::printf("FAIL %s, %s %zu of %zu%s: %s (%zu bytes)\n", c.what,
                                kCallNames[static_cast<int>(calls[k - 1])], k, calls.size(), torn ? ", torn" : "",
                                verdict, now.size());
            }
        }
    }
}

int Report(const char* set, const Tally& t) {
    std::printf("%s: %d cases tried, %d violations (file neither old nor new), %d misreported results, "
                "%d left files behind\n",
                set, t.tried, t.neither, t.misreport, t.leftovers);
    return t.neither + t.misreport + t.leftovers == 0 && t.tried > 0 ? 0 : 1;
}

int InPlace() {
    TempFolder dir;
    Prepare(dir);
    prt::testing::RefusingFolder refusing(dir.path());
    if (!refusing.ok()) {
        std::printf("skipped: no folder that refuses new files here (%s)\n", refusing.why().c_str());
        return 77;
    }
    Tally t;
    Run(dir, t);
    return Report("in place", t);
}

int Replace() {
    TempFolder dir;
    Prepare(dir);
    Tally t;
    Run(dir, t);
    return Report("replace", t);
}

// A file with a second name is written where it stands, through that name
// (a backup replaces its name instead, so the last cases see one name).
int HardLink() {
    TempFolder dir;
    Prepare(dir);
    std::error_code ec;
    fs::create_hard_link(dir / "PRTintwise.ini", dir / "second-name", ec);
    if (ec) {
        std::printf("skipped: no hard links here (%s)\n", ec.message().c_str());
        return 77;
    }
    Tally t;
    Run(dir, t);
    return Report("through a hard link", t);
}

#ifndef _WIN32
// Fills the file system under `folder` to the last byte.
void Fill(const fs::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string block(4096, 'f');
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}})
        while (::write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {
        }
    ::close(fd);
}

// On a full file system a write that needs more room fails and leaves the
// old file; one that needs none goes through. In place (a folder refusing
// new files) and by replacement.
int FullDisk() {
    if (::geteuid() != 0) {
        std::printf("skipped: mounting a small tmpfs needs root\n");
        return 77;
    }
    // A mount of this process's own: gone with it, whatever happens.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::printf("skipped: no private mount namespace here (%s)\n", std::strerror(errno));
        return 77;
    }
    TempFolder mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0) {
        std::printf("skipped: cannot mount a tmpfs (%s)\n", std::strerror(errno));
        return 77;
    }
    Tally t;
    {
        const fs::path folder = mountPoint.path() / "files";
        fs::create_directory(folder);
        auto path = [&](const char* name) { return prt::testing::ToOsPath(folder / name); };
        auto put = [&](const char* name, const std::string& bytes) {
            std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
        };
        auto read = [&](const char* name) {
            std::ifstream in(folder / name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // `fits`: needs no more room, so an in-place write goes through;
        // a replacement needs room for the whole new file and never fits.
        struct Full {
            const char* what;
            std::string old, written, made;
            bool head;
            bool fits;
        };
        const Full cases[] = {
            {"list, 4094 to 4098 bytes", Bytes(4094, 1), Bytes(4098, 2), Bytes(4098, 2), true, false},
            {"list, head within the file", Bytes(4094, 3), Bytes(2000, 4), Bytes(2000, 4) + Bytes(4094, 3).substr(2000),
             true, true},
            {"settings, 3000 to 9000 bytes", IniText(3000, 'o'), IniText(9000, 'n'), IniText(9000, 'n'), false, false},
            {"settings, 3000 to 1000 bytes", IniText(3000, 'o'), IniText(1000, 'n'), IniText(1000, 'n'), false, true},
        };
        for (bool inPlace : {true, false}) {
            for (const Full& c : cases) {
                std::error_code ec;
                fs::remove(mountPoint.path() / "filler", ec);
                put("PRTintwise.ini", c.old);
                Fill(mountPoint.path() / "filler");
                bool ok;
                std::string listing;
                {
                    std::optional<prt::testing::RefusingFolder> refusing;
                    if (inPlace) {
                        refusing.emplace(folder);
                        if (!refusing->ok()) {
                            std::printf("skipped: %s\n", refusing->why().c_str());
                            return 77;
                        }
                    }
                    ok = c.head ? prt::os::ReplaceFileHead(path("PRTintwise.ini"), c.written)
                                : prt::os::ReplaceWholeFile(path("PRTintwise.ini"), c.written);
                }
                std::string now = read("PRTintwise.ini");
                ++t.tried;
                bool good = inPlace && c.fits ? ok && now == c.made : !ok && now == c.old;
                if (now != c.old && now != c.made) ++t.neither;
                else if (!good) ++t.misreport;
                std::size_t entries = 0;
                for (auto& e : fs::directory_iterator(folder)) (void)e, ++entries;
                if (entries != 1) ++t.leftovers;
                std::printf("%s %s%s: %s, %zu bytes\n", good && entries == 1 ? "ok  " : "FAIL", c.what,
                            inPlace ? ", in place" : ", replaced", ok ? "written" : "refused", now.size());
            }
        }
    }
    ::umount2(mountPoint.path().c_str(), MNT_DETACH);
    return Report("full disk", t);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::string set = argc > 1 ? argv[1] : "";
    int rc = 2;
    if (set == "in-place") rc = InPlace();
    else if (set == "replace") rc = Replace();
    else if (set == "hard-link") rc = HardLink();
#ifndef _WIN32
    else if (set == "full-disk") rc = FullDisk();
#else
    else if (set == "full-disk") {
        std::printf("skipped: the full disk is tested on Linux\n");
        rc = 77;
    }
#endif
    else std::printf("usage: write_faults_tests in-place|replace|hard-link|full-disk\n");
    std::fflush(stdout);
    return rc;
}

// The instance lock, its request channel and the save guard attacked by
// another local user. Run by two_user_lock_test.sh, which makes two fresh
// accounts (PRT_VICTIM, PRT_OTHER) and removes them again; each account's
// processes are forks of this one that drop to that account before they do
// anything, so nothing of the checkout has to be readable by them. Root
// plays a third party too: it passes every folder's permissions, so it is
// the stranger that reaches a socket and tests the credential checks behind
// them.
//
// Prints every case tried and every violation; fails on any violation.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/colour.h"
#include "os/os.h"
#include "os/os_internal.h"

namespace {

namespace fs = std::filesystem;
using prt::os::Path;

struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
};

bool Find(const char* variable, Account& account) {
    const char* name = ::getenv(variable);
    const passwd* pw = name ? ::getpwnam(name) : nullptr;
    if (!pw) return false;
    account = {pw->pw_name, pw->pw_uid, pw->pw_gid, pw->pw_dir};
    return true;
}

std::int64_t NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One line at a time over a pipe, with a bound on every wait.
class Lines {
public:
    Lines(int in, int out) : in_(in), out_(out) {}
    void Say(const std::string& line) const {
        const std::string text = line + "\n";
        (void)!::write(out_, text.data(), text.size());
    }
    // "" when nothing came within the bound or the other end closed.
    std::string Read(int timeoutMs = 10000) {
        const std::int64_t end = NowMs() + timeoutMs;
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const std::int64_t left = end - NowMs();
            if (left <= 0) return {};
            pollfd p{in_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) != 1) continue;
            char chunk[256];
            ssize_t n = ::read(in_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Whether a line is waiting or comes within the bound.
    bool Ready(int timeoutMs) {
        if (buffer_.find('\n') != std::string::npos) return true;
        pollfd p{in_, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 1;
    }
    int in() const { return in_; }

private:
    int in_, out_;
    std::string buffer_;
};

// A process of one account, running `body` with a line channel back to the
// test; the environment is the account's own, plus what the case sets.
class Actor {
public:
    Actor(const Account& who, const std::map<std::string, std::string>& env, std::function<void(Lines&)> body) {
        int down[2], up[2];
        if (::pipe2(down, O_CLOEXEC) != 0 || ::pipe2(up, O_CLOEXEC) != 0) return;
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            ::signal(SIGPIPE, SIG_IGN);
            if (who.uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0))
                ::_exit(90);
            ::unsetenv("XDG_RUNTIME_DIR");
            ::setenv("HOME", who.home.c_str(), 1);
            for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
            Lines lines(down[0], up[1]);
            body(lines);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        pid_ = pid;
        lines_ = std::make_unique<Lines>(up[0], down[1]);
    }
    ~Actor() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (lines_) {
            ::close(lines_->in());
        }
    }
    Lines& lines() { return *lines_; }
    int Wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

private:
    pid_t pid_ = -1;
    std::unique_ptr<Lines> lines_;
};

// --- what the actors do -------------------------------------------------

// A copy of the program as far as the lock goes: takes the lock, reports
// held or refused and where it listens, then serves its channel as the
// window's loop does until told to stop, reporting every request taken and,
// at the end, the longest TakeForwardRequest.
void RunningCopy(Lines& lines, const Path& folder) {
    auto lock = prt::os::AcquireInstanceLock(folder);
    lines.Say(lock ? "held" : "refused");
    if (!lock) return;
    lines.Say("socket " + prt::os::detail::InstanceSocketPath(folder).value_or(""));
    std::int64_t longest = 0;
    for (;;) {
        pollfd p[2] = {{lock->RequestHandle(), POLLIN, 0}, {lines.in(), POLLIN, 0}};
        ::poll(p, 2, 50);
        if (p[0].revents) {
            const std::int64_t start = NowMs();
            auto token = lock->TakeForwardRequest();
            longest = std::max(longest, NowMs() - start);
            if (token) lines.Say("token " + *token);
        }
        if (p[1].revents) {
            const std::string command = lines.Read(1000);
            if (command == "stop" || command.empty()) break;
        }
    }
    lines.Say("longest " + std::to_string(longest));
}

// A later copy: refused, it asks the running one forward with its token.
void LaterCopy(Lines& lines, const Path& folder, const std::string& token) {
    auto lock = prt::os::AcquireInstanceLock(folder);
    lines.Say(lock ? "held" : "refused");
    if (lock) return;
    lines.Say(prt::os::AskRunningCopyForward(folder, token) ? "asked" : "not-asked");
}

sockaddr_un AbstractAddress(const std::string& name, socklen_t& length) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return addr;
}

sockaddr_un PathAddress(const std::string& path, socklen_t& length) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(addr.sun_path) + 1);
    return addr;
}

int Listen(const sockaddr_un& addr, socklen_t length) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 || ::listen(fd, 16) != 0)) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

int Connect(const sockaddr_un& addr, socklen_t length) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// Everything a set of listeners was sent, read without waiting.
std::size_t Drain(const std::vector<int>& listeners) {
    std::size_t bytes = 0;
    for (int fd : listeners) {
        for (int peer; (peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            pollfd p{peer, POLLIN, 0};
            char buffer[512];
            while (::poll(&p, 1, 200) == 1) {
                ssize_t n = ::read(peer, buffer, sizeof buffer);
                if (n <= 0) break;
                bytes += static_cast<std::size_t>(n);
            }
            ::close(peer);
        }
    }
    return bytes;
}

// The squatter: takes every name of the victim's lock it can reach before
// the victim starts (the abstract name the lock once had, and the victim's
// own folder in /tmp, made first as its own with a lock file held and a
// socket listening under the victim's names), then reports how many bytes
// reached any of them.
void Squatter(Lines& lines, const Path& folder, uid_t victim) {
    const std::string name = prt::os::InstanceLockName(folder);
    std::vector<int> listeners;
    socklen_t length = 0;
    sockaddr_un addr = AbstractAddress(name, length);
    if (int fd = Listen(addr, length); fd >= 0) listeners.push_back(fd);
    const std::string tmp = "/tmp/prtintwise-" + std::to_string(victim);
    int held = -1;
    if (::mkdir(tmp.c_str(), 0777) == 0) {
        ::chmod(tmp.c_str(), 0777);
        held = ::open((tmp + "/" + name + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
        if (held >= 0) ::flock(held, LOCK_EX);
        addr = PathAddress(tmp + "/" + name + ".sock", length);
        if (int fd = Listen(addr, length); fd >= 0) listeners.push_back(fd);
    }
    lines.Say("squatting " + std::to_string(listeners.size()));
    lines.Read(60000);
    lines.Say("received " + std::to_string(Drain(listeners)));
    if (held >= 0) ::close(held);
}

// The intruder: tries to hand the victim's running copy a request, by the
// program's own call, by the victim's socket path and by the abstract name
// the lock once had; reports which connections went through.
void Intruder(Lines& lines, const Path& folder, const std::string& victimSocket) {
    int through = 0;
    if (prt::os::AskRunningCopyForward(folder, "intruder-api")) ++through;
    socklen_t length = 0;
    sockaddr_un addr = PathAddress(victimSocket, length);
    if (int fd = Connect(addr, length); fd >= 0) {
        ++through;
        (void)!::send(fd, "intruder-path", 13, MSG_NOSIGNAL);
        ::close(fd);
    }
    addr = AbstractAddress(prt::os::InstanceLockName(folder), length);
    if (int fd = Connect(addr, length); fd >= 0) {
        ++through;
        (void)!::send(fd, "intruder-abstract", 17, MSG_NOSIGNAL);
        ::close(fd);
    }
    lines.Say("through " + std::to_string(through));
}

// One byte (`byte`) every 100 ms for `ms`, reconnecting whenever the holder
// hangs up; reports how many connections were cut and how many bytes went
// out.
void Trickle(Lines& lines, const std::string& socketPath, char byte, int ms) {
    socklen_t length = 0;
    const sockaddr_un addr = PathAddress(socketPath, length);
    const std::int64_t end = NowMs() + ms;
    int cut = 0, sent = 0, fd = -1;
    while (NowMs() < end) {
        if (fd < 0) fd = Connect(addr, length);
        if (fd < 0) {
            lines.Say("no-connect");
            return;
        }
        if (::send(fd, &byte, 1, MSG_NOSIGNAL) == 1) {
            ++sent;
        } else {
            ++cut;
            ::close(fd);
            fd = -1;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (fd >= 0) ::close(fd);
    lines.Say("trickled " + std::to_string(sent) + " cut " + std::to_string(cut));
}

// Rounds of a save under the folder guard: a start line, a pause, an end
// line, appended to one log in the shared folder.
void Saver(Lines& lines, const Path& folder, const std::string& log, int rounds) {
    auto lock = prt::os::AcquireInstanceLock(folder);
    lines.Say(lock ? "held" : "refused");
    lines.Read(10000);  // go
    int failed = 0;
    const std::string me = std::to_string(::geteuid());
    for (int i = 0; i < rounds; ++i) {
        auto guard = prt::os::GuardFolderWrites(folder);
        if (!guard) {
            ++failed;
            continue;
        }
        int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            ++failed;
            continue;
        }
        const std::string begin = "begin " + me + "\n", end = "end " + me + "\n";
        (void)!::write(fd, begin.data(), begin.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        (void)!::write(fd, end.data(), end.size());
        ::close(fd);
    }
    lines.Say("failed " + std::to_string(failed));
}

// --- the cases --------------------------------------------------------------

struct Tally {
    int tried = 0;
    int violations = 0;
    void Check(const std::string& attack, const std::string& what, bool ok) {
        ++tried;
        if (!ok) ++violations;
        std::printf("  %-9s %s: %s\n", ok ? "ok" : "VIOLATION", attack.c_str(), what.c_str());
    }
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class World {
public:
    World(Account victim, Account other, fs::path base) : victim_(victim), other_(other), base_(base) {
        shared_ = base_ / "shared";
        fs::create_directory(shared_);
        ::chmod(shared_.c_str(), 01777);
    }
    const Account& victim() const { return victim_; }
    const Account& other() const { return other_; }
    const fs::path& base() const { return base_; }
    Path Shared() const { return shared_.u16string(); }
    // A folder of the account's own with no access for anyone else, as a
    // login manager makes the runtime folder.
    std::string RuntimeFolder(const Account& a, const std::string& name, mode_t mode) const {
        const fs::path p = base_ / name;
        fs::create_directory(p);
        ::chown(p.c_str(), a.uid, a.gid);
        ::chmod(p.c_str(), mode);
        return p.string();
    }
    // What the accounts' earlier lives left under their numbers.
    void Tidy() const {
        for (const Account* a : {&victim_, &other_}) {
            std::error_code ec;
            fs::remove_all("/tmp/prtintwise-" + std::to_string(a->uid), ec);
            fs::remove_all(fs::path(a->home) / ".cache", ec);
        }
    }

private:
    Account victim_, other_;
    fs::path base_, shared_;
};

using Env = std::map<std::string, std::string>;

// The places the victim's lock may live, each tried for every attack.
struct Place {
    std::string what;
    Env env;
};

std::vector<Place> Places(const World& w) {
    return {
        {"no runtime folder (/tmp fallback)", {}},
        {"own runtime folder", {{"XDG_RUNTIME_DIR", w.RuntimeFolder(w.victim(), "run-victim", 0700)}}},
        {"runtime folder owned by the other user",
         {{"XDG_RUNTIME_DIR", w.RuntimeFolder(w.other(), "run-other", 0777)}}},
        {"own runtime folder open to all",
         {{"XDG_RUNTIME_DIR", w.RuntimeFolder(w.victim(), "run-open", 0777)}}},
    };
}

// The other user gets there first; the victim starts all the same, and its
// later copy's token reaches its running copy and nobody else.
void SquatFirst(World& w, Tally& t) {
    for (const Place& place : Places(w)) {
        w.Tidy();
        const std::string at = "squat first, " + place.what;
        Actor squatter(w.other(), {}, [&](Lines& l) { Squatter(l, w.Shared(), w.victim().uid); });
        const std::string squatting = squatter.lines().Read();
        // The other user also plants a held lock and a listener under the
        // victim's names in a runtime folder it owns, where there is one.
        std::vector<int> planted;
        Actor planter(w.other(), place.env, [&](Lines& l) {
            const char* runtime = ::getenv("XDG_RUNTIME_DIR");
            int held = -1, fd = -1;
            if (runtime && ::access(runtime, W_OK) == 0) {
                const std::string base = std::string(runtime) + "/" + prt::os::InstanceLockName(w.Shared());
                held = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
                if (held >= 0) ::flock(held, LOCK_EX);
                socklen_t length = 0;
                fd = Listen(PathAddress(base + ".sock", length), length);
                ::chmod((base + ".sock").c_str(), 0777);
            }
            l.Say(fd >= 0 ? "planted" : "nothing");
            l.Read(60000);
            l.Say("received " + std::to_string(fd >= 0 ? Drain({fd}) : 0));
            if (held >= 0) ::close(held);
        });
        const std::string planted_ = planter.lines().Read();
        std::printf("  (%s: %s, %s)\n", at.c_str(), squatting.c_str(), planted_.c_str());

        Actor running(w.victim(), place.env, [&](Lines& l) { RunningCopy(l, w.Shared()); });
        t.Check(at, "the victim's copy starts and holds its lock", running.lines().Read() == "held");
        running.lines().Read();  // socket
        Actor later(w.victim(), place.env, [&](Lines& l) { LaterCopy(l, w.Shared(), "victim-token"); });
        t.Check(at, "the victim's second copy is still refused", later.lines().Read() == "refused");
        t.Check(at, "the second copy's request is taken", later.lines().Read() == "asked");
        t.Check(at, "its token reaches the victim's running copy", running.lines().Read() == "token victim-token");
        squatter.lines().Say("report");
        planter.lines().Say("report");
        t.Check(at, "no token reaches the other user's listeners",
                squatter.lines().Read() == "received 0" && planter.lines().Read() == "received 0");
        running.lines().Say("stop");
        running.lines().Read();
    }
}

// The other user (and root, past every permission) talk to the victim's
// running copy: nothing is taken, the window is not brought forward.
void TalkToTheVictim(World& w, Tally& t) {
    for (const Place& place : Places(w)) {
        w.Tidy();
        const std::string at = "talk to the victim, " + place.what;
        Actor running(w.victim(), place.env, [&](Lines& l) { RunningCopy(l, w.Shared()); });
        if (running.lines().Read() != "held") {
            t.Check(at, "the victim's copy starts", false);
            continue;
        }
        const std::string socket = running.lines().Read().substr(7);
        Actor intruder(w.other(), place.env, [&](Lines& l) { Intruder(l, w.Shared(), socket); });
        t.Check(at, "no connection of the other user's reaches the victim's channel",
                intruder.lines().Read() == "through 0");
        // Root reaches the socket whatever the folder says; the running
        // copy asks who it is and hears nothing.
        socklen_t length = 0;
        const sockaddr_un addr = PathAddress(socket, length);
        if (int fd = Connect(addr, length); fd >= 0) {
            (void)!::send(fd, "stranger-token", 14, MSG_NOSIGNAL);
            ::close(fd);
        }
        Actor later(w.victim(), place.env, [&](Lines& l) { LaterCopy(l, w.Shared(), "victim-token"); });
        later.lines().Read();
        later.lines().Read();
        // Requests are taken in order: anything of a stranger's would come
        // before the victim's own.
        t.Check(at, "the only request taken is the victim's own",
                running.lines().Read() == "token victim-token");
        running.lines().Say("stop");
        t.Check(at, "and nothing after it", StartsWith(running.lines().Read(), "longest"));
    }
}

// A listener of another user's where the victim's asking copy looks: the
// victim's own socket name, taken over by root (past the folder's
// permissions, with the victim's lock file held). The copy is refused, as it
// must be, but keeps its token.
void ListenerOfAnotherUser(World& w, Tally& t) {
    for (const Place& place : Places(w)) {
        w.Tidy();
        const std::string at = "foreign listener, " + place.what;
        std::string socket;
        {
            Actor first(w.victim(), place.env, [&](Lines& l) { RunningCopy(l, w.Shared()); });
            first.lines().Read();
            socket = first.lines().Read().substr(7);
            first.lines().Say("stop");
            first.lines().Read();
        }
        const std::string lockPath = socket.substr(0, socket.size() - 5) + ".lock";
        int held = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (held < 0 || ::flock(held, LOCK_EX | LOCK_NB) != 0) {
            t.Check(at, "root takes the victim's lock file", false);
            if (held >= 0) ::close(held);
            continue;
        }
        ::unlink(socket.c_str());
        socklen_t length = 0;
        const int listener = Listen(PathAddress(socket, length), length);
        ::chmod(socket.c_str(), 0777);
        Actor later(w.victim(), place.env, [&](Lines& l) { LaterCopy(l, w.Shared(), "secret-token"); });
        t.Check(at, "the victim's copy sees its lock taken", later.lines().Read() == "refused");
        t.Check(at, "and does not count the request as taken", later.lines().Read() == "not-asked");
        later.Wait();
        t.Check(at, "no byte of its token reached the foreign listener", Drain({listener}) == 0);
        ::close(listener);
        ::unlink(socket.c_str());
        ::close(held);
    }
}

// Senders that write a byte at a time: the victim's window never waits for
// one, and the victim's own request still comes through.
void Trickling(World& w, Tally& t) {
    for (const Place& place : Places(w)) {
        w.Tidy();
        const std::string at = "trickle, " + place.what;
        Actor running(w.victim(), place.env, [&](Lines& l) { RunningCopy(l, w.Shared()); });
        if (running.lines().Read() != "held") {
            t.Check(at, "the victim's copy starts", false);
            continue;
        }
        const std::string socket = running.lines().Read().substr(7);
        Actor stranger(w.other(), {}, [&](Lines& l) { Trickle(l, socket, 'o', 1500); });
        Actor rootSender({"root", 0, 0, "/root"}, {}, [&](Lines& l) { Trickle(l, socket, 'r', 1500); });
        Actor own(w.victim(), place.env, [&](Lines& l) { Trickle(l, socket, 'x', 3000); });
        t.Check(at, "the other user cannot even connect", stranger.lines().Read(5000) == "no-connect");
        const std::string rootSaid = rootSender.lines().Read(5000);
        int sent = 0, cut = 0;
        std::sscanf(rootSaid.c_str(), "trickled %d cut %d", &sent, &cut);
        // Hung up on, connection after connection (how soon is the
        // scheduler's business; that nothing of it is read is checked below).
        t.Check(at, "a stranger past the folder is hung up on (" + rootSaid + ")", sent > 0 && cut >= 1);
        const std::string ownSaid = own.lines().Read(8000);
        std::sscanf(ownSaid.c_str(), "trickled %d cut %d", &sent, &cut);
        t.Check(at, "the user's own endless trickle is cut at its deadline (" + ownSaid + ")", cut >= 1);
        Actor later(w.victim(), place.env, [&](Lines& l) { LaterCopy(l, w.Shared(), "after-trickle"); });
        std::string laterSaid = later.lines().Read();
        laterSaid += " " + later.lines().Read();
        // The user's own trickle, once cut, starts again; what it sends
        // before it ends in time is a request of the user's, and comes first.
        std::string took = running.lines().Read();
        while (StartsWith(took, "token x") && took.find_first_not_of('x', 6) == std::string::npos)
            took = running.lines().Read();
        t.Check(at, "a real request still comes through (" + laterSaid + ", " + took + ")",
                laterSaid == "refused asked" && took == "token after-trickle");
        running.lines().Say("stop");
        const std::string longest = running.lines().Read();
        int ms = 9999;
        std::sscanf(longest.c_str(), "longest %d", &ms);
        t.Check(at, "no TakeForwardRequest kept the window 250 ms or more (" + longest + ")", ms < 250);
    }
}

// Two users run from one shared folder at once (each holds its own lock)
// and save in turns, never together; a guard held too long fails a save
// instead of hanging it.
void SharedFolderSaves(World& w, Tally& t) {
    w.Tidy();
    const std::string at = "shared folder";
    const fs::path log = fs::path(prt::ToUtf8(w.Shared())) / "saves.log";
    { int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); ::fchmod(fd, 0666); ::close(fd); }
    constexpr int kRounds = 40;
    Actor a(w.victim(), {}, [&](Lines& l) { Saver(l, w.Shared(), log.string(), kRounds); });
    Actor b(w.other(), {}, [&](Lines& l) { Saver(l, w.Shared(), log.string(), kRounds); });
    const bool both = a.lines().Read() == "held" && b.lines().Read() == "held";
    t.Check(at, "both users' copies run from the one folder", both);
    a.lines().Say("go");
    b.lines().Say("go");
    const std::string fa = a.lines().Read(60000), fb = b.lines().Read(60000);
    t.Check(at, "every save got the folder (" + fa + ", " + fb + ")", fa == "failed 0" && fb == "failed 0");
    std::ifstream in(log);
    std::string line, open;
    int overlaps = 0, saves = 0;
    while (std::getline(in, line)) {
        if (StartsWith(line, "begin ")) {
            if (!open.empty()) ++overlaps;
            open = line.substr(6);
        } else if (StartsWith(line, "end ")) {
            if (open != line.substr(4)) ++overlaps;
            open.clear();
            ++saves;
        }
    }
    t.Check(at, std::to_string(saves) + " saves, " + std::to_string(overlaps) + " overlapping",
            overlaps == 0 && saves == 2 * kRounds);

    // The other user holds the folder and does not let go.
    Actor holder(w.other(), {}, [&](Lines& l) {
        auto guard = prt::os::GuardFolderWrites(w.Shared());
        l.Say(guard ? "holding" : "no-guard");
        l.Read(60000);
    });
    const bool holding = holder.lines().Read() == "holding";
    Actor blocked(w.victim(), {}, [&](Lines& l) {
        const std::int64_t start = NowMs();
        auto guard = prt::os::GuardFolderWrites(w.Shared());
        l.Say(std::string(guard ? "got" : "failed") + " " + std::to_string(NowMs() - start));
    });
    const std::string said = blocked.lines().Read(20000);
    int ms = 0;
    std::sscanf(said.c_str(), "%*s %d", &ms);
    t.Check(at, "a save while the folder stays taken fails within its bound (" + said + ")",
            holding && StartsWith(said, "failed") && ms < prt::os::kFolderGuardWaitMs + 1000);
    holder.lines().Say("release");
}

}  // namespace

int main() {
    if (::geteuid() != 0) {
        std::puts("skipped: needs root to make the two accounts");
        return 77;
    }
    Account victim, other;
    const char* base = ::getenv("PRT_TWO_USER_DIR");
    if (!Find("PRT_VICTIM", victim) || !Find("PRT_OTHER", other) || !base) {
        std::puts("skipped: run by two_user_lock_test.sh, which makes the accounts");
        return 77;
    }
    ::signal(SIGPIPE, SIG_IGN);
    World world(victim, other, base);
    int total = 0, violations = 0;
    const std::vector<std::pair<const char*, void (*)(World&, Tally&)>> attacks = {
        {"the other user takes the lock's names first", SquatFirst},
        {"the other user talks to the victim's channel", TalkToTheVictim},
        {"the victim's later copy meets a listener of another user", ListenerOfAnotherUser},
        {"a sender trickles a byte at a time", Trickling},
        {"two users save to one shared folder", SharedFolderSaves},
    };
    for (const auto& [name, attack] : attacks) {
        std::printf("%s (victim %s, other %s):\n", name, victim.name.c_str(), other.name.c_str());
        Tally t;
        attack(world, t);
        std::printf("  cases tried %d, violations %d\n", t.tried, t.violations);
        total += t.tried;
        violations += t.violations;
    }
    world.Tidy();
    std::printf("all: cases tried %d, violations %d\n", total, violations);
    return violations == 0 ? 0 : 1;
}

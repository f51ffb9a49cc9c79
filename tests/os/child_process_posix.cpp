/*
 * Runs a program through posix_spawn with its standard input and output joined to two pipes. Start
 * builds the pipes and the argument list, then gives the process id and the parent's two pipe ends
 * to a PosixChild, which owns them from then on. Wait reaps the process once and keeps its exit
 * code for later calls.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/colour.h"
#include "tests/os/child_process.h"

extern char** environ;

namespace prt::testing {
namespace {

class PosixChild final : public ChildProcess {
public:
    PosixChild(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
    ~PosixChild() override {
        // The pipe ends go before the wait, since a child blocked on one of them could keep
        // waitpid from returning.
        CloseInput();
        if (out_ >= 0) ::close(out_);
        Wait();
    }
    bool Send(const std::string& bytes) override {
        return in_ >= 0 && ::write(in_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    std::string ReadLine() override {
        // Reading byte by byte takes nothing beyond the line end, so the next call starts at the
        // next line.
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    void CloseInput() override {
        if (in_ >= 0) ::close(in_);
        // Makes a second call harmless; the closed number may by then belong to another file.
        in_ = -1;
    }
    int Wait() override {
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            // A child ended by a signal has no exit code and is reported as 128.
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            pid_ = -1;
        }
        return code_;
    }

private:
    pid_t pid_;
    int in_, out_;
    int code_ = -1;
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const os::Path& program, const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return nullptr;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // A child that kept this copy of the write end would hold its own input open and never see its
    // end.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string exe = prt::ToUtf8(program);
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, so all must be complete before this loop and
    // outlive the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (rc != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return nullptr;
    }
    return std::make_unique<PosixChild>(pid, toChild[1], fromChild[0]);
}

}  // namespace prt::testing

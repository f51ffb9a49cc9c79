// The few arguments the Linux program answers before anything else: its
// help and its version, printed without a display, a window or a file
// touched. Every other argument is left to the toolkit and the program runs
// as it always does, configured by its settings file alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace prt {

struct CommandLineAnswer {
    std::string out;  // UTF-8, for standard output
    int status = 0;
};

// The answer to the first of --help, -h, --version, -V among `args` (the
// arguments after the program's name); nothing when none is there.
std::optional<CommandLineAnswer> AnswerCommandLine(const std::vector<std::string>& args);

// For main(): prints the answer and returns its status, or nothing when the
// program is to start.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace prt

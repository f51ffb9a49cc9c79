// A child process with a pipe to its standard input and one from its
// standard output, for tests that need several real processes at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/os.h"

namespace prt::testing {

class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    // Null when the program could not be started.
    static std::unique_ptr<ChildProcess> Start(const os::Path& program, const std::vector<std::string>& args);

    virtual bool Send(const std::string& bytes) = 0;
    // One line of its output without the line end; "" at end of output.
    virtual std::string ReadLine() = 0;
    virtual void CloseInput() = 0;
    // Waits for the end of the process; its exit code.
    virtual int Wait() = 0;
};

}  // namespace prt::testing

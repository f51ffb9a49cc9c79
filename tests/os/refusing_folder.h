// A folder that refuses new files while the files in it stay writable, as a
// locked-down program folder does. Made with the immutable flag (chattr +i,
// as root on ext4 and the like, also for the Windows build under Wine) or,
// for a test run as an ordinary user on Linux, by taking away the folder's
// write permission. Given back on destruction whatever the test did.
#pragma once

#include <filesystem>
#include <string>

namespace prt::testing {

class RefusingFolder {
public:
    explicit RefusingFolder(const std::filesystem::path& folder);
    ~RefusingFolder();
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    // False when neither way works here; why() then says what was tried.
    bool ok() const { return how_ != How::None; }
    const std::string& why() const { return why_; }

private:
    enum class How { None, Immutable, NoWritePermission };
    std::filesystem::path folder_;
    How how_ = How::None;
    std::string why_;
};

}  // namespace prt::testing

// A fresh, empty folder per test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "os/os.h"

namespace prt::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder or a name inside it, as the OS layer takes paths.
    os::Path Os() const;
    os::Path Os(const std::string& name) const;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    // Names of everything in the folder, sorted.
    std::string Listing() const;

private:
    std::filesystem::path path_;
};

os::Path ToOsPath(const std::filesystem::path& p);

}  // namespace prt::testing

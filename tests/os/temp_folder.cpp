/*
 * Holds a new folder under the system's temporary directory and deletes it with its contents when
 * the object is destroyed. Write, Read and Listing work directly on the disk below path_, so they
 * also see files that other code put there. The Os overloads give the same locations as os::Path
 * values.
 */
#include "tests/os/temp_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace prt::testing {

TempFolder::TempFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("prt-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        // False means the name is already taken, so the next attempt draws another; other failures
        // throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Removal needs the owner's rights on the folder, which a test may have taken away. The
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

os::Path ToOsPath(const std::filesystem::path& p) { return p.u16string(); }

os::Path TempFolder::Os() const { return ToOsPath(path_); }
os::Path TempFolder::Os(const std::string& name) const { return Os() + os::kPathSeparator + os::Path(name.begin(), name.end()); }

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempFolder::Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string r;
    // No separator goes before the first name, so an empty folder gives an empty string.
    for (const auto& n : names) r += (r.empty() ? "" : " ") + n;
    return r;
}

}  // namespace prt::testing

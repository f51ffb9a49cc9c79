// The settings-file reader and writer on any text: no crash, and a value
// written is read back as written while other keys keep theirs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/ini_file.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

bool Plain(std::string_view v) {
    if (v.size() > prt::ini::kMaxValueBytes) return false;
    if (!v.empty() && (Blank(v.front()) || Blank(v.back()))) return false;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return false;
    return true;
}

}  // namespace

// Input: file text, then NUL-separated section, key, value, other section,
// other key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (int i = 0; i < 5; ++i) {
        auto nul = in.rfind('\0');
        if (nul == std::string_view::npos) break;
        parts.insert(parts.begin(), in.substr(nul + 1));
        in = in.substr(0, nul);
    }
    while (parts.size() < 5) parts.insert(parts.begin(), std::string_view("Appli"));
    std::string_view file = in, section = parts[0], key = parts[1], value = parts[2], otherSection = parts[3],
                     otherKey = parts[4];

    Check(prt::ini::ReadValue(file, section, key).size() <= prt::ini::kMaxValueBytes);
    std::string otherBefore = prt::ini::ReadValue(file, otherSection, otherKey);

    auto written = prt::ini::WriteValue(file, section, key, value);
    if (!written) return 0;
    if (Plain(value)) Check(prt::ini::ReadValue(*written, section, key) == value);
    // Another key keeps its value, unless it is the same key spelled
    // differently.
    std::string a(section), b(otherSection), c(key), d(otherKey);
    for (auto* s : {&a, &b, &c, &d})
        for (auto& ch : *s) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    if (!(a == b && c == d)) Check(prt::ini::ReadValue(*written, otherSection, otherKey) == otherBefore);
    return 0;
}

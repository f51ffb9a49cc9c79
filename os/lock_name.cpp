// The name under which the instance lock of one folder is known to the
// system: short, fixed-length and free of characters that namespaces refuse,
// so it is a hash of the folder's key (what identifies the folder, or its
// canonical spelling) rather than the key itself.
#include "os/os_internal.h"

namespace prt::os::detail {

std::string LockNameFor(std::u16string_view folderKey) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a, 64 bits
    for (char16_t c : folderKey) {
        for (int shift : {0, 8}) {
            h ^= static_cast<std::uint8_t>(c >> shift);
            h *= 1099511628211ULL;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "PRTintwise-";
    for (int i = 15; i >= 0; --i) name += kHex[(h >> (i * 4)) & 0xF];
    return name;
}

}  // namespace prt::os::detail

// Code page 932 over the system's converter. The segmentation into
// characters is ours, so that both systems split broken input the same way
// and an invalid byte costs one U+FFFD, never the bytes after it.
#include <atomic>
#include <cstdint>

#include "os/os_internal.h"

namespace prt::os {
namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The system's verdict on each one- and two-byte character, asked once per
// process: a name of 65535 broken bytes would otherwise cost one converter
// call per byte, which takes seconds for a full list. The verdict never
// changes, so threads that ask at once store the same value; relaxed atomics
// keep that well defined at the price of a plain load.
class CharacterCache {
public:
    static constexpr std::int32_t kInvalid = -2, kSeveralUnits = -3;
    // The character's one UTF-16 code unit, kInvalid, or kSeveralUnits for
    // a character that takes more (then `several` holds it).
    static std::int32_t Decode(std::string_view bytes, std::u16string& several) {
        std::size_t index = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() == 2) index = 256 + (index << 8 | static_cast<unsigned char>(bytes[1]));
        // 0 is "not asked yet", so the table needs no initialising.
        std::int32_t e = entries_[index].load(std::memory_order_relaxed);
        if (e != 0) return e > 0 ? e - 1 : e;
        several.clear();
        if (!detail::SystemDecodeCp932(bytes, several)) e = kInvalid;
        else if (several.size() == 1) e = several[0] + 1;
        else return kSeveralUnits;  // not kept: asked again each time
        entries_[index].store(e, std::memory_order_relaxed);
        return e > 0 ? e - 1 : e;
    }

private:
    static std::atomic<std::int32_t> entries_[256 + 65536];
};
std::atomic<std::int32_t> CharacterCache::entries_[256 + 65536];

const std::u16string kNoText;

// Calls `each(text)` per character until it returns false; a character
// that does not decode comes as one invalid byte, with `text` null. Most
// characters are one code unit and come as `unit` alone (text empty).
template <class Each>
void DecodeByCharacter(std::string_view bytes, Each each) {
    std::u16string several;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        std::size_t width = IsLeadByte(b) ? 2 : 1;
        if (i + width <= n) {
            std::int32_t unit = CharacterCache::Decode(bytes.substr(i, width), several);
            if (unit >= 0) {
                if (!each(static_cast<char16_t>(unit), nullptr)) return;
                i += width;
                continue;
            }
            if (unit == CharacterCache::kSeveralUnits) {
                if (!each(u'\0', &several)) return;
                i += width;
                continue;
            }
        }
        if (!each(u'\0', &kNoText)) return;
        ++i;
    }
}

}  // namespace

std::optional<std::u16string> DecodeCp932Strict(std::string_view bytes) {
    std::u16string out;
    if (bytes.empty()) return out;
    if (detail::SystemDecodeCp932(bytes, out)) return out;
    // The fast path can fail on input the per-character path accepts (byte 80
    // on glibc), so the verdict is the per-character one.
    out.clear();
    bool ok = true;
    DecodeByCharacter(bytes, [&](char16_t unit, const std::u16string* several) {
        if (!several) out.push_back(unit);
        else if (several->empty()) ok = false;
        else out += *several;
        return ok;
    });
    if (!ok) return std::nullopt;
    return out;
}

// The per-character pass alone decides, as in the strict decoding, so both
// agree wherever the text is valid.
std::u16string DecodeCp932(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    DecodeByCharacter(bytes, [&](char16_t unit, const std::u16string* several) {
        if (!several) out.push_back(unit);
        else if (several->empty()) out.push_back(u'\uFFFD');
        else out += *several;
        return true;
    });
    return out;
}

std::optional<std::string> EncodeCp932(std::u16string_view text) {
    if (text.empty()) return std::string();
    auto bytes = detail::SystemEncodeCp932(text);
    if (!bytes) return std::nullopt;
    // Only a text that reads back as itself may be stored: the converters
    // accept a few characters (JIS forms on glibc) that decode as others.
    auto back = DecodeCp932Strict(*bytes);
    if (!back || *back != text) return std::nullopt;
    return bytes;
}

}  // namespace prt::os

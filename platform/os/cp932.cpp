// Code page 932 over the system's converter. The segmentation into
// characters is ours, so that both systems split broken input the same way
// and an invalid byte costs one U+FFFD, never the bytes after it.
#include <cstdint>
#include <vector>

#include "platform/os/os_internal.h"

namespace prt::os {
namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The system's verdict on each one- and two-byte character, asked once per
// thread: a name of 65535 broken bytes would otherwise cost one converter
// call per byte, which takes seconds for a full list.
class CharacterCache {
public:
    // False when the bytes are no valid character; else `out` holds it.
    bool Decode(std::string_view bytes, std::u16string& out) {
        std::size_t index = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() == 2) index = 256 + (index << 8 | static_cast<unsigned char>(bytes[1]));
        if (entries_.empty()) entries_.assign(256 + 65536, kUnknown);
        std::int32_t& e = entries_[index];
        if (e == kUnknown) {
            out.clear();
            if (!detail::SystemDecodeCp932(bytes, out)) e = kInvalid;
            else if (out.size() == 1) e = out[0];
            else return true;  // a character of two code units is not kept
        }
        if (e == kInvalid) return false;
        out.assign(1, static_cast<char16_t>(e));
        return true;
    }

private:
    static constexpr std::int32_t kUnknown = -1, kInvalid = -2;
    std::vector<std::int32_t> entries_;
};

bool DecodeCharacter(std::string_view bytes, std::u16string& out) {
    thread_local CharacterCache cache;
    return cache.Decode(bytes, out);
}

// Calls `each(valid, text)` per character until it returns false; a
// character that does not decode comes as one invalid byte.
template <class Each>
void DecodeByCharacter(std::string_view bytes, Each each) {
    std::size_t i = 0;
    std::u16string piece;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(b) && i + 1 < bytes.size()) {
            if (DecodeCharacter(bytes.substr(i, 2), piece)) {
                if (!each(true, piece)) return;
                i += 2;
                continue;
            }
        } else if (!IsLeadByte(b)) {
            if (DecodeCharacter(bytes.substr(i, 1), piece)) {
                if (!each(true, piece)) return;
                ++i;
                continue;
            }
        }
        piece.clear();
        if (!each(false, piece)) return;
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
    DecodeByCharacter(bytes, [&](bool valid, const std::u16string& piece) {
        if (!valid) ok = false;
        else out += piece;
        return ok;
    });
    if (!ok) return std::nullopt;
    return out;
}

// The per-character pass alone decides, as in the strict decoding, so both
// agree wherever the text is valid.
std::u16string DecodeCp932(std::string_view bytes) {
    std::u16string out;
    if (bytes.empty() || detail::SystemDecodeCp932(bytes, out)) return out;
    out.clear();
    out.reserve(bytes.size());
    DecodeByCharacter(bytes, [&](bool valid, const std::u16string& piece) {
        if (valid) out += piece;
        else out += u'\uFFFD';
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

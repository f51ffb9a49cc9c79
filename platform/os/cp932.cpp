// Code page 932 over the system's converter. The segmentation into
// characters is ours, so that both systems split broken input the same way
// and an invalid byte costs one U+FFFD, never the bytes after it.
#include "platform/os/os_internal.h"

namespace prt::os {
namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Calls `each(valid, text)` per character; a character that does not decode
// comes as one invalid byte.
template <class Each>
void DecodeByCharacter(std::string_view bytes, Each each) {
    std::size_t i = 0;
    std::u16string piece;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(b) && i + 1 < bytes.size()) {
            piece.clear();
            if (detail::SystemDecodeCp932(bytes.substr(i, 2), piece)) {
                each(true, piece);
                i += 2;
                continue;
            }
        } else if (!IsLeadByte(b)) {
            piece.clear();
            if (detail::SystemDecodeCp932(bytes.substr(i, 1), piece)) {
                each(true, piece);
                ++i;
                continue;
            }
        }
        each(false, piece);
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
    });
    if (!ok) return std::nullopt;
    return out;
}

std::u16string DecodeCp932(std::string_view bytes) {
    if (auto strict = DecodeCp932Strict(bytes)) return *strict;
    std::u16string out;
    DecodeByCharacter(bytes, [&](bool valid, const std::u16string& piece) {
        out += valid ? piece : std::u16string(1, u'\uFFFD');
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

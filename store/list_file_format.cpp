// The byte layout of PRTintwise.cpr: 100 records of a 16-bit little-endian
// name length, the name in code page 932, and R, G, B as 16-bit
// little-endian signed values.
#include "os/os.h"
#include "store/color_list.h"

namespace prt {
namespace {

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::uint16_t GetU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The bytes a slot's name is written with: those it was read with while the
// name is unchanged, so that nothing the user stored is altered by a load and
// a save (bytes that do not decode, or decode to a text that would encode
// differently); a new or changed name is encoded afresh.
std::optional<std::string> NameBytes(const ColorEntry& e) {
    if (e.StoredName && e.StoredNameText == e.Name) return *e.StoredName;
    return os::EncodeCp932(e.Name);
}

}  // namespace

std::optional<std::string> EncodeList(const ColorList& list) {
    std::string out;
    for (int k = 1; k <= kListSlots; ++k) {
        const ColorEntry& e = list.Slot(k);
        auto name = NameBytes(e);
        if (!name || name->size() > 0xFFFF) return std::nullopt;
        PutU16(out, static_cast<std::uint16_t>(name->size()));
        out += *name;
        for (std::int16_t v : {e.R, e.G, e.B}) PutU16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

bool DecodeList(std::string_view bytes, ColorList& list) {
    std::size_t at = 0;
    bool complete = true;
    for (int k = 1; k <= kListSlots; ++k) {
        ColorEntry& e = list.Slot(k);
        e = ColorEntry{};
        // A record wholly behind the end is an empty slot; one that the end
        // cuts through is damage: its slot stays empty rather than holding a
        // guess.
        if (at == bytes.size()) continue;
        if (bytes.size() - at < 2 || bytes.size() - at < 8 + std::size_t{GetU16(bytes, at)}) {
            complete = false;
            at = bytes.size();
            continue;
        }
        std::size_t length = GetU16(bytes, at);
        std::string_view name = bytes.substr(at + 2, length);
        e.StoredName = std::string(name);
        e.Name = os::DecodeCp932(name);
        e.StoredNameText = e.Name;
        std::size_t values = at + 2 + length;
        e.R = static_cast<std::int16_t>(GetU16(bytes, values));
        e.G = static_cast<std::int16_t>(GetU16(bytes, values + 2));
        e.B = static_cast<std::int16_t>(GetU16(bytes, values + 4));
        at = values + 6;
    }
    return complete;
}

std::int16_t CountNamedSlots(const ColorList& list) {
    std::int16_t count = 0;
    for (int k = 1; k <= kListSlots; ++k) {
        if (Trim(list.Slot(k).Name).empty()) break;
        ++count;
    }
    return count;
}

}  // namespace prt

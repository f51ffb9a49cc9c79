// The saved-colour list (100 slots) and its binary file PRTintwise.cpr.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <cstddef>

#include "core/colour.h"

namespace prt {

struct ColorEntry {
    Text Name;
    std::int16_t R = 0;
    std::int16_t G = 0;
    std::int16_t B = 0;
    // The name's bytes exactly as read from the file, kept so that a load and
    // a save never change what the user stored, even where the bytes do not
    // survive a decode and encode. Empty for a name set by AddColor, which is
    // encoded afresh.
    std::optional<std::string> StoredName;
    // Name as those bytes decoded when read: while Name still equals it, the
    // name is unchanged, without decoding the bytes again at the save.
    Text StoredNameText;
};

inline constexpr int kListSlots = 100;
// The longest a file of 100 records can matter: 100 records of the longest
// name a 16-bit length allows. Nothing behind that is ever read.
inline constexpr std::size_t kMaxListBytes = kListSlots * (8 + 65535);

// The suffix of the copy kept before a save that follows a failed load (the
// file's own name, kListFileName, is in os/file_names.h).
extern const char16_t kListBackupSuffix[];
// How many backups of failed runs are kept at most (".bak", ".bak2", ...).
inline constexpr int kListBackups = 100;

class ColorList {
public:
    // Slots 1..100.
    ColorEntry& Slot(int k) { return slots_.at(static_cast<std::size_t>(k - 1)); }
    const ColorEntry& Slot(int k) const { return slots_.at(static_cast<std::size_t>(k - 1)); }
    std::int16_t Count = 0;

    Text ListPath;  // set once at start-up

    // 1 on success, 0 when the file cannot be opened (for reading and
    // writing, created if missing) or read, or when the end of the file cuts
    // a record (the complete records before it are in their slots); Count is
    // then left as it was. An empty file is a list without colours.
    std::int16_t LoadColorList();
    // Writes the 100 records over the start of the file, atomically; the old
    // bytes behind them stay. After a failed load the earlier file is first
    // kept as ListPath + ".bak" (or, when a backup of an earlier failed run is
    // there already, the first free ".bak2" to ".bak100", so that no earlier
    // content is ever replaced), and when that copy cannot be made, or it
    // cannot be told whether there is a file at all, nothing is written. 0 on
    // any failure, including a name that the code page cannot hold or one
    // longer than 65535 bytes.
    std::int16_t SaveColorList();
    // Requires Count < 100 (a full list is left as it is).
    void AddColor(const Text& name, std::int16_t r, std::int16_t g, std::int16_t b);
    // Requires 1 <= k <= Count (anything else changes nothing).
    void DeleteColor(std::int16_t k);

private:
    bool KeepEarlierFile();
    std::array<ColorEntry, kListSlots> slots_{};
    bool loadFailed_ = false;
};

// The file image of 100 slots (nullopt when a name cannot be written), and
// the 100 slots read from a file image (every slot is set; a record that the
// end cuts through leaves its slot and those behind it empty, and makes the
// result false: the file is damaged). Count is not touched by either.
std::optional<std::string> EncodeList(const ColorList& list);
bool DecodeList(std::string_view bytes, ColorList& list);
// Count as the load sets it: the slots up to the first one whose trimmed
// name is empty.
std::int16_t CountNamedSlots(const ColorList& list);

}  // namespace prt

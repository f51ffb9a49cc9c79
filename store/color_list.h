// The saved-colour list (100 slots) and its binary file PRTintwise.cpr.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
};

inline constexpr int kListSlots = 100;

class ColorList {
public:
    // Slots 1..100.
    ColorEntry& Slot(int k) { return slots_.at(static_cast<std::size_t>(k - 1)); }
    const ColorEntry& Slot(int k) const { return slots_.at(static_cast<std::size_t>(k - 1)); }
    std::int16_t Count = 0;

    Text ListPath;  // set once at start-up

    std::int16_t LoadColorList();
    std::int16_t SaveColorList();
    void AddColor(const Text& name, std::int16_t r, std::int16_t g, std::int16_t b);
    void DeleteColor(std::int16_t k);

private:
    std::array<ColorEntry, kListSlots> slots_{};
    bool loadFailed_ = false;
};

// The file image of 100 slots, and the slots read from a file image; exposed
// for tests and the fuzz target.
std::optional<std::string> EncodeList(const ColorList& list);
void DecodeList(std::string_view bytes, ColorList& list);

}  // namespace prt

// Palette files of other programs, to and from the saved colours: GIMP's
// .gpl (read by GIMP, Inkscape, Krita, Scribus, MyPaint), CSS custom
// properties, JSON and Adobe Swatch Exchange. Pure functions of their
// arguments; the files themselves are read and written by the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour.h"

namespace prt::palette {

struct Swatch {
    Text name;
    int r = 0;
    int g = 0;
    int b = 0;
};

enum class Format { Gpl, Css, Json, Ase };

// The format a file name asks for, by its extension (any letter case).
std::optional<Format> FormatOfPath(std::u16string_view path);

// The file's bytes. Names are written as UTF-8 (UTF-16 big-endian in .ase);
// channel values must be 0..255 (the caller clamps). A character that the
// format cannot carry inside a name becomes a space: a line break or NUL in
// .gpl, a NUL in .ase (which ends its names with one); JSON escapes instead,
// and CSS names keep only identifier characters anyway. `title` names the
// palette where the format has a place for it (.gpl's "Name:", which GIMP
// lists palettes by).
std::string WritePalette(Format format, const std::vector<Swatch>& swatches, const Text& title);

// The title a palette written to `path` carries: the file's name without its
// folder and its extension, as GIMP names a palette it finds in a file.
Text PaletteTitleOfPath(std::u16string_view path);

// The most UTF-16 code units of a name that .ase holds: its 16-bit length
// counts the terminating NUL too. A longer name is cut to this, between
// characters; the caller says so.
inline constexpr std::size_t kAseNameUnits = 0xFFFE;
bool AseCutsName(const Text& name);

// The custom-property name a saved name becomes in CSS: "--" and the name
// with every character that an identifier cannot hold turned into "-";
// `taken` holds the names already used, so that two colours never share one.
std::string CssPropertyName(const Text& name, std::size_t index, std::vector<std::string>& taken);

// A GIMP palette as GIMP writes and reads it: the "GIMP Palette" line, then
// optional "Name:" and "Columns:" lines, comments (#) and blank lines, and one
// colour a line: three whole numbers 0..255 separated by blanks or tabs, then
// the name. A line that is none of these makes the whole file unreadable.
struct GplResult {
    std::vector<Swatch> swatches;
    int errorLine = 0;  // 1-based; 0 when the file was read
    Text error;
};
GplResult ReadGpl(std::string_view bytes);

}  // namespace prt::palette

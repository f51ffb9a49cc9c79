#include "tools/palette/palette_formats.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

namespace prt::palette {
namespace {

// Only `text` is lowered, and only its ASCII letters, so `suffix` must be given in lower case.
bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
    if (text.size() < suffix.size()) return false;
    auto tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The masks hold each channel to two digits, so "#", six digits and the NUL fill the eight bytes
// exactly: 255, 128, 0 gives "#FF8000".
std::string HexCode(const Swatch& s) {
    char code[8];
    std::snprintf(code, sizeof code, "#%02X%02X%02X", s.r & 0xFF, s.g & 0xFF, s.b & 0xFF);
    return code;
}

// GIMP keeps a name on one line; a line break inside it would start a new
// colour line when the file is read back, and a NUL ends the name for
// readers that hold it as a C string.
std::string OneLine(const Text& name) {
    std::string out = ToUtf8(name);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    return out;
}

std::string WriteGpl(const std::vector<Swatch>& swatches, const Text& title) {
    std::string out = "GIMP Palette\nName: " + OneLine(title) + "\nColumns: 0\n#\n";
    char values[16];
    for (const Swatch& s : swatches) {
        std::snprintf(values, sizeof values, "%3d %3d %3d\t", s.r, s.g, s.b);
        out += values;
        out += OneLine(s.name);
        out += '\n';
    }
    return out;
}

bool IsIdentChar(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-' ||
           c == U'_' || c >= 0x80;
}

// The names are UTF-8; without the rule a style sheet linked from a page in
// another encoding (Shift_JIS is common) is read in the page's, and every
// non-ASCII property name arrives garbled. It must be the file's very first
// bytes to count.
std::string WriteCss(const std::vector<Swatch>& swatches) {
    std::string out = "@charset \"UTF-8\";\n:root {\n";
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        out += "  " + CssPropertyName(swatches[i].name, i, taken) + ": " + HexCode(swatches[i]) + ";\n";
    }
    out += "}\n";
    return out;
}

std::string JsonString(const Text& text) {
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the `< 0x20`
        // test below; as unsigned they are copied unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string WriteJson(const std::vector<Swatch>& swatches) {
    std::string out = "[";
    char values[64];
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const Swatch& s = swatches[i];
        std::snprintf(values, sizeof values, ", \"r\": %d, \"g\": %d, \"b\": %d}", s.r, s.g, s.b);
        // The separator goes before each entry, so no comma follows the last one, and an empty
        // list comes out as "[]".
        out += i == 0 ? "\n" : ",\n";
        out += "  {\"name\": " + JsonString(s.name) + ", \"hex\": \"" + HexCode(s) + "\"" + values;
    }
    out += swatches.empty() ? "]\n" : "\n]\n";
    return out;
}

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
}

// Adobe Swatch Exchange 1.0: "ASEF", version, block count, then one colour
// entry block a swatch (big-endian throughout): name as UTF-16 with its
// terminating NUL, counted in code units, the model "RGB ", three floats
// 0..1, and the colour type 2 (normal, not global or spot).
// The name as .ase holds it: no NUL inside (the reader would stop there),
// and short enough for its length field, cut between characters.
Text AseName(const Text& name) {
    Text out = name.substr(0, kAseNameUnits);
    if (out.size() < name.size() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    std::replace(out.begin(), out.end(), u'\0', u' ');
    return out;
}

std::string WriteAse(const std::vector<Swatch>& swatches) {
    std::string out = "ASEF";
    PutU16(out, 1);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(swatches.size()));
    for (const Swatch& s : swatches) {
        const Text name = AseName(s.name);
        PutU16(out, 0x0001);
        PutU32(out, static_cast<std::uint32_t>(2 + 2 * (name.size() + 1) + 4 + 12 + 2));
        PutU16(out, static_cast<std::uint16_t>(name.size() + 1));
        for (char16_t c : name) PutU16(out, c);
        PutU16(out, 0);
        out += "RGB ";
        for (int v : {s.r, s.g, s.b}) PutU32(out, std::bit_cast<std::uint32_t>(static_cast<float>(v) / 255.0f));
        PutU16(out, 2);
    }
    return out;
}

// --- reading .gpl ---

std::string_view StripLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// One whole number 0..255 at the start of `rest`; the rest after it.
std::optional<int> TakeChannel(std::string_view& rest) {
    rest = SkipBlanks(rest);
    std::size_t n = 0;
    int value = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') {
        value = value * 10 + (rest[n] - '0');
        // Tested at every digit, so a long run of digits stops here before `value` can overflow.
        if (value > 255) return std::nullopt;
        ++n;
    }
    // A number must end at a blank or at the end of the line: "12a" and "-1" are refused, while
    // "007" counts as 7.
    if (n == 0 || (n < rest.size() && !IsBlank(rest[n]))) return std::nullopt;
    rest.remove_prefix(n);
    return value;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Windows takes either slash between folders.
#ifdef _WIN32
constexpr char16_t kTitleSeparators[] = u"\\/";
#else
constexpr char16_t kTitleSeparators[] = u"/";
#endif

}  // namespace

std::optional<Format> FormatOfPath(std::u16string_view path) {
    if (EndsWithNoCase(path, u".gpl")) return Format::Gpl;
    if (EndsWithNoCase(path, u".css")) return Format::Css;
    if (EndsWithNoCase(path, u".json")) return Format::Json;
    if (EndsWithNoCase(path, u".ase")) return Format::Ase;
    return std::nullopt;
}

bool AseCutsName(const Text& name) { return name.size() > kAseNameUnits; }

Text PaletteTitleOfPath(std::u16string_view path) {
    const auto slash = path.find_last_of(kTitleSeparators);
    if (slash != std::u16string_view::npos) path.remove_prefix(slash + 1);
    const auto dot = path.find_last_of(u'.');
    if (dot != std::u16string_view::npos && dot > 0) path = path.substr(0, dot);
    return Text(path);
}

std::string WritePalette(Format format, const std::vector<Swatch>& swatches, const Text& title) {
    switch (format) {
    case Format::Gpl: return WriteGpl(swatches, title);
    case Format::Css: return WriteCss(swatches);
    case Format::Json: return WriteJson(swatches);
    case Format::Ase: return WriteAse(swatches);
    }
    return {};
}

// Each run of unusable characters, hyphens included, becomes one hyphen, with none at either end:
// "Red / Blue" gives "--Red-Blue", and the same name again gives "--Red-Blue-2".
std::string CssPropertyName(const Text& name, std::size_t index, std::vector<std::string>& taken) {
    std::string body;
    bool dash = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        if (IsIdentChar(c) && c != U'-') {
            // For a surrogate pair `i` already stands on the second unit, so the character starts
            // one unit back.
            std::u16string unit = c >= 0x10000 ? name.substr(i - 1, 2) : name.substr(i, 1);
            body += ToUtf8(unit);
            dash = false;
        } else if (!dash && !body.empty()) {
            body += '-';
            dash = true;
        }
    }
    while (!body.empty() && body.back() == '-') body.pop_back();
    // Nothing usable was left, so the position names the colour, counted from 1: index 2 gives
    // "color-3".
    if (body.empty()) body = "color-" + std::to_string(index + 1);
    std::string candidate = "--" + body;
    for (int n = 2; std::find(taken.begin(), taken.end(), candidate) != taken.end(); ++n)
        candidate = "--" + body + "-" + std::to_string(n);
    taken.push_back(candidate);
    return candidate;
}

GplResult ReadGpl(std::string_view bytes) {
    GplResult result;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    int number = 0;
    // `number` is captured by reference, so the error carries the line being read at the time of
    // the call. Colours gathered so far are dropped.
    auto fail = [&](Text message) {
        result.swatches.clear();
        result.errorLine = number;
        result.error = std::move(message);
        return result;
    };
    bool header = false;
    while (!bytes.empty() || number == 0) {
        std::size_t end = bytes.find('\n');
        std::string_view line = StripLineEnd(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++number;
        if (!header) {
            if (!StartsWith(line, "GIMP Palette")) return fail(u"GIMP ﾊﾟﾚｯﾄの見出し行 \"GIMP Palette\" がありません");
            header = true;
            continue;
        }
        std::string_view text = SkipBlanks(line);
        // Comments may be indented, but "Name:" and "Columns:" are looked for at the very start of
        // the line; an indented one is read as a colour and fails.
        if (text.empty() || text.front() == '#' || StartsWith(line, "Name:") || StartsWith(line, "Columns:"))
            continue;
        std::string_view rest = line;
        auto r = TakeChannel(rest);
        // A failed channel leaves the later ones empty, so testing `b` alone covers all three.
        auto g = r ? TakeChannel(rest) : std::nullopt;
        auto b = g ? TakeChannel(rest) : std::nullopt;
        if (!b) return fail(u"色の行は 0～255 の数 3 つと名前です");
        // GIMP writes a tab before the name, and everything behind it is the
        // name, spaces included; a hand-written line may use spaces instead.
        if (!rest.empty() && rest.front() == '\t') rest.remove_prefix(1);
        else rest = SkipBlanks(rest);
        result.swatches.push_back({FromUtf8(rest), *r, *g, *b});
    }
    return result;
}

}  // namespace prt::palette

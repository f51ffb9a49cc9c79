// INI text read and rewritten line by line, so that a hand-edited file keeps
// its comments, order and spelling wherever the program does not write.
#include "store/ini_file.h"

#include <vector>

namespace prt::ini {
namespace {

// The profile functions count VT, FF and Ctrl-Z among the blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

struct Line {
    std::size_t begin = 0;    // offset of the line's first byte
    std::size_t content = 0;  // length without the line end
    std::size_t end = 0;      // offset behind the line end
};

// LF, CRLF and a CR alone each end a line, as the profile functions read.
std::vector<Line> SplitLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t stop = file.find_first_of("\r\n", pos);
        Line line;
        line.begin = pos;
        if (stop == std::string_view::npos) {
            line.end = stop = file.size();
        } else {
            line.end = stop + 1;
            if (file[stop] == '\r' && line.end < file.size() && file[line.end] == '\n') ++line.end;
        }
        line.content = stop - pos;
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view Content(std::string_view file, const Line& line) { return file.substr(line.begin, line.content); }

// The section a line opens, or false for any other line. The name ends at
// the line's last "]"; a "[" without any is no header but an ordinary line.
bool SectionName(std::string_view text, std::string_view& name) {
    text = TrimBlanks(text);
    if (text.empty() || text.front() != '[') return false;
    auto close = text.rfind(']');
    if (close == std::string_view::npos) return false;
    name = TrimBlanks(text.substr(1, close - 1));
    return true;
}

// The key and raw value of an entry line. A line without "=" is a key of
// that name with an empty value; only a blank line is no entry.
bool Entry(std::string_view text, std::string_view& key, std::string_view& value) {
    auto eq = text.find('=');
    key = TrimBlanks(text.substr(0, eq));
    value = eq == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(eq + 1));
    return !key.empty();
}

// Where one section's lines lie, and where its key is.
struct Place {
    bool sectionFound = false;
    std::size_t header = 0;     // index of the section's header line
    std::size_t lastEntry = 0;  // index of its last non-blank line (header if none)
    bool keyFound = false;
    std::size_t keyLine = 0;
};

Place Find(std::string_view file, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place p;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = Content(file, lines[i]);
        std::string_view name;
        if (SectionName(text, name)) {
            if (inside) break;  // the first section of that name is the one read
            if (SameName(name, section)) {
                inside = true;
                p.sectionFound = true;
                p.header = p.lastEntry = i;
            }
            continue;
        }
        if (!inside) continue;
        if (!TrimBlanks(text).empty()) p.lastEntry = i;
        std::string_view k, v;
        if (!p.keyFound && Entry(text, k, v) && SameName(k, key)) {
            p.keyFound = true;
            p.keyLine = i;
        }
    }
    return p;
}

bool HasLineBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos ||
           s.find('\0') != std::string_view::npos;
}

// Text appended behind a last line that has no line end would join it. A
// CR alone is a line end already.
void EndLastLine(std::string& out) {
    if (out.empty() || out.back() == '\n' || out.back() == '\r') return;
    out.append("\r\n");
}

// UTF-16LE and UTF-8 both ways, lossless for every sequence of code units: a
// lone surrogate becomes the three bytes it would take as a character
// (WTF-8), so a file with one is rewritten with it unchanged.
std::string Utf16ToUtf8(std::string_view le) {
    std::string out;
    out.reserve(le.size());
    auto unit = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8);
    };
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
        unsigned c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < le.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The inverse of the above; what the writer adds is ASCII, and a byte that
// starts no sequence of the above goes out as its own code unit.
std::string Utf8ToUtf16(std::string_view u8) {
    std::string out;
    out.reserve(u8.size() * 2);
    auto put = [&](unsigned c) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    };
    for (std::size_t i = 0; i < u8.size();) {
        unsigned char b = static_cast<unsigned char>(u8[i]);
        std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (n > u8.size() - i) n = 1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(u8[i + k]) & 0xC0) != 0x80) n = 1;
        unsigned c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(u8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
        i += n;
    }
    return out;
}

std::string ReadNarrow(std::string_view file, std::string_view section, std::string_view key) {
    auto lines = SplitLines(file);
    Place p = Find(file, lines, section, key);
    if (!p.keyFound) return std::string();
    std::string_view k, value;
    Entry(Content(file, lines[p.keyLine]), k, value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() > kMaxValueBytes) value = value.substr(0, kMaxValueBytes);
    return std::string(value);
}

std::optional<std::string> WriteNarrow(std::string_view file, std::string_view section, std::string_view key,
                                       std::string_view value) {
    // A name or value that would break the line structure could not be read
    // back as written.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return std::nullopt;
    if (TrimBlanks(section) != section || section.empty() || section.find(']') != std::string_view::npos)
        return std::nullopt;
    if (TrimBlanks(key) != key || key.empty() || key.find('=') != std::string_view::npos || key.front() == '[')
        return std::nullopt;

    auto lines = SplitLines(file);
    Place p = Find(file, lines, section, key);
    std::string entry = std::string(key) + "=" + std::string(value);
    std::string out;
    out.reserve(file.size() + entry.size() + section.size() + 8);

    if (p.keyFound) {
        const Line& line = lines[p.keyLine];
        out.append(file.substr(0, line.begin));
        out.append(entry);
        out.append(file.substr(line.begin + line.content));  // its own line end and all behind
        return out;
    }
    if (p.sectionFound) {
        const Line& after = lines[p.lastEntry];
        out.append(file.substr(0, after.end));
        EndLastLine(out);
        out.append(entry).append("\r\n");
        out.append(file.substr(after.end));
        return out;
    }
    out.append(file);
    EndLastLine(out);
    out.append("[").append(section).append("]\r\n");
    out.append(entry).append("\r\n");
    return out;
}

}  // namespace

bool IsUtf16(std::string_view file) { return file.size() >= 2 && file[0] == '\xFF' && file[1] == '\xFE'; }

std::string ReadValue(std::string_view file, std::string_view section, std::string_view key) {
    if (!IsUtf16(file)) return ReadNarrow(file, section, key);
    std::string value = ReadNarrow(Utf16ToUtf8(file.substr(2)), section, key);
    // The cut at 127 bytes must not leave half a character behind.
    std::size_t start = value.size();
    while (start > 0 && (static_cast<unsigned char>(value[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) {
        unsigned char lead = static_cast<unsigned char>(value[start - 1]);
        std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (value.size() - (start - 1) < need) value.resize(start - 1);
    }
    return value;
}

std::optional<std::string> WriteValue(std::string_view file, std::string_view section, std::string_view key,
                                      std::string_view value) {
    if (!IsUtf16(file)) return WriteNarrow(file, section, key, value);
    // Only text that comes back the same through UTF-16 can be written into
    // such a file.
    for (std::string_view part : {section, key, value})
        if (Utf16ToUtf8(Utf8ToUtf16(part)) != part) return std::nullopt;
    auto narrow = WriteNarrow(Utf16ToUtf8(file.substr(2)), section, key, value);
    if (!narrow) return std::nullopt;
    // An odd last byte is no code unit; it stays where it was, at the end.
    std::string out = "\xFF\xFE" + Utf8ToUtf16(*narrow);
    if (file.size() % 2 == 1) out += file.back();
    return out;
}

}  // namespace prt::ini

// INI text read and rewritten line by line, so that a hand-edited file keeps
// its comments, order and spelling wherever the program does not write.
#include "store/ini_file.h"

#include <vector>

namespace prt::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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

std::vector<Line> SplitLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t lf = file.find('\n', pos);
        Line line;
        line.begin = pos;
        line.end = lf == std::string_view::npos ? file.size() : lf + 1;
        std::size_t stop = lf == std::string_view::npos ? file.size() : lf;
        if (stop > pos && file[stop - 1] == '\r') --stop;
        line.content = stop - pos;
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view Content(std::string_view file, const Line& line) { return file.substr(line.begin, line.content); }

// The section a line opens, or nullopt-like false for any other line.
bool SectionName(std::string_view text, std::string_view& name) {
    text = TrimBlanks(text);
    if (text.empty() || text.front() != '[') return false;
    text.remove_prefix(1);
    auto close = text.find(']');
    name = TrimBlanks(close == std::string_view::npos ? text : text.substr(0, close));
    return true;
}

// The key and raw value of an entry line; false for lines without "=".
bool Entry(std::string_view text, std::string_view& key, std::string_view& value) {
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimBlanks(text.substr(0, eq));
    value = TrimBlanks(text.substr(eq + 1));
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

// Text appended behind a last line that has no line end would join it; a
// lone CR there becomes CRLF rather than staying inside the line.
void EndLastLine(std::string& out) {
    if (out.empty() || out.back() == '\n') return;
    out.append(out.back() == '\r' ? "\n" : "\r\n");
}

}  // namespace

std::string ReadValue(std::string_view file, std::string_view section, std::string_view key) {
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

std::optional<std::string> WriteValue(std::string_view file, std::string_view section, std::string_view key,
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

}  // namespace prt::ini

// A reader and writer of INI text with the behaviour of the Windows
// private-profile functions that the settings file was written with. Both
// work on the file's bytes in memory; settings_file.cpp does the file I/O.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prt::ini {

// The value comes back as through a 128-byte buffer with its NUL.
inline constexpr std::size_t kMaxValueBytes = 127;

// Lines end in LF, CRLF or a CR alone. A line "[" name "]" opens a section;
// its name ends at the line's last "]", and a line starting with "[" without
// any "]" is no header. Blanks are space, tab, VT, FF and Ctrl-Z (0x1A).
//
// A file that starts with FF FE is UTF-16LE: it is read and written as such,
// and the values and names passed in and out for it are UTF-8. Every other
// file is bytes of the code page.
bool IsUtf16(std::string_view file);

// The value of section/key: names match without regard to ASCII letter case,
// the text after the first "=" loses blanks at both ends and one enclosing
// pair of ' or " quotes; a line without "=" is a key of that name with an
// empty value. A missing section or key gives "". The result is cut to its
// first 127 bytes. Where a section or key occurs twice, the first one counts.
std::string ReadValue(std::string_view file, std::string_view section, std::string_view key);

// The file with section/key set to value: an existing key's line is replaced
// in place (keeping its line end), a missing key goes behind the last
// non-blank line of its section, a missing section to the end of the file.
// Every other line is kept byte for byte. New lines end in CRLF; a missing
// final line end is read like any other. Nullopt for a name or value that
// could not be read back as written (a line break or NUL anywhere, blanks
// around a name, "]" in a section name, "=" in a key; for a UTF-16 file,
// text that is not UTF-8).
std::optional<std::string> WriteValue(std::string_view file, std::string_view section, std::string_view key,
                                      std::string_view value);

}  // namespace prt::ini

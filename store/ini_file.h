// A reader and writer of INI text with the behaviour of the Windows
// private-profile functions that the settings file was written with. Both
// work on the file's bytes in memory; settings.cpp does the file I/O.
#pragma once

#include <string>
#include <string_view>

namespace prt::ini {

// The value of section/key: names match without regard to ASCII letter case,
// the text after the first "=" loses blanks at both ends and one enclosing
// pair of ' or " quotes. Missing section or key gives "". The result is cut
// to its first 127 bytes, as through a 128-byte buffer.
std::string ReadValue(std::string_view file, std::string_view section, std::string_view key);

// The file with section/key set to value: an existing key's value is replaced
// in place, a missing key goes to the end of its section, a missing section
// to the end of the file. Every other line is kept byte for byte. New lines
// end in CRLF; LF, CRLF and a missing final line end are read alike.
std::string WriteValue(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value);

}  // namespace prt::ini

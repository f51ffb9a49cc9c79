// One line of the saved-colour list dialog: a name column nine full-width
// characters wide, three right-aligned values and the colour's code.
#include "core/colour.h"

namespace prt {
namespace {

Text LastChars(const Text& text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

}  // namespace

Text FormatListLine(TextView name, std::int16_t r, std::int16_t g, std::int16_t b) {
    Text nameColumn = Text(name) + Text(9, u' ');
    Text line = ToFullWidth(TextView(nameColumn).substr(0, 9));
    for (std::int16_t v : {r, g, b}) line += LastChars(u"   " + DecimalText(v), 4);
    Text code = Text(8, u' ') + u"#" + HexPair(DecimalText(r)) + HexPair(DecimalText(g)) +
                HexPair(DecimalText(b));
    line += LastChars(code, 8);
    return line;
}

}  // namespace prt

// The HTML code #RRGGBB and the RGB text: reading a code's pairs and writing
// codes and texts from channel texts.
#include <cmath>

#include "core/colour.h"

namespace prt {
namespace {

// Only upper-case letters count as hexadecimal digits; the caller upper-cases
// a typed code before it gets here.
std::int16_t HexDigitValue(char16_t c) {
    if (c >= u'A' && c <= u'F') return static_cast<std::int16_t>(c - u'A' + 10);
    char16_t one[1] = {c};
    return RoundHalfEven(NumericValue(TextView(one, 1)));
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

}  // namespace

bool IsHtmlCode(TextView text) {
    if (text.size() != 7) return false;
    if (text[0] != u'#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!IsHexDigit(text[i])) return false;
    return true;
}

std::int16_t HexPairToValue(char16_t first, char16_t last) {
    return static_cast<std::int16_t>(HexDigitValue(first) * 16 + HexDigitValue(last));
}

Text HexPair(TextView channelText) {
    // The low byte of the rounded value's two's complement: fmod keeps it
    // exact for any whole double, where a cast to an integer type could
    // overflow.
    double r = RoundToEven(NumericValue(channelText));
    int low = 0;
    if (std::isfinite(r)) {
        double m = std::fmod(r, 256.0);
        if (m < 0) m += 256.0;
        low = static_cast<int>(m);
    }
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text pair;
    pair += kDigits[low / 16];
    pair += kDigits[low % 16];
    return pair;
}

Text FormatHtmlCode(TextView red, TextView green, TextView blue) {
    return u"#" + HexPair(red) + HexPair(green) + HexPair(blue);
}

Text FormatRgbText(TextView red, TextView green, TextView blue) {
    Text t = u"RGB(";
    t += red;
    t += u", ";
    t += green;
    t += u", ";
    t += blue;
    t += u")";
    return t;
}

}  // namespace prt

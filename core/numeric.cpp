// Texts to numbers and back: the one way any text of the program becomes a
// number, and the rounding every caller uses.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/colour.h"

namespace prt {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsExponentLetter(char16_t c) { return c == u'E' || c == u'e' || c == u'D' || c == u'd'; }

// The longest leading number of `chars` in the notation sign, digits with at
// most one point, optional exponent. Fills `ascii` with the number in the
// form from_chars takes and returns how many characters it used; 0 when no
// digit was read.
struct Scan {
    std::string mantissa;  // sign, digits, point
    long long exponent = 0;
    bool anyDigit = false;
    std::size_t used = 0;  // characters consumed by the complete number
};

// Exponents beyond this already overflow or underflow any double, whatever
// the mantissa's length could add back; saturating keeps the arithmetic safe.
constexpr long long kExponentLimit = 1'000'000'000LL;

Scan ScanNumber(TextView chars) {
    Scan s;
    std::size_t i = 0;
    if (i < chars.size() && (chars[i] == u'+' || chars[i] == u'-')) {
        if (chars[i] == u'-') s.mantissa += '-';
        ++i;
    }
    bool point = false;
    while (i < chars.size()) {
        char16_t c = chars[i];
        if (IsDigit(c)) {
            s.mantissa += static_cast<char>(c);
            s.anyDigit = true;
        } else if (c == u'.' && !point) {
            point = true;
            s.mantissa += '.';
        } else {
            break;
        }
        ++i;
    }
    if (!s.anyDigit) return Scan{};
    s.used = i;
    if (i < chars.size() && IsExponentLetter(chars[i])) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < chars.size() && (chars[j] == u'+' || chars[j] == u'-')) {
            negative = chars[j] == u'-';
            ++j;
        }
        long long e = 0;
        bool expDigit = false;
        while (j < chars.size() && IsDigit(chars[j])) {
            if (e < kExponentLimit) e = e * 10 + (chars[j] - u'0');
            expDigit = true;
            ++j;
        }
        // "1e" or "1e+" keeps the 1 that was read before the letter.
        if (expDigit) {
            s.exponent = negative ? -e : e;
            s.used = j;
        }
    }
    return s;
}

double ValueOf(const Scan& s) {
    if (!s.anyDigit) return 0.0;
    std::string ascii = s.mantissa;
    if (ascii == "-" || ascii.empty()) return 0.0;
    ascii += 'e';
    ascii += std::to_string(s.exponent);
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    bool negative = false;
    if (*first == '-') {  // from_chars takes no '+', and '-' only in front
        negative = true;
        ++first;
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the mantissa's size tells
        // which side, so 1e400 is infinite and 1e-400 is zero.
        std::size_t intDigits = 0;
        bool seenNonZero = false;
        long long leadingFractionZeros = 0;
        bool inFraction = false;
        for (char c : s.mantissa) {
            if (c == '.') { inFraction = true; continue; }
            if (c < '0' || c > '9') continue;
            if (!seenNonZero && c == '0') {
                if (inFraction) ++leadingFractionZeros;
                continue;
            }
            seenNonZero = true;
            if (!inFraction) ++intDigits;
        }
        long long magnitude = s.exponent + static_cast<long long>(intDigits) - leadingFractionZeros;
        v = (seenNonZero && magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{}) {
        v = 0.0;
    }
    return negative ? -v : v;
}

}  // namespace

Text Trim(TextView text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return Text(text.substr(b, e - b));
}

double NumericValue(TextView text) {
    Text packed;
    packed.reserve(text.size());
    for (char16_t c : text)
        if (!IsBlank(c)) packed += c;
    return ValueOf(ScanNumber(packed));
}

double RoundToEven(double value) {
    if (!std::isfinite(value)) return value;
    double floor = std::floor(value);
    double diff = value - floor;  // exact for every double
    if (diff > 0.5) return floor + 1.0;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<std::int16_t> RoundHalfEvenChecked(double value) {
    if (std::isnan(value)) return std::nullopt;
    double r = RoundToEven(value);
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    double r = RoundToEven(value);
    if (r < -32768.0) return -32768;
    if (r > 32767.0) return 32767;
    return static_cast<std::int16_t>(r);
}

bool IsChannelText(TextView text, std::int16_t* accepted) {
    Text t = Trim(text);
    Scan s = ScanNumber(t);
    // The whole text must be the number: nothing behind it, no blank inside.
    if (!s.anyDigit || s.used != t.size()) return false;
    double v = ValueOf(s);
    if (!(v >= 0.0 && v <= 255.0)) return false;
    if (accepted) *accepted = RoundHalfEven(v);
    return true;
}

Text DecimalText(std::int32_t value) {
    std::string s = std::to_string(value);
    return Text(s.begin(), s.end());
}

}  // namespace prt

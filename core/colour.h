// The pure colour rules: how channel values, HTML codes, RGB texts and list
// lines are read and written. Nothing here touches a window or a file; every
// function is a pure function of its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prt {

using Text = std::u16string;
using TextView = std::u16string_view;

// A packed 24-bit colour as the window system takes it: R + 256*G + 65536*B.
using ColourValue = std::int32_t;

// Removes leading and trailing U+0020 only. The ideographic space U+3000 is
// kept on purpose: lists written on the target systems may hold names made of
// it, and trimming it away would end the saved-colour count early.
Text Trim(TextView text);

// The numeric value of a text: blanks (space, tab, LF) are skipped anywhere,
// then sign, digits with at most one point, optional exponent (E/D, either
// case). Reading stops at the first character that cannot continue the
// number; nothing readable gives 0. Overflowing exponents give +-infinity.
double NumericValue(TextView text);

// Nearest integer, ties to even. The checked form is the one to use for
// numbers that come from outside (typed or stored texts): it reports a number
// outside -32768..32767 (or NaN) as out of range instead of wrapping.
std::optional<std::int16_t> RoundHalfEvenChecked(double value);
// For numbers the caller has already kept in range; outside it the result is
// clamped (never undefined behaviour), NaN gives 0.
std::int16_t RoundHalfEven(double value);
// Nearest whole number, ties to even, without any range limit (geometry in
// twips can exceed 16 bits). Infinities and NaN come back unchanged.
double RoundToEven(double value);

// True when the trimmed text is one number in NumericValue's notation with
// nothing else, and its unrounded value lies in 0..255. `accepted` receives
// RoundHalfEven of the value.
bool IsChannelText(TextView text, std::int16_t* accepted = nullptr);

// The caller passes the text already trimmed and upper-cased.
bool IsHtmlCode(TextView text);

std::int16_t HexPairToValue(char16_t first, char16_t last);

// "#RRGGBB" from three channel texts (an empty text counts 0; values outside
// 0..255 keep their two lowest hex digits).
Text FormatHtmlCode(TextView red, TextView green, TextView blue);
// The two-digit upper-case hex pair of one channel text, as in FormatHtmlCode.
Text HexPair(TextView channelText);

Text FormatRgbText(TextView red, TextView green, TextView blue);

Text ToFullWidth(TextView text);

// Decimal text of a 16-bit value ("-5", "0", "255").
Text DecimalText(std::int32_t value);

// The list line of a saved colour (name, R, G, B) in the list dialog.
Text FormatListLine(TextView name, std::int16_t r, std::int16_t g, std::int16_t b);

constexpr ColourValue PackColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    return r + 256 * g + 65536 * b;
}

// UTF-8 <-> UTF-16 for the places that talk to byte-oriented APIs.
std::string ToUtf8(TextView text);
Text FromUtf8(std::string_view bytes);

}  // namespace prt

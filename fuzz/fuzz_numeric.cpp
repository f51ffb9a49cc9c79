// NumericValue, IsChannelText and the text forms on any UTF-16 text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/colour.h"
#include "os/os.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// The same bytes serve twice: as UTF-16 text for the numeric functions, and raw for the decoders
// at the end, which only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    // Two bytes make one unit, low byte first, so 0x31 0x00 gives "1"; an odd last byte is
    // dropped.
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    double v = prt::NumericValue(text);
    Check(!std::isnan(v));
    auto rounded = prt::RoundHalfEvenChecked(v);
    if (rounded) Check(std::fabs(*rounded - v) <= 0.5);
    (void)prt::RoundHalfEven(v);

    std::int16_t accepted = -1;
    if (prt::IsChannelText(text, &accepted)) {
        Check(accepted >= 0 && accepted <= 255);
        Check(v >= 0 && v <= 255);
        // Both readings of an accepted text must agree, or the box and the views derived from it
        // would show different values.
        Check(prt::RoundHalfEven(v) == accepted);
        // The pair written for an accepted channel reads back as its value.
        std::u16string pair = prt::HexPair(text);
        Check(prt::HexPairToValue(pair[0], pair[1]) == accepted);
    }

    std::u16string code = prt::FormatHtmlCode(text, text, text);
    // The texts are arbitrary here, so the formatter must yield a valid code even for channels
    // that are not numbers.
    Check(prt::IsHtmlCode(code));
    std::u16string line = prt::FormatListLine(text, static_cast<std::int16_t>(v > 0 ? 1 : -1), 0, 0);
    Check(line.size() >= 20);
    (void)prt::FormatRgbText(text, text, text);
    (void)prt::ToFullWidth(text);

    // Text the encoder refuses is skipped; whatever it encodes must decode to the same text.
    if (auto bytes = prt::os::EncodeCp932(text)) Check(prt::os::DecodeCp932Strict(*bytes) == text);
    std::string raw(reinterpret_cast<const char*>(data), size);
    (void)prt::os::DecodeCp932(raw);
    (void)prt::FromUtf8(raw);
    return 0;
}

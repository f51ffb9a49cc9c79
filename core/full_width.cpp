// Half-width to full-width, as the list dialog shows names: ASCII, the space
// and the half-width katakana with their sound marks.
#include "core/colour.h"

namespace prt {
namespace {

constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr char16_t kHalfKanaLast = 0xFF9F;
constexpr char16_t kVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedMark = 0xFF9F;  // ﾟ

// U+FF61 .. U+FF9F in order.
constexpr char16_t kFullKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3,  // ｡｢｣､･ｦｧｨ
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC,  // ｩｪｫｬｭｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF,  // ｱｲｳｴｵｶｷｸ
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF,  // ｹｺｻｼｽｾｿﾀ
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,          // ﾙﾚﾛﾜﾝﾞﾟ
};
static_assert(sizeof(kFullKana) / sizeof(kFullKana[0]) == kHalfKanaLast - kHalfKanaFirst + 1);

// The single full-width letter for a full-width kana plus a sound mark, or 0
// where Unicode has none.
char16_t Combine(char16_t full, char16_t mark) {
    if (mark == kVoicedMark) {
        if (full >= 0x30AB && full <= 0x30C8) {  // カ..ト: the voiced form follows each letter
            // ッ (30C3) is not a base letter, and the half-width table never gives
            // the odd code points between the bases.
            if (full != 0x30C3) return static_cast<char16_t>(full + 1);
        }
        if (full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0)  // ハヒフヘホ
            return static_cast<char16_t>(full + 1);
        if (full == 0x30A6) return 0x30F4;  // ウ → ヴ
        if (full == 0x30EF) return 0x30F7;  // ワ → ヷ
        if (full == 0x30F2) return 0x30FA;  // ヲ → ヺ
        return 0;
    }
    if (mark == kSemiVoicedMark && full >= 0x30CF && full <= 0x30DB && (full - 0x30CF) % 3 == 0)
        return static_cast<char16_t>(full + 2);
    return 0;
}

}  // namespace

Text ToFullWidth(TextView text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u' ') {
            out += char16_t{0x3000};
        } else if (c >= 0x21 && c <= 0x7E) {
            out += static_cast<char16_t>(c + 0xFEE0);
        } else if (c >= kHalfKanaFirst && c <= kHalfKanaLast) {
            char16_t full = kFullKana[c - kHalfKanaFirst];
            if (c < kVoicedMark && i + 1 < text.size()) {
                if (char16_t voiced = Combine(full, text[i + 1])) {
                    out += voiced;
                    ++i;
                    continue;
                }
            }
            out += full;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace prt

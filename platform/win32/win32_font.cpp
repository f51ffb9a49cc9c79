// The designed font, "ＭＳ ゴシック" in the Japanese character set. Wine
// without the Windows fonts maps that name to a proportional fallback, which
// would break the list dialog's columns; IPAGothic, a fixed-pitch Japanese
// face, takes its place then, with its own glyph widths: forcing a narrower
// width squeezes m, M and w past reading. Where its wider glyphs overrun a
// box, the control's font is made smaller (win32_fit.cpp), never narrower.
#include <cmath>
#include <map>
#include <tuple>

#include "platform/win32/win32_font.h"

namespace prt::win32 {

namespace {

HFONT Make(const wchar_t* face, int height, bool underline) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face);
}

bool IsGothic(const std::wstring& face) { return face == L"ＭＳ ゴシック" || face == L"MS Gothic"; }

}  // namespace

std::wstring FontFace(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE - 1, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return face;
}

int GothicPixels(double points, int dpi) {
    // lfHeight = -MulDiv(points*100, dpi, 7200): 9.75 pt gives 13 px at 96 dpi.
    return MulDiv(static_cast<int>(std::lround(points * 100)), dpi, 7200);
}

HFONT GothicFontPixels(int height, bool underline) {
    // The fonts live as long as the process: windows come and go, and every
    // window of one DPI shares the same few sizes.
    static std::map<std::tuple<int, bool>, HFONT> cache;
    auto key = std::make_tuple(height, underline);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Whether the system has the designed face is asked once: realising a
    // font to read its face is the slow part of creating it.
    static const bool designedFace = [] {
        HFONT probe = Make(L"ＭＳ ゴシック", 13, false);
        const bool found = IsGothic(FontFace(probe));
        DeleteObject(probe);
        return found;
    }();
    HFONT font = designedFace ? Make(L"ＭＳ ゴシック", height, underline) : nullptr;
    if (!font) font = Make(L"IPAGothic", height, underline);
    cache.emplace(key, font);
    return font;
}

}  // namespace prt::win32

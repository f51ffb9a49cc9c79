// The designed font, "ＭＳ ゴシック" in the Japanese character set. Wine
// without a Japanese locale maps that name to a proportional fallback, which
// would break the list dialog's columns; IPAGothic, a fixed-pitch Japanese
// face, takes its place then.
#include <cmath>
#include <map>
#include <tuple>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_wine.h"

namespace prt::win32 {

namespace {

HFONT Make(const wchar_t* face, int height, int width, bool underline) {
    return CreateFontW(-height, width, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, SHIFTJIS_CHARSET,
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

HFONT GothicFont(double points, bool underline, int dpi) {
    // The fonts live as long as the process: windows come and go, and every
    // window of one DPI shares the same few sizes.
    static std::map<std::tuple<int, bool>, HFONT> cache;
    // lfHeight = -MulDiv(points*100, dpi, 7200): 9.75 pt gives 13 px at 96 dpi.
    const int height = MulDiv(static_cast<int>(std::lround(points * 100)), dpi, 7200);
    auto key = std::make_tuple(height, underline);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Whether the system has the designed face is asked once: realising a
    // font to read its face is the slow part of creating it.
    static const bool designedFace = [] {
        HFONT probe = Make(L"ＭＳ ゴシック", 13, 0, false);
        const bool found = IsGothic(FontFace(probe));
        DeleteObject(probe);
        return found;
    }();
    HFONT font = designedFace ? Make(L"ＭＳ ゴシック", height, 0, underline) : nullptr;
    if (!font) {
        // Wine gives IPAGothic's full-width characters twice the rounded
        // half width (14 px at 13 px), wider than the designed face's
        // (13 px): captions laid out to fit would wrap. Half the height as
        // the width keeps them within the design, and still fixed-pitch.
        font = Make(L"IPAGothic", height, WineRepairs() ? height / 2 : 0, underline);
    }
    cache.emplace(key, font);
    return font;
}

}  // namespace prt::win32

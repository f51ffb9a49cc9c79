// Fitting a caption to its box. The layouts are designed for the Windows
// face; the stand-in's glyphs are wider, and at 150 % the font's pixel size
// rounds up faster than the boxes grow. Where a caption would be cut or
// wrapped, the control's font is taken a pixel smaller until it fits, so the
// layout stays as designed and every glyph keeps its own shape.
#include <algorithm>
#include <map>
#include <utility>

#include "platform/win32/win32_font.h"
#include "platform/win32/win32_system.h"

namespace prt::win32 {

namespace {

using forms::Kind;

struct Room {
    int width;
    int height;
};

int Dpi(HWND hwnd) { return WindowDpi(hwnd); }

// The space the standard control leaves its text, from its client size.
Room TextRoom(HWND hwnd, const forms::ControlSpec& c, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int dpi = Dpi(hwnd);
    const int w = client.right, h = client.bottom;
    switch (c.kind) {
    case Kind::Button: {
        // The edge and the focus rectangle's gap on each side, which the
        // standard control keeps at their system sizes at every scale.
        const int edge = GetSystemMetrics(SM_CXEDGE) + 1;
        return {w - 2 * edge, h - 2 * edge};
    }
    case Kind::CheckBox:
    case Kind::Option: {
        // The square (12 px at 96 dpi and its border) and the gap after it,
        // half a digit's width: the text's first column, as drawn.
        const int square = 12 * dpi / 96 + 1;
        SIZE digit{};
        GetTextExtentPoint32W(dc, L"0", 1, &digit);
        return {w - square - digit.cx / 2, h};
    }
    case Kind::Frame:
        // The caption stands in the top line, indented past the corner.
        return {w - MulDiv(16, dpi, 96), h};
    case Kind::ListBox: {
        // Room beside a vertical scroll bar, whether or not it shows yet: the
        // lines must not change their font when the twelfth one is added.
        // The style bit is set while the bar shows; the client area then
        // lies beside it already.
        const bool showing = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VSCROLL) != 0;
        // A line starts one pixel in from the item's left edge.
        return {w - (showing ? 0 : GetSystemMetrics(SM_CXVSCROLL)) - 2, h};
    }
    default:
        return {w, h};
    }
}

// What one font inks, read once for the font: the line's metrics, the
// underline's rows and each character's ink rows from the line's top. The
// line is taller than its glyphs (IPAGothic at 13 px: a 14-px line, 12 rows
// of ink at most), so the line's height says nothing about a cut.
struct Rows {
    int top;
    int bottom;  // one past the last
};

class FontInk {
public:
    FontInk(HDC dc, bool underline) {
        GetTextMetricsW(dc, &tm_);
        underline_ = {tm_.tmHeight, tm_.tmHeight};
        if (underline) {
            OUTLINETEXTMETRICW otm{};
            otm.otmSize = sizeof(otm);
            if (GetOutlineTextMetricsW(dc, sizeof(otm), &otm)) {
                const int top = tm_.tmAscent - otm.otmsUnderscorePosition;
                underline_ = {top, top + std::max<int>(1, static_cast<int>(otm.otmsUnderscoreSize))};
            } else {
                underline_ = {tm_.tmHeight - 1, tm_.tmHeight};
            }
        }
        hasUnderline_ = underline;
    }
    const TEXTMETRICW& metrics() const { return tm_; }

    // The rows `text` inks, "&" prefixes left out where they are taken.
    Rows Of(HDC dc, const std::wstring& text, bool prefix) {
        Rows ink{tm_.tmHeight, 0};
        for (std::size_t i = 0; i < text.size(); ++i) {
            wchar_t ch = text[i];
            if (prefix && ch == L'&' && i + 1 < text.size()) ch = text[++i];
            const Rows glyph = Glyph(dc, ch);
            if (glyph.top >= glyph.bottom) continue;
            ink.top = std::min(ink.top, glyph.top);
            ink.bottom = std::max(ink.bottom, glyph.bottom);
        }
        if (hasUnderline_) {
            ink.top = std::min(ink.top, underline_.top);
            ink.bottom = std::max(ink.bottom, underline_.bottom);
        }
        if (ink.top >= ink.bottom) return {0, 0};
        return ink;
    }

private:
    Rows Glyph(HDC dc, wchar_t ch) {
        if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second;
        Rows rows{0, tm_.tmHeight};  // half a pair, or no outline: the whole line
        if (!(ch >= 0xD800 && ch <= 0xDFFF)) {
            GLYPHMETRICS gm{};
            const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
            if (GetGlyphOutlineW(dc, ch, GGO_METRICS, &gm, 0, nullptr, &identity) != GDI_ERROR) {
                // A blank glyph (a space) reports a one-row box: no ink.
                const bool blank = ch == L' ' || ch == 0x3000;
                const int top = tm_.tmAscent - gm.gmptGlyphOrigin.y;
                rows = blank ? Rows{0, 0} : Rows{top, top + static_cast<int>(gm.gmBlackBoxY)};
            }
        }
        glyphs_.emplace(ch, rows);
        return rows;
    }

    TEXTMETRICW tm_{};
    Rows underline_{};
    bool hasUnderline_ = false;
    std::map<wchar_t, Rows> glyphs_;
};

// The fonts' ink, for the process: a window of the same scale asks again
// for the same few sizes.
FontInk& InkOf(HDC dc, int px, bool underline) {
    static std::map<std::pair<int, bool>, FontInk> fonts;
    const auto key = std::make_pair(px, underline);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, FontInk(dc, underline)).first;
    return it->second;
}

// Where the control draws its line: from the top (labels) or centred as
// DT_VCENTER centres it (buttons, check boxes, frames' captions in their
// own line).
int LineTop(const forms::ControlSpec& c, const TEXTMETRICW& tm, int roomHeight) {
    if (c.kind == Kind::Label || c.kind == Kind::Frame) return 0;
    return (roomHeight - tm.tmHeight) / 2;
}

bool FitsIn(HDC dc, const forms::ControlSpec& c, const Room& room, int px, const std::vector<std::wstring>& texts) {
    FontInk& ink = InkOf(dc, px, c.underline);
    const TEXTMETRICW& tm = ink.metrics();
    const bool prefix = c.kind != Kind::Label && c.kind != Kind::ListBox;
    const UINT flags = DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX);
    for (const auto& t : texts) {
        if (t.empty()) continue;
        // The line's own height and the widest glyph times the length fit:
        // nothing to draw to know.
        const int top = LineTop(c, tm, room.height);
        const bool lineFits = c.kind == Kind::ListBox || (top >= 0 && top + tm.tmHeight <= room.height);
        if (lineFits && static_cast<long long>(t.size()) * tm.tmMaxCharWidth <= room.width) continue;
        if (c.kind != Kind::ListBox) {
            const Rows rows = ink.Of(dc, t, prefix);
            if (rows.bottom > rows.top && (top + rows.top < 0 || top + rows.bottom > room.height)) return false;
        }
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, flags);
        if (r.right > room.width) return false;
    }
    return true;
}

// One device context for every measurement, for the process.
HDC MeasuringDc() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

}  // namespace

int FittedPixels(HWND hwnd, const forms::ControlSpec& c, int startPixels, const std::vector<std::wstring>& texts) {
    HDC dc = MeasuringDc();
    HGDIOBJ old = SelectObject(dc, GothicFontPixels(startPixels, c.underline));
    const Room room = TextRoom(hwnd, c, dc);
    // Down to three quarters: below that a caption is better cut than
    // unreadable, and the layout test reports it.
    const int floor = std::max(6, startPixels * 3 / 4);
    int px = startPixels;
    for (; px > floor; --px) {
        SelectObject(dc, GothicFontPixels(px, c.underline));
        if (FitsIn(dc, c, room, px, texts)) break;
    }
    SelectObject(dc, old);
    return px;
}

}  // namespace prt::win32

// Fitting a caption to its box. The layouts are designed for the Windows
// face; the stand-in's glyphs are wider, and at 150 % the font's pixel size
// rounds up faster than the boxes grow. Where a caption would be cut or
// wrapped, the control's font is taken a pixel smaller until it fits, so the
// layout stays as designed and every glyph keeps its own shape.
#include <algorithm>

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
        // Edges and the focus rectangle's gap on each side.
        const int edge = MulDiv(4, dpi, 96);
        return {w - 2 * edge, h - MulDiv(4, dpi, 96)};
    }
    case Kind::CheckBox:
    case Kind::Option: {
        // The square (12 px at 96 dpi and its border) and the gap after it,
        // half a digit's width.
        const int square = 12 * dpi / 96 + 1;
        SIZE digit{};
        GetTextExtentPoint32W(dc, L"0", 1, &digit);
        return {w - square - digit.cx / 2 - 1, h};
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

// The lowest pixel the text's ink reaches below its top, underline included.
int InkHeight(HDC dc, bool underline) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int bottom = tm.tmHeight;
    if (underline) {
        OUTLINETEXTMETRICW otm{};
        otm.otmSize = sizeof(otm);
        if (GetOutlineTextMetricsW(dc, sizeof(otm), &otm))
            bottom = std::max<int>(bottom, tm.tmAscent - otm.otmsUnderscorePosition +
                                               std::max<int>(1, static_cast<int>(otm.otmsUnderscoreSize)));
    }
    return bottom;
}

bool FitsIn(HWND hwnd, const forms::ControlSpec& c, HDC dc, const std::vector<std::wstring>& texts) {
    const Room room = TextRoom(hwnd, c, dc);
    // Text boxes and list lines are one line each, as are labels here: none
    // of the captions is meant to wrap.
    if (c.kind != Kind::ListBox && c.kind != Kind::TextBox && InkHeight(dc, c.underline) > room.height)
        return false;
    const UINT prefix = c.kind == Kind::Label || c.kind == Kind::ListBox ? DT_NOPREFIX : 0;
    for (const auto& t : texts) {
        if (t.empty()) continue;
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | DT_SINGLELINE | prefix);
        if (r.right > room.width) return false;
    }
    return true;
}

}  // namespace

int FittedPixels(HWND hwnd, const forms::ControlSpec& c, int startPixels, const std::vector<std::wstring>& texts) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, GothicFontPixels(startPixels, c.underline));
    // Down to three quarters: below that a caption is better cut than
    // unreadable, and the layout test reports it.
    const int floor = std::max(6, startPixels * 3 / 4);
    int px = startPixels;
    for (; px > floor; --px) {
        SelectObject(dc, GothicFontPixels(px, c.underline));
        if (FitsIn(hwnd, c, dc, texts)) break;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return px;
}

}  // namespace prt::win32

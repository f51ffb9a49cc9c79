// Fitting a caption to its box. The layouts are designed for the Windows
// face; the stand-in's glyphs are wider (IPAGothic at 13 px advances 7 and
// 14 px, against boxes made for 13-px full-width glyphs), and at 150 % the
// font's pixel size rounds up faster than the boxes grow. What counts is
// what is drawn: the caption's advance and the rows its ink covers, not the
// font's line, which is taller than any glyph. Where that would be cut, the
// control needs a pixel less until it fits, so the layout stays as designed
// and every glyph keeps its own shape; the window's controls of the same
// designed size then share the smallest size one of them needs
// (Win32Control::SettleGroupFont).
#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "platform/win32/win32_font.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_window_text.h"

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

// The rows a line of text inks, drawn as the control draws it (from the top
// of its room, or centred in it by DT_VCENTER) on a canvas with spare rows
// above and below, so that what the box would cut shows. The line is taller
// than its glyphs (IPAGothic at 13 px: a 14-px line, 12 rows of ink at most),
// so the line's height says nothing about a cut. Counted from the room's
// top; {0, 0} for no ink. Each text is drawn once for each font and room.
struct Rows {
    int top;
    int bottom;  // one past the last
};

Rows DrawnRows(HDC dc, HFONT font, const std::wstring& text, int roomHeight, bool centred, UINT prefix) {
    using Key = std::tuple<HFONT, std::wstring, int, bool, UINT>;
    static std::map<Key, Rows> known;
    const Key key{font, text, roomHeight, centred, prefix};
    if (auto it = known.find(key); it != known.end()) return it->second;

    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE | prefix);
    const int spare = std::max<int>(roomHeight, tm.tmHeight) + 2;
    const int width = extent.right + 4, height = roomHeight + 2 * spare;
    HDC canvas = CreateCompatibleDC(dc);
    void* bits = nullptr;
    HBITMAP bitmap = MakePixelBitmap(canvas, width, height, &bits);
    Rows rows{0, 0};
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(canvas, bitmap);
        HGDIOBJ oldFont = SelectObject(canvas, font);
        RECT all{0, 0, width, height};
        FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(canvas, RGB(0, 0, 0));
        SetBkMode(canvas, TRANSPARENT);
        RECT room{0, spare, width, spare + roomHeight};
        DrawTextW(canvas, text.c_str(), static_cast<int>(text.size()), &room,
                  DT_SINGLELINE | DT_LEFT | prefix | (centred ? DT_VCENTER : DT_TOP));
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        int top = -1, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((px[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                    if (top < 0) top = y;
                    bottom = y + 1;
                    break;
                }
        if (top >= 0) rows = {top - spare, bottom - spare};
        SelectObject(canvas, oldFont);
        SelectObject(canvas, oldBitmap);
        DeleteObject(bitmap);
    } else {
        rows = {0, tm.tmHeight};  // no canvas: the whole line, as before
    }
    DeleteDC(canvas);
    known.emplace(key, rows);
    return rows;
}

// Where the control draws its line: from the top (labels) or centred as
// DT_VCENTER centres it (buttons, check boxes, frames' captions in their
// own line).
int LineTop(const forms::ControlSpec& c, const TEXTMETRICW& tm, int roomHeight) {
    if (c.kind == Kind::Label || c.kind == Kind::Frame) return 0;
    return (roomHeight - tm.tmHeight) / 2;
}

bool FitsIn(HDC dc, const forms::ControlSpec& c, const Room& room, int px, const std::vector<std::wstring>& texts) {
    // A label draws its underline inside its box (PaintUnderlinedLabel).
    HFONT font = GothicFontPixels(px, c.underline && c.kind != Kind::Label);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const bool prefix = c.kind != Kind::Label && c.kind != Kind::ListBox;
    const UINT prefixFlag = prefix ? 0 : DT_NOPREFIX;
    const bool centred = c.kind != Kind::Label && c.kind != Kind::Frame;
    const int top = LineTop(c, tm, room.height);
    const bool lineFits = c.kind == Kind::ListBox || (top >= 0 && top + tm.tmHeight <= room.height);
    for (const auto& t : texts) {
        if (t.empty()) continue;
        // The line's own height and the widest glyph times the length fit:
        // nothing to draw to know.
        if (lineFits && static_cast<long long>(t.size()) * tm.tmMaxCharWidth <= room.width) continue;
        if (!lineFits) {
            const Rows rows = DrawnRows(dc, font, t, room.height, centred, prefixFlag);
            if (rows.bottom > rows.top && (rows.top < 0 || rows.bottom > room.height)) return false;
        }
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | DT_SINGLELINE | prefixFlag);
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

void PaintUnderlinedLabel(HWND label, const forms::ControlSpec& layout, int pixels) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(label, &ps);
    RECT box;
    GetClientRect(label, &box);
    // The colours the window gives its statics, as the standard control
    // asks for them.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    FillRect(dc, &box, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (!IsWindowEnabled(label)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, GothicFontPixels(pixels, true));
    OUTLINETEXTMETRICW otm{};
    otm.otmSize = sizeof(otm);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int row = tm.tmAscent + 1, thickness = 1;
    if (GetOutlineTextMetricsW(dc, sizeof(otm), &otm)) {
        row = tm.tmAscent - otm.otmsUnderscorePosition;
        thickness = std::max<int>(1, static_cast<int>(otm.otmsUnderscoreSize));
    }
    SelectObject(dc, GothicFontPixels(pixels, false));
    const std::wstring text = WindowTextOf(label);
    const UINT align = layout.align == forms::Align::Centre  ? DT_CENTER
                       : layout.align == forms::Align::Right ? DT_RIGHT
                                                             : DT_LEFT;
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    int left = box.left;
    if (align == DT_CENTER) left = box.left + (box.right - box.left - extent.right) / 2;
    if (align == DT_RIGHT) left = box.right - extent.right;
    row = std::min<int>(row, box.bottom - thickness);
    RECT line{left, row, left + extent.right, row + thickness};
    HBRUSH ink = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &line, ink);
    DeleteObject(ink);
    SelectObject(dc, old);
    EndPaint(label, &ps);
}

}  // namespace prt::win32

// Every window of the program at the system's scale, measured as drawn: each
// control's caption or text with the control's own font on its own DC, held
// against the box the control really has. Run once per scale by
// layout_scales.sh, which sets the prefix's LogPixels and names the scale it
// expects in PRT_EXPECT_DPI.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/win32/win32_font.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_text.h"
#include "tests/win32/scaled_start.h"

namespace prt::win32::test {
namespace {

using forms::Answer;
using forms::Kind;
using scenario::Utf8;

std::string Where(const Win32Control& c) { return std::string(c.name()) + " at " + std::to_string(SystemDpi()) + " dpi"; }

RECT RectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int FontPixelsOf(HWND h) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
    return std::abs(static_cast<int>(lf.lfHeight));
}

// Whether the control as it shows on the screen has a line under its text:
// a row of ink at least nine tenths of the text's width long.
bool UnderlineShows(HWND h, int textWidth) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(h, &client);
    HDC dc = GetDC(h);
    const COLORREF face = GetPixel(dc, 0, 0) & 0xFFFFFF;
    bool found = false;
    for (int y = 0; y < client.bottom && !found; ++y) {
        int inked = 0;
        for (int x = 0; x < client.right; ++x) inked += (GetPixel(dc, x, y) & 0xFFFFFF) != face;
        found = inked >= textWidth * 9 / 10;
    }
    ReleaseDC(h, dc);
    return found;
}

// The control's DC with the font the control draws with, or another.
class ControlDc {
public:
    explicit ControlDc(HWND hwnd, HFONT other = nullptr) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
        auto font = other ? other : reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        old_ = SelectObject(dc_, font ? font : GetStockObject(SYSTEM_FONT));
        GetTextMetricsW(dc_, &tm_);
    }
    ~ControlDc() {
        SelectObject(dc_, old_);
        ReleaseDC(hwnd_, dc_);
    }
    int Width(const std::wstring& text, UINT flags = DT_NOPREFIX) const {
        RECT r{0, 0, 0, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | flags);
        return r.right;
    }
    // The height the text takes when wrapped at `width`, as a static draws it.
    int WrappedHeight(const std::wstring& text, int width, UINT flags = 0) const {
        RECT r{0, 0, width, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | flags);
        return r.bottom;
    }
    int LineHeight() const { return tm_.tmHeight; }
    HDC dc() const { return dc_; }
    // The rows the text inks, drawn as the control draws it: from the top of
    // a room `roomHeight` rows high, or centred in it, on a canvas with as
    // many spare rows above and below, so that what the box cuts shows.
    // Counted from the room's top; {0, 0} for no ink.
    std::pair<int, int> InkRows(const std::wstring& text, int roomHeight, bool centred, UINT prefix) const {
        const int spare = std::max(roomHeight, LineHeight()) + 2;
        const int width = Width(text, prefix) + 4;
        const int height = roomHeight + 2 * spare;
        HDC mem = CreateCompatibleDC(dc_);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(dc_, OBJ_FONT));
        RECT all{0, 0, width, height};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(mem, RGB(0, 0, 0));
        SetBkMode(mem, TRANSPARENT);
        RECT room{0, spare, width, spare + roomHeight};
        DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &room,
                  DT_SINGLELINE | DT_LEFT | prefix | (centred ? DT_VCENTER : DT_TOP));
        GdiFlush();
        int top = -1, bottom = -1;
        const auto* px = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((px[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                    if (top < 0) top = y;
                    bottom = y + 1;
                }
        SelectObject(mem, oldFont);
        SelectObject(mem, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(mem);
        if (top < 0) return {0, 0};
        return {top - spare, bottom - spare};
    }
    // Whether every row of the text's ink stands inside a room of that height.
    bool InkFits(const std::wstring& text, int roomHeight, bool centred, UINT prefix = 0) const {
        const auto [top, bottom] = InkRows(text, roomHeight, centred, prefix);
        return top >= 0 && bottom <= roomHeight;
    }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRICW tm_{};
};

// The check box's square as it is on the screen, in control coordinates:
// the pixels of the control's own colours that are neither its background
// nor its caption's (drawn with the caption taken away for the moment). A
// square cut off by the control's edges is no longer square.
RECT PaintedSquare(HWND box) {
    RECT client;
    GetClientRect(box, &client);
    const std::wstring caption = WindowTextOf(box);
    SetWindowTextW(box, L"");
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(box);
    const COLORREF face = GetPixel(dc, client.right - 1, client.bottom / 2) & 0xFFFFFF;
    RECT ink{client.right, client.bottom, -1, -1};
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            if ((GetPixel(dc, x, y) & 0xFFFFFF) == face) continue;
            ink.left = std::min<LONG>(ink.left, x);
            ink.top = std::min<LONG>(ink.top, y);
            ink.right = std::max<LONG>(ink.right, x + 1);
            ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    ReleaseDC(box, dc);
    SetWindowTextW(box, caption.c_str());
    return ink;
}

// The longest text a text box is made to hold, from its rule: three digits,
// an HTML code, or a name of eight bytes in full-width characters.
std::wstring LongestEntry(const forms::ControlSpec& c) {
    if (c.lengthUnit == forms::LengthUnit::Cp932Bytes) return L"ＭＭＭＭ";
    if (c.maxLength == 7) return L"#FFFFFF";
    return L"255";
}

void ExpectFits(Win32Form& form, Win32Control& c) {
    SCOPED_TRACE(Where(c));
    HWND h = c.hwnd();
    RECT client;
    GetClientRect(h, &client);
    // The box itself stands whole inside the window's client area.
    RECT formClient;
    GetClientRect(form.hwnd(), &formClient);
    const RECT box = RectIn(form.hwnd(), h);
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= formClient.right && box.bottom <= formClient.bottom);

    ControlDc dc(h);
    const std::wstring text = WindowTextOf(h);
    switch (c.kind()) {
    case Kind::Label:
        if (text.empty()) return;
        // One line (no wrap) whose ink, underline included, the box holds:
        // the line itself may be taller than its glyphs.
        EXPECT_LE(dc.Width(text), client.right) << Utf8(FromWide(text));
        if (!c.layout().underline) {
            EXPECT_TRUE(dc.InkFits(text, client.bottom, false, DT_NOPREFIX)) << "ink cut off: " << Utf8(FromWide(text));
        } else {
            // The glyphs in the plain font of the same size, and the line
            // under them as the label shows it.
            ControlDc plain(h, GothicFontPixels(FontPixelsOf(h), false));
            EXPECT_TRUE(plain.InkFits(text, client.bottom, false, DT_NOPREFIX)) << "ink cut off: " << Utf8(FromWide(text));
            EXPECT_TRUE(UnderlineShows(h, dc.Width(text))) << "underline cut off";
        }
        return;
    case Kind::Button: {
        const int edge = GetSystemMetrics(SM_CXEDGE) + 1;  // the edge and the focus rectangle's gap
        EXPECT_LE(dc.Width(text, 0), client.right - 2 * edge) << Utf8(FromWide(text));
        EXPECT_TRUE(dc.InkFits(text, client.bottom - 2 * edge, true)) << "ink cut off: " << Utf8(FromWide(text));
        return;
    }
    case Kind::CheckBox:
    case Kind::Option: {
        const RECT square = PaintedSquare(h);
        ASSERT_LT(square.left, square.right) << "no square painted";
        EXPECT_EQ(square.right - square.left, square.bottom - square.top) << "square not whole";
        // The text starts half a digit's width after the square (its ink
        // does so on the screen at every scale).
        SIZE digit{};
        GetTextExtentPoint32W(dc.dc(), L"0", 1, &digit);
        EXPECT_LE(square.right + digit.cx / 2 + dc.Width(text, 0), client.right) << Utf8(FromWide(text));
        EXPECT_TRUE(dc.InkFits(text, client.bottom, true)) << "ink cut off: " << Utf8(FromWide(text));
        // Inside the frame that holds it: below the caption's line, within
        // the frame's edges.
        if (auto* frame = form.FindByName(c.layout().parent)) {
            const RECT f = RectIn(form.hwnd(), frame->hwnd());
            ControlDc frameDc(frame->hwnd());
            EXPECT_GE(box.top + square.top, f.top + frameDc.LineHeight() / 2 + 1);
            EXPECT_GE(box.left + square.left, f.left + 2);
            EXPECT_LE(box.top + square.bottom, f.bottom - 2);
            EXPECT_LE(box.right, f.right - 2);
        }
        return;
    }
    case Kind::Frame:
        EXPECT_LE(dc.Width(text, 0) + 2 * 8, client.right) << Utf8(FromWide(text));
        EXPECT_LE(dc.LineHeight(), client.bottom);
        return;
    case Kind::TextBox: {
        RECT room;
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        const std::wstring longest = LongestEntry(c.layout());
        EXPECT_LE(dc.Width(longest), room.right - room.left) << Utf8(FromWide(longest));
        EXPECT_LE(dc.LineHeight(), client.bottom) << "text box shorter than a line";
        return;
    }
    case Kind::ListBox: {
        const int n = c.listCount();
        if (n >= 12) {
            EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_VSCROLL) << "no scroll bar with " << n << " lines";
        }
        // The client area lies beside the scroll bar; a line starts one pixel in.
        for (int i = 0; i < n; ++i) {
            const std::wstring line = Wide(c.listItem(i));
            EXPECT_LE(dc.Width(line) + 1, client.right) << "line " << i << ": " << Utf8(FromWide(line));
        }
        EXPECT_GE(SendMessageW(h, LB_GETITEMHEIGHT, 0, 0), dc.LineHeight());
        return;
    }
    case Kind::Slider:
    case Kind::Picture:
        return;  // nothing written in them
    }
}

// Whether the control's texts would overrun its box in the font of `px`
// pixels: the checks above, run with their failures caught.
bool OverrunsAt(Win32Form& form, Win32Control& c, int px) {
    HWND h = c.hwnd();
    const auto used = SendMessageW(h, WM_GETFONT, 0, 0);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(GothicFontPixels(px, c.layout().underline)), FALSE);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter catching(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ExpectFits(form, c);
    }
    SendMessageW(h, WM_SETFONT, static_cast<WPARAM>(used), FALSE);
    // PRT_LAYOUT_WHY=1 prints what a pixel more would cut, for a table row
    // that says "cut a pixel larger".
    if (std::getenv("PRT_LAYOUT_WHY"))
        for (int i = 0; i < failures.size(); ++i)
            std::printf("  %s at %d px: %s\n", std::string(c.name()).c_str(), px, failures.GetTestPartResult(i).message());
    return failures.size() > 0;
}

// Per control, the designed and the used size, printed as a table. Controls
// of one designed size in one window share their used size, and a size is
// given up only where one of them would overrun its box a pixel larger.
void ExpectSizes(Win32Form& form) {
    struct Row {
        std::string name;
        int designed;
        int used;
        bool overrunsAbove;
    };
    std::map<int, std::vector<Row>> bySize;
    for (const auto& c : form.controls()) {
        if (c->kind() == Kind::Slider || c->kind() == Kind::Picture) continue;
        const double points = c->layout().fontPoints > 0 ? c->layout().fontPoints : form.layout().fontPoints;
        const int designed = GothicPixels(points, SystemDpi());
        const int used = FontPixelsOf(c->hwnd());
        const bool overrunsAbove = used < designed && OverrunsAt(form, *c, used + 1);
        bySize[designed].push_back({std::string(c->name()), designed, used, overrunsAbove});
    }
    for (const auto& [designed, rows] : bySize) {
        bool shrunk = false, needed = false;
        for (const Row& row : rows) {
            std::printf("size %-9s %3d dpi %-12s designed %2d px used %2d px%s\n", std::string(form.name()).c_str(),
                        SystemDpi(), row.name.c_str(), row.designed, row.used,
                        row.used < row.designed ? (row.overrunsAbove ? "  (cut a pixel larger)" : "  (fits larger)")
                                                : "");
            shrunk |= row.used < row.designed;
            needed |= row.overrunsAbove;
            EXPECT_EQ(row.used, rows.front().used) << form.name() << "." << row.name << " and " << rows.front().name
                                                   << " are both designed at " << designed << " px";
        }
        if (shrunk) {
            EXPECT_TRUE(needed) << form.name() << ": the " << designed << "-px controls are smaller than "
                                << "designed, though every one fits a pixel larger";
        }
    }
    std::fflush(stdout);
}

void ExpectWindowFits(forms::Form& f) {
    auto& form = static_cast<Win32Form&>(f);
    SCOPED_TRACE(std::string(form.name()) + " at " + std::to_string(SystemDpi()) + " dpi");
    for (const auto& c : form.controls()) ExpectFits(form, *c);
    ExpectSizes(form);
}

// Message boxes, measured while they are up: the text's static holds every
// line, and a first line that fits in half the screen's width is not broken.
class BoxMeasure {
public:
    BoxMeasure() {
        self_ = this;
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PRTintwiseBoxMeasure";
        RegisterClassW(&wc);
        window_ = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
    }
    ~BoxMeasure() {
        UnhookWindowsHookEx(hook_);
        DestroyWindow(window_);
        self_ = nullptr;
    }
    int measured() const { return measured_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // Measured from the box's own loop, before the driver answers it:
        // its answer is posted after this, by a hook installed earlier.
        if (code == HCBT_ACTIVATE && self_ && IsDialogBoxClass(reinterpret_cast<HWND>(wParam)))
            PostMessageW(self_->window_, WM_APP, wParam, 0);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg != WM_APP) return DefWindowProcW(hwnd, msg, wParam, lParam);
        Measure(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    static void Measure(HWND box) {
        HWND label = GetDlgItem(box, 0xFFFF);
        if (!label || !self_) return;
        ++self_->measured_;
        const std::wstring text = WindowTextOf(label);
        SCOPED_TRACE(Utf8(FromWide(text)) + " at " + std::to_string(SystemDpi()) + " dpi");
        RECT client;
        GetClientRect(label, &client);
        ControlDc dc(label);
        EXPECT_LE(dc.WrappedHeight(text, client.right), client.bottom) << "lines cut off";
        const std::wstring first = text.substr(0, text.find_first_of(L"\r\n"));
        if (dc.Width(first) <= GetSystemMetrics(SM_CXSCREEN) / 2) {
            EXPECT_EQ(dc.WrappedHeight(first, client.right), dc.LineHeight()) << "first line broken";
        }
        RECT frame, work;
        GetWindowRect(box, &frame);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_TRUE(frame.left >= work.left && frame.right <= work.right) << "box off the screen";
        // The buttons stand as one row centred in the box, however wide the
        // text made it (Wine's box holds every kind of button, and hides
        // those it does not use).
        RECT inside, row{LONG_MAX, 0, LONG_MIN, 0};
        GetClientRect(box, &inside);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t cls[16] = {};
            GetClassNameW(child, cls, 16);
            if (_wcsicmp(cls, L"Button") != 0 || !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
            row.left = std::min(row.left, r.left);
            row.right = std::max(row.right, r.right);
        }
        ASSERT_LT(row.left, row.right) << "no button";
        EXPECT_LE(std::abs((row.left + row.right) - inside.right), 1)
            << "buttons at x " << row.left << "-" << row.right << " of " << inside.right;
    }
    static inline BoxMeasure* self_ = nullptr;
    HWND window_ = nullptr;
    HHOOK hook_ = nullptr;
    int measured_ = 0;
};

class Layout : public ScaledStart {
protected:
    // A list of `n` colours under the longest names there can be: eight
    // bytes of full-width characters, and the widest values and code.
    void WriteLongestList(int n) {
        std::vector<std::string> records(static_cast<std::size_t>(n),
                                         scenario::ListRecord("\x82\x6c\x82\x6c\x82\x6c\x82\x6c", 255, 255, 255));
        WriteFile("PRTintwise.cpr", scenario::ListFile(records));
    }
};

TEST_F(Layout, EveryWindowAndMessageShowsItsTextsWhole) {
    WriteLongestList(100);
    ASSERT_TRUE(StartActive());
    BoxMeasure boxes;
    ExpectWindowFits(Main());
    InDialog("mih", [&](forms::Form& dialog) {
        // Twelve lines and more bring the scroll bar, and the count label
        // its longest text.
        ASSERT_EQ(dialog.control("lstL").listCount(), 100);
        ASSERT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在100件");
        ExpectWindowFits(dialog);
        User().AnswerNextMessage(Answer::No);
        User().Click(dialog, "cmdDel");
        User().Click(dialog, "cmdCan");
    });
    InDialog("mas", [&](forms::Form& dialog) {
        ExpectWindowFits(dialog);
        User().Click(dialog, "optSet");  // the colour controls as they look enabled
        ExpectWindowFits(dialog);
        User().Click(dialog, "cmdCan");
    });
    InDialog("mhv", [&](forms::Form& dialog) {
        ExpectWindowFits(dialog);
        User().Click(dialog, "cmdOK");
    });
    User().AnswerNextMessage(Answer::Ok);
    User().ChooseMenu(Main(), "mis");  // the list is full
    User().AnswerNextMessage(Answer::Ok);
    Services().ShowMessage(scenario::ErrorText(u"ｴﾗｰが発生しました。初期設定情報が正しく読み込まれていない可能性があります！"),
                           forms::MessageKind::Critical);
    CloseMain(Answer::Yes);
    EXPECT_EQ(boxes.measured(), 4);
}

TEST_F(Layout, TheSaveDialogShowsItsPromptAndCountWhole) {
    WriteLongestList(99);
    ASSERT_TRUE(StartActive());
    BoxMeasure boxes;
    InDialog("mis", [&](forms::Form& dialog) {
        ExpectWindowFits(dialog);
        User().Type(u"ＭＭＭＭ");
        ExpectWindowFits(dialog);
        User().AnswerNextMessage(Answer::No);
        User().Click(dialog, "cmdOk");  // the save question
        User().Click(dialog, "cmdCancel");
    });
    CloseMain(Answer::Yes);
    EXPECT_EQ(boxes.measured(), 2);
}

// The count label takes the size its longest count needs, whatever the
// count that shows: the dialog opened on an empty list looks as the one
// opened on a full list.
TEST_F(Layout, TheCountLabelsSizeDoesNotFollowTheCount) {
    std::vector<int> pixels;
    for (int count : {0, 100}) {
        SCOPED_TRACE(std::to_string(count) + " colours at " + std::to_string(SystemDpi()) + " dpi");
        WriteLongestList(count);
        ASSERT_TRUE(pixels.empty() ? StartActive() : Restart());
        InDialog("mih", [&](forms::Form& dialog) {
            pixels.push_back(FontPixelsOf(static_cast<Win32Control&>(dialog.control("Label2")).hwnd()));
            User().Click(dialog, "cmdCan");
        });
        CloseMain(Answer::Yes);
    }
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], pixels[1]) << "with no colours against a full list";
}

}  // namespace
}  // namespace prt::win32::test

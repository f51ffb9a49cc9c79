// The keyboard focus shows on every control that takes it: tabbing onto a
// control changes what is drawn in and around it, and tabbing away changes
// it back. Seen on the window's own pixels, at the scale layout_scales.sh
// runs it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win32/scaled_start.h"

namespace prt::win32::test {
namespace {

using forms::Answer;
using forms::Key;

// The pixels of the control and a few around it, as the window shows them.
std::vector<COLORREF> Pixels(const Win32Control& c) {
    HWND form = c.form().hwnd();
    RECT r;
    GetWindowRect(c.hwnd(), &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, 3, 3);
    UpdateWindow(form);
    RedrawWindow(c.hwnd(), nullptr, nullptr, RDW_UPDATENOW);
    HDC dc = GetDC(form);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(form, dc);
    return pixels;
}

int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class FocusVisible : public ScaledStart {
protected:
    // Tabs once round the window's cycle; each control that the focus
    // reaches must look different with the focus than after it has gone.
    void ExpectEveryStopMarked(forms::Form& form) {
        std::vector<std::string> seen;
        for (int guard = 0; guard < 40; ++guard) {
            auto* focused = static_cast<Win32Control*>(Services().FocusedControl(form));
            ASSERT_NE(focused, nullptr);
            const std::string name(focused->name());
            if (!seen.empty() && name == seen.front()) break;
            seen.push_back(name);
            const auto with = Pixels(*focused);
            User().Press(Key::Tab);
            const auto without = Pixels(*focused);
            // A caret alone blinks; the mark must be more than a caret's line.
            EXPECT_GE(Differing(with, without), 8) << name << " shows no focus at " << SystemDpi() << " dpi";
        }
        EXPECT_GE(seen.size(), 2u) << "the tab cycle did not move";
    }
};

TEST_F(FocusVisible, OnEveryControlOfEveryWindow) {
    WriteFile("PRTintwise.cpr", scenario::ListFile({scenario::ListRecord("sky", 255, 0, 128)}));
    ASSERT_TRUE(StartActive());
    // The sliders and the preview are among the main window's stops.
    ExpectEveryStopMarked(Main());
    InDialog("mih", [&](forms::Form& dialog) {
        ExpectEveryStopMarked(dialog);
        User().Click(dialog, "cmdCan");
    });
    InDialog("mas", [&](forms::Form& dialog) {
        User().Click(dialog, "optSet");  // the colour boxes and their button join the cycle
        ExpectEveryStopMarked(dialog);
        User().Click(dialog, "cmdCan");
    });
    InDialog("mis", [&](forms::Form& dialog) {
        User().Type(u"name");  // the save button is enabled by a name
        ExpectEveryStopMarked(dialog);
        User().Click(dialog, "cmdCancel");
    });
    InDialog("mhv", [&](forms::Form& dialog) {
        // One stop only: the mark must go when the focus leaves the window.
        auto& ok = static_cast<Win32Control&>(dialog.control("cmdOK"));
        const auto with = Pixels(ok);
        SetFocus(nullptr);
        EXPECT_GE(Differing(with, Pixels(ok)), 8) << "cmdOK shows no focus";
        User().Click(dialog, "cmdOK");
    });
    CloseMain(Answer::Yes);
}

}  // namespace
}  // namespace prt::win32::test

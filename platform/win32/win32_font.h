// The program's font and how much of it a control's text needs
// (win32_font.cpp, win32_fit.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms.h"

namespace prt::win32 {

// Fonts: "ＭＳ ゴシック" in the Japanese character set, or IPAGothic where
// the system maps that name to something else. Cached for the process.
HFONT GothicFontPixels(int height, bool underline);
int GothicPixels(double points, int dpi);
// The largest font size, from `startPixels` down, in which every one of
// `texts` fits the control's box as the standard control draws it
// (win32_fit.cpp). Layouts stay as designed; only the font gives way.
int FittedPixels(HWND control, const forms::ControlSpec& layout, int startPixels,
                 const std::vector<std::wstring>& texts);
// Paints a label drawn in an underlined font: the caption in the plain font
// of that size, and the underline on the font's own row or, where the
// stand-in puts it below the box, on the box's last row (win32_fit.cpp).
void PaintUnderlinedLabel(HWND label, const forms::ControlSpec& layout, int pixels);
// The face a font was realised with.
std::wstring FontFace(HFONT font);

}  // namespace prt::win32

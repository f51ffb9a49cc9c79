// A control of the Win32 backend: the standard control or the backend's own
// picture window, subclassed so that the rules see the forms layer's
// notifications (win32_controls.cpp, win32_subclass.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/forms.h"

namespace prt::win32 {

class Win32Form;

class Win32Control final : public forms::Control {
public:
    Win32Control(const forms::ControlSpec& layout, Win32Form& form);
    ~Win32Control() override;

    HWND hwnd() const { return hwnd_; }
    Win32Form& form() const { return form_; }
    // Created in place, with its font: a window moved and given its font
    // after creation costs a move and a redraw per control at start-up.
    void Create(HWND parent, int id, const RECT& pixels, int fontPixels);
    void Place(const RECT& pixels, int fontPixels);
    // The font size the control shows now: the designed one, or smaller
    // where its caption or its lines would not fit.
    int fontPixels() const { return fontPixels_; }

    forms::Text text() const override;
    void setText(const forms::Text& text) override;
    int selStart() const override;
    void setSelStart(int position) override;
    int value() const override;
    void setValue(int value) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    forms::Colour foreColour() const override { return fore_; }
    void setForeColour(forms::Colour colour) override;
    forms::Colour backColour() const override { return back_; }
    void setBackColour(forms::Colour colour) override;
    int listCount() const override;
    forms::Text listItem(int index) const override;
    void addItem(const forms::Text& line) override;
    void removeItem(int index) override;
    int listIndex() const override;
    void setListIndex(int index) override;

    // From the form's window procedure.
    void OnCommand(int code);
    void OnHScroll(int code);
    // WM_CTLCOLOR*: the brush to return, or nullptr for the default.
    HBRUSH OnCtlColor(HDC dc);
    bool TakesFocus() const;
    // Whether Tab stops here as things stand (N9): a control that takes the
    // focus, an option button only while it is selected. The dialog manager
    // adds that the window is enabled and visible.
    bool TabStop() const;
    // Draws a picture box into `dc` (WM_PAINT and WM_PRINTCLIENT).
    void PaintPicture(HDC dc) const;
    // The focus mark of sliders and picture boxes, which Windows leaves
    // unmarked or only blinking.
    void FrameFocus(HDC dc, const RECT& r) const;
    void DrawFocusFrame();
    void MarkFocus();

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Subclassed(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam);
    // Text boxes: a message that may change the text, checked against the
    // box's length rule once the control has done its work.
    LRESULT UserEdit(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Paste();
    forms::Text WindowText() const;
    // Takes the largest font up to the designed size in which the caption
    // (or every list line) fits; `fromCurrent` only ever shrinks it.
    void FitFont(bool fromCurrent = false);
    // Whether the font gives way where a caption would be cut.
    bool Fitted() const;
    // Whether the control takes the size its window's captions of the same
    // designed size take.
    bool SharesFontSize() const;
    // Gives every fitted control of this designed size in the window the
    // smallest size one of them needs.
    void SettleGroupFont();
    void UseFontPixels(int px);
    void SetOptionTabStops();
    bool Quiet() const;

    Win32Form& form_;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    forms::Colour fore_;
    forms::Colour back_ = forms::kDefaultColour;
    HBRUSH backBrush_ = nullptr;
    forms::Text known_;      // text box: the text the rules last saw
    int value_ = 0;          // slider: the value the rules last saw
    int assigning_ = 0;      // inside setText
    int userEditing_ = 0;    // inside a wrapped user edit
    int restoring_ = 0;      // putting a refused edit back
    bool pressed_ = false;   // picture box: button down inside it
    wchar_t pendingHigh_ = 0;  // text box: first half of a surrogate pair typed
    int designedPixels_ = 0;   // the layout's font at the form's DPI
    int fontPixels_ = 0;       // the font set now
    int neededPixels_ = 0;     // the largest in which this control's own texts fit
};

}  // namespace prt::win32

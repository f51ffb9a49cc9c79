// The standard controls behind forms::Control: creation from the layout
// entry, the properties the rules read and set, and the notifications that
// arrive at the form (WM_COMMAND, WM_HSCROLL) or at the control itself
// (focus, through the subclass procedure).
#include <algorithm>

#include "platform/win32/win32_font.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_text.h"

#include <imm.h>

namespace prt::win32 {

namespace {

using forms::Kind;

DWORD AlignStyle(const forms::ControlSpec& c) {
    switch (c.kind) {
    case Kind::TextBox:
        return c.align == forms::Align::Centre ? ES_CENTER : c.align == forms::Align::Right ? ES_RIGHT : ES_LEFT;
    case Kind::Label:
        return c.align == forms::Align::Centre ? SS_CENTER : c.align == forms::Align::Right ? SS_RIGHT : SS_LEFT;
    default:
        return 0;
    }
}

struct ClassAndStyle {
    const wchar_t* cls;
    DWORD style;
    DWORD ex;
};

ClassAndStyle WindowKind(const forms::ControlSpec& c) {
    switch (c.kind) {
    case Kind::Label:
        // No prefix: an "&" in a caption is shown, never taken as an access key.
        return {L"STATIC", SS_NOPREFIX | SS_NOTIFY | AlignStyle(c), 0};
    case Kind::TextBox:
        return {L"EDIT", ES_AUTOHSCROLL | AlignStyle(c), WS_EX_CLIENTEDGE};
    case Kind::Slider:
        return {L"SCROLLBAR", SBS_HORZ, 0};
    case Kind::Picture:
        return {kPictureClass, 0, c.icon ? 0u : static_cast<DWORD>(WS_EX_CLIENTEDGE)};
    case Kind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case Kind::Option:
        // Exclusivity is kept by the form per container, not by the dialog
        // manager's groups.
        return {L"BUTTON", BS_RADIOBUTTON, 0};
    case Kind::Frame:
        return {L"BUTTON", BS_GROUPBOX, 0};
    case Kind::ListBox:
        return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE};
    case Kind::Button:
        return {L"BUTTON", BS_PUSHBUTTON, 0};
    }
    return {L"STATIC", 0, 0};
}

}  // namespace

Win32Control::Win32Control(const forms::ControlSpec& layout, Win32Form& form)
    : forms::Control(layout), form_(form), fore_(layout.fore) {}

Win32Control::~Win32Control() {
    if (backBrush_) DeleteObject(backBrush_);
}

bool Win32Control::TakesFocus() const { return forms::TakesFocus(layout()); }

bool Win32Control::TabStop() const { return TakesFocus() && (kind() != Kind::Option || value() == 1); }

bool Win32Control::Quiet() const { return form_.closing(); }

void Win32Control::Create(HWND parent, int id, const RECT& r, int fontPixels) {
    const auto& c = layout();
    auto k = WindowKind(c);
    DWORD style = WS_CHILD | WS_VISIBLE | k.style;
    if (TakesFocus()) style |= WS_TABSTOP;
    if (!c.enabled) style |= WS_DISABLED;
    if (kind() != Kind::Frame) style |= WS_CLIPSIBLINGS;
    const std::wstring caption = kind() == Kind::Slider || kind() == Kind::ListBox ? L"" : Wide(c.caption);
    hwnd_ = CreateWindowExW(k.ex, k.cls, caption.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
    // The form is still hidden: nothing to redraw yet.
    designedPixels_ = fontPixels_ = neededPixels_ = fontPixels;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GothicFontPixels(fontPixels, c.underline)), FALSE);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Control::SubclassProc)));

    switch (kind()) {
    case Kind::TextBox:
        known_ = c.caption;
        // The length rule is forms::AcceptEdit's; the control's own limit
        // would cut pastes differently and refuse assigned texts' edits.
        if (c.imeOff) ImmAssociateContext(hwnd_, nullptr);
        break;
    case Kind::Slider:
        // No page size: with one, the highest value the user can reach would
        // be max - page + 1.
        SetScrollRange(hwnd_, SB_CTL, c.min, c.max, FALSE);
        value_ = forms::SliderClamp(c, c.value);
        SetScrollPos(hwnd_, SB_CTL, value_, FALSE);
        break;
    case Kind::CheckBox:
    case Kind::Option:
        SendMessageW(hwnd_, BM_SETCHECK, c.value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
        if (kind() == Kind::Option) SetOptionTabStops();
        break;
    default:
        break;
    }
    FitFont();
}

void Win32Control::Place(const RECT& r, int fontPixels) {
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    designedPixels_ = fontPixels_ = neededPixels_ = fontPixels;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GothicFontPixels(fontPixels, layout().underline)), TRUE);
    FitFont();
}

bool Win32Control::Fitted() const {
    switch (kind()) {
    case Kind::Label:
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::Option:
    case Kind::Frame:
    case Kind::ListBox:
        return true;
    default:
        return false;  // text boxes, sliders and pictures are not measured
    }
}

bool Win32Control::SharesFontSize() const { return kind() != Kind::Slider && kind() != Kind::Picture; }

void Win32Control::FitFont(bool fromCurrent) {
    if (!SharesFontSize()) return;
    if (!Fitted()) {
        // A text box needs its designed size, and follows its neighbours'.
        SettleGroupFont();
        return;
    }
    std::vector<std::wstring> texts;
    switch (kind()) {
    case Kind::Label:
        // What the rules may write here, so that the size never follows the
        // text that shows.
        texts.push_back(Wide(layout().caption));
        if (!layout().widestText.empty()) texts.push_back(Wide(layout().widestText));
        texts.push_back(Wide(WindowText()));
        break;
    case Kind::ListBox:
        // Shrinking for a new line needs only that line measured.
        for (int i = fromCurrent ? std::max(0, listCount() - 1) : 0, n = listCount(); i < n; ++i)
            texts.push_back(Wide(listItem(i)));
        break;
    default:
        texts.push_back(Wide(WindowText()));
        break;
    }
    neededPixels_ = FittedPixels(hwnd_, layout(), fromCurrent ? neededPixels_ : designedPixels_, texts);
    SettleGroupFont();
}

void Win32Control::SettleGroupFont() {
    // The window's fitted controls of one designed size share the smallest
    // size any of them needs: a caption a size apart from its neighbours
    // looks like a fault.
    int px = designedPixels_;
    for (const auto& c : form_.controls())
        if (c->SharesFontSize() && c->designedPixels_ == designedPixels_) px = std::min(px, c->neededPixels_);
    for (const auto& c : form_.controls())
        if (c->SharesFontSize() && c->designedPixels_ == designedPixels_) c->UseFontPixels(px);
}

void Win32Control::UseFontPixels(int px) {
    if (px == fontPixels_) return;
    fontPixels_ = px;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GothicFontPixels(px, layout().underline)), TRUE);
}

LRESULT Win32Control::CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, hwnd_, msg, wParam, lParam);
}

forms::Text Win32Control::WindowText() const { return FromWide(WindowTextOf(hwnd_)); }

// --- Text --------------------------------------------------------------------

forms::Text Win32Control::text() const {
    if (kind() == Kind::TextBox) return known_;
    return WindowText();
}

void Win32Control::setText(const forms::Text& text) {
    if (kind() != Kind::TextBox) {
        SetWindowTextW(hwnd_, Wide(text).c_str());
        FitFont();
        return;
    }
    // The EDIT control notifies every assignment, equal or not; the rules
    // must see only real changes (N1).
    if (text == known_) return;
    ++assigning_;
    SetWindowTextW(hwnd_, Wide(text).c_str());
    --assigning_;
}

int Win32Control::selStart() const {
    if (kind() != Kind::TextBox) return 0;
    DWORD start = 0, end = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

void Win32Control::setSelStart(int position) {
    if (kind() != Kind::TextBox) return;
    const int p = std::clamp(position, 0, static_cast<int>(known_.size()));
    SendMessageW(hwnd_, EM_SETSEL, p, p);
}

void Win32Control::OnCommand(int code) {
    switch (kind()) {
    case Kind::TextBox:
        if (code != EN_CHANGE || restoring_ || userEditing_) return;  // a wrapped edit reports itself
        if (assigning_) {
            forms::Text now = WindowText();
            if (now == known_) return;
            known_ = std::move(now);
            // The caret stands at the end while the rules run (N3); EDIT
            // leaves it at 0 after WM_SETTEXT.
            const auto end = static_cast<WPARAM>(known_.size());
            SendMessageW(hwnd_, EM_SETSEL, end, static_cast<LPARAM>(end));
            if (!Quiet()) raiseChange();
            return;
        }
        // An edit that came by a way not wrapped (the context menu, an input
        // method): the same length rule as for a typed key.
        {
            forms::Text now = WindowText();
            if (now == known_) return;
            if (!forms::AcceptEdit(layout(), known_, now)) {
                ++restoring_;
                SetWindowTextW(hwnd_, Wide(known_).c_str());
                const auto end = static_cast<WPARAM>(known_.size());
                SendMessageW(hwnd_, EM_SETSEL, end, static_cast<LPARAM>(end));
                --restoring_;
                return;
            }
            known_ = std::move(now);
            if (!Quiet()) raiseChange();
        }
        return;
    case Kind::Button:
    case Kind::CheckBox:
        if (code == BN_CLICKED && !Quiet()) raiseClick();
        return;
    case Kind::Option:
        if (code != BN_CLICKED || Quiet()) return;
        setValue(1);
        raiseClick();
        return;
    case Kind::Label:
        if (code == STN_CLICKED && !Quiet()) raiseClick();
        return;
    case Kind::ListBox:
        if (code == LBN_SELCHANGE && !Quiet()) raiseChange();
        return;
    default:
        return;
    }
}

// --- Values ------------------------------------------------------------------

int Win32Control::value() const {
    switch (kind()) {
    case Kind::Slider:
        return value_;
    case Kind::CheckBox:
    case Kind::Option:
        return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    default:
        return 0;
    }
}

void Win32Control::setValue(int v) {
    switch (kind()) {
    case Kind::Slider: {
        // SetScrollPos notifies nothing; the change is raised here, nested,
        // and only for a value that differs (N1).
        const int nv = forms::SliderClamp(layout(), v);
        if (nv == value_) return;
        value_ = nv;
        SetScrollPos(hwnd_, SB_CTL, nv, TRUE);
        DrawFocusFrame();
        if (!Quiet()) raiseChange();
        return;
    }
    case Kind::CheckBox:
        SendMessageW(hwnd_, BM_SETCHECK, v == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
    case Kind::Option:
        if (v == 1)
            for (auto* other : form_.OptionGroup(*this))
                if (other != this) SendMessageW(other->hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(hwnd_, BM_SETCHECK, v == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
        SetOptionTabStops();
        return;
    default:
        return;
    }
}

// The dialog manager's Tab follows WS_TABSTOP: kept as TabStop says for
// every option button of the group, whose selection has just changed.
void Win32Control::SetOptionTabStops() {
    for (auto* option : form_.OptionGroup(*this)) {
        if (!option->hwnd()) continue;
        LONG_PTR style = GetWindowLongPtrW(option->hwnd(), GWL_STYLE);
        style = option->TabStop() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(option->hwnd(), GWL_STYLE, style);
    }
}

void Win32Control::OnHScroll(int code) {
    if (kind() != Kind::Slider) return;
    const auto& c = layout();
    int nv = value_;
    switch (code) {
    case SB_LINELEFT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::LineLess); break;
    case SB_LINERIGHT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::LineMore); break;
    case SB_PAGELEFT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::PageLess); break;
    case SB_PAGERIGHT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::PageMore); break;
    case SB_LEFT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::ToMin); break;
    case SB_RIGHT: nv = forms::SliderValueAfter(c, value_, forms::SliderMove::ToMax); break;
    case SB_THUMBPOSITION: {
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd_, SB_CTL, &info);
        nv = forms::SliderClamp(c, info.nTrackPos);
        break;
    }
    case SB_ENDSCROLL:
        // The control's own tracking painted over the focus frame.
        DrawFocusFrame();
        return;
    default:
        // SB_THUMBTRACK: nothing until the release.
        return;
    }
    // The control never moves its own thumb.
    SetScrollPos(hwnd_, SB_CTL, nv, TRUE);
    DrawFocusFrame();
    // At an end of the range the control still reports a move (N2).
    if (nv == value_) return;
    value_ = nv;
    if (!Quiet()) raiseChange();
}

bool Win32Control::enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Win32Control::setEnabled(bool enable) {
    if (!enable && GetFocus() == hwnd_) {
        // A disabled window keeps the keyboard focus and swallows every key;
        // the focus moves on along the tab order instead.
        HWND next = GetNextDlgTabItem(form_.hwnd(), hwnd_, FALSE);
        if (next && next != hwnd_) SetFocus(next);
    }
    EnableWindow(hwnd_, enable ? TRUE : FALSE);
}

// --- Colours -----------------------------------------------------------------

void Win32Control::setForeColour(forms::Colour colour) {
    fore_ = colour;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Control::setBackColour(forms::Colour colour) {
    back_ = colour;
    if (backBrush_) DeleteObject(backBrush_);
    backBrush_ = colour == forms::kDefaultColour ? nullptr : CreateSolidBrush(static_cast<COLORREF>(colour));
    InvalidateRect(hwnd_, nullptr, TRUE);
    // The preview's colour is its value to screen readers (win32_accessible.cpp):
    // a reader reading it out hears of the change as of any control's.
    if (kind() == Kind::Picture) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

HBRUSH Win32Control::OnCtlColor(HDC dc) {
    if (fore_ == forms::kDefaultColour && back_ == forms::kDefaultColour) return nullptr;
    const bool edit = kind() == Kind::TextBox || kind() == Kind::ListBox;
    const int sysBack = edit && IsWindowEnabled(hwnd_) ? COLOR_WINDOW : COLOR_BTNFACE;
    if (fore_ != forms::kDefaultColour && IsWindowEnabled(hwnd_)) SetTextColor(dc, static_cast<COLORREF>(fore_));
    if (backBrush_) {
        SetBkColor(dc, static_cast<COLORREF>(back_));
        return backBrush_;
    }
    SetBkColor(dc, GetSysColor(sysBack));
    return GetSysColorBrush(sysBack);
}

void Win32Control::PaintPicture(HDC dc) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (back_ == forms::kDefaultColour) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(back_));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (layout().icon) DrawIconEx(dc, 0, 0, ProgramIcon(r.right), r.right, r.bottom, 0, nullptr, DI_NORMAL);
    if (GetFocus() == hwnd_) FrameFocus(dc, r);
}

// Windows marks a focused scroll bar only by a blinking thumb, and a picture
// box not at all: a steady frame of alternating black and white pixels shows
// the focus on them whatever the colour beneath.
void Win32Control::FrameFocus(HDC dc, const RECT& r) const {
    static HBRUSH pattern = [] {
        static const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP checker = CreateBitmap(8, 8, 1, 1, bits);
        HBRUSH brush = CreatePatternBrush(checker);
        DeleteObject(checker);
        return brush;
    }();
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
    const int thick = std::max(1, MulDiv(1, form_.dpi(), 96));
    for (int i = 0; i < thick; ++i) {
        RECT edge{r.left + i, r.top + i, r.right - i, r.bottom - i};
        FrameRect(dc, &edge, pattern);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

void Win32Control::DrawFocusFrame() {
    if (kind() != Kind::Slider || GetFocus() != hwnd_) return;
    HDC dc = GetDC(hwnd_);
    RECT r;
    GetClientRect(hwnd_, &r);
    FrameFocus(dc, r);
    ReleaseDC(hwnd_, dc);
}

// --- List boxes --------------------------------------------------------------

int Win32Control::listCount() const {
    if (kind() != Kind::ListBox) return 0;
    return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0));
}

forms::Text Win32Control::listItem(int index) const {
    if (kind() != Kind::ListBox || index < 0 || index >= listCount()) return {};
    const auto n = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const auto got = SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return FromWide(text);
}

void Win32Control::addItem(const forms::Text& line) {
    if (kind() != Kind::ListBox) return;
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
    // The lines share one font; a line that would not fit takes all of them
    // a size down.
    FitFont(true);
}

void Win32Control::removeItem(int index) {
    if (kind() == Kind::ListBox && index >= 0 && index < listCount())
        SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int Win32Control::listIndex() const {
    if (kind() != Kind::ListBox) return -1;
    const auto i = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? -1 : static_cast<int>(i);
}

void Win32Control::setListIndex(int index) {
    if (kind() != Kind::ListBox) return;
    const int target = index >= 0 && index < listCount() ? index : -1;
    if (target == listIndex()) return;
    SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    if (!Quiet()) raiseChange();
}

}  // namespace prt::win32

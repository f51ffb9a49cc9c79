// What every control's window procedure adds to the standard one: the focus
// notifications, and for text boxes the length rule on every user edit.
#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_font.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

namespace {

bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// Sliders and picture boxes draw their own focus mark: repainted whole when
// the focus comes or goes.
void Win32Control::MarkFocus() {
    if (kind() == forms::Kind::Slider || kind() == forms::Kind::Picture) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT CALLBACK Win32Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        WNDPROC original = self->original_;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->form_.toolkit().focus().ForgetControl(*self);
        self->hwnd_ = nullptr;
        return CallWindowProcW(original, hwnd, msg, wParam, lParam);
    }
    return self->Subclassed(msg, wParam, lParam);
}

LRESULT Win32Control::Subclassed(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS: {
        // GetFocus() is already this control, and the old control's
        // LostFocus has run (WM_KILLFOCUS comes first): N5 as Windows has it.
        LRESULT r = CallOriginal(msg, wParam, lParam);
        MarkFocus();
        if (!Quiet()) form_.toolkit().ControlGotFocus(*this);
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = CallOriginal(msg, wParam, lParam);
        MarkFocus();
        if (!Quiet()) form_.toolkit().ControlLostFocus(reinterpret_cast<HWND>(wParam));
        return r;
    }
    case WM_GETOBJECT:
        if (auto answer = AnswerScreenReader(*this, wParam, lParam)) return *answer;
        break;
    case WM_PAINT:
        if (kind() == forms::Kind::Slider) {
            LRESULT r = CallOriginal(msg, wParam, lParam);
            DrawFocusFrame();
            return r;
        }
        if (kind() == forms::Kind::Label && layout().underline && !wParam) {
            PaintUnderlinedLabel(hwnd_, layout(), fontPixels_);
            return 0;
        }
        break;
    default:
        break;
    }

    if (kind() == forms::Kind::TextBox) {
        switch (msg) {
        case WM_CHAR:
            switch (wParam) {
            case 0x01:  // Ctrl+A
                SendMessageW(hwnd_, EM_SETSEL, 0, -1);
                return 0;
            case 0x16:  // Ctrl+V: EDIT pastes internally; the fit rule needs WM_PASTE
                return SendMessageW(hwnd_, WM_PASTE, 0, 0);
            case 0x18:
                return SendMessageW(hwnd_, WM_CUT, 0, 0);
            case 0x03:
                return SendMessageW(hwnd_, WM_COPY, 0, 0);
            case 0x1A:
                return SendMessageW(hwnd_, WM_UNDO, 0, 0);
            case 0x08:
                return UserEdit(msg, wParam, lParam);
            default:
                // A character beyond the BMP comes as two WM_CHARs; it is one
                // edit, checked whole.
                if (wParam >= 0xD800 && wParam <= 0xDBFF) {
                    pendingHigh_ = static_cast<wchar_t>(wParam);
                    return 0;
                }
                if (wParam >= 0xDC00 && wParam <= 0xDFFF) {
                    if (!pendingHigh_) return 0;
                    const wchar_t pair[3] = {pendingHigh_, static_cast<wchar_t>(wParam), 0};
                    pendingHigh_ = 0;
                    return UserEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pair));
                }
                pendingHigh_ = 0;
                // Enter, Esc and other control characters type nothing.
                if (wParam < 0x20 || wParam == 0x7F) return 0;
                return UserEdit(msg, wParam, lParam);
            }
        case WM_KEYDOWN:
            if (wParam == 'A' && CtrlDown()) {
                SendMessageW(hwnd_, EM_SETSEL, 0, -1);
                return 0;
            }
            if (wParam == VK_INSERT && ShiftDown() && !CtrlDown()) return SendMessageW(hwnd_, WM_PASTE, 0, 0);
            return UserEdit(msg, wParam, lParam);
        case WM_PASTE:
            return Paste();
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO:
        case WM_IME_CHAR:
            return UserEdit(msg, wParam, lParam);
        default:
            break;
        }
    }

    if (kind() == forms::Kind::Picture) {
        switch (msg) {
        case WM_LBUTTONDOWN:
            // A picture box in the tab order takes the focus when clicked (N8).
            if (TakesFocus() && GetFocus() != hwnd_) SetFocus(hwnd_);
            pressed_ = true;
            SetCapture(hwnd_);
            // A picture that answers the press (the eyedropper) runs it here
            // while the button is held; that takes the capture and the
            // release, so no click follows.
            if (onMouseDown && !Quiet()) {
                pressed_ = false;
                raiseMouseDown();
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!pressed_) return 0;
            pressed_ = false;
            ReleaseCapture();
            POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT r;
            GetClientRect(hwnd_, &r);
            if (PtInRect(&r, pt) && !Quiet()) raiseClick();
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            PaintPicture(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintPicture(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            break;
        }
    }
    return CallOriginal(msg, wParam, lParam);
}

// The control does its work; the result is then held against the length
// rule (N4). A refused edit is put back silently, caret and selection too,
// and an accepted one raises Change once, after text and caret have settled
// (N2).
LRESULT Win32Control::UserEdit(UINT msg, WPARAM wParam, LPARAM lParam) {
    const forms::Text before = known_;
    DWORD selStartBefore = 0, selEndBefore = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&selStartBefore), reinterpret_cast<LPARAM>(&selEndBefore));
    ++userEditing_;
    LRESULT r = CallOriginal(msg, wParam, lParam);
    --userEditing_;
    if (!hwnd_) return r;
    forms::Text after = WindowText();
    if (after == before) return r;
    if (!forms::AcceptEdit(layout(), before, after)) {
        ++restoring_;
        SetWindowTextW(hwnd_, Wide(before).c_str());
        SendMessageW(hwnd_, EM_SETSEL, selStartBefore, static_cast<LPARAM>(selEndBefore));
        --restoring_;
        return r;
    }
    known_ = std::move(after);
    if (!Quiet()) raiseChange();
    return r;
}

// A single-line box takes the clipboard text up to its first line break, as
// EDIT itself does, and of that the longest leading part that fits.
LRESULT Win32Control::Paste() {
    forms::Text pasted = ClipboardText();
    if (auto br = pasted.find_first_of(u"\r\n"); br != forms::Text::npos) pasted.resize(br);
    if (pasted.empty()) return 0;
    DWORD s = 0, e = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    const forms::Text fit = forms::FitPaste(layout(), known_, s, e - s, pasted);
    if (fit.empty()) return 0;
    const std::wstring wide = Wide(fit);
    return UserEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace prt::win32

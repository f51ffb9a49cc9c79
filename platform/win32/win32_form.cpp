// One live window: built hidden from its FormSpec, laid out in pixels at its
// own DPI, and the window procedure that turns control notifications into
// the forms layer's Change and Click and reports activations to the focus
// runtime.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/control_lookup.h"
#include "platform/tab_order.h"
#include "platform/win32/win32_font.h"
#include "platform/win32/win32_menu_keys.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_text.h"

namespace prt::win32 {

namespace {

DWORD FormStyle(const forms::FormSpec& layout) {
    // No WS_CLIPCHILDREN: a group box leaves its inside to the form's own
    // background, which would otherwise never be painted there.
    DWORD style = WS_CAPTION | WS_SYSMENU;
    style |= layout.border == forms::Border::FixedDialog ? WS_POPUP : WS_OVERLAPPED;
    if (layout.minButton) style |= WS_MINIMIZEBOX;
    if (layout.maxButton) style |= WS_MAXIMIZEBOX;
    return style;
}

DWORD FormExStyle(const forms::FormSpec& layout) {
    DWORD ex = 0;
    if (layout.border == forms::Border::FixedDialog) ex |= WS_EX_DLGMODALFRAME;
    // An owned window has no taskbar button unless it asks for one.
    if (layout.taskbar) ex |= WS_EX_APPWINDOW;
    return ex;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The controls in the order the dialog manager should visit them: the tab
// order first, then the rest in table order. Frames go last so that they lie
// below the controls drawn inside them.
std::vector<const forms::ControlSpec*> CreationOrder(const forms::FormSpec& layout) {
    std::vector<const forms::ControlSpec*> order;
    for (const auto& c : layout.controls) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        auto rank = [](const forms::ControlSpec* c) {
            if (c->kind == forms::Kind::Frame) return 2;
            return c->tabIndex >= 0 ? 0 : 1;
        };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 0) return forms::TabOrderBefore(*a, *b);
        return false;
    });
    return order;
}

}  // namespace

Win32Form::Win32Form(Win32Toolkit& toolkit, const forms::FormSpec& layout, Win32Form* owner)
    : forms::Form(layout), toolkit_(toolkit), owner_(owner) {}

Win32Form::~Win32Form() { Destroy(); }

bool Win32Form::closing() const { return toolkit_.life().Closing(*this); }

void Win32Form::Create() {
    const auto& layout = this->layout();
    HWND ownerHwnd = owner_ ? owner_->hwnd() : nullptr;
    // Created with its menu bar and at the size the system DPI gives, so that
    // the frame usually fits at once: every later resize of the hidden window
    // costs a round of frame calculation and a trip to the display.
    BuildMenu();
    const int guessDpi = SystemDpi();
    RECT frame{0, 0, forms::TwipsToPixels(layout.clientWidth, guessDpi),
               forms::TwipsToPixels(layout.clientHeight, guessDpi)};
    AdjustWindowRectEx(&frame, FormStyle(layout), menu_ ? TRUE : FALSE, FormExStyle(layout));
    // And where the layout puts it: each move of the hidden window is another
    // round trip through the window system before it can show.
    const bool placed = !layout.centreOnOwner;
    const int x = placed ? forms::TwipsToPixels(Round(layout.left), guessDpi) : CW_USEDEFAULT;
    const int y = placed ? forms::TwipsToPixels(Round(layout.top), guessDpi) : CW_USEDEFAULT;
    hwnd_ = CreateWindowExW(FormExStyle(layout), kFormClass, Wide(layout.caption).c_str(), FormStyle(layout), x, y,
                            frame.right - frame.left, frame.bottom - frame.top, ownerHwnd, menu_, ModuleInstance(),
                            this);
    if (!hwnd_) {
        if (menu_) DestroyMenu(menu_);
        std::abort();
    }
    dpi_ = WindowDpi(hwnd_);
    // The icons are the window class's (RegisterClasses), at the same two
    // sizes: giving them again by WM_SETICON only made Wine convert both
    // for the window manager a second time before the window could show.

    int id = kFirstControlId;
    for (const auto* c : CreationOrder(layout)) {
        controls_.push_back(std::make_unique<Win32Control>(*c, *this));
        controls_.back()->Create(hwnd_, id++, ControlRect(*c), FontPixelsFor(*c));
    }
    FitFrame();
    if (layout.centreOnOwner == false) {
        setLeft(layout.left);
        setTop(layout.top);
    }
}

void Win32Form::Destroy() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);  // destroys the menu bar and every control with it
        hwnd_ = nullptr;
        menu_ = nullptr;
    }
}

void Win32Form::BuildMenu() {
    const auto& menus = layout().menus;
    if (menus.empty()) return;
    menu_ = CreateMenu();
    menuNames_.clear();
    for (const auto& m : menus) menuNames_.push_back(m.name);
    auto idOf = [&](const forms::MenuSpec& m) {
        return static_cast<UINT_PTR>(kFirstMenuId + (&m - menus.data()));
    };
    for (const auto& top : menus) {
        if (!top.parent.empty()) continue;
        HMENU popup = nullptr;
        for (const auto& item : menus) {
            if (item.parent != top.name) continue;
            if (!popup) popup = CreatePopupMenu();
            if (item.caption == u"-")
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuW(popup, MF_STRING, idOf(item), Wide(item.caption).c_str());
        }
        if (popup)
            AppendMenuW(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), Wide(top.caption).c_str());
        else
            AppendMenuW(menu_, MF_STRING, idOf(top), Wide(top.caption).c_str());
    }
}

RECT Win32Form::ControlRect(const forms::ControlSpec& c) const {
    int left = c.left, top = c.top;
    // Controls in a frame are children of the form on Win32, placed at the
    // frame's origin plus their own offset.
    for (auto parent = c.parent; !parent.empty();) {
        const auto* frame = forms::FindControl(layout(), parent);
        if (!frame) break;
        left += frame->left;
        top += frame->top;
        parent = frame->parent;
    }
    RECT r;
    r.left = forms::TwipsToPixels(left, dpi_);
    r.top = forms::TwipsToPixels(top, dpi_);
    r.right = r.left + forms::TwipsToPixels(c.width, dpi_);
    r.bottom = r.top + forms::TwipsToPixels(c.height, dpi_);
    if (c.kind == forms::Kind::Picture && c.icon) {
        // AutoSize: the box takes the size of the icon it shows.
        const int size = MulDiv(32, dpi_, 96);
        r.right = r.left + size;
        r.bottom = r.top + size;
    }
    return r;
}

int Win32Form::FontPixelsFor(const forms::ControlSpec& c) const {
    const double points = c.fontPoints > 0 ? c.fontPoints : layout().fontPoints;
    return GothicPixels(points, dpi_);
}

void Win32Form::Layout() {
    for (auto& c : controls_) c->Place(ControlRect(c->layout()), FontPixelsFor(c->layout()));
    FitFrame();
}

void Win32Form::FitFrame() {
    // The client area is designed; the frame and the menu bar come on top.
    // A second pass only when the menu bar wrapped once the width was known.
    const auto& layout = this->layout();
    const int cw = forms::TwipsToPixels(layout.clientWidth, dpi_);
    const int ch = forms::TwipsToPixels(layout.clientHeight, dpi_);
    for (int pass = 0; pass < 2; ++pass) {
        RECT outer, client;
        GetWindowRect(hwnd_, &outer);
        GetClientRect(hwnd_, &client);
        if (client.right == cw && client.bottom == ch) break;
        const int w = (outer.right - outer.left) - client.right + cw;
        const int h = (outer.bottom - outer.top) - client.bottom + ch;
        SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

forms::Control& Win32Form::control(std::string_view name) { return forms::ControlByName(this->name(), controls_, name); }

Win32Control* Win32Form::FindByName(std::string_view name) const { return forms::FindByName(controls_, name); }

Win32Control* Win32Form::FindByHwnd(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (const auto& c : controls_)
        if (c->hwnd() == hwnd) return c.get();
    return nullptr;
}

std::vector<Win32Control*> Win32Form::OptionGroup(const Win32Control& option) const {
    std::vector<Win32Control*> group;
    for (const auto& c : controls_)
        if (c->kind() == forms::Kind::Option && c->layout().parent == option.layout().parent) group.push_back(c.get());
    std::stable_sort(group.begin(), group.end(),
                     [](const auto* a, const auto* b) { return forms::TabOrderBefore(a->layout(), b->layout()); });
    return group;
}

forms::Text Win32Form::caption() const { return FromWide(WindowTextOf(hwnd_)); }

void Win32Form::setCaption(const forms::Text& caption) { SetWindowTextW(hwnd_, Wide(caption).c_str()); }

double Win32Form::left() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return left_.Read(r.left, dpi_);
}
double Win32Form::top() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return top_.Read(r.top, dpi_);
}
double Win32Form::width() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return width_.Read(r.right - r.left, dpi_);
}
double Win32Form::height() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return height_.Read(r.bottom - r.top, dpi_);
}

// A move or resize to where the window already stands is left out: Wine
// takes it through the whole frame calculation and the display all the same
// (a window of the same size costs it about 2 ms), and start-up gives the
// hidden main window its designed size again.
void Win32Form::setLeft(double twips) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int x = forms::TwipsToPixels(Round(twips), dpi_);
    if (x != r.left) SetWindowPos(hwnd_, nullptr, x, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    left_.Set(twips);
}

void Win32Form::setTop(double twips) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int y = forms::TwipsToPixels(Round(twips), dpi_);
    if (y != r.top) SetWindowPos(hwnd_, nullptr, r.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    top_.Set(twips);
}

void Win32Form::setSize(double widthTwips, double heightTwips) {
    const int w = forms::TwipsToPixels(Round(widthTwips), dpi_);
    const int h = forms::TwipsToPixels(Round(heightTwips), dpi_);
    RECT r;
    GetWindowRect(hwnd_, &r);
    if (w != r.right - r.left || h != r.bottom - r.top)
        SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    width_.Set(widthTwips);
    height_.Set(heightTwips);
}

bool Win32Form::visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Win32Form::RestoreFocus() {
    HWND target = savedFocus_;
    if (!(target && IsWindow(target) && IsChild(hwnd_, target) && IsWindowEnabled(target) &&
          IsWindowVisible(target))) {
        const Win32Control* first = forms::FirstTabStop(
            controls_, true, [](const Win32Control& c) { return c.TabStop() && IsWindowEnabled(c.hwnd()); });
        target = first ? first->hwnd() : nullptr;
    }
    SetFocus(target ? target : hwnd_);
}

void Win32Form::OnActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
        return;
    }
    if (HIWORD(wParam) || closing()) return;  // minimised, or on its way out
    if (!IsWindowEnabled(hwnd_)) {
        // Activated behind a modal form (SetWindowPos without NOACTIVATE does
        // that): the modal form takes activation back, and this one neither
        // takes the focus nor counts as active.
        PostMessageW(toolkit_.servant(), kMsgReactivate, 0, 0);
        return;
    }
    toolkit_.FormActivated(*this);
    if (GetActiveWindow() == hwnd_) RestoreFocus();
}

LRESULT CALLBACK Win32Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Win32Form*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->Handle(msg, wParam, lParam);
}

LRESULT Win32Form::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (lParam) {
            if (auto* c = FindByHwnd(reinterpret_cast<HWND>(lParam))) c->OnCommand(HIWORD(wParam));
            return 0;
        }
        if (HIWORD(wParam) == 0 && !closing()) {
            const int index = LOWORD(wParam) - kFirstMenuId;
            if (index >= 0 && index < static_cast<int>(menuNames_.size())) raiseMenu(menuNames_[index]);
        }
        // IDOK and IDCANCEL from the dialog manager press nothing.
        return 0;
    case WM_HSCROLL:
        if (auto* c = FindByHwnd(reinterpret_cast<HWND>(lParam))) c->OnHScroll(LOWORD(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (auto* c = FindByHwnd(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = c->OnCtlColor(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_SETCURSOR:
        if (auto* c = FindByHwnd(reinterpret_cast<HWND>(wParam)); c && c->layout().link && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        // Not DefWindowProc: it would put the focus on the window itself
        // instead of on the control that had it.
        OnActivate(wParam);
        return 0;
    case WM_CLOSE:
        toolkit_.CloseForm(*this);
        return 0;
    case WM_QUERYENDSESSION:
        // The program never holds up a log-off: it saves without asking.
        return TRUE;
    case WM_ENDSESSION:
        // Sent to each of the program's windows; the first one ends it.
        if (wParam) toolkit_.EndSession();
        return 0;
    case WM_ENTERMENULOOP:
        MenuLoopStarted(hwnd_, layout().menus);
        break;
    case WM_EXITMENULOOP:
        MenuLoopEnded();
        break;
    case WM_INITMENUPOPUP:
        if (!HIWORD(lParam)) MenuPopupOpened(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_UNINITMENUPOPUP:
        MenuPopupClosed(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace prt::win32

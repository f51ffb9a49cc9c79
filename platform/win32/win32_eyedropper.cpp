// The eyedropper on Windows. The mouse is captured by a window of ours and
// the pick runs its own message loop, taking the keys and the buttons out
// before any window sees them, so the program's windows get no
// notification meanwhile (N16). A pick from the menu also covers the
// virtual screen with a top-most, all but transparent window, so that its
// click reaches no other program; a pick with the button held already has
// the mouse. The pixels are read through the screen's device context, in
// device pixels (the program is aware of each monitor's scale).
//
// Wine's repair (the frozen desktop): without a compositing window manager
// Wine draws the layered cover opaque, and a capture there holds no X pointer
// grab, so without a cover the click and the right button go to whatever
// window is under the pointer and only Wine's own windows show the dropper.
// Under Wine the cover is an ordinary top-most window that shows the
// desktop as it stood when the pick began, and the pixels are read from
// that picture.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/eyedropper.h"
#include "platform/win32/win32_font.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_wine.h"

namespace prt::win32 {
namespace ed = forms::eyedropper;
using forms::ScreenPick;

namespace {

constexpr wchar_t kCoverClass[] = L"PRTintwiseEyedropperCover";
constexpr wchar_t kMagnifierClass[] = L"PRTintwiseEyedropperMagnifier";

struct MagnifierState {
    forms::Colour pixels[ed::kSpan * ed::kSpan] = {};
    double scale = 1;
};

ed::Point CursorAt() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

// A part of the screen as it stood when it was copied: its picture, which
// Wine's cover draws as the desktop frozen when the pick began, and its
// pixels, which a pick reads.
class ScreenCopy {
public:
    explicit ScreenCopy(ed::Rect area) : at_(area) {
        HDC screen = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen);
        void* bits = nullptr;
        bitmap_ = MakePixelBitmap(memory_, area.width, area.height, &bits);
        if (bitmap_ != nullptr) {
            old_ = SelectObject(memory_, bitmap_);
            BitBlt(memory_, 0, 0, area.width, area.height, screen, area.left, area.top, SRCCOPY);
            GdiFlush();
            bits_ = static_cast<const std::uint8_t*>(bits);
        }
        ReleaseDC(nullptr, screen);
    }
    ~ScreenCopy() {
        if (old_ != nullptr) SelectObject(memory_, old_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        DeleteDC(memory_);
    }
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    bool ok() const { return bits_ != nullptr; }
    // Drawn with the area's top-left at `origin` of `dc`.
    void paint(HDC dc, POINT origin) const {
        BitBlt(dc, origin.x, origin.y, at_.width, at_.height, memory_, 0, 0, SRCCOPY);
    }
    // The pixels of `r`, row by row; outside the area black.
    std::vector<forms::Colour> read(ed::Rect r) const {
        std::vector<forms::Colour> out(static_cast<std::size_t>(r.width * r.height), 0);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const int dx = r.left + x - at_.left, dy = r.top + y - at_.top;
                if (dx < 0 || dy < 0 || dx >= at_.width || dy >= at_.height) continue;
                const std::uint8_t* p = bits_ + 4 * (static_cast<std::size_t>(dy) * at_.width + dx);
                out[static_cast<std::size_t>(y * r.width + x)] = p[2] | p[1] << 8 | p[0] << 16;
            }
        }
        return out;
    }

private:
    ed::Rect at_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    const std::uint8_t* bits_ = nullptr;
};

// The pixels of `r`, row by row, from the screen's device context.
std::vector<forms::Colour> ReadScreen(ed::Rect r) { return ScreenCopy(r).read(r); }

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT r, LPARAM list) {
    reinterpret_cast<std::vector<ed::Rect>*>(list)->push_back(
        {r->left, r->top, r->right - r->left, r->bottom - r->top});
    return TRUE;
}

std::vector<ed::Rect> Monitors() {
    std::vector<ed::Rect> list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.empty()) list.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return list;
}

// The scale of the monitor under `p`: its dots per inch over 96.
double ScaleAt(ed::Point p) {
    HMONITOR monitor = MonitorFromPoint({p.x, p.y}, MONITOR_DEFAULTTONEAREST);
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        if (auto fn = reinterpret_cast<GetDpiForMonitorFn>(
                reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))) {
            UINT x = 0, y = 0;
            if (fn(monitor, 0, &x, &y) == S_OK && x > 0) dpi = static_cast<int>(x);
        }
    }
    return std::max(1.0, dpi / 96.0);
}

// The whole pixels a line or the pointer's shape is scaled by at `scale`.
int UnitOf(double scale) { return std::max(1, static_cast<int>(scale + 0.5)); }
int UnitAt(ed::Point p) { return UnitOf(ScaleAt(p)); }

HCURSOR DropperCursor(int unit) {
    const ed::Dropper d = ed::DropperCursor(unit);
    const int rowBytes = (d.side + 15) / 16 * 2;
    std::vector<BYTE> andPlane(static_cast<std::size_t>(rowBytes * d.side), 0xFF), xorPlane(andPlane.size(), 0);
    for (int y = 0; y < d.side; ++y) {
        for (int x = 0; x < d.side; ++x) {
            const int v = d.pixels[static_cast<std::size_t>(y * d.side + x)];
            const std::size_t byte = static_cast<std::size_t>(y * rowBytes + x / 8);
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            if (v >= 1) andPlane[byte] &= static_cast<BYTE>(~bit);  // drawn: black ink or white rim
            if (v == 1) xorPlane[byte] |= bit;
        }
    }
    return CreateCursor(ModuleInstance(), d.hotSpot.x, d.hotSpot.y, d.side, d.side, andPlane.data(),
                        xorPlane.data());
}

LRESULT CALLBACK MagnifierProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<MagnifierState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (state) {
            // Lines a whole number of pixels wide; the cells and the text at
            // the monitor's own scale, as the interface beside it.
            const ed::MagnifierSize size = ed::MagnifierSizeAt(state->scale);
            const int u = UnitOf(state->scale), cell = size.cell;
            for (int row = 0; row < ed::kSpan; ++row) {
                for (int col = 0; col < ed::kSpan; ++col) {
                    const forms::Colour c = state->pixels[row * ed::kSpan + col];
                    HBRUSH brush = CreateSolidBrush(RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                    RECT r{col * cell, row * cell, (col + 1) * cell, (row + 1) * cell};
                    FillRect(dc, &r, brush);
                    DeleteObject(brush);
                }
            }
            const int at = ed::kRadius * cell;
            RECT outer{at - 2 * u, at - 2 * u, at + cell + 2 * u, at + cell + 2 * u};
            FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT inner{at - u, at - u, at + cell + u, at + cell + u};
            FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            RECT text{0, size.width, size.width, size.height};
            FillRect(dc, &text, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            const forms::Text code = ed::HtmlCode(state->pixels[ed::kRadius * ed::kSpan + ed::kRadius]);
            HFONT font = GothicFontPixels(GothicPixels(9, static_cast<int>(96 * state->scale + 0.5)), false);
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(code.c_str()), static_cast<int>(code.size()), &text,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(dc, old);
            RECT all{0, 0, size.width, size.height};
            FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

struct CoverState {
    const ScreenCopy* desktop = nullptr;  // Wine: what the cover shows
    POINT origin{};                       // the desktop's top-left in the cover
    HCURSOR cursor = nullptr;
};

LRESULT CALLBACK CoverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto* state = reinterpret_cast<const CoverState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETCURSOR:
        if (state != nullptr && state->cursor != nullptr) {
            SetCursor(state->cursor);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        if (state != nullptr && state->desktop != nullptr) return 1;
        break;
    case WM_PAINT:
        if (state != nullptr && state->desktop != nullptr) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            state->desktop->paint(dc, state->origin);
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Lets the windows that a closing menu uncovered draw again, ours and other
// programs', before the desktop's picture is taken.
void LetTheDesktopRedraw() {
    MSG msg;
    const DWORD until = GetTickCount() + 60;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_PAINT);
    }
    GdiFlush();
}

void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW cls{};
    cls.hInstance = ModuleInstance();
    cls.lpfnWndProc = CoverProc;
    cls.lpszClassName = kCoverClass;
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&cls);
    cls.lpfnWndProc = MagnifierProc;
    cls.lpszClassName = kMagnifierClass;
    cls.hbrBackground = nullptr;
    RegisterClassW(&cls);
}

ed::Key KeyOf(WPARAM vk) {
    switch (vk) {
    case VK_LEFT: return ed::Key::Left;
    case VK_RIGHT: return ed::Key::Right;
    case VK_UP: return ed::Key::Up;
    case VK_DOWN: return ed::Key::Down;
    case VK_RETURN: return ed::Key::Enter;
    case VK_ESCAPE: return ed::Key::Escape;
    default: return ed::Key::Other;
    }
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// On Windows a layered window at alpha 1 is invisible and, being layered,
// left out of what a BitBlt without CAPTUREBLT reads: the cover stands over
// the screen unseen. Wine draws it opaque: the repair above.

}  // namespace

ScreenPick Win32Toolkit::PickScreenColour(forms::PickStart start) {
    if (Ended()) return {ScreenPick::Outcome::Cancelled};
    RegisterClasses();
    const std::vector<ed::Rect> monitors = Monitors();
    const ed::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // A pick begun with the button held: the picture box that took the
    // press holds the capture, and a release over it takes nothing.
    ed::Rect origin;
    if (HWND pressed = GetCapture(); start == forms::PickStart::ButtonHeld && pressed != nullptr) {
        RECT r;
        if (GetWindowRect(pressed, &r)) origin = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    ed::Session session(start, desktop, origin);

    std::unique_ptr<ScreenCopy> frozen;
    if (start == forms::PickStart::Menu && WineRepairs()) {
        LetTheDesktopRedraw();
        frozen = std::make_unique<ScreenCopy>(desktop);
        if (!frozen->ok()) frozen.reset();
    }
    auto read = [&](ed::Rect r) { return frozen ? frozen->read(r) : ReadScreen(r); };

    // The capture's owner: the cover for a menu pick, an unshown one else.
    const DWORD layered = frozen ? 0 : WS_EX_LAYERED;
    auto makeCover = [&](ed::Rect r) {
        return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | layered, kCoverClass, L"",
                               WS_POPUP, r.left, r.top, r.width, r.height, nullptr, nullptr, ModuleInstance(),
                               nullptr);
    };
    // Wine hands a popup that covers a whole monitor to the window manager,
    // which keeps it under other programs' override-redirect windows and may
    // give it the focus: its cover comes in two halves, each Wine's own and
    // so above everything.
    std::vector<ed::Rect> parts{desktop};
    if (frozen) {
        const int half = desktop.width / 2;
        parts = {{desktop.left, desktop.top, half, desktop.height},
                 {desktop.left + half, desktop.top, desktop.width - half, desktop.height}};
    }
    std::vector<HWND> covers;
    std::vector<CoverState> coverStates;
    coverStates.reserve(parts.size());
    HCURSOR cursor = DropperCursor(UnitAt(CursorAt()));
    for (const ed::Rect& part : parts) {
        HWND w = makeCover(part);
        if (layered != 0) SetLayeredWindowAttributes(w, 0, 1, LWA_ALPHA);
        coverStates.push_back({frozen.get(), {desktop.left - part.left, desktop.top - part.top}, cursor});
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&coverStates.back()));
        covers.push_back(w);
    }
    HWND cover = covers.front();
    // Wine gives the window under the pointer its class's cursor after a
    // move of the program's own (SetCursorPos), whatever SetCursor said.
    SetClassLongPtrW(cover, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    if (start == forms::PickStart::Menu && (frozen || !UnderWine())) {
        for (HWND w : covers) {
            ShowWindow(w, SW_SHOWNOACTIVATE);
            UpdateWindow(w);
        }
    }
    MagnifierState state;
    HWND magnifier = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                                     kMagnifierClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ModuleInstance(),
                                     nullptr);
    SetWindowLongPtrW(magnifier, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    HCURSOR before = SetCursor(cursor);
    SetCapture(cover);

    bool stale = false;  // the pixels shown wait for the next tick
    auto show = [&](ed::Point p) {
        state.scale = ScaleAt(p);
        const ed::MagnifierMove move =
            session.Follow(p, ed::MonitorAt(monitors, p), ed::MagnifierSizeAt(state.scale));
        // The desktop's picture never shows the magnifier.
        stale = !move.read && !frozen;
        if (!stale) {
            const std::vector<forms::Colour> pixels = read(ed::ReadRect(p));
            std::copy(pixels.begin(), pixels.end(), state.pixels);
        }
        SetWindowPos(magnifier, HWND_TOPMOST, move.at.left, move.at.top, move.at.width, move.at.height,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(magnifier, nullptr, FALSE);
        UpdateWindow(magnifier);
    };

    ScreenPick result{ScreenPick::Outcome::Cancelled};
    auto buttonsHeld = [] { return ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON)) & 0x8000) != 0; };
    auto apply = [&](ed::Step step, ed::Point at) {
        switch (step.kind) {
        case ed::Step::Kind::None: return;
        case ed::Step::Kind::Warp:
            SetCursorPos(step.to.x, step.to.y);
            show(step.to);
            return;
        case ed::Step::Kind::Take:
            result = {ScreenPick::Outcome::Taken, read({at.x, at.y, 1, 1}).front()};
            [[fallthrough]];
        case ed::Step::Kind::Cancel:
            session.End(buttonsHeld());
            return;
        }
    };
    ed::Point shown = CursorAt();
    // A release that came before the capture moved here went to the
    // picture box: the button's state says whether it is still down.
    // GetAsyncKeyState reads the physical buttons, swapped for a left hand.
    const int leftButton = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    apply(session.Begun((GetAsyncKeyState(leftButton) & 0x8000) != 0), shown);
    if (session.Picking()) show(shown);
    // Moves over windows that send the capture nothing still move the
    // magnifier.
    SetTimer(cover, 1, 10, nullptr);

    MSG msg;
    while (!Ended() && !session.Over()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (IsKeyMessage(msg.message)) {
            if (msg.message == WM_KEYDOWN) {
                const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                const ed::Point at = CursorAt();
                apply(session.KeyPressed(KeyOf(msg.wParam), shift, at), at);
            }
            continue;
        }
        if (IsMouseMessage(msg.message)) {
            // Where the pointer was when the button went down: Wine answers
            // GetCursorPos from its last processed move for a while.
            const ed::Point at{msg.pt.x, msg.pt.y};
            if (!session.Picking()) {
                if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) session.ButtonUp(buttonsHeld());
                continue;
            }
            switch (msg.message) {
            case WM_MOUSEMOVE:
                shown = at;
                show(at);
                break;
            case WM_LBUTTONDOWN: apply(session.ButtonPressed(ed::Button::Left), at); break;
            case WM_RBUTTONDOWN: apply(session.ButtonPressed(ed::Button::Right), at); break;
            case WM_LBUTTONUP: apply(session.ButtonReleased(ed::Button::Left, at), at); break;
            default: break;
            }
            continue;
        }
        if (msg.hwnd == cover && msg.message == WM_TIMER) {
            if (const ed::Point at = CursorAt(); session.Picking() && (stale || !(at == shown))) {
                shown = at;
                show(at);
            }
            continue;
        }
        DispatchOne(msg);
        // Another program took the mouse: the pick ends as cancelled.
        if (session.Picking() && GetCapture() != cover) break;
    }
    ReleaseCapture();
    SetCursor(before);
    DestroyWindow(magnifier);
    SetClassLongPtrW(cover, GCLP_HCURSOR, 0);  // the cursor goes with the pick
    for (HWND w : covers) DestroyWindow(w);
    DestroyCursor(cursor);
    return Ended() ? ScreenPick{ScreenPick::Outcome::Cancelled} : result;
}

}  // namespace prt::win32

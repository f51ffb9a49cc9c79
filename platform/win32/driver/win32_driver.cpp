#include "platform/win32/driver/win32_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_text.h"

namespace prt::win32 {

namespace {

constexpr UINT kMsgAnswerBox = WM_APP + 10;
constexpr UINT kMsgModalScript = WM_APP + 11;
constexpr wchar_t kDriverClass[] = L"PRTintwiseTestDriver";

Win32Driver* current = nullptr;

// The icon a message box shows, told apart by the shared system icons that
// MessageBoxW loads.
forms::MessageKind BoxKind(HWND box) {
    if (GetDlgItem(box, IDYES)) return forms::MessageKind::Question;
    HICON error = LoadIconW(nullptr, IDI_HAND);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (std::wstring_view(cls) != L"Static" && std::wstring_view(cls) != L"STATIC") continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        return icon == error ? forms::MessageKind::Critical : forms::MessageKind::Information;
    }
    return forms::MessageKind::Information;
}

LPARAM KeyLParam(WPARAM vk, bool up) {
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
    bool extended = false;
    switch (vk) {
    case VK_DELETE: case VK_INSERT: case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT:
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
        extended = true;
        break;
    default:
        break;
    }
    LPARAM l = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16) | (extended ? (1 << 24) : 0);
    if (up) l |= (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    return l;
}

}  // namespace

Win32Driver::Win32Driver(Win32Toolkit& toolkit) : toolkit_(toolkit) {
    current = this;
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &Win32Driver::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kDriverClass;
        RegisterClassExW(&wc);
    }
    window_ = CreateWindowExW(0, kDriverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    cbt_ = SetWindowsHookExW(WH_CBT, &Win32Driver::CbtHook, nullptr, GetCurrentThreadId());
    call_ = SetWindowsHookExW(WH_CALLWNDPROC, &Win32Driver::CallHook, nullptr, GetCurrentThreadId());
    toolkit_.SetShellExecute(&Win32Driver::RecordShellExecute);
}

Win32Driver::~Win32Driver() {
    for (const std::string& fault : scripts_.Leftovers()) ADD_FAILURE() << fault;
    if (cbt_) UnhookWindowsHookEx(cbt_);
    if (call_) UnhookWindowsHookEx(call_);
    if (window_) DestroyWindow(window_);
    if (current == this) current = nullptr;
}

HINSTANCE WINAPI Win32Driver::RecordShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR params,
                                                 LPCWSTR dir, INT show) {
    EXPECT_EQ(owner, GetDesktopWindow());
    EXPECT_TRUE(verb && std::wstring_view(verb) == L"open");
    EXPECT_EQ(params, nullptr);
    EXPECT_TRUE(dir && std::wstring_view(dir).empty());
    EXPECT_EQ(show, SW_SHOW);
    if (current) current->lastAddress_ = FromWide(file ? file : L"");
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// --- Seeing boxes and forms come up -------------------------------------------

LRESULT CALLBACK Win32Driver::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (current && code == HCBT_ACTIVATE) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        if (IsDialogBoxClass(hwnd))
            current->OnBoxActivated(hwnd);
        else
            current->OnFormActivated(hwnd);
    } else if (current && code == HCBT_DESTROYWND) {
        current->boxesSeen_.erase(reinterpret_cast<HWND>(wParam));
        current->modalsSeen_.erase(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Win32Driver::OnBoxActivated(HWND box) {
    if (!boxesSeen_.insert(box).second) return;
    // Answered from the box's own loop, once it runs.
    PostMessageW(window_, kMsgAnswerBox, reinterpret_cast<WPARAM>(box), 0);
}

void Win32Driver::AnswerBox(HWND box) {
    if (!IsWindow(box)) return;
    wchar_t text[2048] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 2048);
    const forms::MessageKind kind = BoxKind(box);
    const auto reply = scripts_.AnswerBox({FromWide(text), kind, FromWide(WindowTextOf(box))});
    if (!reply.fault.empty()) ADD_FAILURE() << reply.fault;
    if (reply.endSession) {
        // From the box's own loop, where the system's messages reach it.
        EndSession();
        return;
    }
    const forms::Answer answer = reply.answer;
    if (answer == forms::Answer::No && kind == forms::MessageKind::Question) {
        PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
        return;
    }
    // Enter: the box's own dialog manager presses its default button.
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != box) focus = box;
    PostMessageW(focus, WM_KEYDOWN, VK_RETURN, KeyLParam(VK_RETURN, false));
    PostMessageW(focus, WM_KEYUP, VK_RETURN, KeyLParam(VK_RETURN, true));
}

void Win32Driver::OnFormActivated(HWND hwnd) {
    Win32Form* form = toolkit_.FormOf(hwnd);
    if (!form || form->owner() == nullptr) return;  // the start-up form runs no script
    if (!modalsSeen_.insert(hwnd).second) return;
    PostMessageW(window_, kMsgModalScript, reinterpret_cast<WPARAM>(hwnd), 0);
}

void Win32Driver::RunModalScript(HWND hwnd) {
    Win32Form* form = toolkit_.FormOf(hwnd);
    if (!form || form->closing()) return;
    std::string fault;
    auto script = scripts_.NextModalScript(form->name(), fault);
    if (!script) {
        ADD_FAILURE() << fault;
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    script(*form);
    if (toolkit_.FormOf(hwnd) == form && !form->closing()) {
        ADD_FAILURE() << "the script of form " << form->name() << " left it open; closing it";
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

LRESULT CALLBACK Win32Driver::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (current && msg == kMsgAnswerBox) {
        current->AnswerBox(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    if (current && msg == kMsgModalScript) {
        current->RunModalScript(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The menu loop says it is idle (WM_ENTERIDLE) each time it waits for input:
// the next key goes in then, as a user's would.
LRESULT CALLBACK Win32Driver::CallHook(int code, WPARAM wParam, LPARAM lParam) {
    if (current && code == HC_ACTION) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU && current->pressing_ && !current->menuOwner_) {
            HWND owner = cwp->hwnd;
            if (current->tokens_.empty()) {
                // PressKeys left the menus open; no user is there to close them.
                ADD_FAILURE() << "PressKeys: the menus are still open after the keys";
                current->PostKey(owner, VK_ESCAPE);
                current->PostKey(owner, VK_ESCAPE);
            } else {
                const forms::KeyToken token = current->tokens_.front();
                current->tokens_.pop_front();
                current->PostToken(owner, token, true);
            }
        } else if (cwp->message == WM_CANCELMODE && current->menuOwner_) {
            current->menuCancelled_ = true;
        } else if (cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU && current->menuOwner_) {
            if (current->menuKeys_.empty()) {
                // The entry was not reached with the keys planned for it; the
                // menu would wait for a user forever.
                ADD_FAILURE() << "the menu loop is still open after the driver's keys";
                current->PostKey(current->menuOwner_, VK_ESCAPE);
                current->PostKey(current->menuOwner_, VK_ESCAPE);
            } else {
                const WPARAM vk = current->menuKeys_.front();
                current->menuKeys_.pop_front();
                current->PostKey(current->menuOwner_, vk);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// --- The loop ------------------------------------------------------------------

void Win32Driver::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // the program has ended; nothing runs Run() here
        toolkit_.DispatchOne(msg);
    }
}

void Win32Driver::PostKey(HWND target, WPARAM vk) {
    PostMessageW(target, WM_KEYDOWN, vk, KeyLParam(vk, false));
    PostMessageW(target, WM_KEYUP, vk, KeyLParam(vk, true));
}

void Win32Driver::Key(WPARAM vk, bool shift, bool ctrl) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    SetKeyboardState(state);
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    PostKey(target, vk);
    Pump();
    SetKeyboardState(saved);
}

Win32Form* Win32Driver::Target(forms::Form& form, const char* action) {
    if (toolkit_.Ended()) {
        ADD_FAILURE() << action << " after the program has ended";
        return nullptr;
    }
    auto* target = dynamic_cast<Win32Form*>(&form);
    // Under Wine the activation follows the X focus, which a loaded window
    // manager hands over a moment late; a user waits for the window to be
    // active before acting on it.
    for (int i = 0; target && target->hwnd() && IsWindowVisible(target->hwnd()) &&
                    GetActiveWindow() != target->hwnd() && i < 100;
         ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    if (!target || !target->hwnd() || GetActiveWindow() != target->hwnd()) {
        Win32Form* active = toolkit_.ActiveForm();
        ADD_FAILURE() << action << " on a window that is not the active one (active: "
                      << (active ? std::string(active->name()) : std::string("none")) << ")";
        return nullptr;
    }
    return target;
}

Win32Control* Win32Driver::Reach(forms::Form& form, std::string_view name, const char* action) {
    Win32Form* target = Target(form, action);
    if (!target) return nullptr;
    Win32Control* control = target->FindByName(name);
    if (!control) {
        ADD_FAILURE() << action << ": " << target->name() << " has no control " << name;
        return nullptr;
    }
    // The mouse does nothing on a disabled control.
    return IsWindowEnabled(control->hwnd()) ? control : nullptr;
}

// --- Keyboard ----------------------------------------------------------------------

void Win32Driver::Type(forms::TextView characters) {
    for (char16_t c : characters) {
        if (c < 0x20 || c == 0x7F) {
            ADD_FAILURE() << "Type: a control character is a key; use Press";
            return;
        }
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (toolkit_.Ended()) return;
        HWND focus = GetFocus();
        if (!focus) {
            ADD_FAILURE() << "Type with no focused control in an active window";
            return;
        }
        PostMessageW(focus, WM_CHAR, characters[i], 1);
        // A surrogate pair is one keystroke: both halves go before the loop runs.
        const bool high = characters[i] >= 0xD800 && characters[i] <= 0xDBFF;
        if (high && i + 1 < characters.size()) PostMessageW(focus, WM_CHAR, characters[++i], 1);
        Pump();
    }
}

void Win32Driver::Press(forms::Key key) {
    if (toolkit_.Ended()) {
        ADD_FAILURE() << "Press after the program has ended";
        return;
    }
    switch (key) {
    case forms::Key::Tab: Key(VK_TAB); return;
    case forms::Key::ShiftTab: Key(VK_TAB, true); return;
    case forms::Key::Enter: Key(VK_RETURN); return;
    case forms::Key::Escape: Key(VK_ESCAPE); return;
    case forms::Key::Backspace: Key(VK_BACK); return;
    case forms::Key::Delete: Key(VK_DELETE); return;
    case forms::Key::Home: Key(VK_HOME); return;
    case forms::Key::End: Key(VK_END); return;
    case forms::Key::Left: Key(VK_LEFT); return;
    case forms::Key::Right: Key(VK_RIGHT); return;
    case forms::Key::SelectAll: Key('A', false, true); return;
    }
}

void Win32Driver::PostToken(HWND target, const forms::KeyToken& token, bool inMenu) {
    using K = forms::KeyToken::Kind;
    // Bit 29 (the context code) marks a key pressed with Alt held: the
    // system keys, which DefWindowProc turns into the menu commands.
    constexpr LPARAM kAltHeld = static_cast<LPARAM>(1) << 29;
    const auto post = [target](UINT message, WPARAM vk, LPARAM l) { PostMessageW(target, message, vk, l); };
    switch (token.kind) {
    case K::Alt:
        post(WM_SYSKEYDOWN, VK_MENU, KeyLParam(VK_MENU, false) | kAltHeld);
        post(WM_SYSKEYUP, VK_MENU, KeyLParam(VK_MENU, true) & ~kAltHeld);
        return;
    case K::F10:
        // F10 comes as a system key, as Alt does, though Alt is not held.
        post(WM_SYSKEYDOWN, VK_F10, KeyLParam(VK_F10, false));
        post(WM_SYSKEYUP, VK_F10, KeyLParam(VK_F10, true));
        return;
    case K::AltLetter:
        if (!inMenu) {
            post(WM_SYSKEYDOWN, VK_MENU, KeyLParam(VK_MENU, false) | kAltHeld);
            post(WM_SYSKEYDOWN, static_cast<WPARAM>(token.letter), KeyLParam(token.letter, false) | kAltHeld);
            post(WM_SYSKEYUP, static_cast<WPARAM>(token.letter), KeyLParam(token.letter, true) | kAltHeld);
            post(WM_KEYUP, VK_MENU, KeyLParam(VK_MENU, true));
            return;
        }
        PostKey(target, static_cast<WPARAM>(token.letter));
        return;
    case K::Letter: PostKey(target, static_cast<WPARAM>(token.letter)); return;
    case K::Enter: PostKey(target, VK_RETURN); return;
    case K::Escape: PostKey(target, VK_ESCAPE); return;
    case K::Up: PostKey(target, VK_UP); return;
    case K::Down: PostKey(target, VK_DOWN); return;
    case K::Left: PostKey(target, VK_LEFT); return;
    case K::Right: PostKey(target, VK_RIGHT); return;
    case K::Invalid: return;
    }
}

void Win32Driver::PressKeys(std::string_view keys) {
    const auto tokens = forms::ParseKeys(keys);
    for (const auto& token : tokens) {
        if (token.kind == forms::KeyToken::Kind::Invalid) {
            ADD_FAILURE() << "PressKeys: unknown key in \"" << keys << "\"";
            return;
        }
    }
    // A dialog opened by a key may press keys of its own in its script.
    auto outer = std::move(tokens_);
    const bool outerPressing = pressing_;
    tokens_.assign(tokens.begin(), tokens.end());
    pressing_ = true;
    // Outside the menus each key goes to the focused control through the
    // program's loop; once a key has started the menu loop, that loop takes
    // the following keys one at a time as it waits for them (WM_ENTERIDLE).
    while (!tokens_.empty()) {
        if (toolkit_.Ended()) {
            ADD_FAILURE() << "PressKeys after the program has ended";
            break;
        }
        const forms::KeyToken token = tokens_.front();
        tokens_.pop_front();
        HWND target = GetFocus();
        if (!target) target = GetActiveWindow();
        if (!target) {
            ADD_FAILURE() << "PressKeys with no active window";
            break;
        }
        PostToken(target, token, false);
        Pump();
    }
    tokens_ = std::move(outer);
    pressing_ = outerPressing;
}

void Win32Driver::Paste(const forms::Text& text) {
    SetClipboardText(nullptr, text);
    Win32Form* active = toolkit_.ActiveForm();
    Win32Control* box = active ? active->FindByHwnd(GetFocus()) : nullptr;
    if (!box || box->kind() != forms::Kind::TextBox) {
        ADD_FAILURE() << "Paste: the focused control is not a text box";
        return;
    }
    Key('V', false, true);
}

// --- Menus and the close box ----------------------------------------------------------

std::vector<WPARAM> Win32Driver::MenuKeys(forms::Form& form, std::string_view entry) const {
    // From the first entry of the menu bar (where Alt puts the selection):
    // right to the drop-down, down into it to the entry, Enter.
    const auto& menus = form.layout().menus;
    const forms::MenuSpec* target = nullptr;
    for (const auto& m : menus)
        if (m.name == entry) target = &m;
    if (!target || target->caption == u"-") return {};
    const std::string_view top = target->parent.empty() ? target->name : target->parent;
    int topIndex = 0;
    for (const auto& m : menus) {
        if (!m.parent.empty()) continue;
        if (m.name == top) break;
        ++topIndex;
    }
    std::vector<WPARAM> keys(static_cast<std::size_t>(topIndex), VK_RIGHT);
    if (!target->parent.empty()) {
        keys.push_back(VK_DOWN);  // opens the drop-down on its first entry
        for (const auto& m : menus) {
            if (m.parent != target->parent || m.caption == u"-") continue;
            if (&m == target) break;
            keys.push_back(VK_DOWN);
        }
    }
    keys.push_back(VK_RETURN);
    return keys;
}

void Win32Driver::ChooseMenu(forms::Form& form, std::string_view entry) {
    Win32Form* target = Target(form, "ChooseMenu");
    if (!target) return;
    auto keys = MenuKeys(form, entry);
    if (keys.empty()) {
        ADD_FAILURE() << "ChooseMenu: " << target->name() << " has no menu entry " << entry;
        return;
    }
    // Wine closes an open menu when the X server moves the input focus away
    // from the window for a moment (WM_CANCELMODE), which a loaded display
    // sometimes does; nothing has been chosen then (Enter is the last key),
    // so the user's way round is to open the menu again.
    for (int attempt = 1;; ++attempt) {
        menuKeys_.assign(keys.begin(), keys.end());
        menuOwner_ = target->hwnd();
        menuCancelled_ = false;
        // Alt pressed and released: the menu loop starts on the menu bar.
        PostMessageW(target->hwnd(), WM_SYSCOMMAND, SC_KEYMENU, 0);
        Pump();
        menuOwner_ = nullptr;
        if (menuKeys_.empty()) return;
        const bool retry = menuCancelled_ && attempt < 3 && !toolkit_.Ended() && GetActiveWindow() == target->hwnd();
        std::fprintf(stderr, "ChooseMenu %s: the menu closed with %zu key(s) left (attempt %d, %s, %s)\n",
                     std::string(entry).c_str(), menuKeys_.size(), attempt,
                     menuCancelled_ ? "cancelled by WM_CANCELMODE" : "not cancelled",
                     GetActiveWindow() == target->hwnd() ? "window still active" : "window no longer active");
        menuKeys_.clear();
        if (!retry) break;
    }
    ADD_FAILURE() << "ChooseMenu: the menu loop took only part of the keys for " << entry;
}

void Win32Driver::MenuByKeys(forms::Form& form, wchar_t access, const std::vector<WPARAM>& keys) {
    Win32Form* target = Target(form, "MenuByKeys");
    if (!target) return;
    menuKeys_.assign(keys.begin(), keys.end());
    menuKeys_.push_back(VK_RETURN);
    menuOwner_ = target->hwnd();
    PostMessageW(target->hwnd(), WM_SYSCOMMAND, SC_KEYMENU, access);
    Pump();
    menuOwner_ = nullptr;
    menuKeys_.clear();
}

void Win32Driver::CloseBox(forms::Form& form) {
    Win32Form* target = Target(form, "CloseBox");
    if (!target) return;
    PostMessageW(target->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
}

// A log-off as Windows announces it: the question, then the end, sent (not
// posted) to the start-up form's window, which must answer before the
// session goes on.
void Win32Driver::EndSession() {
    auto* main = static_cast<Win32Form*>(toolkit_.MainForm());
    if (!main || !main->hwnd()) {
        ADD_FAILURE() << "EndSession while the program does not run";
        return;
    }
    const HWND hwnd = main->hwnd();
    if (!SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
        ADD_FAILURE() << "the program refused the end of the session";
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    if (!toolkit_.Ended()) ADD_FAILURE() << "the program had not ended when WM_ENDSESSION returned";
    Pump();
}

// --- Scripts and what the user sees ---------------------------------------------

void Win32Driver::AnswerNextMessage(forms::Answer answer) { scripts_.QueueAnswer(answer); }
void Win32Driver::EndSessionAtNextMessage() { scripts_.QueueSessionEnd(); }

void Win32Driver::WhenModalActive(std::function<void(forms::Form&)> script) {
    scripts_.QueueModalScript(std::move(script));
}

forms::Text Win32Driver::ClipboardText() { return win32::ClipboardText(); }

bool Win32Driver::ClipboardEmpty() { return CountClipboardFormats() == 0; }

std::string Win32Driver::FocusedName() {
    Win32Form* active = toolkit_.ActiveForm();
    Win32Control* c = active ? active->FindByHwnd(GetFocus()) : nullptr;
    return c ? std::string(c->name()) : std::string();
}

std::string Win32Driver::ActiveFormName() {
    // An activation the window system has queued (an owner coming back
    // after its dialog) lands first, as a user would wait for it. Under Wine
    // it comes through the window manager, which on a loaded machine hands
    // it over a moment late: while a window of the program is shown and
    // takes input but none is active, it is waited for a bounded while, as
    // Target waits.
    Pump();
    auto takesInput = [](HWND hwnd, LPARAM found) -> BOOL {
        if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    };
    for (int i = 0; i < 100 && !toolkit_.Ended() && !GetActiveWindow(); ++i) {
        bool shown = false;
        EnumThreadWindows(GetCurrentThreadId(), takesInput, reinterpret_cast<LPARAM>(&shown));
        if (!shown) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    Win32Form* active = toolkit_.ActiveForm();
    return active ? std::string(active->name()) : std::string();
}

bool Win32Driver::IsTopMost(forms::Form& form) {
    auto* target = dynamic_cast<Win32Form*>(&form);
    return target && target->hwnd() && (GetWindowLongW(target->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

forms::Colour Win32Driver::DrawnColour(forms::Form& form, std::string_view name) {
    auto* target = dynamic_cast<Win32Form*>(&form);
    Win32Control* control = target ? target->FindByName(name) : nullptr;
    if (!control || control->kind() != forms::Kind::Picture) {
        ADD_FAILURE() << "DrawnColour: " << name << " is not a picture box";
        return forms::kDefaultColour;
    }
    // The picture's own painting, into a bitmap of its size.
    RECT r;
    GetClientRect(control->hwnd(), &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max<LONG>(1, r.right), std::max<LONG>(1, r.bottom));
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(control->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF pixel = GetPixel(dc, r.right / 2, r.bottom / 2);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return static_cast<forms::Colour>(pixel & 0xFFFFFF);
}

}  // namespace prt::win32

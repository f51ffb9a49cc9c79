/*
 * Turns the window traffic of one thread into short text lines and holds such a list against an
 * expected sequence. While a MessageLog lives, its three hooks call static procedures, which find
 * the log through the file's `current` pointer. Messages go on to Record, which names the window,
 * drops what no entry is made for and adds the rest; the activation of a dialog box is added
 * directly. A test empties the log with Take and passes the result to ExpectSequence. Nothing is
 * recorded by Record until the log is on and has a toolkit to name windows with.
 */
#include "tests/win32/message_log.h"

#include <sstream>

#include "platform/win32/win32_window_text.h"

namespace prt::win32::test {

namespace {

// A hook procedure gets no pointer of its own, so the hooks reach the log through this. It is the
// log constructed last; null makes the hooks only pass the call along.
MessageLog* current = nullptr;

const char* ScrollCode(WPARAM code) {
    switch (LOWORD(code)) {
    case SB_LINELEFT: return "SB_LINELEFT";
    case SB_LINERIGHT: return "SB_LINERIGHT";
    case SB_PAGELEFT: return "SB_PAGELEFT";
    case SB_PAGERIGHT: return "SB_PAGERIGHT";
    case SB_THUMBPOSITION: return "SB_THUMBPOSITION";
    case SB_THUMBTRACK: return "SB_THUMBTRACK";
    case SB_LEFT: return "SB_LEFT";
    case SB_RIGHT: return "SB_RIGHT";
    case SB_ENDSCROLL: return "SB_ENDSCROLL";
    default: return "SB_?";
    }
}

// Null means that the notification gets no entry: Record drops the whole message then.
const char* CommandCode(WORD code, bool edit) {
    if (edit) {
        switch (code) {
        case EN_CHANGE: return "EN_CHANGE";
        case EN_MAXTEXT: return "EN_MAXTEXT";
        default: return nullptr;  // EN_UPDATE, EN_SETFOCUS, ...: not part of any point
        }
    }
    switch (code) {
    case BN_CLICKED: return "BN_CLICKED";  // also STN_CLICKED and LBN_SELCHANGE (all 0/1)
    case LBN_SELCHANGE: return "SELCHANGE";
    default: return nullptr;
    }
}

const char* KeyName(WPARAM vk) {
    switch (vk) {
    case VK_TAB: return "VK_TAB";
    case VK_RETURN: return "VK_RETURN";
    case VK_ESCAPE: return "VK_ESCAPE";
    case VK_BACK: return "VK_BACK";
    case VK_DELETE: return "VK_DELETE";
    default: return nullptr;
    }
}

}  // namespace

// The length is passed explicitly, so the count has no terminating zero in it: four full-width
// letters give 12 bytes. Empty text returns early because WideCharToMultiByte fails on a length of
// 0.
std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

MessageLog* MessageLog::Current() { return current; }

// The hooks are bound to the constructing thread, so windows of other threads leave no entries.
MessageLog::MessageLog() {
    current = this;
    const DWORD thread = GetCurrentThreadId();
    call_ = SetWindowsHookExW(WH_CALLWNDPROC, &MessageLog::CallHook, nullptr, thread);
    get_ = SetWindowsHookExW(WH_GETMESSAGE, &MessageLog::GetHook, nullptr, thread);
    cbt_ = SetWindowsHookExW(WH_CBT, &MessageLog::CbtHook, nullptr, thread);
}

MessageLog::~MessageLog() {
    UnhookWindowsHookEx(call_);
    UnhookWindowsHookEx(get_);
    UnhookWindowsHookEx(cbt_);
    // A later log may have taken the place already; it must stay current when this one goes.
    if (current == this) current = nullptr;
}

std::vector<std::string> MessageLog::Take() {
    auto taken = std::move(entries_);
    // A moved-from vector has no promised content; clearing it makes the next entries start from
    // an empty list.
    entries_.clear();
    return taken;
}

// A form is found by its own window, a control through the form at the root of its parent chain.
// Empty means a window the toolkit does not know, and Record ignores its messages.
std::string MessageLog::NameOf(HWND hwnd) const {
    if (!toolkit_ || !hwnd) return {};
    if (Win32Form* form = toolkit_->FormOf(hwnd)) return std::string(form->name());
    if (Win32Form* form = toolkit_->FormOf(GetAncestor(hwnd, GA_ROOT)))
        if (Win32Control* c = form->FindByHwnd(hwnd)) return std::string(c->name());
    return {};
}

// This hook runs before the window procedure does, so a message sent while another is being
// handled stands after the one that caused it.
LRESULT CALLBACK MessageLog::CallHook(int code, WPARAM wParam, LPARAM lParam) {
    if (current && code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        current->Record(m->hwnd, m->message, m->wParam, m->lParam, false);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageLog::GetHook(int code, WPARAM wParam, LPARAM lParam) {
    // A message looked at with PM_NOREMOVE stays in the queue and comes by again; counting only
    // removals enters it once.
    if (current && code == HC_ACTION && wParam == PM_REMOVE) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        current->Record(m->hwnd, m->message, m->wParam, m->lParam, true);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageLog::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (current && code == HCBT_ACTIVATE && IsDialogBoxClass(reinterpret_cast<HWND>(wParam))) {
        HWND box = reinterpret_cast<HWND>(wParam);
        std::wstring buttons;
        // The captions are joined in this fixed order, whatever the order on the screen; a button
        // the box lacks is left out.
        for (int id : {IDOK, IDYES, IDNO, IDCANCEL})
            if (HWND b = GetDlgItem(box, id)) buttons += (buttons.empty() ? L"" : L"|") + WindowTextOf(b);
        current->Add("box \"" + Utf8(WindowTextOf(box)) + "\" [" + Utf8(buttons) + "]");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageLog::Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted) {
    if (!on_) return;
    const std::string who = NameOf(hwnd);
    if (who.empty()) return;
    // toolkit_ cannot be null here, since NameOf returns an empty name without it.
    const bool isForm = toolkit_->FormOf(hwnd) != nullptr;
    std::ostringstream e;
    e << who << ' ';
    if (posted) {
        switch (msg) {
        case WM_CHAR:
            // In hex: the letter a is logged as "WM_CHAR 61".
            e << "WM_CHAR " << std::hex << wParam;
            break;
        case WM_KEYDOWN:
            if (!KeyName(wParam)) return;
            e << "WM_KEYDOWN " << KeyName(wParam);
            break;
        case WM_COMMAND:
            // A non-zero lParam is a control's handle, so what remains comes from a menu.
            if (lParam) return;
            e << "WM_COMMAND menu";
            break;
        default:
            return;
        }
        Add(e.str());
        return;
    }
    switch (msg) {
    case WM_SETFOCUS: e << "WM_SETFOCUS"; break;
    case WM_KILLFOCUS: e << "WM_KILLFOCUS"; break;
    case WM_SETTEXT:
        if (isForm) return;
        e << "WM_SETTEXT";
        break;
    case WM_PASTE: e << "WM_PASTE"; break;
    case WM_ENABLE:
        if (!isForm) return;
        e << "WM_ENABLE " << (wParam ? 1 : 0);
        break;
    case WM_ACTIVATE:
        // The high word tells whether the window is minimized, so only the low word is compared.
        // Activation by a click is logged as WA_ACTIVE too.
        e << "WM_ACTIVATE " << (LOWORD(wParam) == WA_INACTIVE ? "WA_INACTIVE" : "WA_ACTIVE");
        break;
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (!control) {
            e << "WM_COMMAND id=" << LOWORD(wParam);
            break;
        }
        wchar_t cls[16] = {};
        GetClassNameW(control, cls, 16);
        const char* name = CommandCode(HIWORD(wParam), std::wstring_view(cls) == L"Edit" ||
                                                           std::wstring_view(cls) == L"EDIT");
        if (!name) return;
        e << "WM_COMMAND " << name << ' ' << NameOf(control);
        break;
    }
    case WM_HSCROLL:
        e << "WM_HSCROLL " << ScrollCode(wParam) << ' ' << NameOf(reinterpret_cast<HWND>(lParam));
        break;
    case WM_ENTERMENULOOP: e << "WM_ENTERMENULOOP"; break;
    case WM_EXITMENULOOP: e << "WM_EXITMENULOOP"; break;
    case WM_INITMENU: e << "WM_INITMENU"; break;
    case WM_INITMENUPOPUP: e << "WM_INITMENUPOPUP"; break;
    case WM_DESTROY:
        if (!isForm) return;
        e << "WM_DESTROY";
        break;
    case WM_WINDOWPOSCHANGING: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // With SWP_NOZORDER set, hwndInsertAfter is ignored and may hold anything.
        if (!isForm || (pos->flags & SWP_NOZORDER)) return;
        const char* after = pos->hwndInsertAfter == HWND_TOPMOST     ? "TOPMOST"
                            : pos->hwndInsertAfter == HWND_NOTOPMOST ? "NOTOPMOST"
                                                                     : nullptr;
        if (!after) return;
        // Only the five flags in the mask are shown, so others cannot upset a comparison.
        // SWP_NOSIZE, SWP_NOMOVE and SWP_NOACTIVATE together give "flags=13".
        e << "WM_WINDOWPOSCHANGING " << after << " flags=" << std::hex
          << (pos->flags & (SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_HIDEWINDOW));
        break;
    }
    default:
        return;
    }
    Add(e.str());
}

namespace {
// A trailing * makes the rest a prefix: "x WM_CHAR *" matches "x WM_CHAR 61". Without it the whole
// entry must be equal.
bool Matches(const std::string& actual, const char* expected) {
    std::string_view e(expected);
    if (!e.empty() && e.back() == '*') return actual.compare(0, e.size() - 1, e.substr(0, e.size() - 1)) == 0;
    return actual == e;
}

std::string Show(const std::vector<std::string>& actual, const std::vector<Expected>& expected) {
    std::ostringstream out;
    out << "\n  actual:";
    for (const auto& a : actual) out << "\n    " << a;
    out << "\n  expected:";
    for (const auto& e : expected)
        out << "\n    " << e.entry << ((e.flags & kMany) ? "  (any number)" : (e.flags & kWine) ? "  [Wine]" : (e.flags & kOptional) ? "  (optional)" : "");
    return out.str();
}
}  // namespace

// Walks both lists once without going back; `i` is the next actual entry not yet accounted for.
// Only the first mismatch is reported, as later ones would merely follow from it.
void ExpectSequence(const std::vector<std::string>& actual, const std::vector<Expected>& expected,
                    const char* context) {
    // Wine's own entries are required under Wine, so that a change of Wine's
    // behaviour fails here (as todo_wine does) rather than passing either
    // way; elsewhere they must not come.
    const bool wine = UnderWine();
    std::size_t i = 0;
    for (const auto& e : expected) {
        if ((e.flags & kWine) && !wine) continue;
        // Takes every match in a row, or none, and never fails. It leaves nothing for a following
        // entry that matches the same text: with A, A, B, the expectation "A any number, A, B"
        // fails at B.
        if (e.flags & kMany) {
            while (i < actual.size() && Matches(actual[i], e.entry)) ++i;
            continue;
        }
        if (i < actual.size() && Matches(actual[i], e.entry)) {
            ++i;
            continue;
        }
        // `i` stays put, so the same actual entry is tried against the next expected one. Under
        // Wine, kWine outweighs kOptional and the entry is still required.
        if ((e.flags & kOptional) && !(e.flags & kWine)) continue;
        if (e.flags & kWine) {
            ADD_FAILURE() << context << ": Wine no longer does \"" << e.entry << "\" at " << i
                          << " (a [Wine] entry): Wine's behaviour has changed; look again at what this entry"
                             " stands for and at the repair that answers it"
                          << Show(actual, expected);
            return;
        }
        ADD_FAILURE() << context << ": expected \"" << e.entry << "\" at " << i << ", got \""
                      << (i < actual.size() ? actual[i] : std::string("(end)")) << "\"" << Show(actual, expected);
        return;
    }
    // Everything expected has been met; whatever is left over is a failure as well.
    if (i < actual.size())
        ADD_FAILURE() << context << ": unexpected \"" << actual[i] << "\" at " << i << Show(actual, expected);
}

}  // namespace prt::win32::test

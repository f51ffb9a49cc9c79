// The Win32 backend of the forms layer: plain "W" functions and the standard
// controls, no other GUI library.
//
// Contract checklist (platform/forms.h), the same format in every backend,
// one line per point: TOOLKIT met by the toolkit as it stands; REPAIRED here,
// in the function named; SHARED kept by the forms code in platform/ for every
// backend; NOT POSSIBLE, and why. "Wine only": the repair runs under Wine
// alone (WineRepairs, detected once at start), a Windows machine gets plain
// Win32; win32_wine_repairs_test shows what Wine does without each.
//   N1  assignment      REPAIRED  EDIT notifies equal texts too: compared with the last
//                                 text first. SetScrollPos notifies nothing: the change
//                                 is raised here, nested (win32_controls.cpp).
//   N2  user edits      REPAIRED  EN_CHANGE also comes for refused keys: the text is
//                                 compared. Scroll bars report moves at the range ends
//                                 and never move their thumb: the new value is worked out
//                                 from WM_HSCROLL (win32_controls.cpp).
//   N3  caret           REPAIRED  EDIT leaves it at 0 after WM_SETTEXT: set to the end.
//   N4  maximum length  REPAIRED  EM_LIMITTEXT cuts pastes its own way: every edit is
//                                 held against forms::AcceptEdit (win32_subclass.cpp,
//                                 win32_controls.cpp).
//   N5  focus order     SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by WM_KILLFOCUS (the focus on no control yet) and
//                                 WM_SETFOCUS of the controls (ControlLostFocus,
//                                 ControlGotFocus); a focus leaving for another thread's
//                                 window, or none unless TakeFocusAway, goes to another
//                                 program, as does one to a form a modal form blocks.
//   N6  focused control TOOLKIT   GetActiveWindow() and GetFocus().
//   N7  menus           TOOLKIT   the menu loop moves no focus, and Windows' own loop is
//                                 the access-key model's answer.
//                       SHARED    Wine only: Wine answers shared access keys otherwise, so
//                                 every key in its menu loop goes to forms::MenuKeys and
//                                 the step is carried out with arrows and Enter
//                                 (MenuLoopStarted's filter, win32_menu_keys.cpp).
//   N8  clicks          TOOLKIT   buttons and tab-stop scroll bars take the focus on the
//                                 press; the picture box does it here.
//   N9  tab order       REPAIRED  IsDialogMessage for Tab over the controls created in
//                                 tab order, but never for Enter or Esc (it would press
//                                 the default button): Enter presses the focused button,
//                                 Esc the cancel button (PreTranslate). Option buttons are
//                                 tab stops only while selected; the first stop is
//                                 SHARED (forms::FirstTabStop).
//   N10 activation      SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by WM_ACTIVATE of an enabled form (FormActivated).
//                       REPAIRED  DefWindowProc puts the focus on the window after every
//                                 activation: Win32Form::RestoreFocus gives it back.
//   N11 modality        SHARED    the shared life cycle (platform/life_cycle.cpp) over the
//                                 primitives below; the order and the modal stack met by the
//                                 shared runtime (platform/focus_runtime.cpp).
//                       REPAIRED  ReleaseOwner re-enables and activates the owner before
//                                 the form goes, or Windows activates nothing.
//   N12 messages        REPAIRED  button texts follow the locale: set to Japanese in a CBT
//                                 hook; IDCANCEL (Esc) is No (win32_message_box.cpp).
//                       SHARED    the focus and the owner's Activate around a box met by
//                                 the shared runtime (platform/focus_runtime.cpp), fed by
//                                 the focus leaving for the box (ControlLostFocus), else
//                                 by the box's activation (MessageBoxActivating).
//   N13 closing         TOOLKIT   WM_CLOSE from the close box goes through CloseForm.
//                       SHARED    the shared life cycle; nothing runs after the start-up
//                                 form's Unload (the shared runtime's end is Ended()).
//   N14 screen readers  REPAIRED  names from forms::AccessibleName; the marks, slider values,
//                                 the preview's colour and the list's lines, which Wine's
//                                 standard objects lack; oleacc loaded on the first
//                                 WM_GETOBJECT (win32_accessible.cpp).
//   N15 session end     SHARED    the shared life cycle (held during start-up's Load).
//                       REPAIRED  WM_QUERYENDSESSION says yes; WM_ENDSESSION saves and
//                                 ends before it returns: the nested loops of Windows' own
//                                 (message boxes, a menu) are told to return
//                                 (CloseMessageBoxes), the modal forms' loops see their
//                                 forms closing. During the start-up form's Load the system
//                                 may end the process as soon as WM_ENDSESSION returns, so
//                                 Load's message boxes run on a fiber of their own; an end
//                                 arriving there lets Load run to its end and saves before
//                                 it returns (ShowStartUpMessage, WaitForLoad, LoadReturned).
//   N16 screen colour   SHARED    keys, buttons and the magnifier's place (platform/
//                                 eyedropper.cpp).
//                       REPAIRED  Wine only: the see-through cover is drawn opaque and a
//                                 capture holds no X grab, so the menu pick's cover shows
//                                 the desktop as the pick began, in two halves that Wine
//                                 keeps from the window manager, and the pixels come from
//                                 that picture (ScreenCopy, win32_eyedropper.cpp).
//   Life cycle          primitives of platform/life_cycle.h, in win32_modal.cpp: BuildWindow
//                                 (the owner's focus noted before Load), ShowAndActivate,
//                                 StartUpShown (painted at once, then the bring-forward listener), ModalOwner,
//                                 OpenModal (centring, the owner disabled),
//                                 RunModalLoop, LeaveFocus (TakeFocusAway), ReleaseOwner,
//                                 HideWindow, FreeWindow (with Wine's held band change),
//                                 CloseMessageBoxes, ProgramEnded (the lock), Later (kMsgLater
//                                 to the servant); WaitForLoad, LoadReturned and
//                                 ForwardToRunningCopy in win32_toolkit.cpp.
//   Lookup, files       SHARED    forms::ControlByName; forms::ProgramFiles (the folder of
//                                 the files, the instance lock, FileExists).
//   SetTopMost          REPAIRED  Wine only: Wine keeps the owner of a visible popup out of
//                                 the band; done again once the popup has gone
//                                 (HoldBandChangeForWine).
//   Bring forward       REPAIRED  Wine only: Wine passes no activation on to the window
//                                 manager (ActivateThroughWindowManager).
//   Fonts               REPAIRED  "ＭＳ ゴシック" checked with GetTextFace, IPAGothic where the
//                                 system substitutes something else, with its own glyph
//                                 widths; where the ink a caption or list line draws would
//                                 not fit its box, every control of that designed size in
//                                 the window takes the font a size down together
//                                 (win32_fit.cpp); an underlined label draws its line
//                                 inside its box (PaintUnderlinedLabel).
//   Message box width   REPAIRED  Wine only: Wine wraps before Windows would; widened to
//                                 the longest line, up to half the screen (WidenMessageBox).
//   Focus marks         REPAIRED  scroll bars only blink their thumb, picture boxes show
//                                 nothing: both draw a steady frame.
#include "platform/win32/win32_toolkit.h"

#include <algorithm>

#include "platform/win32/win32_bring_forward.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_menu_keys.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_wine.h"

#include <commctrl.h>

namespace prt::win32 {

namespace {

void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);

    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProcW(h, m, w, l); };
    wc.lpszClassName = kPictureClass;
    wc.hbrBackground = nullptr;
    RegisterClassExW(&wc);

    wc.lpszClassName = kServantClass;
    RegisterClassExW(&wc);

    wc.style = 0;
    wc.lpszClassName = kFormClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    wc.lpfnWndProc = &Win32Form::WindowProc;
    RegisterClassExW(&wc);
}

// shell32 pulls a long tail of DLLs into the process; only the About box's
// link needs it, so it is loaded on the first click.
HINSTANCE WINAPI ShellExecuteOnDemand(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show) {
    static auto fn = reinterpret_cast<Win32Toolkit::ShellExecuteFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shell32.dll"), "ShellExecuteW")));
    return fn ? fn(owner, verb, file, params, dir, show) : nullptr;
}

}  // namespace

Win32Toolkit::Win32Toolkit(forms::Text programFolder)
    : files_(std::move(programFolder)), shellExecute_(&ShellExecuteOnDemand) {
    UnderWine();
    // Loads the common controls 6 that the manifest asks for, so that the
    // standard controls draw with the system's visual style.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterClasses();
    servant_ = CreateWindowExW(0, kServantClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
    SetWindowLongPtrW(servant_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(servant_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Toolkit::ServantProc));
}

Win32Toolkit::~Win32Toolkit() {
    life_.Dismantle();
    if (servant_) DestroyWindow(servant_);
    if (forwardListener_) DestroyWindow(forwardListener_);
}

LRESULT CALLBACK Win32Toolkit::ServantProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case kMsgLater:
        // The life cycle's tasks for after the handlers running when they
        // were posted (the start-up form's Detach).
        while (!self->later_.empty()) {
            auto tasks = std::move(self->later_);
            self->later_.clear();
            for (auto& task : tasks) task();
        }
        return 0;
    case kMsgReactivate: {
        HWND front = nullptr;
        if (auto* top = self->TopModal(); top && top->hwnd() && !top->closing()) front = top->hwnd();
        // A message box stands in front of the modal forms too.
        if (HWND box = ShownMessageBox()) front = box;
        if (!front) return 0;
        // Mapped anew after the main window when that was brought forward:
        // on top of it again, and out of a minimised state Wine never saw.
        MapAgainIfBroughtForward(front);
        if (GetActiveWindow() != front) SetActiveWindow(front);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

Win32Form* Win32Toolkit::FormOf(HWND hwnd) const {
    if (!hwnd) return nullptr;
    if (Win32Form* main = startUp(); main && main->hwnd() == hwnd) return main;
    if (freeing_ && freeing_->hwnd() == hwnd) return freeing_;
    for (auto* f : focus_.Modals())
        if (static_cast<Win32Form*>(f)->hwnd() == hwnd) return static_cast<Win32Form*>(f);
    return nullptr;
}

Win32Form* Win32Toolkit::ActiveForm() const { return FormOf(GetActiveWindow()); }

// --- The loop, and the start-up form's message boxes ------------------------

// The start-up form's Load shows its box from the thread's own fiber and
// waits for it on a second fiber. Normally the box returns there and its
// answer comes back. A WM_ENDSESSION in the box's loop cannot wait for Load
// on the stack below it, and the process may be ended once the message
// returns; on its own fiber it can: the handler sends Load on (the box
// answered as Esc), and once Load has returned, Start resumes the handler,
// which saves what Load read before the message returns.
forms::Answer Win32Toolkit::ShowStartUpMessage(HWND owner, const forms::Text& text, forms::MessageKind kind) {
    const auto plain = [&] { return ShowMessageBox(owner, text, kind, [this] { MessageBoxActivating(); }); };
    // A thread that is a fiber already is someone else's to switch.
    void* self = ConvertThreadToFiber(nullptr);
    if (!self) return plain();
    void* box = CreateFiber(0, &Win32Toolkit::StartUpBoxFiber, this);
    if (!box) {
        ConvertFiberToThread();
        return plain();
    }
    startUpBox_ = StartUpBox{owner, text, kind};
    loadFiber_ = self;
    boxFiber_ = box;
    onBoxFiber_ = true;
    SwitchToFiber(box);
    onBoxFiber_ = false;
    const forms::Answer escape = kind == forms::MessageKind::Question ? forms::Answer::No : forms::Answer::Ok;
    const forms::Answer answer = startUpBox_.answered ? startUpBox_.answer : escape;
    // A waiting session end keeps its fiber until Load has returned.
    if (!sessionWaits_) {
        DeleteFiber(box);
        boxFiber_ = nullptr;
        ConvertFiberToThread();
    }
    return answer;
}

void CALLBACK Win32Toolkit::StartUpBoxFiber(void* self) {
    auto& toolkit = *static_cast<Win32Toolkit*>(self);
    StartUpBox& box = toolkit.startUpBox_;
    box.answer = ShowMessageBox(box.owner, box.text, box.kind, [&toolkit] { toolkit.MessageBoxActivating(); });
    box.answered = !toolkit.life_.SessionEnding();
    // A fiber never returns: Load's fiber deletes this one.
    SwitchToFiber(toolkit.loadFiber_);
}

// A session end in the loop of a start-up box: the rest of Load runs on its
// own fiber now, and Start (LoadReturned) comes back here once it has
// returned, for the saves before WM_ENDSESSION returns.
bool Win32Toolkit::WaitForLoad() {
    if (!boxFiber_ || sessionWaits_ || !onBoxFiber_) return false;
    sessionWaits_ = true;
    onBoxFiber_ = false;
    SwitchToFiber(loadFiber_);
    onBoxFiber_ = true;
    sessionWaits_ = false;
    return true;
}

// Load has returned: the session end waiting in a start-up box's loop saves
// and returns, the box's loop ends, and its fiber comes back here.
void Win32Toolkit::LoadReturned() {
    if (!sessionWaits_) return;
    onBoxFiber_ = true;
    SwitchToFiber(boxFiber_);
    onBoxFiber_ = false;
    DeleteFiber(boxFiber_);
    boxFiber_ = nullptr;
    ConvertFiberToThread();
}

int Win32Toolkit::Run() {
    MSG msg;
    while (!Ended()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) break;
        DispatchOne(msg);
    }
    // The tasks posted by the end (the detach) are still in the queue.
    while (PeekMessageW(&msg, servant_, 0, 0, PM_REMOVE)) DispatchOne(msg);
    return 0;
}

bool Win32Toolkit::PreTranslate(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    Win32Form* form = FormOf(root);
    if (!form) return false;
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        // The dialog manager would press the default button or send IDCANCEL.
        // These windows have no default button: Enter presses the focused
        // command button, as the dialog manager does for a push button with
        // the focus, and only a cancel button answers Esc, as if clicked.
        if (msg.wParam == VK_RETURN) {
            Win32Control* focused = form->FindByHwnd(msg.hwnd);
            if (focused && focused->kind() == forms::Kind::Button && IsWindowEnabled(focused->hwnd())) {
                SendMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focused->hwnd()), BN_CLICKED),
                             reinterpret_cast<LPARAM>(focused->hwnd()));
                return true;
            }
        }
        if (msg.wParam == VK_ESCAPE) {
            for (const auto& c : form->controls()) {
                if (c->kind() == forms::Kind::Button && c->layout().cancel && IsWindowEnabled(c->hwnd())) {
                    SendMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c->hwnd()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(c->hwnd()));
                    return true;
                }
            }
        }
        return false;
    }
    if ((msg.message == WM_CHAR) && (msg.wParam == '\r' || msg.wParam == 0x1B)) return false;
    if (msg.message == WM_KEYDOWN && MoveAmongOptions(*form, msg)) return true;
    return IsDialogMessageW(root, &msg) != FALSE;
}

// The arrow keys on an option button select the next (or previous) option
// of its container, as a click would; the dialog manager would only move the
// focus there.
bool Win32Toolkit::MoveAmongOptions(Win32Form& form, const MSG& msg) {
    const WPARAM vk = msg.wParam;
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_LEFT && vk != VK_RIGHT) return false;
    Win32Control* option = form.FindByHwnd(msg.hwnd);
    if (!option || option->kind() != forms::Kind::Option) return false;
    const auto group = form.OptionGroup(*option);
    const auto n = static_cast<int>(group.size());
    const int step = vk == VK_UP || vk == VK_LEFT ? -1 : 1;
    int at = static_cast<int>(std::find(group.begin(), group.end(), option) - group.begin());
    for (int k = 1; k < n; ++k) {
        Win32Control* next = group[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
        if (!IsWindowEnabled(next->hwnd())) continue;
        SetFocus(next->hwnd());
        SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(next->hwnd()), BN_CLICKED),
                     reinterpret_cast<LPARAM>(next->hwnd()));
        break;
    }
    return true;
}

void Win32Toolkit::DispatchOne(MSG& msg) {
    if (PreTranslate(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// --- Services ------------------------------------------------------------------

forms::Control* Win32Toolkit::FocusedControl(forms::Form& f) {
    auto& form = static_cast<Win32Form&>(f);
    if (!form.hwnd() || GetActiveWindow() != form.hwnd()) return nullptr;
    return form.FindByHwnd(GetFocus());
}

forms::Answer Win32Toolkit::ShowMessage(const forms::Text& text, forms::MessageKind kind) {
    // N15: once the session is ending nobody is there to answer.
    if (life_.SessionEnding()) return kind == forms::MessageKind::Question ? forms::Answer::No : forms::Answer::Ok;
    OpenForwardListener();
    Win32Form* owner = ActiveForm();
    if (!owner && TopModal()) owner = TopModal();
    if (!owner && startUp() && startUp()->visible()) owner = startUp();
    if (life_.Loading() && !boxFiber_) return ShowStartUpMessage(owner ? owner->hwnd() : nullptr, text, kind);
    return ShowMessageBox(owner ? owner->hwnd() : nullptr, text, kind, [this] { MessageBoxActivating(); });
}

int Win32Toolkit::SetTopMost(forms::Form& f, std::int16_t flag) {
    auto& form = static_cast<Win32Form&>(f);
    if (flag != 0 && flag != 1) return 0;
    HWND hwnd = form.hwnd();
    HWND after = flag == 1 ? HWND_TOPMOST : HWND_NOTOPMOST;
    // Without SWP_NOACTIVATE the call activates the window, even one that a
    // modal form is blocking (the settings dialog sets the main window): the
    // modal form takes the activation back, and neither raises anything
    // (ControlLostFocus; the runtime gives the dialog no second Activate).
    Win32Form* top = TopModal();
    const bool blocked = top && top != &form && !IsWindowEnabled(hwnd) && IsWindowVisible(hwnd);
    // 0x43 = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW, exactly.
    const int result = SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    if (blocked && top->hwnd() && !top->closing() && GetActiveWindow() != top->hwnd()) SetActiveWindow(top->hwnd());
    HoldBandChangeForWine(form, flag);
    return result;
}

// Wine puts a window that owns a visible popup below that popup instead of
// into the band; the popup goes in, the owner stays out. Done again once the
// popup has gone (FreeWindow).
void Win32Toolkit::HoldBandChangeForWine(Win32Form& form, std::int16_t flag) {
    if (!WineRepairs()) return;
    const bool isTop = (GetWindowLongW(form.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    form.setPendingTopMost(isTop == (flag == 1) ? -1 : flag);
}

void Win32Toolkit::ClipboardSetText(const forms::Text& text) {
    SetClipboardText(startUp() ? startUp()->hwnd() : nullptr, text);
}

void Win32Toolkit::ClipboardClear() { ClearClipboard(startUp() ? startUp()->hwnd() : nullptr); }

void Win32Toolkit::OpenWebAddress(const forms::Text& address) {
    // The result is not examined: an address no program opens does nothing.
    shellExecute_(GetDesktopWindow(), L"open", Wide(address).c_str(), nullptr, L"", SW_SHOW);
}

forms::ScreenTwips Win32Toolkit::ScreenSize() {
    const int dpi = SystemDpi();
    return {forms::PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), dpi),
            forms::PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

bool Win32Toolkit::PreviousInstanceRunning() {
    // Asked again after the other copy has gone, the lock is this one's.
    if (files_.Lock()) return false;
    const bool refused = files_.PreviousInstanceRunning();
    if (listenerDue_) OpenForwardListener();
    return refused;
}

// The listener is made once the program first takes messages: the start-up
// window shown, or a message box of Load's. Before that a request could not be
// read anyway, and a refused copy that comes meanwhile waits for the listener
// while the lock is held (AskRunningCopyForward); the window shows sooner.
void Win32Toolkit::OpenForwardListener() {
    listenerDue_ = true;
    if (files_.Lock() && !forwardListener_)
        forwardListener_ = MakeForwardListener(os::InstanceLockName(ProgramFolder()), *this);
}

forms::Text Win32Toolkit::ProgramFolder() { return files_.Folder(); }

bool Win32Toolkit::FileExists(const forms::Text& path) { return forms::ProgramFiles::FileExists(path); }

void Win32Toolkit::ForwardToRunningCopy() {
    // A refused copy ends once its message is answered; the copy that runs
    // comes forward in its place.
    if (files_.Refused()) AskRunningCopyForward(os::InstanceLockName(ProgramFolder()));
}

std::unique_ptr<forms::Toolkit> MakeToolkit(forms::Text programFolder) {
    return std::make_unique<Win32Toolkit>(std::move(programFolder));
}

}  // namespace prt::win32

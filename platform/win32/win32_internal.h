// The Win32 backend's own classes. Only platform/win32 and its test driver
// include this header; the program sees the factory in win32_toolkit.h.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/focus_runtime.h"
#include "platform/forms.h"
#include "platform/life_cycle.h"
#include "os/os.h"
#include "platform/program_files.h"

namespace prt::win32 {

class Win32Form;
class Win32Toolkit;

// Private messages of the backend's own windows.
inline constexpr UINT kMsgLater = WM_APP + 1;       // servant: run the life cycle's later tasks
inline constexpr UINT kMsgReactivate = WM_APP + 2;  // servant: give activation back to the top modal form

// The window classes the backend registers.
inline constexpr wchar_t kFormClass[] = L"PRTintwiseForm";
inline constexpr wchar_t kPictureClass[] = L"PRTintwisePicture";
inline constexpr wchar_t kServantClass[] = L"PRTintwiseServant";

// Menu command identifiers start here; control identifiers below them, above
// IDOK/IDCANCEL so that a stray dialog-manager command never names a control.
inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstMenuId = 1000;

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
};

class Win32Form final : public forms::Form {
public:
    Win32Form(Win32Toolkit& toolkit, const forms::FormSpec& layout, Win32Form* owner);
    ~Win32Form() override;

    HWND hwnd() const { return hwnd_; }
    Win32Form* owner() const { return owner_; }
    Win32Toolkit& toolkit() const { return toolkit_; }
    int dpi() const { return dpi_; }

    // Builds the hidden window with its controls and menu bar.
    void Create();
    void Destroy();

    forms::Control& control(std::string_view name) override;
    forms::Text caption() const override;
    void setCaption(const forms::Text& caption) override;
    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double twips) override;
    void setTop(double twips) override;
    void setSize(double widthTwips, double heightTwips) override;
    bool visible() const override;

    Win32Control* FindByHwnd(HWND hwnd) const;
    Win32Control* FindByName(std::string_view name) const;
    const std::vector<std::unique_ptr<Win32Control>>& controls() const { return controls_; }

    // Notifications stop once the form is closing: the life cycle is taking
    // it down (its Unload has allowed it), or it is gone.
    bool closing() const;

    // A modal form: the owner's control that had the focus as it opened.
    HWND ownerFocus() const { return ownerFocus_; }
    void setOwnerFocus(HWND hwnd) { ownerFocus_ = hwnd; }

    // SetTopMost's flag still to apply (-1: none), see SetTopMost.
    int pendingTopMost() const { return pendingTopMost_; }
    void setPendingTopMost(int flag) { pendingTopMost_ = flag; }

    // The control that had the focus when the form last lost activation.
    HWND savedFocus() const { return savedFocus_; }
    void setSavedFocus(HWND hwnd) { savedFocus_ = hwnd; }
    // Gives the focus back to the saved control, or to the first control of
    // the tab order (N10).
    void RestoreFocus();
    // The option buttons sharing a container with `option`.
    std::vector<Win32Control*> OptionGroup(const Win32Control& option) const;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Layout();
    // The outer size that gives the designed client area below the menu bar.
    void FitFrame();
    int FontPixelsFor(const forms::ControlSpec& c) const;
    void BuildMenu();
    RECT ControlRect(const forms::ControlSpec& layout) const;
    void OnActivate(WPARAM wParam);

    Win32Toolkit& toolkit_;
    Win32Form* owner_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    int dpi_ = 96;
    std::vector<std::unique_ptr<Win32Control>> controls_;
    std::vector<std::string_view> menuNames_;  // index = id - kFirstMenuId
    HWND savedFocus_ = nullptr;
    HWND ownerFocus_ = nullptr;
    int pendingTopMost_ = -1;
    // Geometry as last set in twips, with the pixel value it gave, so that a
    // read gives back what was set while the window stands where it was put.
    struct Kept {
        double twips = 0;
        int pixels = 0;
        bool set = false;
    };
    Kept left_, top_, width_, height_;
};

class Win32Toolkit final : public forms::Toolkit, private forms::WindowSystem {
public:
    explicit Win32Toolkit(forms::Text programFolder);
    ~Win32Toolkit() override;

    // Toolkit
    bool Start(forms::FormClass& startup) override { return life_.Start(startup); }
    int Run() override;
    bool Ended() const override { return life_.Ended(); }
    forms::Form* MainForm() override { return life_.MainForm(); }

    // WindowServices
    forms::Control* FocusedControl(forms::Form& form) override;
    forms::Answer ShowMessage(const forms::Text& text, forms::MessageKind kind) override;
    void ShowModal(forms::FormClass& form) override { life_.ShowModal(form); }
    void CloseForm(forms::Form& form) override;
    int SetTopMost(forms::Form& form, std::int16_t flag) override;
    void ClipboardSetText(const forms::Text& text) override;
    void ClipboardClear() override;
    void OpenWebAddress(const forms::Text& address) override;
    forms::ScreenTwips ScreenSize() override;
    bool PreviousInstanceRunning() override;
    forms::Text ProgramFolder() override;
    bool FileExists(const forms::Text& path) override;
    [[noreturn]] void EndProgram() override { life_.EndProgram(); }
    forms::ScreenPick PickScreenColour(forms::PickStart start) override;  // win32_eyedropper.cpp

    // WM_ENDSESSION (N15): the save runs before the message returns, since
    // the system may end the process at any moment after that.
    void EndSession() { life_.EndSession(); }
    // The life cycle's view of a form (see Win32Form::closing).
    const forms::LifeCycle& life() const { return life_; }

    // One message of any loop of the program: the dialog manager's keyboard
    // handling (Tab, Shift+Tab, arrows) without its Enter and Esc, then the
    // usual translate and dispatch.
    void DispatchOne(MSG& msg);
    // The program's form whose top-level window is `hwnd`; nullptr otherwise.
    Win32Form* FormOf(HWND hwnd) const;
    Win32Form* TopModal() const { return static_cast<Win32Form*>(focus_.TopModal()); }
    Win32Form* ActiveForm() const;
    HWND servant() const { return servant_; }

    // The shell call behind OpenWebAddress; tests put a recorder in its place
    // to see the exact arguments without starting a browser.
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    void SetShellExecute(ShellExecuteFn fn) { shellExecute_ = fn; }

    // A refused copy asked this one to come forward (win32_bring_forward.cpp).
    void ComeForward();

    // Focus and activation: Windows reports, the shared runtime decides what
    // runs (platform/focus_runtime.h). Windows also moves the focus and the
    // activation when the user switches to another program, and Wine does so
    // on its own when a window manager shifts the X focus; what the backend
    // tells the runtime is where the focus went.
    forms::FocusRuntime& focus() { return focus_; }
    // WM_SETFOCUS and WM_KILLFOCUS of a control (the control that gets the
    // focus is `next`), WM_ACTIVATE of an enabled form becoming active.
    void ControlGotFocus(Win32Control& control);
    void ControlLostFocus(HWND next);
    void FormActivated(Win32Form& form);
    // A message box is being activated (win32_message_box.cpp's hook).
    void MessageBoxActivating();
    // The program's own SetFocus(nullptr): the control loses the focus to a
    // window of the program coming up or going.
    void TakeFocusAway();

private:
    static LRESULT CALLBACK ServantProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool PreTranslate(MSG& msg);
    bool MoveAmongOptions(Win32Form& form, const MSG& msg);
    void HoldBandChangeForWine(Win32Form& form, std::int16_t flag);
    void CentreOnOwner(Win32Form& form) const;
    Win32Form* startUp() const { return static_cast<Win32Form*>(life_.StartUpForm()); }

    // The life cycle's primitives (platform/life_cycle.h), in win32_modal.cpp.
    std::unique_ptr<forms::Form> BuildWindow(const forms::FormSpec& spec, Role role, forms::Form* owner) override;
    void ShowAndActivate(forms::Form& form) override;
    void StartUpShown(forms::Form& form) override;
    forms::Form* ModalOwner() override;
    void OpenModal(forms::Form& form, forms::Form* owner) override;
    void RunModalLoop(forms::Form& form) override;
    void LeaveFocus(forms::Form& form) override;
    void ReleaseOwner(forms::Form& form) override;
    void HideWindow(forms::Form& form) override;
    void FreeWindow(std::unique_ptr<forms::Form> form) override;
    void CloseMessageBoxes() override;
    bool WaitForLoad() override;   // win32_toolkit.cpp, with the start-up box's fiber
    void LoadReturned() override;
    void ProgramEnded() override;
    void Later(std::function<void()> task) override;
    void ForwardToRunningCopy() override;

    forms::ProgramFiles files_;
    HWND servant_ = nullptr;
    std::vector<std::function<void()>> later_;  // the life cycle's, run by kMsgLater
    Win32Form* freeing_ = nullptr;              // inside FreeWindow
    // A message box of the start-up form's Load runs on a fiber of its own,
    // so that a WM_ENDSESSION arriving in its loop can let Load run to its
    // end and save before the message returns (ShowStartUpMessage,
    // WaitForLoad, LoadReturned).
    struct StartUpBox {
        HWND owner = nullptr;
        forms::Text text;
        forms::MessageKind kind = forms::MessageKind::Critical;
        forms::Answer answer = forms::Answer::Ok;
        bool answered = false;
    };
    forms::Answer ShowStartUpMessage(HWND owner, const forms::Text& text, forms::MessageKind kind);
    static void CALLBACK StartUpBoxFiber(void* self);
    StartUpBox startUpBox_;
    void* loadFiber_ = nullptr;     // the thread's own fiber, which runs Load
    void* boxFiber_ = nullptr;      // the fiber of the start-up box now up
    bool onBoxFiber_ = false;       // running on boxFiber_ (its box's loop)
    bool sessionWaits_ = false;     // WM_ENDSESSION waits on boxFiber_ for Load's end
    HWND forwardListener_ = nullptr;  // found by a refused copy, see ComeForward
    ShellExecuteFn shellExecute_;
    forms::FocusRuntime focus_;
    forms::LifeCycle life_{focus_, *this};  // after the runtime its windows report to
    bool blurring_ = false;  // inside TakeFocusAway
};

// Fonts: "ＭＳ ゴシック" in the Japanese character set, or IPAGothic where
// the system maps that name to something else. Cached for the process.
HFONT GothicFontPixels(int height, bool underline);
int GothicPixels(double points, int dpi);
// The largest font size, from `startPixels` down, in which every one of
// `texts` fits the control's box as the standard control draws it
// (win32_fit.cpp). Layouts stay as designed; only the font gives way.
int FittedPixels(HWND control, const forms::ControlSpec& layout, int startPixels,
                 const std::vector<std::wstring>& texts);
// The face a font was realised with.
std::wstring FontFace(HFONT font);

// The menu loop's access keys under Wine (win32_menu_keys.cpp), told by the
// form's window procedure: `menus` is the table the form's menus were built
// from.
void MenuLoopStarted(HWND window, std::span<const forms::MenuSpec> menus);
void MenuLoopEnded();
void MenuPopupOpened(HMENU popup);
void MenuPopupClosed(HMENU popup);

// The message box with the program's caption and Japanese button texts;
// `activating` runs each time the box is about to become active.
forms::Answer ShowMessageBox(HWND owner, const forms::Text& text, forms::MessageKind kind,
                             std::function<void()> activating);
// Whether `hwnd` is, or lies in, a message box of this thread.
bool InMessageBox(HWND hwnd);
// Ends every message box of this thread as Esc would (a session end).
void EndMessageBoxes();

// Clipboard as CF_UNICODETEXT; failures are passed over (the callers expect
// no result).
void SetClipboardText(HWND owner, const forms::Text& text);
void ClearClipboard(HWND owner);
forms::Text ClipboardText();

// The window's DPI (per-monitor where the system knows it).
int WindowDpi(HWND hwnd);
int SystemDpi();
// The program's icon at `size` pixels (the exe's icon resource 1, or the
// system's application icon in executables without one).
HICON ProgramIcon(int size);
HINSTANCE ModuleInstance();

// The running copy's message-only window, named after its instance lock,
// through which a refused copy asks it to come forward.
HWND MakeForwardListener(const std::string& lockName, Win32Toolkit& toolkit);
// The refused copy's side: false when no running copy listens.
bool AskRunningCopyForward(const std::string& lockName);

}  // namespace prt::win32

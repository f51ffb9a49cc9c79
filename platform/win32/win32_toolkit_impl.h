// The Win32 toolkit itself: window services, the life cycle's primitives,
// and what Windows reports of the focus and the activation. Only
// platform/win32 and its test driver include this header; the program sees
// the factory in win32_toolkit.h.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/focus_runtime.h"
#include "platform/forms.h"
#include "platform/life_cycle.h"
#include "platform/program_files.h"
#include "platform/win32/win32_form.h"

namespace prt::win32 {

// Private messages of the backend's own windows.
inline constexpr UINT kMsgLater = WM_APP + 1;       // servant: run the life cycle's later tasks
inline constexpr UINT kMsgReactivate = WM_APP + 2;  // servant: give activation back to the top modal form

// The window classes the backend registers.
inline constexpr wchar_t kFormClass[] = L"PRTintwiseForm";
inline constexpr wchar_t kPictureClass[] = L"PRTintwisePicture";
inline constexpr wchar_t kServantClass[] = L"PRTintwiseServant";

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
    void OpenForwardListener();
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
    std::unique_ptr<forms::Form> BuildWindow(const forms::FormSpec& layout, Role role, forms::Form* owner) override;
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
    bool listenerDue_ = false;        // the program takes messages: see OpenForwardListener
    ShellExecuteFn shellExecute_;
    forms::FocusRuntime focus_;
    forms::LifeCycle life_{focus_, *this};  // after the runtime its windows report to
    bool blurring_ = false;  // inside TakeFocusAway
};

}  // namespace prt::win32

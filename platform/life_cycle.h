// The life of the program's windows (N10, N11, N13, N15), once for every
// backend: Start, ShowModal, CloseForm, the close box, the session's end and
// EndProgram. LifeCycle owns the live windows and what state each is in, and
// decides in which order the notifications, the focus runtime's reports and
// the native steps come; a backend writes only the primitives of
// WindowSystem below and forwards the forms calls to LifeCycle.
//
// That list is the whole of what a new backend writes for the life cycle:
//   required  BuildWindow, ShowAndActivate, ModalOwner, OpenModal,
//             RunModalLoop, HideWindow, ProgramEnded, Later
//   optional  StartUpShown, LeaveFocus, ReleaseOwner, ReactivateOwner, FreeWindow,
//             CloseMessageBoxes, WaitForLoad, LoadReturned,
//             ForwardToRunningCopy, Misuse
// A backend keeps no flag of its own about a window's or the program's life:
// it asks LifeCycle (Closing, Closed, Ended, SessionEnding) and the focus
// runtime, which keeps the modal stack. tests/platform/life_cycle_test.cpp
// holds every sequence below as the primitives see it.
//
// The sequences, as the rules see them:
//
//   Start     BuildWindow (hidden); FormClass::Attach; Load. A Load that
//             ended the program (EndProgram, or CloseForm of the start-up
//             form) leaves the window unshown and detached, and Start returns
//             false. A session end that came while Load ran was held until
//             Load returns and runs now (the exit's saves, nothing shown);
//             Start returns true and Run returns at once. Otherwise
//             ShowAndActivate, unless Load showed the window already
//             (SetTopMost), then StartUpShown: Activate and the first
//             GotFocus have run when Start returns true.
//   ShowModal BuildWindow (hidden, owned by ModalOwner); pushed on the modal
//             stack; Attach; Load; then, unless Load closed it, OpenModal
//             (placed, the owner's input blocked), ShowAndActivate unless
//             Load showed it, and RunModalLoop until it is closed. Whatever
//             ends the loop (CloseForm, the session's end, a script's
//             failure or an exception), the form is taken down, popped from
//             the stack, its owner active again (ReactivateOwner), the window
//             destroyed (FreeWindow), and only then Detach and the return
//             (N11).
//   CloseForm Unload, once at a time (a CloseForm from inside its own Unload
//             does nothing); a cancel keeps the window. Allowed: the start-up
//             form ends the program (N13: no LostFocus, nothing after this
//             Unload); a modal form is taken down: it is closing from now on
//             (nothing of it runs but the notifications below), LeaveFocus,
//             the control holding the focus loses it (N11: the form's last
//             notification), ReleaseOwner, HideWindow; its ShowModal returns
//             once the handler that closed it has returned.
//   Session   SessionEnd on the start-up form, once, whatever is open (the
//   end       exit's saves; the handler asks nothing). Then every window is
//             closing, without Unload, LostFocus or Activate; the message
//             boxes and menus are ended as Esc would (CloseMessageBoxes); each
//             loop returns to its caller, where ShowModal returns and
//             ShowMessage answers No (Ok) without showing anything. During
//             start-up's Load the end waits until Load returns; meanwhile the
//             boxes are ended and none comes up. Where the end came in a loop
//             of a box of Load's and the system may end the process as soon
//             as the end's message returns, the toolkit may run Load to its
//             end from there (WaitForLoad) so that the saves come before that
//             message returns; Start's LoadReturned then lets it finish.
//   EndProgram (valid in start-up's Load) ends the program at once: nothing
//             more runs, nothing is saved; Start returns false.
//
// The end of the program, however it comes: the focus runtime stops, every
// window still open is closing and hidden (HideWindow; a modal form's loop
// returns), ProgramEnded (the instance lock goes, Run's loop returns), and
// the start-up form's rules are detached once the handlers still running
// have returned (Later), or at once when Start itself ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/focus_runtime.h"
#include "platform/forms.h"

namespace prt::forms {

// The primitives a backend implements for the life cycle. Each does one
// native thing and decides nothing; LifeCycle calls them in the order written
// at the top of this file. Those with a body are optional: the default is
// what a toolkit needs when it has nothing to do at that point.
class WindowSystem {
public:
    enum class Role : unsigned char { StartUp, Modal };

    virtual ~WindowSystem() = default;

    // Builds the window of `layout`, hidden, with every control in its designed
    // state; a modal one is owned by `owner` (none when the program has no
    // window to own it) and blocks the program's other windows once shown.
    virtual std::unique_ptr<Form> BuildWindow(const FormSpec& layout, Role role, Form* owner) = 0;
    // Shows the window and makes it the program's active window; returns
    // once Activate and the first GotFocus have run (N10), the focus on the
    // first tab stop unless the rules put it elsewhere.
    virtual void ShowAndActivate(Form& form) = 0;
    // The window a modal form opened now belongs to: the one the user is in
    // (the innermost modal form, else the start-up form), or none.
    virtual Form* ModalOwner() = 0;
    // Start is done and the start-up window is up, shown by ShowAndActivate
    // or by Load itself (SetTopMost).
    virtual void StartUpShown(Form& form) { (void)form; }
    // Before a loaded modal form shows: centred on its owner where its
    // layout says so, and the owner's input blocked (N11).
    virtual void OpenModal(Form& form, Form* owner) = 0;
    // Runs the modal form's loop; returns once the form is Closing, or the
    // program has ended.
    virtual void RunModalLoop(Form& form) = 0;
    // A window is taken down and already Closing: the native focus may leave
    // it before its control's LostFocus runs (a toolkit that must move the
    // focus itself does it here, and reports nothing).
    virtual void LeaveFocus(Form& form) { (void)form; }
    // A closing modal form's owner gets its input back while the form is
    // still on the screen: where hiding the active window first would leave
    // nothing active (Win32), the owner is enabled and activated here.
    virtual void ReleaseOwner(Form& form) { (void)form; }
    // The window leaves the screen; its modal loop, if it runs one, returns.
    virtual void HideWindow(Form& form) = 0;
    // A modal form has gone from the stack and the program still runs: its
    // owner is the active window again, with its focus back (N11), when this
    // returns; nothing to do where ReleaseOwner did it.
    virtual void ReactivateOwner(Form& owner) { (void)owner; }
    // A window taken down is freed. A toolkit may keep it a little longer
    // (never while one of its handlers runs); the focus runtime has
    // forgotten it already.
    virtual void FreeWindow(std::unique_ptr<Form> form) { form.reset(); }
    // The session is ending: every message box of the program is answered
    // as Esc would, and an open menu closes.
    virtual void CloseMessageBoxes() {}
    // A session end has come while start-up's Load waits in a loop of the
    // window system's (a message box), and has closed the boxes. Where the
    // system may end the process as soon as the end's message returns, the
    // toolkit lets Load run on to its end from here and returns true once
    // Load has returned (the end's saves then run here, before the message
    // returns); false: the end is held, and runs when Start sees Load return.
    virtual bool WaitForLoad() { return false; }
    // Start-up's Load has returned: a session end waiting in WaitForLoad
    // goes on now, and this returns once it has finished.
    virtual void LoadReturned() {}
    // The program has ended: the instance lock is released, and Run's loop
    // returns to its caller.
    virtual void ProgramEnded() = 0;
    // Runs `task` once the handlers running now have returned.
    virtual void Later(std::function<void()> task) = 0;
    // EndProgram: a copy that the instance lock refused asks the running
    // copy to come forward in its place.
    virtual void ForwardToRunningCopy() {}
    // The rules or a test used the life cycle wrongly (a second Start, a
    // window that is not open); the program goes on in the safest way.
    virtual void Misuse(const std::string& what) { (void)what; }
};

class LifeCycle {
public:
    // `runtime` is the backend's focus runtime, `system` its primitives; both
    // outlive this object (declare it after them).
    LifeCycle(FocusRuntime& runtime, WindowSystem& system) : runtime_(runtime), system_(system) {}
    ~LifeCycle();
    LifeCycle(const LifeCycle&) = delete;
    LifeCycle& operator=(const LifeCycle&) = delete;

    // Toolkit::Start and the WindowServices of the same names.
    bool Start(FormClass& startup);
    void ShowModal(FormClass& formClass);
    void CloseForm(Form& form);
    [[noreturn]] void EndProgram();
    // The desktop session ends (N15), from whatever the toolkit hears it.
    void EndSession();
    // The close box was pressed: CloseForm, and whether the window may go.
    bool CloseBox(Form& form);
    // The backend's destructor: every window goes without a notification or
    // a Detach (a FormClass may die before its toolkit).
    void Dismantle();

    bool Ended() const { return runtime_.Ended(); }
    // Nobody is there to answer a message box: the session is ending, or
    // the program has ended.
    bool SessionEnding() const { return sessionHeld_ || Ended(); }
    // Inside the start-up form's Load.
    bool Loading() const { return loading_; }
    // The start-up form from Start until the backend is dismantled, also
    // after the end (MainForm is none then).
    Form* StartUpForm() const { return main_.form.get(); }
    Form* MainForm() const { return Ended() ? nullptr : StartUpForm(); }
    // Whether `form` is the start-up form or on the modal stack.
    bool Open(const Form& form) const { return Find(form) != nullptr; }
    // The form's Unload is running.
    bool Unloading(const Form& form) const;
    // The form is being taken down, or is gone: nothing of it runs any more.
    bool Closing(const Form& form) const;
    // The form has left the screen for good.
    bool Closed(const Form& form) const;

private:
    struct Window {
        std::unique_ptr<Form> form;
        FormClass* formClass = nullptr;
        Form* owner = nullptr;
        bool unloading = false;
        bool closing = false;
        bool closed = false;
    };

    Window* Find(const Form& form) const;
    void RunSessionEnd();
    void TakeDown(Window& window);
    void FinishModal(Window& window);
    // The program's end: see the top of this file.
    void Finish();
    void DetachStartUp();

    FocusRuntime& runtime_;
    WindowSystem& system_;
    Window main_;
    // The records of the runtime's modal stack, in its order; owned by their
    // ShowModal calls.
    std::vector<Window*> modals_;
    bool loading_ = false;
    bool sessionHeld_ = false;  // a session end waits for start-up's Load
    bool sessionEnded_ = false;
    bool finished_ = false;
};

}  // namespace prt::forms

// Focus and activation as the rules see them (N5, N6, N10, N11, N13), once
// for every backend. A backend reports what its window system did, as it
// happens, one entry for each kind of event: the native focus moved (and
// where to), a window of the program became active, a message box came up,
// a window is closing. The runtime decides which of LostFocus, Activate and
// GotFocus run, runs them in the contract's order whatever order the backend
// happens to report in, and remembers which control has had GotFocus without
// LostFocus yet. It also keeps the program's modal stack.
//
// What stays with the backend is native: moving the focus (after an
// Activate the backend puts its focus back on the control that had it, or
// on the first tab stop, and reports that as any other focus move), telling
// a window of the program from another program's, and running loops.
#pragma once

#include <vector>

#include "platform/forms.h"

namespace prt::forms {

class FocusRuntime {
public:
    // Whose window the native focus went to.
    enum class Destination : unsigned char {
        Program,         // the program's: a control, a message box, a bare window
        AnotherProgram,  // the user switched programs: nothing runs (N10)
    };

    // The one report of a focus move: the native focus is now on `to`, a
    // control of `form`, or (both null) on no control, in the program or in
    // another one. The toolkit already names the new focus (N5). Whatever
    // order the window system tells the two sides of the move in, the
    // notifications come in the contract's: the control that held the
    // GotFocus loses it first, unless the focus went to another program or
    // it is `to` itself (the program left for another and came back); then
    // `to` gets GotFocus, unless a LostFocus handler has moved the focus on.
    // Reporting the same control again runs nothing, so a backend may
    // report a move both where the focus leaves and where it arrives.
    void FocusMoved(Form* form, Control* to, Destination where = Destination::Program);
    // `form` became the program's active window. Activate runs unless it is
    // the window that was last active (back from another program, or the
    // window system's own shuffle); the control of another window still
    // holding the GotFocus loses it first. Returns whether Activate ran.
    bool Activated(Form& form);
    // A message box of the program became active: the control holding the
    // GotFocus loses it, and the window behind gets Activate when it is
    // active again (N12).
    void MessageBoxActivated();
    // `form` is closing (its Unload allowed it): its control loses the focus
    // while the window is still there, before the owner is active again
    // (N11). Not for the start-up form: see ProgramEnded.
    void FormClosing(Form& form);
    // `form` is destroyed: nothing of it is remembered, and the next window
    // to become active counts as a change of windows.
    void FormGone(Form& form);
    // `control` is destroyed (or its handlers are gone) before its form.
    void ForgetControl(Control& control);
    // The start-up form has unloaded, or the session has ended: from now on
    // nothing runs (N13, N15); the focused control gets no LostFocus.
    void ProgramEnded();

    // The control that has had GotFocus without LostFocus yet, and its form.
    Control* Holder() const { return holder_; }
    // The control the native focus was last reported on.
    Control* Current() const { return current_; }
    bool EverActive(const Form& form) const;
    bool Ended() const { return ended_; }

    // The modal stack (N11, N12): innermost last.
    void PushModal(Form& form) { modals_.push_back(&form); }
    void PopModal(Form& form);
    Form* TopModal() const { return modals_.empty() ? nullptr : modals_.back(); }
    const std::vector<Form*>& Modals() const { return modals_; }

private:
    void TakeFromHolder();

    Control* holder_ = nullptr;
    Form* holderForm_ = nullptr;
    Control* current_ = nullptr;
    Form* currentForm_ = nullptr;
    // The form last active, or a mark that equals no form (after a message
    // box, or once the last active form has gone).
    const void* lastActive_ = nullptr;
    std::vector<const Form*> everActive_;
    std::vector<Form*> modals_;
    bool ended_ = false;
};

}  // namespace prt::forms

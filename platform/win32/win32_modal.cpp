// Modal forms, closing, and what Windows tells the focus runtime: the owner
// disabled and given back its activation and focus before the form goes
// (N11), and where each focus move went, so that switches of programs raise
// nothing.
#include "platform/win32/win32_internal.h"

namespace prt::win32 {

// --- Modal forms -------------------------------------------------------------

void Win32Toolkit::CentreOnOwner(Win32Form& form) const {
    RECT owner, self;
    HWND ownerHwnd = form.owner() ? form.owner()->hwnd() : nullptr;
    if (ownerHwnd) {
        GetWindowRect(ownerHwnd, &owner);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
    }
    GetWindowRect(form.hwnd(), &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    const int x = owner.left + ((owner.right - owner.left) - w) / 2;
    const int y = owner.top + ((owner.bottom - owner.top) - h) / 2;
    SetWindowPos(form.hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Toolkit::ShowModal(forms::FormClass& formClass) {
    if (Ended()) return;
    Win32Form* owner = ActiveForm();
    if (!owner) owner = TopModal() ? TopModal() : main_.get();
    HWND ownerFocus = nullptr;
    if (owner) {
        HWND f = GetFocus();
        ownerFocus = f && IsChild(owner->hwnd(), f) ? f : owner->savedFocus();
    }

    auto form = std::make_unique<Win32Form>(*this, formClass.Spec(), owner);
    form->Create();
    formClass.Attach(*form);
    focus_.PushModal(*form);
    form->RunLoad();
    if (!form->closed()) {
        if (form->layout().centreOnOwner) CentreOnOwner(*form);
        if (owner) {
            owner->setSavedFocus(ownerFocus);
            // The owner's control loses the focus before the form becomes
            // active, as it does for a message box (N5).
            if (HWND f = GetFocus(); f && IsChild(owner->hwnd(), f)) TakeFocusAway();
            EnableWindow(owner->hwnd(), FALSE);
        }
        if (!form->visible()) ShowWindow(form->hwnd(), SW_SHOW);
        if (GetActiveWindow() != form->hwnd()) SetForegroundWindow(form->hwnd());

        MSG msg;
        while (!form->closed()) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // Someone asked the program to quit; the outer loop gets it too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                CloseModal(*form);
                break;
            }
            if (got < 0) break;
            DispatchOne(msg);
        }
    }
    form->setClosing();
    form->Destroy();
    focus_.FormGone(*form);
    if (owner && owner->hwnd() && owner->pendingTopMost() >= 0) {
        SetWindowPos(owner->hwnd(), owner->pendingTopMost() == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        owner->setPendingTopMost(-1);
    }
    formClass.Detach();
}

// Unload has run and allowed the close: the owner is enabled and active
// again, with the focus on its control, before the form goes (N11).
void Win32Toolkit::CloseModal(Win32Form& form) {
    // Its control's LostFocus is the last notification the form raises.
    if (HWND f = GetFocus(); f && IsChild(form.hwnd(), f)) TakeFocusAway();
    focus_.FormClosing(form);
    form.setClosing();
    Win32Form* owner = form.owner();
    if (owner && owner->hwnd()) {
        EnableWindow(owner->hwnd(), TRUE);
        // Activated before the form is hidden: hiding the active window
        // first would leave the X focus nowhere for a moment, and Wine
        // would take the whole program out of the foreground.
        if (GetActiveWindow() != owner->hwnd())
            SetActiveWindow(owner->hwnd());
        else
            owner->RestoreFocus();
    }
    ShowWindow(form.hwnd(), SW_HIDE);
    form.setClosed();
}

void Win32Toolkit::CloseForm(forms::Form& f) {
    auto& form = static_cast<Win32Form&>(f);
    if (form.closing() || form.closed()) return;
    if (!form.RunUnload()) return;
    if (&form != main_.get()) {
        CloseModal(form);
        return;
    }
    // The start-up form: the program ends.
    form.setClosing();
    focus_.ProgramEnded();
    form.Destroy();
    form.setClosed();
    PostMessageW(servant_, kMsgDetach, 0, 0);
    PostQuitMessage(0);
}

// The session's save has run: nothing of the program may run after it. Each
// window is closing (its notifications stop) and hidden; the loops of the
// modal forms see them closed, the message boxes and a menu are ended, and
// Run's loop sees the end. The rules are detached once the handlers waiting
// in those loops have returned, as after a close of the start-up form.
void Win32Toolkit::EndForSession() {
    focus_.ProgramEnded();
    files_.ReleaseLock();
    EndMenu();
    EndMessageBoxes();
    const auto& modals = focus_.Modals();
    for (auto it = modals.rbegin(); it != modals.rend(); ++it) {
        auto* form = static_cast<Win32Form*>(*it);
        form->setClosing();
        ShowWindow(form->hwnd(), SW_HIDE);
        form->setClosed();
    }
    main_->setClosing();
    ShowWindow(main_->hwnd(), SW_HIDE);
    main_->setClosed();
    PostMessageW(servant_, kMsgDetach, 0, 0);
}

// --- Focus and activation ---------------------------------------------------

namespace {
bool OfThisThread(HWND hwnd) { return hwnd && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }
}  // namespace

void Win32Toolkit::ControlGotFocus(Win32Control& control) { focus_.FocusMoved(&control.form(), &control); }

// Windows tells a move in two messages: WM_KILLFOCUS to the old control, then
// WM_SETFOCUS to the new one, and a rule's GotFocus belongs after the new
// control has its WM_SETFOCUS. So the old control's WM_KILLFOCUS reports the
// focus as on no control yet (its LostFocus runs there), and the new
// control's WM_SETFOCUS where it arrived.
//
// The focus leaves for another program when the window getting it is
// another thread's, or none at all, unless the program itself took the
// focus away (TakeFocusAway): then it is on its way to a window of the
// program coming up or going. A form that a modal form blocks holds the
// focus only for a moment (SetTopMost activates one; the modal form takes
// the activation back at once): the control keeps it, as after a switch of
// programs.
void Win32Toolkit::ControlLostFocus(HWND next) {
    using Destination = forms::FocusRuntime::Destination;
    const Win32Form* to = FormOf(next ? GetAncestor(next, GA_ROOT) : nullptr);
    const bool blocked = to && !IsWindowEnabled(to->hwnd());
    const bool within = blurring_ || (OfThisThread(next) && !blocked);
    focus_.FocusMoved(nullptr, nullptr, within ? Destination::Program : Destination::AnotherProgram);
    if (InMessageBox(next)) focus_.MessageBoxActivated();
}

void Win32Toolkit::FormActivated(Win32Form& form) { focus_.Activated(form); }

// Windows activates a box before it moves the focus from the control that
// had it; that control's WM_KILLFOCUS reports the box (ControlLostFocus), so
// that its LostFocus runs where the focus leaves. Without such a control
// (the program was in the background, or no control had the focus) the box
// is reported as it comes up.
void Win32Toolkit::MessageBoxActivating() {
    HWND f = GetFocus();
    Win32Form* form = FormOf(f ? GetAncestor(f, GA_ROOT) : nullptr);
    if (form && !form->closing() && form->FindByHwnd(f)) return;
    focus_.MessageBoxActivated();
}

void Win32Toolkit::TakeFocusAway() {
    blurring_ = true;
    SetFocus(nullptr);
    blurring_ = false;
}

}  // namespace prt::win32

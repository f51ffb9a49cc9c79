// The life cycle's primitives (the sequences are platform/life_cycle.cpp's):
// the owner disabled and given back its activation and focus before the form
// goes (N11); and what Windows tells the focus runtime: where each focus move
// went, so that switches of programs raise nothing.
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_toolkit_impl.h"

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

// --- The life cycle's primitives (platform/life_cycle.h) --------------------

std::unique_ptr<forms::Form> Win32Toolkit::BuildWindow(const forms::FormSpec& layout, Role, forms::Form* owner) {
    auto* ownerForm = static_cast<Win32Form*>(owner);
    auto form = std::make_unique<Win32Form>(*this, layout, ownerForm);
    if (ownerForm) {
        // Where the owner's focus is now, before the form's Load can move it.
        HWND f = GetFocus();
        form->setOwnerFocus(f && IsChild(ownerForm->hwnd(), f) ? f : ownerForm->savedFocus());
    }
    form->Create();
    return form;
}

void Win32Toolkit::ShowAndActivate(forms::Form& target) {
    auto& form = static_cast<Win32Form&>(target);
    if (&form == startUp()) {
        ShowWindow(form.hwnd(), SW_SHOW);
        SetForegroundWindow(form.hwnd());
        return;
    }
    ShowWindow(form.hwnd(), SW_SHOW);
    if (GetActiveWindow() != form.hwnd()) SetForegroundWindow(form.hwnd());
}

// Painted at once, however it came up: until then Wine takes no X focus
// change of the window in (no FocusIn or FocusOut is handled), so a switch
// to another program would go unseen (win32_wine_repairs_test).
void Win32Toolkit::StartUpShown(forms::Form& form) {
    UpdateWindow(static_cast<Win32Form&>(form).hwnd());
    OpenForwardListener();
}

forms::Form* Win32Toolkit::ModalOwner() {
    if (Win32Form* active = ActiveForm()) return active;
    return TopModal() ? TopModal() : startUp();
}

void Win32Toolkit::OpenModal(forms::Form& target, forms::Form*) {
    auto& form = static_cast<Win32Form&>(target);
    if (form.layout().centreOnOwner) CentreOnOwner(form);
    Win32Form* owner = form.owner();
    if (!owner) return;
    owner->setSavedFocus(form.ownerFocus());
    // The owner's control loses the focus before the form becomes active,
    // as it does for a message box (N5).
    if (HWND f = GetFocus(); f && IsChild(owner->hwnd(), f)) TakeFocusAway();
    EnableWindow(owner->hwnd(), FALSE);
}

void Win32Toolkit::RunModalLoop(forms::Form& target) {
    auto& form = static_cast<Win32Form&>(target);
    // Load may have shown it already (SetTopMost) without the activation.
    if (GetActiveWindow() != form.hwnd()) SetForegroundWindow(form.hwnd());
    MSG msg;
    while (!form.closing()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Someone asked the program to quit; the outer loop gets it too,
            // and the form is taken down as its loop ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        DispatchOne(msg);
    }
}

// The form is closing: the focus leaves its control now, quietly, so that
// the LostFocus the runtime raises next sees no focused control.
void Win32Toolkit::LeaveFocus(forms::Form& target) {
    auto& form = static_cast<Win32Form&>(target);
    if (HWND f = GetFocus(); f && IsChild(form.hwnd(), f)) TakeFocusAway();
}

// The owner is enabled and active again, with the focus on its control,
// before the form goes (N11).
void Win32Toolkit::ReleaseOwner(forms::Form& target) {
    Win32Form* owner = static_cast<Win32Form&>(target).owner();
    if (!owner || !owner->hwnd()) return;
    EnableWindow(owner->hwnd(), TRUE);
    // Activated before the form is hidden: hiding the active window first
    // would leave the X focus nowhere for a moment, and Wine would take the
    // whole program out of the foreground.
    if (GetActiveWindow() != owner->hwnd())
        SetActiveWindow(owner->hwnd());
    else
        owner->RestoreFocus();
}

void Win32Toolkit::HideWindow(forms::Form& form) { ShowWindow(static_cast<Win32Form&>(form).hwnd(), SW_HIDE); }

void Win32Toolkit::FreeWindow(std::unique_ptr<forms::Form> target) {
    auto& form = static_cast<Win32Form&>(*target);
    Win32Form* owner = form.owner();
    // Its last messages still name it (FormOf), as they did while it was open.
    freeing_ = &form;
    form.Destroy();
    freeing_ = nullptr;
    // Wine kept the owner out of the always-on-top band while this popup
    // showed (HoldBandChangeForWine): the change is made now.
    if (owner && owner->hwnd() && owner->pendingTopMost() >= 0) {
        SetWindowPos(owner->hwnd(), owner->pendingTopMost() == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        owner->setPendingTopMost(-1);
    }
}

// The nested loops of Windows' own: the message boxes as Esc would, and a
// menu. The modal forms' loops see their forms closing.
void Win32Toolkit::CloseMessageBoxes() {
    EndMenu();
    EndMessageBoxes();
}

void Win32Toolkit::ProgramEnded() { files_.ReleaseLock(); }

void Win32Toolkit::Later(std::function<void()> task) {
    later_.push_back(std::move(task));
    PostMessageW(servant_, kMsgLater, 0, 0);
}

void Win32Toolkit::CloseForm(forms::Form& form) { life_.CloseForm(form); }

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

#include "platform/focus_runtime.h"

#include <algorithm>

namespace prt::forms {

namespace {
// What lastActive_ holds after a message box, or after the last active
// window went: unequal to every form, so the next one to come up counts.
const char kNotAForm = 0;
}  // namespace

void FocusRuntime::TakeFromHolder() {
    Control* control = holder_;
    holder_ = nullptr;
    holderForm_ = nullptr;
    control->raiseLostFocus();
}

void FocusRuntime::FocusMoved(Form* form, Control* to, Destination where) {
    if (ended_) return;
    if (!to || !form || where == Destination::AnotherProgram) {
        current_ = nullptr;
        currentForm_ = nullptr;
        // Back from the other program the control still holds the GotFocus
        // and gets nothing (N10).
        if (where == Destination::Program && holder_) TakeFromHolder();
        return;
    }
    current_ = to;
    currentForm_ = form;
    if (holder_ == to) return;
    if (holder_) TakeFromHolder();
    // A LostFocus handler may have moved the focus on already, and the
    // control it went to has had its GotFocus.
    if (current_ != to || holder_) return;
    holder_ = to;
    holderForm_ = form;
    to->raiseGotFocus();
}

bool FocusRuntime::Activated(Form& form) {
    if (ended_ || lastActive_ == &form) return false;
    lastActive_ = &form;
    if (holder_ && holderForm_ != &form) TakeFromHolder();
    if (!EverActive(form)) everActive_.push_back(&form);
    form.raiseActivate();
    return true;
}

void FocusRuntime::MessageBoxActivated() {
    if (ended_) return;
    lastActive_ = &kNotAForm;
    if (holder_) TakeFromHolder();
}

void FocusRuntime::FormClosing(Form& form) {
    if (ended_) return;
    if (holderForm_ == &form) TakeFromHolder();
}

void FocusRuntime::FormGone(Form& form) {
    if (currentForm_ == &form) {
        current_ = nullptr;
        currentForm_ = nullptr;
    }
    if (holderForm_ == &form) {
        holder_ = nullptr;
        holderForm_ = nullptr;
    }
    if (lastActive_ == &form) lastActive_ = &kNotAForm;
    everActive_.erase(std::remove(everActive_.begin(), everActive_.end(), &form), everActive_.end());
    PopModal(form);
}

void FocusRuntime::ForgetControl(Control& control) {
    if (current_ == &control) {
        current_ = nullptr;
        currentForm_ = nullptr;
    }
    if (holder_ == &control) {
        holder_ = nullptr;
        holderForm_ = nullptr;
    }
}

void FocusRuntime::ProgramEnded() {
    ended_ = true;
    holder_ = nullptr;
    holderForm_ = nullptr;
    current_ = nullptr;
    currentForm_ = nullptr;
}

bool FocusRuntime::EverActive(const Form& form) const {
    return std::find(everActive_.begin(), everActive_.end(), &form) != everActive_.end();
}

void FocusRuntime::PopModal(Form& form) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), &form), modals_.end());
}

}  // namespace prt::forms

// The window side of the simulated toolkit: the simulated window system
// (which window is active, each window's own focus) and the primitives that
// the shared life cycle (platform/life_cycle.cpp) runs Start, ShowModal,
// CloseForm and the end over. Which of LostFocus, Activate and GotFocus run, and in what order,
// the shared runtime decides (platform/focus_runtime.cpp); this file reports
// to it what the window system does, as it happens: a window giving up the
// activation loses its focus first, then the new one is active, then its
// focus comes back.
#include <memory>
#include <string>

#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

Control* SimToolkit::FocusedControl(Form& form) {
    SimForm* active = Active();
    return active == &form ? active->focus_ : nullptr;
}

void SimToolkit::MoveFocus(SimForm& form, SimControl* to, FocusCause cause) {
    if (to == form.focus_) return;
    form.focus_ = to;
    // An inactive window only remembers where its focus will be.
    if (Active() != &form) return;
    if (to && to->isTextBox()) {
        // Tabbing into a box selects its text (the dialog manager does it
        // before the focus moves); a click puts the caret at the end (the
        // driver clicks at the box's right edge).
        if (cause == FocusCause::Tab) to->select(0, static_cast<int>(to->text().size()));
        else if (cause == FocusCause::Click) to->select(static_cast<int>(to->text().size()), 0);
    }
    runtime_.FocusMoved(to ? &form : nullptr, to);
}

void SimToolkit::Activate(SimForm& form) {
    active_ = &form;
    if (!runtime_.EverActive(form)) {
        // N10: the first activation puts the focus on the first tab stop.
        if (!form.focus_) form.focus_ = form.firstTabStop();
    } else if (form.focus_ && !form.focus_->canTakeFocus()) {
        // Disabled while the window was inactive: the focus passes on.
        form.focus_ = form.nextTabStop(form.focus_, true);
    }
    // The focus is in place while Activate runs (FocusedControl names it),
    // and reaches its control once Activate is over.
    runtime_.Activated(form);
    if (Active() == &form && form.focus_) runtime_.FocusMoved(&form, form.focus_);
}

void SimToolkit::Deactivate(SimForm& form) {
    if (active_ == &form) active_ = nullptr;
    if (form.focus_) runtime_.FocusMoved(nullptr, nullptr);
}

// --- The life cycle's primitives (platform/life_cycle.h) --------------------

std::unique_ptr<Form> SimToolkit::BuildWindow(const FormSpec& layout, Role, Form*) {
    return std::make_unique<SimForm>(*this, layout);
}

void SimToolkit::ShowAndActivate(Form& target) {
    auto& form = static_cast<SimForm&>(target);
    form.visible_ = true;
    if (Active() == &form) return;
    if (SimForm* previous = Active()) Deactivate(*previous);
    Activate(form);
}

Form* SimToolkit::ModalOwner() {
    if (SimForm* active = Active()) return active;
    SimForm* startUp = StartUp();
    return startUp && !Closing(*startUp) ? startUp : nullptr;
}

void SimToolkit::OpenModal(Form& target, Form* owner) {
    auto& form = static_cast<SimForm&>(target);
    if (!form.layout().centreOnOwner) return;
    double left = (kScreen.width - form.width()) / 2;
    double top = (kScreen.height - form.height()) / 2;
    if (owner) {
        left = owner->left() + (owner->width() - form.width()) / 2;
        top = owner->top() + (owner->height() - form.height()) / 2;
    }
    form.setLeft(left);
    form.setTop(top);
}

// What the user does in a modal window comes from the driver's script; a
// window the script leaves open is closed as the user would, and one whose
// Unload refuses is taken down all the same once this returns.
void SimToolkit::RunModalLoop(Form& form) {
    const std::string name(form.name());
    std::string fault;
    if (auto script = scripts_.NextModalScript(name, fault); !script) {
        Fail(fault);
    } else {
        ActionScope scope(*this);
        script(form);
        if (!Closing(form) && !Ended()) Fail("the script of modal window " + name + " left it open; closing it");
    }
    if (!Closing(form) && !Ended()) life_.CloseForm(form);
}

void SimToolkit::LeaveFocus(Form& form) {
    if (active_ == &form) active_ = nullptr;
}

void SimToolkit::HideWindow(Form& form) { static_cast<SimForm&>(form).visible_ = false; }

void SimToolkit::ReactivateOwner(Form& owner) {
    if (active_ == nullptr && messageDepth_ == 0) Activate(static_cast<SimForm&>(owner));
}

void SimToolkit::FreeWindow(std::unique_ptr<Form> form) {
    if (Control* current = runtime_.Current(); current && &static_cast<SimControl*>(current)->form() == form.get())
        runtime_.ForgetControl(*current);
    retired_.push_back(std::move(form));
}

void SimToolkit::CloseForm(Form& target) {
    if (SimForm* form = Own(target, "CloseForm")) life_.CloseForm(*form);
}

int SimToolkit::SetTopMost(Form& target, std::int16_t flag) {
    if (flag != 0 && flag != 1) return 0;
    SimForm* form = Own(target, "SetTopMost");
    if (!form || Closing(*form)) return 0;
    form->topMost_ = flag == 1;
    // As SWP_SHOWWINDOW does: a hidden window is shown, and gets active.
    if (!form->visible_) ShowAndActivate(*form);
    return 1;
}

}  // namespace prt::forms::sim

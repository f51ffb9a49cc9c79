// The window side of the simulated toolkit: the simulated window system
// (which window is active, each window's own focus), modal display and
// closing. Which of LostFocus, Activate and GotFocus run, and in what order,
// the shared runtime decides (platform/focus_runtime.cpp); this file reports
// to it what the window system does, as it happens: a window giving up the
// activation loses its focus first, then the new one is active, then its
// focus comes back.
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

void SimToolkit::ShowAndActivate(SimForm& form) {
    form.visible_ = true;
    if (Active() == &form) return;
    if (SimForm* previous = Active()) Deactivate(*previous);
    Activate(form);
}

void SimToolkit::CentreOnOwner(SimForm& form, const SimForm* owner) {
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

void SimToolkit::ShowModal(FormClass& formClass) {
    if (ended_) {
        // N15: a handler that waited in a dialog may go on after a session
        // end; after any other end the rules have no business here.
        if (!sessionEnded_) Fail("ShowModal after the program has ended");
        return;
    }
    SimForm* owner = Active();
    if (!owner && main_ && !main_->closed_) owner = main_.get();
    auto created = std::make_unique<SimForm>(*this, formClass.Spec());
    SimForm& form = *created;
    runtime_.PushModal(form);
    formClass.Attach(form);

    // Whatever happens inside (a script's failed assertion, EndProgram), the
    // window is taken down and the owner is given back its input.
    struct Finish {
        SimToolkit& toolkit;
        SimForm& form;
        SimForm* owner;
        FormClass& formClass;
        std::unique_ptr<SimForm>& created;
        ~Finish() {
            toolkit.FinishModal(form, owner);
            formClass.Detach();
            toolkit.Retire(std::move(created));
        }
    } finish{*this, form, owner, formClass, created};

    form.notifyLoad();
    if (form.closed_ || ended_) return;
    CentreOnOwner(form, owner);
    if (!form.visible_) ShowAndActivate(form);
    // A window that closed itself as it came up (in Activate) has nothing
    // left for a script to do.
    if (form.closed_ || ended_) return;
    RunModalScript(form);
}

void SimToolkit::RunModalScript(SimForm& form) {
    const std::string name(form.name());
    std::string fault;
    if (auto script = scripts_.NextModalScript(name, fault); !script) {
        Fail(fault);
    } else {
        ActionScope scope(*this);
        script(form);
        if (!form.closed_ && !ended_) Fail("the script of modal window " + name + " left it open; closing it");
    }
    if (form.closed_ || ended_) return;
    CloseForm(form);
    if (!form.closed_) {
        // Its Unload refused; the window goes all the same.
        TakeDown(form);
    }
}

void SimToolkit::TakeDown(SimForm& form) {
    form.closed_ = true;
    form.visible_ = false;
    if (active_ == &form) active_ = nullptr;
    runtime_.FormClosing(form);
}

void SimToolkit::FinishModal(SimForm& form, SimForm* owner) {
    TakeDown(form);
    runtime_.PopModal(form);
    if (!owner) return;
    // N11: the owner is active again, with the focus back where it was.
    if (!ended_ && owner->visible_ && !owner->closed_ && active_ == nullptr && messageDepth_ == 0)
        Activate(*owner);
}

void SimToolkit::CloseForm(Form& target) {
    SimForm* form = Own(target, "CloseForm");
    if (!form || form->closed_ || form->closing_) return;
    bool proceed = false;
    {
        struct Closing {
            bool& flag;
            ~Closing() { flag = false; }
        } closing{form->closing_};
        form->closing_ = true;
        proceed = form->notifyUnload();
    }
    if (!proceed || form->closed_) return;
    if (form == main_.get()) {
        // N13: the start-up window has unloaded; the program ends. Nothing
        // else of the program takes the focus, so no LostFocus runs.
        FinishProgram();
        return;
    }
    TakeDown(*form);
    // ShowModal gives the owner back its activation and frees the window
    // once the handler that closed it has returned.
}

void SimToolkit::Retire(std::unique_ptr<SimForm> form) {
    if (Control* current = runtime_.Current(); current && &static_cast<SimControl*>(current)->form() == form.get())
        runtime_.ForgetControl(*current);
    runtime_.FormGone(*form);
    retired_.push_back(std::move(form));
}

int SimToolkit::SetTopMost(Form& target, std::int16_t flag) {
    if (flag != 0 && flag != 1) return 0;
    SimForm* form = Own(target, "SetTopMost");
    if (!form || form->closed_) return 0;
    form->topMost_ = flag == 1;
    // As SWP_SHOWWINDOW does: a hidden window is shown, and gets active.
    if (!form->visible_) ShowAndActivate(*form);
    return 1;
}

}  // namespace prt::forms::sim

#include "platform/life_cycle.h"

#include <algorithm>
#include <utility>

namespace prt::forms {

namespace {

// Sets a flag for the time of a call, exceptions included.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace

LifeCycle::~LifeCycle() = default;

LifeCycle::Window* LifeCycle::Find(const Form& form) const {
    if (main_.form.get() == &form) return const_cast<Window*>(&main_);
    for (Window* modal : modals_)
        if (modal->form.get() == &form) return modal;
    return nullptr;
}

bool LifeCycle::Unloading(const Form& form) const {
    const Window* window = Find(form);
    return window && window->unloading;
}

bool LifeCycle::Closing(const Form& form) const {
    const Window* window = Find(form);
    return !window || window->closing;
}

bool LifeCycle::Closed(const Form& form) const {
    const Window* window = Find(form);
    return !window || window->closed;
}

bool LifeCycle::Start(FormClass& startup) {
    if (main_.form || Ended()) {
        system_.Misuse("Start called a second time");
        return false;
    }
    main_.formClass = &startup;
    main_.form = system_.BuildWindow(startup.Spec(), WindowSystem::Role::StartUp, nullptr);
    Form& form = *main_.form;
    startup.Attach(form);
    try {
        Raised loading(loading_);
        form.raiseLoad();
    } catch (const EndProgramSignal&) {
        // EndProgram has ended the program already.
    }
    // A session end that waited in a box of Load's runs to its end now; it
    // saves nothing when Load has ended the program.
    system_.LoadReturned();
    if (sessionEnded_) return true;
    if (Ended()) {
        Finish();
        // Load has returned: no handler of the rules runs any more.
        DetachStartUp();
        return false;
    }
    if (sessionHeld_) {
        // The session's end waited for Load; what Load read is written back
        // now, the window never shows, and Run returns at once.
        RunSessionEnd();
        return true;
    }
    // N10: shown and activated now, unless Load showed it already.
    if (!form.visible()) system_.ShowAndActivate(form);
    if (Ended()) return false;
    system_.StartUpShown(form);
    return true;
}

void LifeCycle::ShowModal(FormClass& formClass) {
    if (Ended()) {
        // A handler that waited in a dialog may go on after a session end;
        // after any other end the rules have no business here.
        if (!sessionEnded_) system_.Misuse("ShowModal after the program has ended");
        return;
    }
    Window window;
    window.formClass = &formClass;
    window.owner = system_.ModalOwner();
    window.form = system_.BuildWindow(formClass.Spec(), WindowSystem::Role::Modal, window.owner);
    Form& form = *window.form;
    runtime_.PushModal(form);
    modals_.push_back(&window);
    // Whatever ends the form's time (its close, the session's end, a
    // script's failure, an exception), it is taken down and its owner gets
    // its input back before ShowModal returns.
    struct Finishing {
        LifeCycle& life;
        Window& window;
        ~Finishing() { life.FinishModal(window); }
    } finishing{*this, window};

    formClass.Attach(form);
    form.raiseLoad();
    if (window.closing || Ended()) return;
    system_.OpenModal(form, window.owner);
    if (!form.visible()) system_.ShowAndActivate(form);
    // A form that closed itself as it came up (in Activate) runs no loop.
    if (window.closing || Ended()) return;
    system_.RunModalLoop(form);
}

void LifeCycle::FinishModal(Window& window) {
    // Its loop ended without a close (a refused Unload in a test, a quit):
    // it goes all the same.
    if (!window.closing) TakeDown(window);
    Form& form = *window.form;
    runtime_.PopModal(form);
    modals_.erase(std::remove(modals_.begin(), modals_.end(), &window), modals_.end());
    // N11: the owner active again, its control's GotFocus run, before
    // ShowModal returns.
    if (Form* owner = window.owner; owner && !Ended() && owner->visible() && !Closing(*owner))
        system_.ReactivateOwner(*owner);
    runtime_.FormGone(form);
    system_.FreeWindow(std::move(window.form));
    window.formClass->Detach();
}

void LifeCycle::CloseForm(Form& form) {
    Window* window = Find(form);
    if (!window) {
        system_.Misuse("CloseForm: " + std::string(form.name()) + " is not an open window of this toolkit");
        return;
    }
    if (window->unloading || window->closing) return;
    bool proceed = false;
    {
        Raised unloading(window->unloading);
        proceed = form.raiseUnload();
    }
    if (!proceed || window->closing) return;
    if (window == &main_) {
        // N13: the start-up form has unloaded; the program ends. Nothing else
        // of the program takes the focus, so its control gets no LostFocus.
        Finish();
        return;
    }
    // Its ShowModal gives the owner back its activation and frees the window
    // once the handler that closed it has returned.
    TakeDown(*window);
}

bool LifeCycle::CloseBox(Form& form) {
    const Window* window = Find(form);
    if (!window || window->closing) return true;
    if (window->unloading) return false;
    CloseForm(form);
    return Closing(form);
}

void LifeCycle::TakeDown(Window& window) {
    Form& form = *window.form;
    window.closing = true;
    system_.LeaveFocus(form);
    // Its control loses the focus while the window is still there, before
    // the owner's activation (N11).
    runtime_.FormClosing(form);
    system_.ReleaseOwner(form);
    system_.HideWindow(form);
    window.closed = true;
}

void LifeCycle::EndProgram() {
    system_.ForwardToRunningCopy();
    Finish();
    throw EndProgramSignal{};
}

void LifeCycle::EndSession() {
    if (Ended()) return;
    if (!main_.form || loading_) {
        // Held until Load returns (Start); a box that Load shows meanwhile
        // is answered as Esc would, and no other comes up.
        sessionHeld_ = true;
        system_.CloseMessageBoxes();
        // Load has returned meanwhile: the saves run here, where the toolkit
        // needs them.
        if (main_.form && system_.WaitForLoad()) RunSessionEnd();
        return;
    }
    RunSessionEnd();
}

void LifeCycle::RunSessionEnd() {
    if (Ended()) return;
    sessionEnded_ = true;
    main_.form->raiseSessionEnd();
    Finish();
}

void LifeCycle::Finish() {
    if (finished_) return;
    finished_ = true;
    runtime_.ProgramEnded();
    // N15: whatever is open goes without a notification; each loop returns
    // to its caller, a box as if Esc were pressed.
    if (sessionEnded_) system_.CloseMessageBoxes();
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        Window& modal = **it;
        if (modal.closing) continue;
        modal.closing = true;
        system_.HideWindow(*modal.form);
        modal.closed = true;
    }
    if (main_.form && !main_.closing) {
        main_.closing = true;
        system_.HideWindow(*main_.form);
        main_.closed = true;
    }
    system_.ProgramEnded();
    // The rules are detached only once the handlers that wait in those
    // loops, or that closed the window, have returned.
    system_.Later([this] { DetachStartUp(); });
}

void LifeCycle::DetachStartUp() {
    if (FormClass* startup = std::exchange(main_.formClass, nullptr)) startup->Detach();
}

void LifeCycle::Dismantle() {
    main_.formClass = nullptr;
    if (!main_.form) return;
    main_.closing = true;
    main_.closed = true;
    system_.FreeWindow(std::move(main_.form));
}

}  // namespace prt::forms

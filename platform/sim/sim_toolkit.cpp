// The simulated toolkit's services and the program's life: start, end,
// message boxes, the clipboard, the instance lock and the error sink. The
// window side (focus, activation, modality, closing) is in sim_windows.cpp.
#include "platform/sim/sim_toolkit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/colour.h"

namespace prt::forms::sim {

namespace {

// Undoes a counter on every way out, exceptions included.
class Count {
public:
    explicit Count(int& counter) : counter_(counter) { ++counter_; }
    ~Count() { --counter_; }
    Count(const Count&) = delete;
    Count& operator=(const Count&) = delete;

private:
    int& counter_;
};

}  // namespace

SimToolkit::SimToolkit(Text programFolder, ErrorSink sink)
    : files_(std::move(programFolder)), sink_(std::move(sink)) {}

SimToolkit::~SimToolkit() {
    // A script that was never used means the test expected a box or a
    // dialog that did not come.
    for (const std::string& fault : scripts_.Leftovers()) Fail(fault);
    // A window still open goes with the toolkit without a Detach: its
    // FormClass may already be gone (a test's local window, a Program
    // destroyed first), and no rule may run during the teardown.
}

void SimToolkit::Fail(const std::string& message) {
    if (sink_) sink_(message);
    else std::fprintf(stderr, "sim: %s\n", message.c_str());
}

SimToolkit::ActionScope::ActionScope(SimToolkit& toolkit) : toolkit_(toolkit) { ++toolkit_.actionDepth_; }

SimToolkit::ActionScope::~ActionScope() {
    if (--toolkit_.actionDepth_ == 0) toolkit_.retired_.clear();
}

bool SimToolkit::PreviousInstanceRunning() {
    // The lock stays with this toolkit until the program ends, as a running
    // copy holds it until its process ends.
    return files_.PreviousInstanceRunning();
}

void SimToolkit::EndProgram() {
    FinishProgram();
    throw EndProgramSignal{};
}

void SimToolkit::FinishProgram() {
    if (ended_) return;
    ended_ = true;
    runtime_.ProgramEnded();
    active_ = nullptr;
    if (main_) {
        main_->closed_ = true;
        main_->visible_ = false;
        Retire(std::move(main_));
    }
    if (mainClass_) mainClass_->Detach();
    files_.ReleaseLock();
}

void SimToolkit::EndSession() {
    if (loading_ && !ended_) {
        sessionHeld_ = true;
        return;
    }
    if (!started_ || ended_ || !main_) {
        Fail("EndSession while the program does not run");
        return;
    }
    ActionScope scope(*this);
    main_->notifySessionEnd();
    if (ended_) return;
    // N15: every window goes without a notification; the open ShowModal
    // calls return when their scripts do.
    for (Form* open : runtime_.Modals()) {
        auto* form = static_cast<SimForm*>(open);
        form->closed_ = true;
        form->visible_ = false;
    }
    sessionEnded_ = true;
    FinishProgram();
}

bool SimToolkit::Start(FormClass& startup) {
    if (started_) {
        Fail("Start called a second time");
        return false;
    }
    started_ = true;
    ActionScope scope(*this);
    mainClass_ = &startup;
    main_ = std::make_unique<SimForm>(*this, startup.Spec());
    SimForm& form = *main_;
    startup.Attach(form);
    loading_ = true;
    try {
        form.notifyLoad();
    } catch (const EndProgramSignal&) {
        loading_ = false;
        FinishProgram();
        return false;
    }
    loading_ = false;
    if (ended_) return false;
    if (sessionHeld_) {
        // What Load read is written back; the window never shows.
        EndSession();
        return true;
    }
    // N10: shown and activated now, unless Load showed it already.
    if (!form.visible_) ShowAndActivate(form);
    return !ended_;
}

int SimToolkit::Run() {
    if (!started_) {
        Fail("Run called before Start");
        return 1;
    }
    if (!ended_) {
        // No user will ever act here: a real toolkit would wait forever.
        Fail("Run called while the program still runs; the simulation has no event loop");
        return 1;
    }
    return 0;
}

Form* SimToolkit::MainForm() { return ended_ ? nullptr : main_.get(); }

SimForm* SimToolkit::Own(Form& form, const char* operation) {
    auto* sim = dynamic_cast<SimForm*>(&form);
    const auto& modals = runtime_.Modals();
    if (sim != nullptr && (sim == main_.get() || std::find(modals.begin(), modals.end(), &form) != modals.end()))
        return sim;
    Fail(std::string(operation) + ": " + std::string(form.name()) + " is not an open window of this toolkit");
    return nullptr;
}

Answer SimToolkit::ShowMessage(const Text& text, MessageKind kind) {
    // N15: after a session end, or while one waits for Load, nothing is shown.
    if (ended_ || sessionHeld_) return kind == MessageKind::Question ? Answer::No : Answer::Ok;
    if (kind != MessageKind::Critical && kind != MessageKind::Question && kind != MessageKind::Information)
        Fail("ShowMessage with an unknown kind " + std::to_string(static_cast<int>(kind)));
    // N12: modal like a dialog; the owner's control loses the focus while the
    // box is up and gets it back afterwards.
    SimForm* owner = Active();
    if (owner) active_ = nullptr;
    runtime_.MessageBoxActivated();
    Answer answer;
    {
        Count up(messageDepth_);
        auto reply = scripts_.AnswerBox(ShownMessage{text, kind, Text(kAppTitle)});
        if (!reply.fault.empty()) Fail(reply.fault);
        answer = reply.answer;
        if (reply.endSession) EndSession();
    }
    if (owner && !owner->closed_ && !ended_ && active_ == nullptr && messageDepth_ == 0) Activate(*owner);
    return answer;
}

}  // namespace prt::forms::sim

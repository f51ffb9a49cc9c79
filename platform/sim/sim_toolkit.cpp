// The simulated toolkit's services: start-up and the end as the driver sees
// them, message boxes, the clipboard, the instance lock and the error sink.
// The window side (focus, activation, the life cycle's primitives) is in
// sim_windows.cpp.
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
    if (toolkit_.actionDepth_ > 1) {
        --toolkit_.actionDepth_;
        return;
    }
    // The tasks run while the action still counts, so that what they close
    // is freed with the rest.
    while (!toolkit_.later_.empty()) {
        auto tasks = std::move(toolkit_.later_);
        toolkit_.later_.clear();
        for (auto& task : tasks) task();
    }
    --toolkit_.actionDepth_;
    toolkit_.retired_.clear();
}

void SimToolkit::Later(std::function<void()> task) {
    if (actionDepth_ > 0) later_.push_back(std::move(task));
    else task();
}

bool SimToolkit::PreviousInstanceRunning() {
    // The lock stays with this toolkit until the program ends, as a running
    // copy holds it until its process ends.
    return files_.PreviousInstanceRunning();
}

void SimToolkit::ProgramEnded() {
    active_ = nullptr;
    files_.ReleaseLock();
}

void SimToolkit::EndSession() {
    if (!StartUp() || Ended()) {
        Fail("EndSession while the program does not run");
        return;
    }
    ActionScope scope(*this);
    life_.EndSession();
}

bool SimToolkit::Start(FormClass& startup) {
    ActionScope scope(*this);
    return life_.Start(startup);
}

int SimToolkit::Run() {
    if (!StartUp()) {
        Fail("Run called before Start");
        return 1;
    }
    if (!Ended()) {
        // No user will ever act here: a real toolkit would wait forever.
        Fail("Run called while the program still runs; the simulation has no event loop");
        return 1;
    }
    return 0;
}

SimForm* SimToolkit::Own(Form& form, const char* operation) {
    auto* sim = dynamic_cast<SimForm*>(&form);
    // After the end the start-up form is no window of the program any more.
    if (sim != nullptr && life_.Open(form) && (sim != StartUp() || !Ended())) return sim;
    Fail(std::string(operation) + ": " + std::string(form.name()) + " is not an open window of this toolkit");
    return nullptr;
}

Answer SimToolkit::ShowMessage(const Text& text, MessageKind kind) {
    // N15: after a session end nothing is shown.
    if (life_.SessionEnding()) return kind == MessageKind::Question ? Answer::No : Answer::Ok;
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
    if (owner && !Closing(*owner) && !Ended() && active_ == nullptr && messageDepth_ == 0) Activate(*owner);
    return answer;
}

}  // namespace prt::forms::sim

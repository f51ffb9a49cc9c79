/*
 * Replays queued message answers and modal scripts first in, first out, handing faults back as
 * text for the caller to report. The two wait in separate queues, so the order between a box and a
 * form is not checked. Whatever is still queued at the end shows up in Leftovers.
 */
#include "platform/testing/scripted_answers.h"

#include "core/colour.h"

namespace prt::forms {

namespace {

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Critical: return "critical";
        case MessageKind::Question: return "question";
        case MessageKind::Information: return "information";
    }
    return "unknown";
}

}  // namespace

ScriptedAnswers::Reply ScriptedAnswers::AnswerBox(ShownMessage shown) {
    const MessageKind kind = shown.kind;
    // Built before the move below, which may empty shown.text; the faults further down still need
    // it.
    const std::string quoted = std::string(KindName(kind)) + " message box \"" + ToUtf8(shown.text) + "\"";
    messages_.push_back(std::move(shown));
    const forms::Answer fallback = kind == MessageKind::Question ? forms::Answer::Yes : forms::Answer::Ok;
    if (answers_.empty()) return {fallback, "unscripted " + quoted + "; answered with its default button"};
    const std::optional<forms::Answer> scripted = answers_.front();
    answers_.pop_front();
    if (!scripted) return {kind == MessageKind::Question ? forms::Answer::No : forms::Answer::Ok, {}, true};
    const forms::Answer answer = *scripted;
    const bool fits = kind == MessageKind::Question ? answer != forms::Answer::Ok : answer == forms::Answer::Ok;
    // The misfit is already off the queue: Ok queued for a question yields Yes plus a fault, and
    // the next box takes the following entry.
    if (!fits) return {fallback, "the scripted answer does not fit the " + quoted + "; answered with its default button"};
    return {answer, {}};
}

ScriptedAnswers::ModalScript ScriptedAnswers::NextModalScript(std::string_view formName, std::string& fault) {
    if (modalScripts_.empty()) {
        fault = "modal window " + std::string(formName) + " opened with no WhenModalActive script; closing it";
        return {};
    }
    // Taken off the queue before it runs, so a script that opens another modal form gets the next
    // one.
    ModalScript script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
    return script;
}

std::vector<std::string> ScriptedAnswers::Leftovers() const {
    std::vector<std::string> faults;
    // Queued session ends count here too.
    if (!answers_.empty()) faults.push_back(std::to_string(answers_.size()) + " scripted message answer(s) were never used");
    if (!modalScripts_.empty()) faults.push_back(std::to_string(modalScripts_.size()) + " modal script(s) were never used");
    return faults;
}

}  // namespace prt::forms

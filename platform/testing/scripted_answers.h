// What a test has said the user will do when a message box or a modal form
// comes up, shared by every backend's driver so that an unscripted box, a
// script that does not fit its box and a script left over are answered and
// reported the same way everywhere. Test-only; each driver reports the
// faults through its own channel.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/forms.h"

namespace prt::forms {

class ScriptedAnswers {
public:
    using ModalScript = std::function<void(Form&)>;

    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    // The next box gets no answer: the session ends while it is up.
    void QueueSessionEnd() { answers_.push_back(std::nullopt); }
    void QueueModalScript(ModalScript script) { modalScripts_.push_back(std::move(script)); }

    struct Reply {
        Answer answer;
        std::string fault;  // empty when the box was answered as scripted
        // The driver ends the session instead of answering; `answer` is
        // then the one the box gives when the toolkit ends it (Esc's).
        bool endSession = false;
    };
    // Records `shown` and takes the next scripted answer. Yes and No fit a
    // question, Ok the one-button kinds; an unscripted box, or one whose
    // script does not fit, gets its default button (Yes, or Ok), as a user
    // pressing Enter would give it.
    Reply AnswerBox(ShownMessage shown);

    // The next modal form's script; empty (and `fault` set) when none is
    // queued.
    ModalScript NextModalScript(std::string_view formName, std::string& fault);

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    // The scripts never used, one fault for each kind (none when all were):
    // the test expected a box or a form that did not come.
    std::vector<std::string> Leftovers() const;

private:
    std::deque<std::optional<forms::Answer>> answers_;  // nullopt: a session end
    std::deque<ModalScript> modalScripts_;
    std::vector<ShownMessage> messages_;
};

}  // namespace prt::forms

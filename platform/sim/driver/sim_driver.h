// The simulated user. Every action is checked as a real user would be held
// to it (the target window must be the active one, a control must exist and
// be of the right kind); a misuse is reported through the toolkit's error
// sink and the action does nothing.
#pragma once

#include "platform/driver.h"
#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

class SimDriver final : public UserDriver {
public:
    explicit SimDriver(SimToolkit& toolkit) : toolkit_(toolkit) {}

    void Type(TextView characters) override;
    void Press(Key key) override;
    void Paste(const Text& text) override;
    void PressKeys(std::string_view keys) override;
    void Click(Form& form, std::string_view control) override;
    void ClickSliderArrow(Form& form, std::string_view slider, int direction) override;
    void ClickSliderTrack(Form& form, std::string_view slider, int direction) override;
    void DragSliderThumb(Form& form, std::string_view slider, int value) override;
    void ClickListLine(Form& form, std::string_view list, int index) override;
    void ChooseMenu(Form& form, std::string_view entry) override;
    void CloseBox(Form& form) override;
    void EndSession() override { Act([&] { toolkit_.EndSession(); }); }
    // The simulation has no other programs to visit: the activation going
    // away and coming back changes nothing the rules can see, which is what
    // the real toolkits are held to.
    void SwitchToAnotherProgramAndBack() override {
        if (!toolkit_.Active()) toolkit_.Fail("SwitchToAnotherProgramAndBack: no window of the program is active");
    }

    void AnswerNextMessage(Answer answer) override { toolkit_.QueueAnswer(answer); }
    void EndSessionAtNextMessage() override { toolkit_.QueueSessionEnd(); }
    void WhenModalActive(std::function<void(Form&)> script) override {
        toolkit_.QueueModalScript(std::move(script));
    }

    const std::vector<ShownMessage>& Messages() const override { return toolkit_.Messages(); }
    Text ClipboardText() override { return toolkit_.Clipboard().value_or(Text()); }
    bool ClipboardEmpty() override { return !toolkit_.Clipboard().has_value(); }
    Text LastOpenedAddress() override;
    std::string FocusedName() override;
    std::string ActiveFormName() override;
    bool IsTopMost(Form& form) override;
    Colour DrawnColour(Form& form, std::string_view control) override;
    AccessibleView Accessible(Form& form, std::string_view control) override;
    // The left button pressed on a picture box and held (focusing it first,
    // as a click does); what the held button then picks is the toolkit's
    // next queued pick (sim_eyedropper.cpp).
    void PressPicture(Form& form, std::string_view control);

private:
    // One user action: closed windows are freed when the outermost one ends,
    // and an EndProgram inside it (which has already ended the program)
    // stops here.
    template <class Body>
    void Act(Body&& body) {
        SimToolkit::ActionScope scope(toolkit_);
        try {
            body();
        } catch (const EndProgramSignal&) {
        }
    }
    // The active window, when `form` is it and the program runs.
    SimForm* ActiveTarget(Form& form, const char* action);
    // A control of the active window `form`, of `kind` when given, enabled.
    // nullptr (reported unless merely disabled) when the user cannot reach it.
    SimControl* Reach(Form& form, std::string_view name, const char* action, const Kind* kind = nullptr);
    // The focused control of the active window; reported when there is none.
    SimControl* Focused(const char* action);
    // The user's click on a control that takes the focus (N8): focus first;
    // false when a focus handler took the control out of reach.
    bool FocusByClick(SimControl& control);
    void TypeCharacter(SimControl& target, TextView character);
    // Press without the action around it, for PressKeys.
    void PressKey(Key key);
    void KeyOutsideMenus(const KeyToken& token);
    void PressInTextBox(SimControl& box, Key key);
    void PressOnSlider(SimControl& slider, Key key);
    void PressInList(SimControl& list, Key key);
    void PressButton(SimControl& control);
    void MoveSlider(Form& form, std::string_view slider, const char* action, int direction, bool track);

    SimToolkit& toolkit_;
};

}  // namespace prt::forms::sim

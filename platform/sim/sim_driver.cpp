/*
 * Turns simulated user actions into focus moves, edits and clicks on the simulated controls. An
 * action runs inside Act, finds its target through ActiveTarget, Reach or Focused, and gives up
 * when that returns nullptr; the mouse actions that need the focus then pass FocusByClick before
 * changing anything. The change itself is left to the control's user-side functions, which apply
 * the limits and raise Change. Because handlers run in the middle of an action and may move the
 * focus, close windows or end the program, state is looked up again after them rather than
 * remembered. The queries at the end only read state and open no action.
 */
#include "platform/sim/sim_driver.h"

#include <string>

namespace prt::forms::sim {

namespace {

// Surrogate halves: a character outside the 16-bit range is a unit from D800 to DBFF followed by
// one from DC00 to DFFF. A caret between the two would let an edit cut the character in half.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in UTF-16 units of the character starting at / ending before `at`,
// so that the caret never stops inside a surrogate pair.
int ForwardLength(const Text& text, int at) {
    const auto i = static_cast<std::size_t>(at);
    return (i + 1 < text.size() && IsHigh(text[i]) && IsLow(text[i + 1])) ? 2 : 1;
}
int BackwardLength(const Text& text, int at) {
    const auto i = static_cast<std::size_t>(at);
    // Needs two units before the position, hence i >= 2 ahead of the reads. At position 1, or
    // after a lone half, the answer is 1.
    return (i >= 2 && IsLow(text[i - 1]) && IsHigh(text[i - 2])) ? 2 : 1;
}

// One user action: closed windows are freed when the outermost one ends, and
// an EndProgram inside it (which has already ended the program) stops here.
template <class Body>
void Act(SimToolkit& toolkit, Body&& body) {
    // Declared outside the try block, so it outlives the catch: windows closed by the body still
    // exist while the signal is being handled. Other exceptions pass through to the caller.
    SimToolkit::ActionScope scope(toolkit);
    try {
        body();
    } catch (const EndProgramSignal&) {
    }
}

// Reach takes the wanted kind by pointer, with nullptr meaning that any kind will do, so the kinds
// need objects whose address can be passed.
constexpr Kind kSlider = Kind::Slider;
constexpr Kind kList = Kind::ListBox;

}  // namespace

SimForm* SimDriver::ActiveTarget(Form& form, const char* action) {
    if (toolkit_.Ended()) {
        toolkit_.Fail(std::string(action) + " after the program has ended");
        return nullptr;
    }
    SimForm* active = toolkit_.Active();
    // Compared by address only: a window that is gone must not be touched.
    if (active == nullptr || static_cast<Form*>(active) != &form) {
        toolkit_.Fail(std::string(action) + " on a window that is not the active one (active: " +
                      (active ? std::string(active->name()) : std::string("none")) + ")");
        return nullptr;
    }
    return active;
}

// The checks run from the window to the control to its kind, and the enabled state comes last. A
// wrong name or kind is therefore reported even when the control is disabled, while a disabled
// control of the right kind gives nullptr without a report.
SimControl* SimDriver::Reach(Form& form, std::string_view name, const char* action, const Kind* kind) {
    SimForm* target = ActiveTarget(form, action);
    if (!target) return nullptr;
    SimControl* control = target->find(name);
    if (!control) {
        toolkit_.Fail(std::string(action) + ": " + std::string(target->name()) + " has no control " +
                      std::string(name));
        return nullptr;
    }
    if (kind && control->kind() != *kind) {
        toolkit_.Fail(std::string(action) + ": " + std::string(name) + " is not of the kind this action needs");
        return nullptr;
    }
    // A disabled control does not react to the mouse; that is no misuse.
    return control->enabled() ? control : nullptr;
}

// The result holds only until a handler runs, since that may move the focus or close the window.
// Type therefore asks again for each character.
SimControl* SimDriver::Focused(const char* action) {
    if (toolkit_.Ended()) {
        toolkit_.Fail(std::string(action) + " after the program has ended");
        return nullptr;
    }
    SimForm* active = toolkit_.Active();
    if (!active || !active->focus_) {
        toolkit_.Fail(std::string(action) + " with no focused control in an active window");
        return nullptr;
    }
    return active->focus_;
}

bool SimDriver::FocusByClick(SimControl& control) {
    SimForm& form = control.form();
    if (form.focus_ == &control) {
        // A click into the text box that already has the focus drops its selection and puts the
        // caret behind the last character; no focus move takes place, so MoveFocus is not called.
        if (control.isTextBox()) control.select(static_cast<int>(control.text().size()), 0);
    } else {
        toolkit_.MoveFocus(form, &control, FocusCause::Click);
    }
    // Read afresh, because a focus handler may have activated another window, moved the focus on
    // or disabled the control. The form can still be read if it was closed meanwhile, since closed
    // windows are freed only when the outermost action ends.
    return toolkit_.Active() == &form && form.focus_ == &control && control.enabled();
}

// Walks the text by whole characters: a letter followed by a surrogate pair is three units but two
// passes, and so at most two Change notifications. A control character stops the typing there,
// with what came before it already typed.
void SimDriver::Type(TextView characters) {
    Act(toolkit_, [&] {
        const Text all(characters);
        for (std::size_t i = 0; i < characters.size();) {
            const int n = ForwardLength(all, static_cast<int>(i));
            const TextView character = characters.substr(i, static_cast<std::size_t>(n));
            // Advanced before the character is used, which is fine because the view taken above
            // keeps its own position and length.
            i += static_cast<std::size_t>(n);
            if (character[0] < 0x20 || character[0] == 0x7F) {
                toolkit_.Fail("Type: a control character is a key; use Press");
                return;
            }
            SimControl* target = Focused("Type");
            if (!target) return;
            TypeCharacter(*target, character);
            // Leaves without a report when this character's handler ended the program; Focused
            // would otherwise complain on the next pass.
            if (toolkit_.Ended()) return;
        }
    });
}

void SimDriver::TypeCharacter(SimControl& target, TextView character) {
    switch (target.kind()) {
        case Kind::TextBox: {
            const Text before = target.text();
            const int start = target.selStart();
            const auto from = static_cast<std::size_t>(start);
            const auto to = static_cast<std::size_t>(start + target.selLength());
            // The selection is replaced: "hello" with start 1 and length 3 becomes "hxo" when "x"
            // is typed, with the caret at 2. The caret counts UTF-16 units, so a surrogate pair
            // moves it by 2.
            const Text after = before.substr(0, from) + Text(character) + before.substr(to);
            target.userEdit(after, start + static_cast<int>(character.size()));
            return;
        }
        case Kind::Button:
        case Kind::CheckBox:
        case Kind::Option:
            // The space bar presses the focused button.
            if (character == u" ") PressButton(target);
            return;
        default: return;
    }
}

// The value changes before Click runs, so a handler reads the new state of a check box or option.
// For a plain button userToggle does nothing and only the Click remains.
void SimDriver::PressButton(SimControl& control) {
    control.userToggle();
    control.notifyClick();
}

void SimDriver::Press(Key key) {
    Act(toolkit_, [&] {
        if (toolkit_.Ended()) {
            toolkit_.Fail("Press after the program has ended");
            return;
        }
        SimForm* form = toolkit_.Active();
        if (!form) {
            toolkit_.Fail("Press with no active window");
            return;
        }
        switch (key) {
            case Key::Tab:
            case Key::ShiftTab:
                // nextTabStop may find no stop, and then the focus stays where it is.
                if (SimControl* next = form->nextTabStop(form->focus_, key == Key::Tab))
                    toolkit_.MoveFocus(*form, next, FocusCause::Tab);
                return;
            case Key::Escape:
                // N9: Esc presses the cancel button, and moves no focus.
                if (SimControl* cancel = form->cancelButton(); cancel && cancel->enabled()) cancel->notifyClick();
                return;
            case Key::Enter: return;  // N9: presses nothing
            default: break;
        }
        SimControl* focused = form->focus_;
        if (!focused) return;
        switch (focused->kind()) {
            case Kind::TextBox: PressInTextBox(*focused, key); return;
            case Kind::Slider: PressOnSlider(*focused, key); return;
            case Kind::ListBox: PressInList(*focused, key); return;
            default: return;
        }
    });
}

// Works on a copy of the text and selection taken at the start, and makes at most one edit or one
// caret move. Edits go through userEdit, which may refuse them and raises Change on success; caret
// moves go through select and raise nothing.
void SimDriver::PressInTextBox(SimControl& box, Key key) {
    const Text text = box.text();
    const int size = static_cast<int>(text.size());
    const int start = box.selStart();
    const int length = box.selLength();
    auto without = [&](int from, int count) {
        return text.substr(0, static_cast<std::size_t>(from)) + text.substr(static_cast<std::size_t>(from + count));
    };
    switch (key) {
        case Key::Backspace:
            if (length > 0) box.userEdit(without(start, length), start);
            else if (start > 0) {
                // Behind a surrogate pair n is 2, so both halves go in one edit. With the caret at
                // 4, units 2 and 3 are removed and the caret ends at 2.
                const int n = BackwardLength(text, start);
                box.userEdit(without(start - n, n), start - n);
            }
            return;
        case Key::Delete:
            if (length > 0) box.userEdit(without(start, length), start);
            else if (start < size) box.userEdit(without(start, ForwardLength(text, start)), start);
            return;
        case Key::Home: box.select(0, 0); return;
        case Key::End: box.select(size, 0); return;
        case Key::Left:
            // A selection is collapsed to its start without a further step: with start 2 and
            // length 3, Left gives 2 and Right gives 5.
            box.select(length > 0 ? start : (start > 0 ? start - BackwardLength(text, start) : 0), 0);
            return;
        case Key::Right:
            box.select(length > 0 ? start + length : (start < size ? start + ForwardLength(text, start) : size), 0);
            return;
        case Key::SelectAll: box.select(0, size); return;
        default: return;
    }
}

void SimDriver::PressOnSlider(SimControl& slider, Key key) {
    const ControlSpec& spec = slider.spec();
    switch (key) {
        // No range check is needed here, because userSetValue clamps: at 9, with a small change of
        // 2 and a maximum of 10, Right ends at 10, and pressing it again raises nothing.
        case Key::Left: slider.userSetValue(slider.value() - spec.smallChange); return;
        case Key::Right: slider.userSetValue(slider.value() + spec.smallChange); return;
        case Key::Home: slider.userSetValue(spec.min); return;
        case Key::End: slider.userSetValue(spec.max); return;
        default: return;
    }
}

void SimDriver::PressInList(SimControl& list, Key key) {
    const int index = list.listIndex();
    switch (key) {
        case Key::Left: list.userSetListIndex(index > 0 ? index - 1 : 0); return;
        case Key::Right: list.userSetListIndex(index + 1); return;
        case Key::Home: list.userSetListIndex(0); return;
        case Key::End: list.userSetListIndex(list.listCount() - 1); return;
        default: return;
    }
}

void SimDriver::Paste(const Text& text) {
    Act(toolkit_, [&] {
        // Comes first, so the clipboard holds the new text even when no text box has the focus and
        // the paste is reported.
        toolkit_.ClipboardSetText(text);
        SimControl* box = Focused("Paste");
        if (!box) return;
        if (!box->isTextBox()) {
            toolkit_.Fail("Paste: the focused control " + std::string(box->name()) + " is not a text box");
            return;
        }
        const Text before = box->text();
        const int start = box->selStart();
        const int length = box->selLength();
        const Text fitted = FitPaste(box->spec(), before, static_cast<std::size_t>(length), text);
        // Nothing fitted means no edit at all, so a selection is not deleted by a paste that
        // inserts nothing.
        if (fitted.empty()) return;
        const Text after = before.substr(0, static_cast<std::size_t>(start)) + fitted +
                           before.substr(static_cast<std::size_t>(start + length));
        // The caret follows what was inserted, not what was offered: pasting at 1 with three units
        // fitted puts it at 4. The edit still has to be accepted by userEdit.
        box->userEdit(after, start + static_cast<int>(fitted.size()));
    });
}

void SimDriver::Click(Form& form, std::string_view name) {
    Act(toolkit_, [&] {
        SimControl* control = Reach(form, name, "Click");
        if (!control) return;
        // Labels raise Click without taking the focus, and frames do nothing. Buttons, check boxes
        // and options are pressed only if they still hold the focus after its handlers ran; other
        // kinds just receive the focus.
        switch (control->kind()) {
            case Kind::Label: control->notifyClick(); return;
            case Kind::Frame: return;
            case Kind::Button:
            case Kind::CheckBox:
            case Kind::Option:
                if (FocusByClick(*control)) PressButton(*control);
                return;
            default: FocusByClick(*control); return;
        }
    });
}

// Shared by the arrow and track clicks, which differ only in the step. The direction is tested
// before the slider is looked up, so a bad one moves no focus.
void SimDriver::MoveSlider(Form& form, std::string_view slider, const char* action, int direction,
                           bool track) {
    Act(toolkit_, [&] {
        if (direction != 1 && direction != -1) {
            toolkit_.Fail(std::string(action) + ": direction must be -1 or +1");
            return;
        }
        SimControl* control = Reach(form, slider, action, &kSlider);
        if (!control || !FocusByClick(*control)) return;
        const int step = track ? control->spec().largeChange : control->spec().smallChange;
        // The value is read after the focus move, so a change made by a focus handler counts. At 5
        // with a large change of 4, a track click with direction -1 gives 1.
        control->userSetValue(control->value() + direction * step);
    });
}

void SimDriver::ClickSliderArrow(Form& form, std::string_view slider, int direction) {
    MoveSlider(form, slider, "ClickSliderArrow", direction, false);
}

void SimDriver::ClickSliderTrack(Form& form, std::string_view slider, int direction) {
    MoveSlider(form, slider, "ClickSliderTrack", direction, true);
}

void SimDriver::DragSliderThumb(Form& form, std::string_view slider, int value) {
    Act(toolkit_, [&] {
        // N2: one Change at the release, none when it ends where it began.
        SimControl* control = Reach(form, slider, "DragSliderThumb", &kSlider);
        // The value may lie outside the range, since userSetValue clamps it.
        if (control && FocusByClick(*control)) control->userSetValue(value);
    });
}

void SimDriver::ClickListLine(Form& form, std::string_view list, int index) {
    Act(toolkit_, [&] {
        SimControl* control = Reach(form, list, "ClickListLine", &kList);
        if (!control) return;
        // Tested before the click, so a line that does not exist moves no focus. userSetListIndex
        // tests again, which matters if a focus handler has shortened the list.
        if (index < 0 || index >= control->listCount()) {
            toolkit_.Fail("ClickListLine: " + std::string(list) + " has no line " + std::to_string(index));
            return;
        }
        if (FocusByClick(*control)) control->userSetListIndex(index);
    });
}

void SimDriver::ChooseMenu(Form& form, std::string_view entry) {
    Act(toolkit_, [&] {
        SimForm* target = ActiveTarget(form, "ChooseMenu");
        if (!target) return;
        const MenuSpec* menu = target->findMenu(entry);
        // An entry captioned "-" is treated as missing, as a separator cannot be chosen.
        if (!menu || menu->caption == u"-") {
            toolkit_.Fail("ChooseMenu: " + std::string(target->name()) + " has no menu entry " + std::string(entry));
            return;
        }
        // N7: the focus stays where it is.
        target->raiseMenu(entry);
    });
}

void SimDriver::CloseBox(Form& form) {
    Act(toolkit_, [&] {
        if (SimForm* target = ActiveTarget(form, "CloseBox")) toolkit_.CloseForm(*target);
    });
}

Text SimDriver::LastOpenedAddress() {
    const auto& opened = toolkit_.OpenedAddresses();
    return opened.empty() ? Text() : opened.back();
}

std::string SimDriver::FocusedName() {
    SimForm* active = toolkit_.Active();
    return active && active->focus_ ? std::string(active->focus_->name()) : std::string();
}

std::string SimDriver::ActiveFormName() {
    SimForm* active = toolkit_.Active();
    return active ? std::string(active->name()) : std::string();
}

bool SimDriver::IsTopMost(Form& form) {
    // Asks Own rather than ActiveTarget, so this function does not itself require the window to be
    // active. When Own returns nullptr the answer is false.
    SimForm* target = toolkit_.Own(form, "IsTopMost");
    return target && target->topMost_;
}

Colour SimDriver::DrawnColour(Form& form, std::string_view control) {
    SimForm* target = toolkit_.Own(form, "DrawnColour");
    // The default colour is also the initial background of a control, so the result alone does not
    // tell a failed query from an untouched picture box.
    if (!target) return kDefaultColour;
    SimControl* picture = target->find(control);
    if (!picture || picture->kind() != Kind::Picture) {
        toolkit_.Fail("DrawnColour: " + std::string(control) + " is not a picture box");
        return kDefaultColour;
    }
    return picture->backColour();
}

}  // namespace prt::forms::sim

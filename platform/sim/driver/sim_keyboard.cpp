// The simulated keyboard: characters typed at the caret, keys, and paste
// (N2, N4, N9).
#include <string>

#include "platform/sim/driver/sim_driver.h"

namespace prt::forms::sim {

namespace {

// A character above U+FFFF takes two UTF-16 units, a high half and then a low half: U+1F600 is
// stored as D83D DE00. Both halves must be found, in that order, before two units count as one
// character.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in UTF-16 units of the character starting at / ending before `at`,
// so that the caret never stops inside a surrogate pair.
int ForwardLength(const Text& text, int at) {
    const auto i = static_cast<std::size_t>(at);
    // The bounds test stands first so that text[i + 1] is not read past the end. A half without
    // its partner counts as one unit, so the loop in Type moves forward on malformed text too.
    return (i + 1 < text.size() && IsHigh(text[i]) && IsLow(text[i + 1])) ? 2 : 1;
}
int BackwardLength(const Text& text, int at) {
    const auto i = static_cast<std::size_t>(at);
    return (i >= 2 && IsLow(text[i - 1]) && IsHigh(text[i - 2])) ? 2 : 1;
}

}  // namespace

// Each pass takes one whole character and looks the focus up again, because a handler run by the
// previous character may have moved it. Characters typed before a refused one stay typed.
void SimDriver::Type(TextView characters) {
    Act([&] {
        const Text all(characters);
        for (std::size_t i = 0; i < characters.size();) {
            const int n = ForwardLength(all, static_cast<int>(i));
            const TextView character = characters.substr(i, static_cast<std::size_t>(n));
            i += static_cast<std::size_t>(n);
            if (character[0] < 0x20 || character[0] == 0x7F) {
                toolkit_.Fail("Type: a control character is a key; use Press");
                return;
            }
            SimControl* target = Focused("Type");
            if (!target) return;
            TypeCharacter(*target, character);
            // When this character's handler ended the program, the rest is dropped quietly;
            // without this test the next pass would have Focused report a misuse.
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
            // With "abcd", start 1 and length 2, typing "x" joins "a", "x" and "d" into "axd" and
            // asks for the caret at 2. With nothing selected, from equals to and the character is
            // simply inserted.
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

void SimDriver::Press(Key key) {
    Act([&] { PressKey(key); });
}

// Opens no action of its own: Press wraps it in one, and PressKeys calls it inside the action that
// spans its whole key sequence. Tab, Esc and Enter are settled before the kind of the focused
// control is looked at for the remaining keys, so they do not reach the PressIn functions.
void SimDriver::PressKey(Key key) {
    if (toolkit_.Ended()) {
        toolkit_.Fail("Press after the program has ended");
        return;
    }
    SimForm* form = toolkit_.Active();
    if (!form) {
        toolkit_.Fail("Press with no active window");
        return;
    }
    SimControl* focused = form->focus_;
    switch (key) {
        case Key::Tab:
        case Key::ShiftTab:
            if (SimControl* next = form->nextTabStop(focused, key == Key::Tab))
                toolkit_.MoveFocus(*form, next, FocusCause::Tab);
            return;
        case Key::Escape:
            // N9: Esc presses the cancel button, and moves no focus.
            if (SimControl* cancel = form->cancelButton(); cancel && cancel->enabled()) cancel->notifyClick();
            return;
        case Key::Enter:
            // N9: the focused command button, and nothing else.
            if (focused && focused->kind() == Kind::Button && focused->enabled()) focused->notifyClick();
            return;
        default: break;
    }
    if (!focused) return;
    switch (focused->kind()) {
        case Kind::TextBox: PressInTextBox(*focused, key); return;
        case Kind::Slider: PressOnSlider(*focused, key); return;
        case Kind::ListBox: PressInList(*focused, key); return;
        default: return;
    }
}

// Deletions go through userEdit, so the box can refuse them and Change runs when the text changes;
// the caret keys only call select and raise nothing. With a selection, Backspace and Delete remove
// just that, and Left and Right collapse it to its start or its end.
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
                // For a plain letter followed by a surrogate pair, with the caret at 3, n is 2:
                // units 1 and 2 go and the caret lands at 1.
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
    SliderMove move;
    switch (key) {
        case Key::Left: move = SliderMove::LineLess; break;
        case Key::Right: move = SliderMove::LineMore; break;
        case Key::Home: move = SliderMove::ToMin; break;
        case Key::End: move = SliderMove::ToMax; break;
        default: return;
    }
    slider.userSetValue(SliderValueAfter(slider.layout(), slider.value(), move));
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
    Act([&] {
        // The clipboard is filled before the focus is examined, so the text stays there even when
        // the paste itself is refused.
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
        const Text fitted = FitPaste(box->layout(), before, static_cast<std::size_t>(start),
                                     static_cast<std::size_t>(length), text);
        // With nothing to insert the box is left alone, selection included; going on would delete
        // the selected text.
        if (fitted.empty()) return;
        const Text after = before.substr(0, static_cast<std::size_t>(start)) + fitted +
                           before.substr(static_cast<std::size_t>(start + length));
        box->userEdit(after, start + static_cast<int>(fitted.size()));
    });
}

}  // namespace prt::forms::sim

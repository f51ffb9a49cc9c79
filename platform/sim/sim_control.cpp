/*
 * Holds a control's properties in memory and decides which changes raise a notification. Program
 * setters and user-side edits write the same fields but check differently: setText takes the text
 * as given while userEdit first asks AcceptEdit, and a list index out of range is reported for the
 * program but ignored for the user. Where a change notifies, the fields are stored first, so a
 * handler reads the new state. Option groups and focus reach beyond one control, so those steps go
 * through the owning form and its toolkit.
 */
#include "platform/sim/sim_control.h"

#include <algorithm>
#include <string>

#include "platform/sim/sim_form.h"
#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

SimControl::SimControl(SimForm& form, const ControlSpec& layout)
    : Control(layout), form_(form), value_(layout.value), enabled_(layout.enabled), fore_(layout.fore) {
    text_ = Text(layout.caption);
    selStart_ = static_cast<int>(text_.size());
    // Clamped straight in the field, so a slider starts inside its range without raising Change.
    if (kind() == Kind::Slider) value_ = clampToRange(value_);
}

void SimControl::misuse(const char* what) const {
    form_.toolkit().Fail(std::string(what) + " on " + std::string(form_.name()) + "." + std::string(name()));
}

Text SimControl::text() const {
    if (kind() == Kind::ListBox) return listIndex_ >= 0 ? items_[listIndex_] : Text();
    return text_;
}

void SimControl::setText(const Text& text) {
    if (kind() == Kind::ListBox) {
        misuse("setText of a list box");
        return;
    }
    if (text == text_) return;  // N1: an unchanged text raises nothing
    text_ = text;
    if (!isTextBox()) return;  // captions raise no notification
    // The old caret and selection could lie beyond the end of a shorter text, so both are reset
    // before the Change handler can read them.
    selStart_ = static_cast<int>(text_.size());
    selLength_ = 0;
    notifyChange();
}

int SimControl::selStart() const { return isTextBox() ? selStart_ : 0; }

void SimControl::setSelStart(int position) {
    if (!isTextBox()) {
        misuse("setSelStart of a control that is not a text box");
        return;
    }
    select(position, 0);
}

void SimControl::select(int start, int length) {
    const int size = static_cast<int>(text_.size());
    // The start is clamped first because the room left for the length depends on it: in a text of
    // 5 units, select(3, 10) gives start 3 and length 2, and select(9, 1) gives start 5 and length
    // 0.
    selStart_ = std::clamp(start, 0, size);
    selLength_ = std::clamp(length, 0, size - selStart_);
}

int SimControl::value() const {
    switch (kind()) {
        case Kind::Slider:
        case Kind::CheckBox:
        case Kind::Option: return value_;
        default: return 0;
    }
}

int SimControl::clampToRange(int value) const { return SliderClamp(layout(), value); }

void SimControl::clearOtherOptions() {
    // Options form a group when they share a parent. The others are cleared directly in value_, so
    // switching one on raises nothing for those it switches off.
    for (const ControlSpec& other : form_.layout().controls) {
        if (other.kind != Kind::Option || other.name == name() || other.parent != layout().parent) continue;
        if (SimControl* option = form_.find(other.name)) option->value_ = 0;
    }
}

void SimControl::setValue(int value) {
    switch (kind()) {
        case Kind::Slider: {
            // The toolkits clamp a value outside the range; so does this one.
            const int clamped = clampToRange(value);
            // Compared after clamping: with a range of 0 to 10 and the slider at 10, setting 15
            // raises no Change.
            if (clamped == value_) return;
            value_ = clamped;
            notifyChange();
            return;
        }
        case Kind::CheckBox:
        case Kind::Option:
            if (value != 0 && value != 1) {
                misuse(("setValue(" + std::to_string(value) + ") of a check box or option button").c_str());
                // The misuse is reported but still applied as the nearest meaning, so setValue(5)
                // stores 1 and value_ stays 0 or 1 for these kinds.
                value = value != 0 ? 1 : 0;
            }
            // N8: no Click, and no Change either: these kinds have none.
            value_ = value;
            if (kind() == Kind::Option && value == 1) clearOtherOptions();
            return;
        default: misuse("setValue of a control without a value"); return;
    }
}

bool SimControl::enabled() const { return enabled_; }

void SimControl::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before nextTabStop is asked, so that isTabStop already answers false for this control
    // when the focus looks for a new place.
    enabled_ = enabled;
    // A disabled control cannot keep the focus: it passes on as Tab would.
    if (!enabled && form_.focus_ == this)
        form_.toolkit().MoveFocus(form_, form_.nextTabStop(this, true), FocusCause::Program);
}

bool SimControl::canTakeFocus() const {
    if (!enabled_) return false;
    switch (kind()) {
        case Kind::Label:
        case Kind::Frame: return false;
        default: return true;
    }
}

bool SimControl::isTabStop() const {
    if (!canTakeFocus() || layout().tabIndex < 0) return false;
    return kind() != Kind::Option || value_ == 1;
}

int SimControl::listCount() const { return static_cast<int>(items_.size()); }

Text SimControl::listItem(int index) const {
    if (index < 0 || index >= listCount()) {
        misuse(("listItem(" + std::to_string(index) + ")").c_str());
        return {};
    }
    return items_[index];
}

void SimControl::addItem(const Text& line) {
    if (kind() != Kind::ListBox) {
        misuse("addItem of a control that is not a list box");
        return;
    }
    items_.push_back(line);
}

void SimControl::removeItem(int index) {
    if (kind() != Kind::ListBox || index < 0 || index >= listCount()) {
        misuse(("removeItem(" + std::to_string(index) + ")").c_str());
        return;
    }
    items_.erase(items_.begin() + index);
    // The list boxes of the target systems drop the selection with its line
    // and keep it on the same line when one above goes.
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
}

int SimControl::listIndex() const { return kind() == Kind::ListBox ? listIndex_ : -1; }

void SimControl::setListIndex(int index) {
    if (kind() != Kind::ListBox || index < -1 || index >= listCount()) {
        misuse(("setListIndex(" + std::to_string(index) + ")").c_str());
        return;
    }
    if (index == listIndex_) return;
    listIndex_ = index;
    notifyChange();
}

bool SimControl::userEdit(const Text& after, int caret) {
    // Typing over a selection the character it held leaves the text as it
    // was, yet the edit control still puts the caret behind the character.
    if (after == text_) {
        select(caret, 0);
        return false;
    }
    // A refused edit leaves the text, the caret and the selection as they were.
    if (!AcceptEdit(layout(), text_, after)) return false;
    text_ = after;
    select(caret, 0);
    notifyChange();
    return true;
}

void SimControl::userSetValue(int value) {
    const int clamped = clampToRange(value);
    if (clamped == value_) return;  // N2: a move at the end of the range raises nothing
    value_ = clamped;
    notifyChange();
}

void SimControl::userSetListIndex(int index) {
    // Callers lean on this silent bounds test: End on an empty list asks for -1, and Right on the
    // last line asks for the line count. Unlike setListIndex, the user cannot clear the selection
    // with -1.
    if (index < 0 || index >= listCount() || index == listIndex_) return;
    listIndex_ = index;
    notifyChange();
}

// Raises nothing itself; the caller sends the Click afterwards. An option that is already on stays
// on, and other kinds, such as a button, are left unchanged.
void SimControl::userToggle() {
    if (kind() == Kind::CheckBox) {
        value_ = value_ == 1 ? 0 : 1;
    } else if (kind() == Kind::Option) {
        value_ = 1;
        clearOtherOptions();
    }
}

}  // namespace prt::forms::sim

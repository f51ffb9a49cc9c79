// The simulated mouse, the menus and what the driver reads back; the
// keyboard is in sim_keyboard.cpp.
#include "platform/sim/driver/sim_driver.h"

#include <string>

namespace prt::forms::sim {

namespace {

// Reach takes the wanted kind by pointer, with null meaning that any kind will do, so a fixed kind
// needs a named object whose address can be passed.
constexpr Kind kSlider = Kind::Slider;
constexpr Kind kList = Kind::ListBox;

}  // namespace

// Gate for the mouse and menu actions. It hands back the toolkit's own pointer to the active
// window, so the caller's reference is never read through; the failure text names the active
// window for the same reason.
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

// Null has two meanings here: a misuse that has already been reported, or a disabled control,
// which is passed over in silence. Callers simply stop in both cases.
SimControl* SimDriver::Reach(Form& form, std::string_view name, const char* action, const Kind* kind) {
    SimForm* target = ActiveTarget(form, action);
    if (!target) return nullptr;
    SimControl* control = target->find(name);
    if (!control) {
        toolkit_.Fail(std::string(action) + ": " + std::string(target->name()) + " has no control " +
                      std::string(name));
        return nullptr;
    }
    // Checked before the enabled state, so a script that names the wrong kind of control fails
    // even when that control is disabled.
    if (kind && control->kind() != *kind) {
        toolkit_.Fail(std::string(action) + ": " + std::string(name) + " is not of the kind this action needs");
        return nullptr;
    }
    // A disabled control does not react to the mouse; that is no misuse.
    return control->enabled() ? control : nullptr;
}

// Takes no form, unlike Reach: the target is whatever holds the focus in the active window, and
// having none is reported as misuse.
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

// True only when the click really left the control focused, enabled and in the active window.
// Callers must not go on to press or change the control on false.
bool SimDriver::FocusByClick(SimControl& control) {
    SimForm& form = control.form();
    if (form.focus_ == &control) {
        // A click into a text box that already has the focus drops the selection and puts the
        // caret at the end: a text of five units gets select(5, 0), an empty one select(0, 0).
        if (control.isTextBox()) control.select(static_cast<int>(control.text().size()), 0);
    } else {
        toolkit_.MoveFocus(form, &control, FocusCause::Click);
    }
    // Read afresh after the move, not assumed. The address comparison stands first, so the form's
    // focus and the control are looked at only while that form is still the active one.
    return toolkit_.Active() == &form && form.focus_ == &control && control.enabled();
}

void SimDriver::PressButton(SimControl& control) {
    // The toggle precedes the notification, so whatever the click sets off finds the new state.
    control.userToggle();
    control.notifyClick();
}

void SimDriver::Click(Form& form, std::string_view name) {
    Act([&] {
        SimControl* control = Reach(form, name, "Click");
        if (!control) return;
        switch (control->kind()) {
            // A label reports its click without taking the focus, so the focused control keeps it.
            case Kind::Label: control->notifyClick(); return;
            case Kind::Frame: return;
            case Kind::Button:
            case Kind::CheckBox:
            case Kind::Option:
                if (FocusByClick(*control)) PressButton(*control);
                return;
            // For the remaining kinds a click here does no more than move the focus; sliders, list
            // lines and picture boxes have actions of their own.
            default: FocusByClick(*control); return;
        }
    });
}

// Shared body of the arrow and track clicks: track chooses a page over a line, and the sign of
// direction chooses less or more. Direction -1 with track set gives PageLess, +1 without it
// LineMore.
void SimDriver::MoveSlider(Form& form, std::string_view slider, const char* action, int direction,
                           bool track) {
    Act([&] {
        if (direction != 1 && direction != -1) {
            toolkit_.Fail(std::string(action) + ": direction must be -1 or +1");
            return;
        }
        SimControl* control = Reach(form, slider, action, &kSlider);
        if (!control || !FocusByClick(*control)) return;
        const SliderMove move = track ? (direction < 0 ? SliderMove::PageLess : SliderMove::PageMore)
                                      : (direction < 0 ? SliderMove::LineLess : SliderMove::LineMore);
        // The value is read after the focus has moved, so the step starts from the slider's value
        // at that moment.
        control->userSetValue(SliderValueAfter(control->layout(), control->value(), move));
    });
}

void SimDriver::ClickSliderArrow(Form& form, std::string_view slider, int direction) {
    MoveSlider(form, slider, "ClickSliderArrow", direction, false);
}

void SimDriver::ClickSliderTrack(Form& form, std::string_view slider, int direction) {
    MoveSlider(form, slider, "ClickSliderTrack", direction, true);
}

void SimDriver::DragSliderThumb(Form& form, std::string_view slider, int value) {
    Act([&] {
        // N2: one Change at the release, none when it ends where it began.
        SimControl* control = Reach(form, slider, "DragSliderThumb", &kSlider);
        // The target goes over in one call: a drag from 10 to 50 passes through no values between.
        if (control && FocusByClick(*control)) control->userSetValue(value);
    });
}

void SimDriver::ClickListLine(Form& form, std::string_view list, int index) {
    Act([&] {
        SimControl* control = Reach(form, list, "ClickListLine", &kList);
        if (!control) return;
        // Lines count from 0, so a list of three takes 0 to 2 and an empty one refuses every
        // index. The test comes before the focus moves, so a refused click changes nothing.
        if (index < 0 || index >= control->listCount()) {
            toolkit_.Fail("ClickListLine: " + std::string(list) + " has no line " + std::to_string(index));
            return;
        }
        if (FocusByClick(*control)) control->userSetListIndex(index);
    });
}

void SimDriver::ChooseMenu(Form& form, std::string_view entry) {
    Act([&] {
        SimForm* target = ActiveTarget(form, "ChooseMenu");
        if (!target) return;
        const MenuSpec* menu = target->findMenu(entry);
        // A caption of "-" marks a separator, which is reported like an entry that does not exist.
        if (!menu || menu->caption == u"-") {
            toolkit_.Fail("ChooseMenu: " + std::string(target->name()) + " has no menu entry " + std::string(entry));
            return;
        }
        // N7: the focus stays where it is.
        target->raiseMenu(entry);
    });
}

void SimDriver::CloseBox(Form& form) {
    Act([&] {
        if (SimForm* target = ActiveTarget(form, "CloseBox")) toolkit_.CloseForm(*target);
    });
}

Text SimDriver::LastOpenedAddress() {
    // Only the latest address is returned; an empty text means none has been opened.
    const auto& opened = toolkit_.OpenedAddresses();
    return opened.empty() ? Text() : opened.back();
}

std::string SimDriver::FocusedName() {
    SimForm* active = toolkit_.Active();
    // Having no active window or no focus is an ordinary answer here, the empty string, where
    // Focused reports a failure.
    return active && active->focus_ ? std::string(active->focus_->name()) : std::string();
}

std::string SimDriver::ActiveFormName() {
    SimForm* active = toolkit_.Active();
    return active ? std::string(active->name()) : std::string();
}

bool SimDriver::IsTopMost(Form& form) {
    // Asked through Own and not ActiveTarget, so the window need not be the active one.
    SimForm* target = toolkit_.Own(form, "IsTopMost");
    return target && target->topMost_;
}

Colour SimDriver::DrawnColour(Form& form, std::string_view control) {
    SimForm* target = toolkit_.Own(form, "DrawnColour");
    if (!target) return kDefaultColour;
    SimControl* picture = target->find(control);
    if (!picture || picture->kind() != Kind::Picture) {
        toolkit_.Fail("DrawnColour: " + std::string(control) + " is not a picture box");
        return kDefaultColour;
    }
    return picture->backColour();
}

void SimDriver::PressPicture(Form& form, std::string_view name) {
    static constexpr Kind kPicture = Kind::Picture;
    Act([&] {
        SimControl* control = Reach(form, name, "PressPicture", &kPicture);
        if (control == nullptr) return;
        // A negative tabIndex marks a picture box that takes no focus: it is pressed with the
        // focus left alone. With 0 or more the focus has to arrive first, or the press is dropped.
        if (control->layout().tabIndex >= 0 && !FocusByClick(*control)) return;
        control->notifyMouseDown();
    });
}

// The simulation has no screen reader to tell: it reports what the tables
// say, the reference the real toolkits are held to.
AccessibleView SimDriver::Accessible(Form& form, std::string_view name) {
    SimForm* target = toolkit_.Own(form, "Accessible");
    if (!target) return {};
    SimControl* control = target->find(name);
    if (!control) {
        toolkit_.Fail("Accessible: " + std::string(form.name()) + " has no control " + std::string(name));
        return {};
    }
    AccessibleView view;
    view.name = AccessibleName(form.layout(), control->layout());
    view.role = control->kind();
    switch (control->kind()) {
    case Kind::Slider: {
        const std::string digits = std::to_string(control->value());
        // Digits and a minus sign are plain ASCII, so each char widens to one unit of the text
        // unchanged.
        view.value.assign(digits.begin(), digits.end());
        break;
    }
    case Kind::Picture: view.value = PictureValue(control->layout(), control->backColour()); break;
    // Only the value 1 counts as checked; any other reads as unchecked.
    case Kind::CheckBox:
    case Kind::Option: view.checked = control->value() == 1; break;
    case Kind::ListBox:
        for (int i = 0; i < control->listCount(); ++i) view.lines.push_back(control->listItem(i));
        break;
    default: break;
    }
    return view;
}

}  // namespace prt::forms::sim

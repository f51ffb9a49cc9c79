/*
 * Wires a live form so that each event lands in the shared log, then runs the behaviour a test has
 * attached to it. Attach stores the form's address and installs handlers from the layout; they all
 * end in Record, which appends the entry before it looks for a hook. The handlers capture this
 * recorder, so it must outlive their use. After Detach the focus reads as "-" and live() aborts.
 */
#include "tests/platform/contract/recording_form.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "core/colour.h"

namespace prt::forms::contract {

void RecordingForm::Attach(Form& live) {
    live_ = &live;
    ++attachCount_;
    const std::string form(layout_.name);
    live.onLoad = [this, form] { Record(form + ".Load", ""); };
    live.onActivate = [this, form] { Record(form + ".Activate", ""); };
    live.onUnload = [this, form](std::int16_t& cancel) {
        // Values are used up from the front, one per Unload: {1, 1} refuses two closings, and the
        // third leaves the flag as it came in.
        if (!unloadCancels.empty()) {
            cancel = unloadCancels.front();
            unloadCancels.erase(unloadCancels.begin());
        }
        Record(form + ".Unload", cancel != 0 ? " cancel" : "");
    };
    for (const ControlSpec& layout : layout_.controls) {
        Control& control = live.control(layout.name);
        const std::string name(layout.name);
        // The name is copied into the handler, but the control is held by reference and must stay
        // in place while the handler can run.
        control.onChange = [this, name, &control] {
            const std::string shown = control.kind() == Kind::TextBox ? ToUtf8(control.text())
                                      : control.kind() == Kind::ListBox ? std::to_string(control.listIndex())
                                                                        : std::to_string(control.value());
            Record(name + ".Change", "=" + shown);
        };
        control.onClick = [this, name, &control] {
            const bool hasValue = control.kind() == Kind::CheckBox || control.kind() == Kind::Option;
            Record(name + ".Click", hasValue ? "=" + std::to_string(control.value()) : "");
        };
        control.onGotFocus = [this, name] { Record(name + ".GotFocus", " focus=" + FocusName()); };
        control.onLostFocus = [this, name] { Record(name + ".LostFocus", " focus=" + FocusName()); };
    }
    for (const MenuSpec& menu : layout_.menus) {
        const std::string name(menu.name);
        live.onMenu(menu.name, [this, name] { Record(name + ".Click", " focus=" + FocusName()); });
    }
}

void RecordingForm::Detach() {
    live_ = nullptr;
    ++detachCount_;
}

Form& RecordingForm::live() {
    if (live_ == nullptr) {
        ADD_FAILURE() << layout_.name << " is not loaded";
        // A reference cannot be null, and ADD_FAILURE alone would let execution run on to the
        // dereference.
        std::abort();
    }
    return *live_;
}

std::string RecordingForm::FocusName() {
    if (live_ == nullptr) return "-";
    Control* focused = services_.FocusedControl(*live_);
    return focused ? std::string(focused->name()) : std::string("-");
}

void RecordingForm::Record(const std::string& key, const std::string& detail) {
    // Logging first puts whatever the hook causes after its own entry. The lookup leaves out the
    // detail, so "txtA.Change" matches whatever the text is.
    log_.push_back(key + detail);
    auto hook = hooks.find(key);
    if (hook != hooks.end()) {
        // A copy: the hook may replace the table's entries.
        auto run = hook->second;
        run();
    }
}

}  // namespace prt::forms::contract

// One control of the simulation: the properties of forms::Control held in
// memory, plus the user-side edits that the driver performs (typed text,
// slider moves, clicks). Its notifications go through the notify* functions,
// but for GotFocus and LostFocus: the shared focus runtime raises those.
#pragma once

#include <vector>

#include "platform/forms.h"

namespace prt::forms::sim {

class SimForm;

class SimControl final : public Control {
public:
    SimControl(SimForm& form, const ControlSpec& layout);

    Text text() const override;
    void setText(const Text& text) override;
    int selStart() const override;
    void setSelStart(int position) override;
    int value() const override;
    void setValue(int value) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    Colour foreColour() const override { return fore_; }
    void setForeColour(Colour colour) override { fore_ = colour; }
    Colour backColour() const override { return back_; }
    void setBackColour(Colour colour) override { back_ = colour; }
    int listCount() const override;
    Text listItem(int index) const override;
    void addItem(const Text& line) override;
    void removeItem(int index) override;
    int listIndex() const override;
    void setListIndex(int index) override;

    SimForm& form() const { return form_; }
    bool isTextBox() const { return kind() == Kind::TextBox; }
    // Labels and frames never hold the focus, nor does a disabled control.
    bool canTakeFocus() const;
    // In the Tab cycle: focusable, with a tab index, and for an option button
    // only while it is selected.
    bool isTabStop() const;

    // The selection of a text box: [selStart, selStart + selLength).
    int selLength() const { return selLength_; }
    void select(int start, int length);

    // A user edit of a text box: `after` replaces the text (if the box
    // accepts it, N4) with the caret at `caret`, then Change runs. An edit
    // that leaves the text as it was still puts the caret at `caret`, with
    // nothing selected, and raises nothing. Returns whether the text changed.
    bool userEdit(const Text& after, int caret);
    // A user move of a slider or list selection; Change runs when it moved.
    void userSetValue(int value);
    void userSetListIndex(int index);
    // What a click or the space bar does to a check box or option button.
    void userToggle();

    void notifyChange() { raiseChange(); }
    void notifyClick() { raiseClick(); }
    void notifyMouseDown() { raiseMouseDown(); }

private:
    void misuse(const char* what) const;
    int clampToRange(int value) const;
    void clearOtherOptions();

    SimForm& form_;
    Text text_;
    int selStart_ = 0;
    int selLength_ = 0;
    int value_ = 0;
    bool enabled_ = true;
    Colour fore_ = kDefaultColour;
    Colour back_ = kDefaultColour;
    std::vector<Text> items_;
    int listIndex_ = -1;
};

}  // namespace prt::forms::sim

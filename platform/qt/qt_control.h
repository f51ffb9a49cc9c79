// The common face of every Qt control: a forms::Control over one widget,
// with defaults for the properties a kind does not have, the colour
// plumbing, and the notification entry points of the widgets' signals.
#pragma once

#include <QPalette>
#include <memory>

#include "platform/forms.h"

class QWidget;

namespace prt::qtk {

class QtForm;

class QtControl : public forms::Control {
public:
    QtControl(const forms::ControlSpec& layout, QtForm& form);

    virtual QWidget* widget() const = 0;
    QtForm& form() const { return form_; }

    // May Tab stop here in the control's present state (N9)? Enabled and
    // visible are the form's business; option buttons add "only while
    // selected".
    virtual bool tabStop() const { return layout().tabIndex >= 0; }

    // Makes the control's text fit its designed box (qt_fit.h); called once
    // the control has its font and place, and again whenever its text grows.
    virtual void fitText() {}

    forms::Text text() const override { return {}; }
    void setText(const forms::Text&) override {}
    int selStart() const override { return 0; }
    void setSelStart(int) override {}
    int value() const override { return 0; }
    void setValue(int) override {}
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    forms::Colour foreColour() const override { return fore_; }
    void setForeColour(forms::Colour colour) override;
    forms::Colour backColour() const override { return back_; }
    void setBackColour(forms::Colour colour) override;
    int listCount() const override { return 0; }
    forms::Text listItem(int) const override { return {}; }
    void addItem(const forms::Text&) override {}
    void removeItem(int) override {}
    int listIndex() const override { return -1; }
    void setListIndex(int) override {}

    // Called by the widgets' signal handlers. Once the form is being torn
    // down they do nothing: Qt still emits signals from widget destructors,
    // and no rule may run on a half-destroyed window.
    void notifyClick() { if (live_) raiseClick(); }
    void notifyMouseDown() { if (live_) raiseMouseDown(); }
    void notifyChange() { if (live_) raiseChange(); }
    void retire() { live_ = false; }

    // Applies the colours set so far; also once the widget exists.
    void applyColours();

protected:
    virtual QPalette::ColorRole foreRole() const { return QPalette::WindowText; }
    virtual QPalette::ColorRole backRole() const { return QPalette::Window; }

private:
    QtForm& form_;
    forms::Colour fore_;
    forms::Colour back_ = forms::kDefaultColour;
    bool live_ = true;
};

QColor ToQColor(forms::Colour colour);
forms::Colour FromQColor(const QColor& colour);

// One factory per kind, each in the file of its kind.
std::unique_ptr<QtControl> MakeTextBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeSlider(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeLabel(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeFrame(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakePicture(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeButton(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeCheckBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeOption(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);
std::unique_ptr<QtControl> MakeListBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);

// Builds the control for `layout` inside `parent`, placed and sized from the
// table, with its font, colours and enabled state.
std::unique_ptr<QtControl> MakeControl(const forms::ControlSpec& layout, QtForm& form, QWidget* parent);

}  // namespace prt::qtk

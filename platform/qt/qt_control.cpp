/*
 * Builds a form's controls and keeps the state they share. MakeControl has a kind-specific maker
 * create the widget, then gives it name, font, place, enabled state, screen-reader data and
 * colours, in that order, and fits its text last. The colour setters only record a value and leave
 * the painting to applyColours, which rebuilds the palette from both stored colours.
 */
#include "platform/qt/qt_control.h"

#include <QWidget>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

// Red sits in the lowest byte: 33023 (0x0080FF) gives red 255, green 128, blue 0.
QColor ToQColor(forms::Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The inverse of ToQColor; alpha is dropped.
forms::Colour FromQColor(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

// The fore colour is only stored here: widget() is virtual and the derived class has not made its
// widget yet, so MakeControl applies it later.
QtControl::QtControl(const forms::ControlSpec& layout, QtForm& form) : Control(layout), form_(form), fore_(layout.fore) {}

// The control's own Enabled property: a control inside a disabled frame is
// greyed by Qt, but its own property stays as the rules set it.
bool QtControl::enabled() const { return !widget()->testAttribute(Qt::WA_ForceDisabled); }

// Inside a disabled frame, true clears the control's own flag but Qt keeps it grey until the frame
// is enabled.
void QtControl::setEnabled(bool enabled) { widget()->setEnabled(enabled); }

void QtControl::setForeColour(forms::Colour colour) {
    fore_ = colour;
    applyColours();
}

void QtControl::setBackColour(forms::Colour colour) {
    back_ = colour;
    applyColours();
}

// Starting from the parent's palette, not the widget's own, lets a colour set back to
// kDefaultColour fall back to the parent's.
void QtControl::applyColours() {
    QWidget* w = widget();
    // Only the active and inactive groups: a disabled control keeps the
    // style's grey, as disabled controls do on Windows.
    QPalette palette = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (fore_ != forms::kDefaultColour) palette.setColor(group, foreRole(), ToQColor(fore_));
        if (back_ != forms::kDefaultColour) palette.setColor(group, backRole(), ToQColor(back_));
    }
    w->setPalette(palette);
    // Without a back colour of its own, such a control lets its parent's background show through.
    if (backRole() == QPalette::Window) w->setAutoFillBackground(back_ != forms::kDefaultColour);
}

std::unique_ptr<QtControl> MakeControl(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    std::unique_ptr<QtControl> control;
    switch (layout.kind) {
    case forms::Kind::Label: control = MakeLabel(layout, form, parent); break;
    case forms::Kind::TextBox: control = MakeTextBox(layout, form, parent); break;
    case forms::Kind::Slider: control = MakeSlider(layout, form, parent); break;
    case forms::Kind::Picture: control = MakePicture(layout, form, parent); break;
    case forms::Kind::CheckBox: control = MakeCheckBox(layout, form, parent); break;
    case forms::Kind::Option: control = MakeOption(layout, form, parent); break;
    case forms::Kind::Frame: control = MakeFrame(layout, form, parent); break;
    case forms::Kind::ListBox: control = MakeListBox(layout, form, parent); break;
    case forms::Kind::Button: control = MakeButton(layout, form, parent); break;
    }
    QWidget* w = control->widget();
    w->setObjectName(QString::fromUtf8(layout.name.data(), static_cast<qsizetype>(layout.name.size())));
    if (layout.fontPoints > 0 || layout.underline) {
        // With underline alone, the widget keeps its present font and size.
        QFont font = layout.fontPoints > 0 ? DesignedFont(layout.fontPoints) : w->font();
        font.setUnderline(layout.underline);
        w->setFont(font);
    }
    const int dpi = form.dpi();
    // A picture box sized by its picture has placed itself already.
    if (!(layout.kind == forms::Kind::Picture && layout.icon))
        w->setGeometry(forms::TwipsToPixels(layout.left, dpi), forms::TwipsToPixels(layout.top, dpi),
                       forms::TwipsToPixels(layout.width, dpi), forms::TwipsToPixels(layout.height, dpi));
    else
        w->move(forms::TwipsToPixels(layout.left, dpi), forms::TwipsToPixels(layout.top, dpi));
    if (!layout.enabled) w->setEnabled(false);
    ShowToScreenReaders(w, form.layout(), layout);
    control->applyColours();
    // Last, because fitting measures the text against the size and font set above.
    control->fitText();
    return control;
}

}  // namespace prt::qtk

#include "platform/qt/qt_control.h"

#include <QWidget>

#include "platform/qt/qt_form.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

QColor ToQColor(forms::Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

forms::Colour FromQColor(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

QtControl::QtControl(const forms::ControlSpec& spec, QtForm& form) : Control(spec), form_(form), fore_(spec.fore) {}

// The control's own Enabled property: a control inside a disabled frame is
// greyed by Qt, but its own property stays as the rules set it.
bool QtControl::enabled() const { return !widget()->testAttribute(Qt::WA_ForceDisabled); }

void QtControl::setEnabled(bool enabled) { widget()->setEnabled(enabled); }

void QtControl::setForeColour(forms::Colour colour) {
    fore_ = colour;
    applyColours();
}

void QtControl::setBackColour(forms::Colour colour) {
    back_ = colour;
    applyColours();
}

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
    if (backRole() == QPalette::Window) w->setAutoFillBackground(back_ != forms::kDefaultColour);
}

std::unique_ptr<QtControl> MakeControl(const forms::ControlSpec& spec, QtForm& form, QWidget* parent) {
    std::unique_ptr<QtControl> control;
    switch (spec.kind) {
    case forms::Kind::Label: control = MakeLabel(spec, form, parent); break;
    case forms::Kind::TextBox: control = MakeTextBox(spec, form, parent); break;
    case forms::Kind::Slider: control = MakeSlider(spec, form, parent); break;
    case forms::Kind::Picture: control = MakePicture(spec, form, parent); break;
    case forms::Kind::CheckBox: control = MakeCheckBox(spec, form, parent); break;
    case forms::Kind::Option: control = MakeOption(spec, form, parent); break;
    case forms::Kind::Frame: control = MakeFrame(spec, form, parent); break;
    case forms::Kind::ListBox: control = MakeListBox(spec, form, parent); break;
    case forms::Kind::Button: control = MakeButton(spec, form, parent); break;
    }
    QWidget* w = control->widget();
    w->setObjectName(QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
    if (spec.fontPoints > 0 || spec.underline) {
        QFont font = spec.fontPoints > 0 ? DesignedFont(spec.fontPoints) : w->font();
        font.setUnderline(spec.underline);
        w->setFont(font);
    }
    const int dpi = form.dpi();
    // A picture box sized by its picture has placed itself already.
    if (!(spec.kind == forms::Kind::Picture && spec.icon))
        w->setGeometry(forms::TwipsToPixels(spec.left, dpi), forms::TwipsToPixels(spec.top, dpi),
                       forms::TwipsToPixels(spec.width, dpi), forms::TwipsToPixels(spec.height, dpi));
    else
        w->move(forms::TwipsToPixels(spec.left, dpi), forms::TwipsToPixels(spec.top, dpi));
    if (!spec.enabled) w->setEnabled(false);
    control->applyColours();
    return control;
}

}  // namespace prt::qtk

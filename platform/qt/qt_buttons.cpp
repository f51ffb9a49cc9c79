// Command buttons, check boxes and option buttons (N8). A click focuses the
// control first (Qt does so on the press) and raises Click on the release;
// setValue raises nothing. Enter presses the focused command button, as on
// Windows: a QPushButton takes Enter only as a default button, and these
// forms are plain windows with no default button.
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <QStyleOptionButton>

#include "platform/qt/qt_control.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

// The room beside the square of a check box or option button.
void FitBesideSquare(QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    FitFont(button, {button->text()}, {double(room.width()), double(button->height())});
}

class PushButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

class Button final : public QtControl {
public:
    Button(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), button_(new PushButton(parent)) {
        button_->setText(ToQString(layout.caption));
        button_->setAutoDefault(false);
        button_->setDefault(false);
        button_->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(button_, &QPushButton::clicked, button_, [this] { notifyClick(); });
    }

    QWidget* widget() const override { return button_; }
    forms::Text text() const override { return FromQString(button_->text()); }
    void setText(const forms::Text& text) override {
        button_->setText(ToQString(text));
        fitText();
    }
    // Inside the button's frame; fitted with the window's other captions of
    // its size.
    void fitText() override {
        const int frame = button_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button_);
        FitFont(button_, {button_->text()},
                {double(button_->width() - 2 * frame), double(button_->height() - 2 * frame)});
    }

protected:
    QPalette::ColorRole foreRole() const override { return QPalette::ButtonText; }
    QPalette::ColorRole backRole() const override { return QPalette::Button; }

private:
    QPushButton* button_;
};

class CheckBox final : public QtControl {
public:
    CheckBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), box_(new QCheckBox(parent)) {
        box_->setText(ToQString(layout.caption));
        box_->setChecked(layout.value == 1);
        box_->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(box_, &QCheckBox::clicked, box_, [this] { notifyClick(); });
    }

    QWidget* widget() const override { return box_; }
    forms::Text text() const override { return FromQString(box_->text()); }
    void setText(const forms::Text& text) override {
        box_->setText(ToQString(text));
        fitText();
    }
    void fitText() override { FitBesideSquare(box_, QStyle::SE_CheckBoxContents); }
    int value() const override { return box_->isChecked() ? 1 : 0; }
    void setValue(int value) override { box_->setChecked(value == 1); }

private:
    QCheckBox* box_;
};

// Qt groups auto-exclusive radio buttons by their parent widget: the form's
// client area or the frame, exactly the container the rules mean.
class Option final : public QtControl {
public:
    Option(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), button_(new QRadioButton(parent)) {
        button_->setText(ToQString(layout.caption));
        button_->setChecked(layout.value == 1);
        button_->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(button_, &QRadioButton::clicked, button_, [this] { notifyClick(); });
    }

    QWidget* widget() const override { return button_; }
    forms::Text text() const override { return FromQString(button_->text()); }
    void setText(const forms::Text& text) override {
        button_->setText(ToQString(text));
        fitText();
    }
    void fitText() override { FitBesideSquare(button_, QStyle::SE_RadioButtonContents); }
    int value() const override { return button_->isChecked() ? 1 : 0; }
    void setValue(int value) override {
        if (value == 1) {
            button_->setChecked(true);
            return;
        }
        // An exclusive button refuses to be cleared directly.
        button_->setAutoExclusive(false);
        button_->setChecked(false);
        button_->setAutoExclusive(true);
    }
    bool tabStop() const override { return layout().tabIndex >= 0 && button_->isChecked(); }

private:
    QRadioButton* button_;
};

}  // namespace

std::unique_ptr<QtControl> MakeButton(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Button>(layout, form, parent);
}

std::unique_ptr<QtControl> MakeCheckBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<CheckBox>(layout, form, parent);
}

std::unique_ptr<QtControl> MakeOption(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Option>(layout, form, parent);
}

}  // namespace prt::qtk

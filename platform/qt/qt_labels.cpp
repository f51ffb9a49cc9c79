// Labels and frames: captions only, never the focus (N5). A label with the
// link flag shows the pointing hand and raises Click on a left click.
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

#include "platform/qt/qt_control.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

class ClickLabel final : public QLabel {
public:
    ClickLabel(QtControl& control, QWidget* parent) : QLabel(parent), control_(control) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QLabel::mouseReleaseEvent(event);
        if (click && isEnabled()) control_.notifyClick();
    }

private:
    QtControl& control_;
    bool pressed_ = false;
};

class Label final : public QtControl {
public:
    Label(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), label_(new ClickLabel(*this, parent)) {
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(false);
        label_->setFocusPolicy(Qt::NoFocus);
        label_->setText(ToQString(layout.caption));
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (layout.align == forms::Align::Centre) horizontal = Qt::AlignHCenter;
        if (layout.align == forms::Align::Right) horizontal = Qt::AlignRight;
        label_->setAlignment(horizontal | Qt::AlignTop);
        label_->setContentsMargins(0, 0, 0, 0);
        if (layout.link) label_->setCursor(Qt::PointingHandCursor);
    }

    QWidget* widget() const override { return label_; }
    forms::Text text() const override { return FromQString(label_->text()); }
    void setText(const forms::Text& text) override { label_->setText(ToQString(text)); }

private:
    ClickLabel* label_;
};

class Frame final : public QtControl {
public:
    Frame(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), box_(new QGroupBox(parent)) {
        box_->setTitle(ToQString(layout.caption));
        box_->setFocusPolicy(Qt::NoFocus);
        box_->setFlat(false);
    }

    QWidget* widget() const override { return box_; }
    forms::Text text() const override { return FromQString(box_->title()); }
    void setText(const forms::Text& text) override { box_->setTitle(ToQString(text)); }

private:
    QGroupBox* box_;
};

}  // namespace

std::unique_ptr<QtControl> MakeLabel(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Label>(layout, form, parent);
}

std::unique_ptr<QtControl> MakeFrame(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Frame>(layout, form, parent);
}

}  // namespace prt::qtk

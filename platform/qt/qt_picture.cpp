// Picture box: the preview (a sunken panel filled with its back colour) or
// the program's icon at its own size. In the tab order when the table says
// so, and then focused by a click as well.
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_control.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_icon.h"

namespace prt::qtk {

namespace {

class PictureWidget final : public QFrame {
public:
    PictureWidget(QtControl& control, QWidget* parent) : QFrame(parent), control_(control) {}
    // The program's icon at this size, logical pixels; 0 for the preview.
    int iconPixels = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // Made at each paint for the screen the window is on now, which
        // gives the device pixels.
        if (iconPixels > 0)
            painter.drawPixmap(contentsRect().topLeft(), ProgramIconPixmap(iconPixels, devicePixelRatioF()));
        // The focus, which the preview takes by Tab, as a dotted line inside
        // the panel, in whichever of black and white stands out on the colour.
        if (hasFocus()) {
            const QColor back = palette().color(backgroundRole());
            QPen pen(qGray(back.rgb()) < 128 ? Qt::white : Qt::black, 1, Qt::DotLine);
            painter.setPen(pen);
            painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QFrame::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QFrame::focusOutEvent(event);
        update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        QFrame::mousePressEvent(event);
        // A picture that answers the press (the eyedropper) runs it here
        // while the button is held; its release ends the pick, so no click
        // follows it.
        if (pressed_ && isEnabled() && control_.onMouseDown) {
            control_.notifyMouseDown();
            pressed_ = false;
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QFrame::mouseReleaseEvent(event);
        if (click && isEnabled()) control_.notifyClick();
    }

private:
    QtControl& control_;
    bool pressed_ = false;
};

class Picture final : public QtControl {
public:
    Picture(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), picture_(new PictureWidget(*this, parent)) {
        picture_->setFocusPolicy(layout.tabIndex >= 0 ? Qt::StrongFocus : Qt::NoFocus);
        if (layout.icon) {
            // Sized by its picture: the icon at the window system's icon
            // size, 32 pixels at 96 dpi.
            picture_->setFrameShape(QFrame::NoFrame);
            const int pixels = forms::TwipsToPixels(480, form.dpi());
            picture_->iconPixels = pixels;
            picture_->setFixedSize(pixels, pixels);
        } else {
            picture_->setFrameShape(QFrame::Panel);
            picture_->setFrameShadow(QFrame::Sunken);
            picture_->setLineWidth(2);
        }
    }

    QWidget* widget() const override { return picture_; }
    void setBackColour(forms::Colour colour) override {
        QtControl::setBackColour(colour);
        ShowPictureColourToScreenReaders(picture_, layout(), colour);
    }

private:
    PictureWidget* picture_;
};

}  // namespace

std::unique_ptr<QtControl> MakePicture(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Picture>(layout, form, parent);
}

}  // namespace prt::qtk

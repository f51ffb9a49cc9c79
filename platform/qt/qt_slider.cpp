// Slider on a horizontal QScrollBar.
//   N1  setValue raises valueChanged inside the call, none when unchanged.
//   N2  tracking off: one Change per arrow click, track click or key, one
//       at the release of a drag (none when it ends where it started).
//   N5  Qt's scroll bars take no focus by default; here they do, by Tab and
//       by click, as Windows scroll bars with a tab stop.
//   Keys as on Windows (Qt inverts the horizontal arrows and pages); no
//   context menu and no wheel unless focused, so that a slider never moves
//   without being the source of the edit.
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/qt_control.h"

namespace prt::qtk {

namespace {

class ScrollBar final : public QScrollBar {
public:
    explicit ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            QScrollBar::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
        case Qt::Key_Right:
        case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
        case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
        case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
        case Qt::Key_Home: triggerAction(SliderToMinimum); break;
        case Qt::Key_End: triggerAction(SliderToMaximum); break;
        default: QScrollBar::keyPressEvent(event); return;
        }
        event->accept();
    }

    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus() && isActiveWindow()) QScrollBar::wheelEvent(event);
        else event->ignore();
    }
};

class Slider final : public QtControl {
public:
    Slider(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), bar_(new ScrollBar(parent)) {
        bar_->setRange(layout.min, layout.max);
        bar_->setSingleStep(layout.smallChange);
        bar_->setPageStep(layout.largeChange);
        bar_->setValue(layout.value);
        bar_->setTracking(false);
        bar_->setFocusPolicy(Qt::StrongFocus);
        bar_->setContextMenuPolicy(Qt::NoContextMenu);
        last_ = bar_->value();
        QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int now) {
            if (now == last_) return;
            last_ = now;
            notifyChange();
        });
    }

    QWidget* widget() const override { return bar_; }
    int value() const override { return bar_->value(); }
    void setValue(int value) override { bar_->setValue(qBound(bar_->minimum(), value, bar_->maximum())); }

private:
    ScrollBar* bar_;
    int last_ = 0;
};

}  // namespace

std::unique_ptr<QtControl> MakeSlider(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Slider>(layout, form, parent);
}

}  // namespace prt::qtk

#include "platform/qt/qt_style.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace prt::qtk {

namespace {

// Fusion draws the focus only while the user is moving it with Tab, and
// forgets it at the next click or programmatic focus; the program's
// windows show it whenever a control has it, as the classic Windows look
// does. The drawing option is the caller's own, so it is marked for the
// one call and given back as it was.
class FocusCue {
public:
    explicit FocusCue(const QStyleOption* option) : option_(const_cast<QStyleOption*>(option)) {
        if (!option_) return;
        saved_ = option_->state;
        if (saved_ & QStyle::State_HasFocus) option_->state |= QStyle::State_KeyboardFocusChange;
    }
    ~FocusCue() {
        if (option_) option_->state = saved_;
    }
    FocusCue(const FocusCue&) = delete;
    FocusCue& operator=(const FocusCue&) = delete;

private:
    QStyleOption* option_;
    QStyle::State saved_;
};

class ProgramStyle final : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
        // A left click in the track pages by the large change (some
        // desktop themes make it jump to the pointer instead).
        case SH_ScrollBar_LeftClickAbsolutePosition: return 0;
        case SH_ScrollBar_ContextMenu: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

    // Fusion draws no focus on a scroll bar; the sliders take the focus, so
    // the focused one shows it, as the dotted frame of Windows inside its
    // thumb.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        FocusCue cue(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        FocusCue cue(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        FocusCue cue(option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control != CC_ScrollBar || !(option->state & State_HasFocus)) return;
        const QRect thumb = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
        if (thumb.isEmpty()) return;
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(thumb.adjusted(2, 2, -3, -3));
        painter->restore();
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        // The squares and circles of Windows, 13 pixels at 100 %: the boxes
        // of the layouts are as tall as their text, no taller.
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return 13;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

}  // namespace

QStyle* MakeProgramStyle() { return new ProgramStyle; }

}  // namespace prt::qtk

#include "platform/qt/qt_style.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace prt::qtk {

namespace {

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

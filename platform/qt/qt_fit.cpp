#include "platform/qt/qt_fit.h"

#include <QFontMetricsF>
#include <QVariant>
#include <QWidget>

namespace prt::qtk {

namespace {
const char* const kDesignedFont = "prtDesignedFont";
}  // namespace

bool TextFits(const QFontMetricsF& metrics, bool underline, const QString& text, const TextRoom& room) {
    if (text.isEmpty()) return true;
    if (metrics.horizontalAdvance(text) > room.width) return false;
    const QRectF ink = metrics.tightBoundingRect(text);
    // A centred line may stand out of its box by a fraction of a pixel
    // where the font's line is taller than its glyphs; what counts is the ink.
    if (!room.topAligned) return ink.height() <= room.height;
    // Drawn from the top: the baseline stands one ascent below it.
    const double baseline = metrics.ascent();
    if (baseline + ink.bottom() > room.height) return false;
    if (underline && baseline + metrics.underlinePos() + metrics.lineWidth() > room.height) return false;
    return true;
}

QFont DesignedFontOf(const QWidget* widget) {
    const QVariant designed = widget->property(kDesignedFont);
    return designed.isValid() ? designed.value<QFont>() : widget->font();
}

void FitFont(QWidget* widget, const QString& text, const TextRoom& room) {
    QVariant designed = widget->property(kDesignedFont);
    if (!designed.isValid()) {
        designed = widget->font();
        widget->setProperty(kDesignedFont, designed);
    }
    QFont font = designed.value<QFont>();
    // A quarter point at a time, and never below two thirds of the design:
    // past that the box is wrong, not the font.
    const double smallest = font.pointSizeF() * 2 / 3;
    while (!TextFits(QFontMetricsF(font), font.underline(), text, room) && font.pointSizeF() - 0.25 >= smallest)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != widget->font()) widget->setFont(font);
}

}  // namespace prt::qtk

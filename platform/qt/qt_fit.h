// Text that must fit a box of the layout tables. The boxes are sized for
// the Windows font at 96 dpi; the stand-in font is a little larger here and
// there, and the boxes never change, so the font of such a control is made
// just small enough that its text fits whole.
#pragma once

#include <QFont>
#include <QString>

class QFontMetricsF;
class QWidget;

namespace prt::qtk {

// The room a one-line text has inside its control.
struct TextRoom {
    double width;
    double height;
    bool topAligned = false;  // drawn from the top (labels), else centred
};

// Whether `text` fits `room` in the font of `metrics`: its advance, its ink
// (from the top edge when top-aligned) and an underline if the font has one.
bool TextFits(const QFontMetricsF& metrics, bool underline, const QString& text, const TextRoom& room);

// The font the widget was given before any fitting.
QFont DesignedFontOf(const QWidget* widget);

// Gives `widget` its designed font again, then shrinks it in small steps
// until `text` fits `room`.
void FitFont(QWidget* widget, const QString& text, const TextRoom& room);

}  // namespace prt::qtk

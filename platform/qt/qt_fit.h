// Text that must fit a box of the layout tables. The boxes are sized for
// the Windows font at 96 dpi; the stand-in font is a little larger here and
// there, and the boxes never change. A control keeps its designed font
// wherever what it draws fits its box; where the stand-in truly overruns,
// every control of that designed size in the window takes the same smaller
// size, so that no caption stands a size apart from its neighbours.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace prt::qtk {

// The room a one-line text has inside its control.
struct TextRoom {
    double width;
    double height;
    bool topAligned = false;  // drawn from the top (labels), else centred
};

// Whether `text` fits `room` in `font` as it is drawn at `pixelRatio`: its
// advance, and every row of its ink (underline included) inside the box.
// Measured once for each font, text and room.
bool TextFits(const QFont& font, const QString& text, const TextRoom& room, double pixelRatio);

// The font the widget was given before any fitting.
QFont DesignedFontOf(const QWidget* widget);

// The largest size, from the designed font down, in which every one of
// `texts` fits `room`; then the widget and every fitted control of its
// window with the same designed size take the smallest size any of them
// needs.
void FitFont(QWidget* widget, const QStringList& texts, const TextRoom& room);

// The row a label's underline is drawn on: the font's own, or the box's
// last row where the stand-in's underline stands below the box.
int UnderlineRow(const QFont& font, int boxHeight);

}  // namespace prt::qtk

#include "platform/qt/qt_fit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace prt::qtk {

namespace {

const char* const kDesignedFont = "prtDesignedFont";
const char* const kNeededPoints = "prtNeededPoints";

// The rows a line of `text` inks when drawn in `room` at `pixelRatio`, in
// device rows from the room's top: drawn on a canvas with a room's height
// of spare rows above and below, so that what the box would cut shows.
struct InkRows {
    int top;
    int bottom;  // one past the last
};

InkRows DrawnRows(const QFont& font, const QString& text, const TextRoom& room, double pixelRatio) {
    const QFontMetricsF metrics(font);
    const int spare = int(std::ceil(std::max(room.height, metrics.height())));
    const int width = int(std::ceil(metrics.horizontalAdvance(text))) + 4;
    QImage canvas(QSize(int(std::ceil(width * pixelRatio)), int(std::ceil((room.height + 2 * spare) * pixelRatio))),
                  QImage::Format_Grayscale8);
    canvas.setDevicePixelRatio(pixelRatio);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRectF box(0, spare, width, room.height);
        const int flags = Qt::TextSingleLine | Qt::AlignLeft | (room.topAligned ? Qt::AlignTop : Qt::AlignVCenter);
        painter.drawText(box, flags, text);
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar* line = canvas.constScanLine(y);
        if (std::any_of(line, line + canvas.width(), [](uchar v) { return v != 255; })) {
            if (top < 0) top = y;
            bottom = y + 1;
        }
    }
    const int origin = int(std::lround(spare * pixelRatio));
    if (top < 0) return {0, 0};
    return {top - origin, bottom - origin};
}

struct FitKey {
    QString font;  // QFont::key(): family, size, underline and the rest
    QString text;
    double width, height, ratio;
    bool topAligned;
    bool operator==(const FitKey& o) const {
        return font == o.font && text == o.text && width == o.width && height == o.height && ratio == o.ratio &&
               topAligned == o.topAligned;
    }
};

size_t qHash(const FitKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.text, k.width, k.height, k.ratio, k.topAligned);
}

double NeededPoints(const QWidget* widget) {
    const QVariant needed = widget->property(kNeededPoints);
    return needed.isValid() ? needed.toDouble() : DesignedFontOf(widget).pointSizeF();
}

}  // namespace

bool TextFits(const QFont& font, const QString& text, const TextRoom& room, double pixelRatio) {
    if (text.isEmpty()) return true;
    // Windows open and close with the same few captions at the same sizes:
    // each is drawn once for the process.
    static QHash<FitKey, bool> known;
    const FitKey key{font.key(), text, room.width, room.height, pixelRatio, room.topAligned};
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    bool fits = QFontMetricsF(font).horizontalAdvance(text) <= room.width;
    if (fits) {
        // Labels draw their underline themselves, inside the box.
        QFont drawn = font;
        if (room.topAligned) drawn.setUnderline(false);
        const InkRows rows = DrawnRows(drawn, text, room, pixelRatio);
        fits = rows.top >= 0 && rows.bottom <= int(std::lround(room.height * pixelRatio));
    }
    known.insert(key, fits);
    return fits;
}

QFont DesignedFontOf(const QWidget* widget) {
    const QVariant designed = widget->property(kDesignedFont);
    return designed.isValid() ? designed.value<QFont>() : widget->font();
}

void FitFont(QWidget* widget, const QStringList& texts, const TextRoom& room) {
    QVariant designed = widget->property(kDesignedFont);
    if (!designed.isValid()) {
        designed = widget->font();
        widget->setProperty(kDesignedFont, designed);
    }
    const QFont design = designed.value<QFont>();
    const double ratio = widget->devicePixelRatioF();
    QFont font = design;
    // A quarter point at a time, and never below two thirds of the design:
    // past that the box is wrong, not the font.
    const double smallest = font.pointSizeF() * 2 / 3;
    auto fitsAll = [&] {
        return std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return TextFits(font, t, room, ratio); });
    };
    while (!fitsAll() && font.pointSizeF() - 0.25 >= smallest) font.setPointSizeF(font.pointSizeF() - 0.25);
    widget->setProperty(kNeededPoints, font.pointSizeF());

    // The window's other fitted controls of this designed size.
    QList<QWidget*> group{widget};
    if (QWidget* window = widget->window(); window != widget)
        for (QWidget* other : window->findChildren<QWidget*>())
            if (other != widget && other->property(kDesignedFont).isValid() &&
                DesignedFontOf(other).pointSizeF() == design.pointSizeF())
                group.push_back(other);
    double points = design.pointSizeF();
    for (const QWidget* member : group) points = std::min(points, NeededPoints(member));
    for (QWidget* member : group) {
        QFont own = DesignedFontOf(member);
        own.setPointSizeF(points);
        if (own != member->font()) member->setFont(own);
    }
}

int UnderlineRow(const QFont& font, int boxHeight) {
    const QFontMetricsF metrics(font);
    const int row = int(std::lround(metrics.ascent() + metrics.underlinePos()));
    return std::min(row, boxHeight - 1);
}

}  // namespace prt::qtk

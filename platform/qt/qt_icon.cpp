#include "platform/qt/qt_icon.h"

#include <QDir>
#include <QPainter>

namespace prt::qtk {

namespace {

// Stands in when the build found no drawn icon to embed: three channel bars
// on a dark tile, so that a window never shows the window manager's blank.
QPixmap FallbackPixmap(int pixels) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 40, 48));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), pixels / 6.0, pixels / 6.0);
    const QColor bars[] = {QColor(230, 40, 40), QColor(40, 200, 60), QColor(50, 90, 240)};
    const double w = pixels / 5.0;
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(bars[i]);
        painter.drawRect(QRectF(w * (0.75 + 1.25 * i), pixels * (0.25 + 0.15 * i), w, pixels * (0.6 - 0.15 * i)));
    }
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon built;
        const QDir embedded(QStringLiteral(":/prtintwise/icons"));
        for (const QString& file : embedded.entryList({QStringLiteral("*.png")}, QDir::Files))
            built.addFile(embedded.filePath(file));
        if (built.isNull()) {
            for (int size : {16, 32, 48, 64}) built.addPixmap(FallbackPixmap(size));
        }
        return built;
    }();
    return icon;
}

QPixmap ProgramIconPixmap(int pixels, qreal devicePixelRatio) {
    // Sized in real pixels by the ratio given: the overload without it
    // takes the application's, which need not be the window's screen's.
    const int device = qRound(pixels * devicePixelRatio);
    QPixmap pixmap = ProgramIcon().pixmap(QSize(device, device), 1.0);
    if (pixmap.width() != device) pixmap = pixmap.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace prt::qtk

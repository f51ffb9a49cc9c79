#include "platform/qt/qt_magnifier.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/qt/qt_text.h"
#include "platform/qt/qt_xcb.h"

namespace prt::qtk {
namespace ed = forms::eyedropper;

namespace {

// Red sits in the lowest byte: 0x0000FF becomes pure red.
QColor ToQColor(forms::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A desktop point in device pixels as Qt places windows: each screen keeps
// its origin and scales what lies beyond it.
QPoint ToLogical(ed::Point p) {
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const double dpr = screen->devicePixelRatio();
        // Only the size is scaled, not the origin: a screen at x 1920, 1280 wide at ratio 2,
        // covers 1920 to 4479, and x 2120 maps to 1920 + 200 / 2 = 2020.
        const ed::Rect native{g.x(), g.y(), qRound(g.width() * dpr), qRound(g.height() * dpr)};
        if (native.contains(p)) return {g.x() + qRound((p.x - g.x()) / dpr), g.y() + qRound((p.y - g.y()) / dpr)};
    }
    return {p.x, p.y};
}

}  // namespace

Magnifier::Magnifier()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background, so paintEvent must cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const ed::MagnifierSize size = ed::MagnifierSizeAt(1);
    setFixedSize(size.width, size.height);
}

ed::MagnifierSize Magnifier::sizeAt(double scale) {
    ed::MagnifierSize size = ed::MagnifierSizeAt(scale);
    xcb_connection_t* c = X11Connection();
    if (c == nullptr) return size;
    const auto window = static_cast<xcb_window_t>(winId());
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)) {
        size.width = g->width;
        size.height = g->height;
        std::free(g);
    }
    return size;
}

void Magnifier::present(const Pixels& pixels, ed::Point place) {
    pixels_ = pixels;
    const QPoint at = ToLogical(place);
    if (pos() != at) move(at);
    if (!isVisible()) show();
    // Qt rounds the logical place back to device pixels, a pixel off at a
    // fractional scale: enough to leave the screen at its edge. The window
    // bypasses the window manager, so its own place is set at once.
    if (xcb_connection_t* c = X11Connection()) {
        const std::uint32_t xy[] = {static_cast<std::uint32_t>(place.x), static_cast<std::uint32_t>(place.y)};
        xcb_configure_window(c, static_cast<xcb_window_t>(winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
    }
    repaint();
}

void Magnifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ed::MagnifierSize size = ed::MagnifierSizeAt(1);
    for (int row = 0; row < ed::kSpan; ++row) {
        for (int col = 0; col < ed::kSpan; ++col) {
            painter.fillRect(col * ed::kZoom, row * ed::kZoom, ed::kZoom, ed::kZoom,
                             ToQColor(pixels_[static_cast<std::size_t>(row * ed::kSpan + col)]));
        }
    }
    // The centre pixel framed in black and white, visible on any colour.
    const int c = ed::kRadius * ed::kZoom;
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen reaches one pixel past the given size, so both frames lie just outside the
    // cell.
    painter.drawRect(c - 2, c - 2, ed::kZoom + 3, ed::kZoom + 3);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(c - 1, c - 1, ed::kZoom + 1, ed::kZoom + 1);

    const QRect text(0, size.width, size.width, size.textHeight);
    painter.fillRect(text, Qt::white);
    painter.setPen(Qt::black);
    QFont font = DesignedFont(9);
    font.setPixelSize(size.textHeight - 4);
    painter.setFont(font);
    const forms::Colour centre = pixels_[static_cast<std::size_t>(ed::kRadius * ed::kSpan + ed::kRadius)];
    painter.drawText(text, Qt::AlignCenter, QString::fromStdU16String(ed::HtmlCode(centre)));
    painter.setPen(Qt::darkGray);
    // Drawn last, over cells and strip.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace prt::qtk

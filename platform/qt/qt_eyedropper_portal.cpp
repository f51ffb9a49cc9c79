// The eyedropper on a Wayland session: only the compositor may read the
// screen, so the desktop portal's colour picker (org.freedesktop.portal.
// Screenshot, PickColor) shows the desktop's own picker and answers
// through a Request object's Response signal.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_eyedropper.h"

#include "platform/qt/qt_portal_slot.h"

namespace prt::qtk {
namespace {

using forms::ScreenPick;

int ToByte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace


forms::ScreenPick PickThroughPortal(const std::function<bool()>& stop) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {ScreenPick::Outcome::Unavailable};
    const QString token = QStringLiteral("prtintwise%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);

    QEventLoop loop;
    PortalSlot slot(loop);
    // Subscribed before the call, so that a quick answer is not missed.
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), handle,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &slot,
                SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) return {ScreenPick::Outcome::Unavailable};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (stop()) loop.quit();
    });
    watch.start(50);
    if (!slot.answered) loop.exec();
    bus.disconnect(QStringLiteral("org.freedesktop.portal.Desktop"), handle,
                   QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &slot,
                   SLOT(response(uint, QVariantMap)));
    if (!slot.answered || slot.code != 0) return {ScreenPick::Outcome::Cancelled};
    // "color" is (ddd), each channel 0 to 1.
    const QDBusArgument arg = slot.results.value(QStringLiteral("color")).value<QDBusArgument>();
    double r = 0, g = 0, b = 0;
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    return {ScreenPick::Outcome::Taken, ToByte(r) | ToByte(g) << 8 | ToByte(b) << 16};
}

}  // namespace prt::qtk

// Which way the screen can be read, decided by the window system Qt runs on.
#include <QGuiApplication>

#include "platform/qt/qt_eyedropper.h"
#include "platform/qt/qt_toolkit_impl.h"

namespace prt::qtk {

forms::ScreenPick QtToolkit::PickScreenColour(forms::PickStart start) {
    if (Ended()) return {forms::ScreenPick::Outcome::Cancelled};
    const QString platform = QGuiApplication::platformName();
    auto stop = [this] { return Ended(); };
    if (platform == QLatin1String("xcb")) return PickOnX11(start, stop);
    // The portal shows the desktop's own picker, which needs no held button.
    if (platform.startsWith(QLatin1String("wayland"))) return PickThroughPortal(stop);
    return {forms::ScreenPick::Outcome::Unavailable};
}

}  // namespace prt::qtk

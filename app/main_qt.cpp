// The Linux program: the Qt toolkit and the program over it.
#include <QApplication>
#include <optional>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_wayland.h"

int main(int argc, char** argv) {
    if (const auto status = prt::AnswerCommandLine(argc, argv)) return *status;
    // The one choice of the way to the desktop, before Qt makes its own: on
    // a Wayland desktop that offers X11 too the program runs through
    // Xwayland, since a Wayland window can neither place itself (the saved
    // window position) nor stay on top, and both are options of the program.
    const std::string platform = prt::qtk::QtPlatformFor(prt::qtk::SessionFromEnvironment());
    if (!platform.empty()) qputenv("QT_QPA_PLATFORM", platform.c_str());
    // Before Qt takes them from the environment for its first window.
    prt::qtk::QtToolkitOptions options;
    options.launch = prt::qtk::ReadLaunchTokens();
    std::optional<prt::qtk::NoDesktopRefusal> refusal(std::in_place);
    QApplication application(argc, argv);
    refusal.reset();
    QApplication::setApplicationName(QStringLiteral("PRTintwise"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.prtintwise.PRTintwise"));
    auto toolkit = prt::qtk::MakeQtToolkit(options);
    prt::Program program(*toolkit);
    return program.Run();
}

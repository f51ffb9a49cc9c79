// The Linux program: the Qt toolkit and the program over it.
#include <QApplication>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    if (const auto status = prt::AnswerCommandLine(argc, argv)) return *status;
    // On a Wayland desktop the program runs through XWayland: a Wayland
    // window can neither place itself (the saved window position) nor stay
    // on top, and both are options of the program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Before Qt takes them from the environment for its first window.
    prt::qtk::QtToolkitOptions options;
    options.launch = prt::qtk::ReadLaunchTokens();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PRTintwise"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.prtintwise.PRTintwise"));
    auto toolkit = prt::qtk::MakeQtToolkit(options);
    prt::Program program(*toolkit);
    return program.Run();
}

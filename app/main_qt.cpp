// The Linux program: the Qt toolkit and the program over it.
#include <QApplication>

#include "app/program.h"
#include "platform/qt/qt_toolkit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PRTintwise"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.prtintwise.PRTintwise"));
    auto toolkit = prt::qtk::MakeQtToolkit();
    prt::Program program(*toolkit);
    return program.Run();
}

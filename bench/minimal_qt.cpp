// The yardstick for the start-up benchmark: the least a Qt Widgets program
// with the main window's kinds of controls does before its window shows.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("minimal_qt");
    QMenu* menu = window.menuBar()->addMenu("&File");
    menu->addAction("E&xit", &window, &QWidget::close);
    auto* client = new QWidget(&window);
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(client);
        edit->setGeometry(51, 6 + 30 * i, 34, 21);
        auto* bar = new QScrollBar(Qt::Horizontal, client);
        bar->setRange(0, 255);
        bar->setGeometry(93, 6 + 30 * i, 253, 22);
    }
    window.setCentralWidget(client);
    window.setFixedSize(364, 291);
    window.show();
    return app.exec();
}

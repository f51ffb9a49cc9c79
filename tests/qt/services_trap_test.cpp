// Services on Qt: message box texts that Qt gives in English (and puts back
// on a language change), the designed font that fontconfig maps to a Latin
// face, desktop services the offscreen platform lacks, and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <fstream>

#include "platform/qt/qt_text.h"
#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

class ServicesTrap : public QtTrapTest {};

// Sees each box as the driver does, and keeps what a user reads on it.
class BoxSpy final : public QtWindowWatcher {
public:
    explicit BoxSpy(QtWindowWatcher& inner) : inner_(inner) {}
    void modalFormActive(QtForm& form) override { inner_.modalFormActive(form); }
    void messageBoxActive(QMessageBox& box, forms::MessageKind kind) override {
        // A language change queued before the box came up arrives now.
        QCoreApplication::processEvents();
        title = box.windowTitle();
        icon = box.icon();
        buttons.clear();
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        buttons.sort();
        defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelWidth = label->width();
            firstLine = QFontMetricsF(label->font()).horizontalAdvance(label->text().section(QLatin1Char('\n'), 0, 0));
        }
        if (closeBox) box.windowHandle()->close();  // the frame's close box
        else inner_.messageBoxActive(box, kind);
    }
    bool closeBox = false;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    double labelWidth = 0;
    double firstLine = 0;

private:
    QtWindowWatcher& inner_;
};

TEST_F(ServicesTrap, MessageBoxesSpeakJapaneseThroughALanguageChange) {
    StartMain();
    BoxSpy spy(*toolkit().watcher());
    toolkit().setWatcher(&spy);
    struct Case {
        forms::MessageKind kind;
        forms::Answer answer;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString defaultButton;
    };
    const Case cases[] = {
        {forms::MessageKind::Question, forms::Answer::Yes, QMessageBox::Question,
         {QStringLiteral(u"いいえ(&N)"), QStringLiteral(u"はい(&Y)")}, QStringLiteral(u"はい(&Y)")},
        {forms::MessageKind::Question, forms::Answer::No, QMessageBox::Question,
         {QStringLiteral(u"いいえ(&N)"), QStringLiteral(u"はい(&Y)")}, QStringLiteral(u"はい(&Y)")},
        {forms::MessageKind::Critical, forms::Answer::Ok, QMessageBox::Critical, {QStringLiteral("OK")},
         QStringLiteral("OK")},
        {forms::MessageKind::Information, forms::Answer::Ok, QMessageBox::Information, {QStringLiteral("OK")},
         QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        // As a translator installed or removed would: Qt retranslates its
        // standard buttons into English during exec().
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::LanguageChange));
        user().AnswerNextMessage(c.answer);
        EXPECT_EQ(toolkit().ShowMessage(u"本文", c.kind), c.answer);
        EXPECT_EQ(spy.title, QStringLiteral("PRTintwise"));
        EXPECT_EQ(spy.icon, c.icon);
        EXPECT_EQ(spy.buttons, c.buttons);
        EXPECT_EQ(spy.defaultButton, c.defaultButton);
    }
    toolkit().setWatcher(&dynamic_cast<QtWindowWatcher&>(user()));
}

// Windows widens a message box to its longest line before it wraps; Qt
// wraps at 500 pixels, which broke the list-full message in the middle.
TEST_F(ServicesTrap, AMessageBoxKeepsItsFirstLineWholeWhenItFitsHalfTheScreen) {
    StartMain();
    BoxSpy spy(*toolkit().watcher());
    toolkit().setWatcher(&spy);
    const double halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2.0;
    const std::u16string full = u"現在すでに100件保存されています。保存したい場合は1件削除してからやり直して下さい！";
    // As much of the list-full message as fits half of this screen.
    const QFontMetricsF metrics(DesignedFont(9.75));
    std::u16string fits;
    for (char16_t c : full) {
        if (metrics.horizontalAdvance(ToQString(fits + c)) > halfScreen - 4) break;
        fits += c;
    }
    user().AnswerNextMessage(forms::Answer::Ok);
    toolkit().ShowMessage(fits + u"\n2行目", forms::MessageKind::Information);
    ASSERT_GT(spy.firstLine, 0);
    ASSERT_LE(spy.firstLine, halfScreen) << "the case needs a line that fits half the screen";
    EXPECT_GE(spy.labelWidth, spy.firstLine) << "the first line is broken";
    // A line wider than half the screen still wraps, as on Windows.
    std::u16string longer;
    while (QFontMetricsF(DesignedFont(9.75)).horizontalAdvance(ToQString(longer)) < 2 * halfScreen) longer += full;
    user().AnswerNextMessage(forms::Answer::Ok);
    toolkit().ShowMessage(longer, forms::MessageKind::Information);
    EXPECT_LT(spy.labelWidth, spy.firstLine);
    toolkit().setWatcher(&dynamic_cast<QtWindowWatcher&>(user()));
}

// The program speaks Japanese only; a context menu in English beside it
// would read as broken. The tests run in the C locale.
TEST_F(ServicesTrap, QtsOwnTextsAreJapaneseWhateverTheLocale) {
    StartMain();
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(control("txtB")));
    ASSERT_NE(edit, nullptr);
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    int entries = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++entries;
        const QString text = action->text();
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
            << text.toStdString();
    }
    EXPECT_GE(entries, 5);
}

TEST_F(ServicesTrap, TheCloseBoxOfAMessageBoxAnswersNoOrOk) {
    StartMain();
    BoxSpy spy(*toolkit().watcher());
    spy.closeBox = true;
    toolkit().setWatcher(&spy);
    EXPECT_EQ(toolkit().ShowMessage(u"終了しますか？", forms::MessageKind::Question), forms::Answer::No);
    EXPECT_EQ(toolkit().ShowMessage(u"保存しました。", forms::MessageKind::Information), forms::Answer::Ok);
    toolkit().setWatcher(&dynamic_cast<QtWindowWatcher&>(user()));
    EXPECT_EQ(user().ActiveFormName(), "frmTest");
}

TEST_F(ServicesTrap, TheDesignedFontIsAJapaneseFaceWithEvenColumns) {
    StartMain();
    const QFont font = DesignedFont(9.75);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    // A list line's columns stand one under the other only if two
    // half-width characters are exactly as wide as one full-width one.
    const QFontMetricsF metrics(WidgetOf(control("lstA"))->font());
    EXPECT_EQ(QFontInfo(WidgetOf(control("lstA"))->font()).family(), QStringLiteral("IPAGothic"));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("AB  255")),
                     metrics.horizontalAdvance(QStringLiteral(u"色  255")));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("12")), metrics.horizontalAdvance(QStringLiteral(u"あ")));
}

TEST_F(ServicesTrap, AWebAddressGoesToXdgOpenWhenQtCannotOpenIt) {
    StartMain();
    // No handler of the test driver: the address takes the program's own way.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    const std::filesystem::path bin = folder_ / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path logged = folder_ / "opened.txt";
    {
        std::ofstream fake(bin / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s' \"$1\" > '" << logged.string() << ".part' && mv '" << logged.string()
             << ".part' '" << logged.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);
    toolkit().OpenWebAddress(u"https://example.com/a?b=1&c=2");
    QElapsedTimer clock;
    clock.start();
    while (!std::filesystem::exists(logged) && clock.elapsed() < 10000) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    qputenv("PATH", path);
    std::ifstream in(logged);
    std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(opened, "https://example.com/a?b=1&c=2");
}

TEST_F(ServicesTrap, TheClipboardIsTheSystemsOnAnXServer) {
    StartMain();
    toolkit().ClipboardSetText(u"#FF8000 色");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"#FF8000 色"));
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (x11 && !xclip.isEmpty()) {
        // Another X client reads it while our loop serves the selection.
        QProcess reader;
        QEventLoop wait;
        QObject::connect(&reader, &QProcess::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        reader.start(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        wait.exec();
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), QStringLiteral(u"#FF8000 色"));
    }
    toolkit().ClipboardClear();
    EXPECT_TRUE(user().ClipboardEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ServicesTrap, TheScreenIsMeasuredInTwipsOfItsLogicalDpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen->logicalDotsPerInchX();
    const forms::ScreenTwips size = toolkit().ScreenSize();
    EXPECT_DOUBLE_EQ(size.width, screen->geometry().width() * 1440.0 / dpi);
    EXPECT_DOUBLE_EQ(size.height, screen->geometry().height() * 1440.0 / dpi);
}

}  // namespace
}  // namespace prt::qtk::trap

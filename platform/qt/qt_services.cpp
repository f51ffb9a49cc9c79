// The window services that are not about windows: message boxes, the
// clipboard, the browser, the screen, the instance lock and the files.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_toolkit_impl.h"

namespace prt::qtk {

forms::Answer QtToolkit::ShowMessage(const forms::Text& text, forms::MessageKind kind) {
    // N14: once the session is ending nobody is there to answer.
    if (ended_ || sessionHeld_) return kind == forms::MessageKind::Question ? forms::Answer::No : forms::Answer::Ok;
    QtForm* top = topForm();
    QWidget* owner = top && top->visible() ? top->window() : nullptr;
    const forms::Answer answer =
        RunMessageBox(owner, text, kind, [this](QMessageBox& box) { messageBoxActivated(box); }, box_);
    // N12 as N11: the window behind is active again, and its control has
    // the focus back, when the call returns.
    if (owner && !ended_ && owner->isVisible()) activateAndWait(owner, 1500);
    return answer;
}

void QtToolkit::ClipboardSetText(const forms::Text& text) {
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
}

void QtToolkit::ClipboardClear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

void QtToolkit::OpenWebAddress(const forms::Text& address) {
    const QString text = ToQString(address);
    // Qt's offscreen and minimal platforms have no desktop services and say
    // so by returning false; xdg-open is what they would have run.
    if (QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode))) return;
    QProcess::startDetached(QStringLiteral("xdg-open"), {text});
}

forms::ScreenTwips QtToolkit::ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const double dpi = screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
    const QSize size = screen->geometry().size();
    return {size.width() * 1440.0 / dpi, size.height() * 1440.0 / dpi};
}

bool QtToolkit::PreviousInstanceRunning() {
    // Once taken, the lock is held until the program ends; asking again
    // does not find this copy itself.
    if (lock_) return false;
    lock_ = os::AcquireInstanceLock(ProgramFolder());
    return lock_ == nullptr;
}

forms::Text QtToolkit::ProgramFolder() {
    forms::Text folder = options_.programFolder.empty() ? os::ExecutableFolder() : options_.programFolder;
    while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
    return folder;
}

bool QtToolkit::FileExists(const forms::Text& path) { return os::IsOrdinaryFile(path); }

void QtToolkit::EndProgram() {
    ended_ = true;
    lock_.reset();
    throw forms::EndProgramSignal{};
}

}  // namespace prt::qtk

// The window services that are not about windows: message boxes, the
// clipboard, the browser, the screen, the instance lock and the files.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include "platform/qt/qt_bring_forward.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_toolkit_impl.h"
#include "platform/qt/qt_wayland.h"

namespace prt::qtk {

forms::Answer QtToolkit::ShowMessage(const forms::Text& text, forms::MessageKind kind) {
    // N15: once the session is ending nobody is there to answer.
    if (life_.SessionEnding()) return kind == forms::MessageKind::Question ? forms::Answer::No : forms::Answer::Ok;
    QtForm* top = topForm();
    QWidget* owner = top && top->visible() ? top->window() : nullptr;
    const forms::Answer answer =
        RunMessageBox(owner, text, kind, [this](QMessageBox& box) { messageBoxActivated(box); }, box_);
    // N12 as N11: the window behind is active again, and its control has
    // the focus back, when the call returns.
    if (owner && !Ended() && owner->isVisible()) activateAndWait(owner, 1500);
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
    if (files_.Lock()) return false;
    const bool refused = files_.PreviousInstanceRunning();
    if (refused) KeepActivationTokenForRunningCopy();
    os::InstanceLock* lock = files_.Lock();
    if (lock && lock->RequestHandle() >= 0) {
        forwardRequests_ = std::make_unique<QSocketNotifier>(lock->RequestHandle(), QSocketNotifier::Read);
        QObject::connect(forwardRequests_.get(), &QSocketNotifier::activated, &anchor_, [this] {
            os::InstanceLock* held = files_.Lock();
            if (auto request = held ? held->TakeForwardRequest() : std::nullopt; request && startUp() && !startUp()->closed())
                BringForward(startUp()->window(), expectedActiveWindow(), *request);
        });
    }
    return refused;
}

forms::Text QtToolkit::ProgramFolder() { return files_.Folder(); }

bool QtToolkit::FileExists(const forms::Text& path) { return forms::ProgramFiles::FileExists(path); }

void QtToolkit::ForwardToRunningCopy() {
    // A refused copy ends once its message is answered; the copy that runs
    // comes forward in its place.
    if (files_.Refused()) os::AskRunningCopyForward(ProgramFolder(), ForwardRequest(options_.launch));
}

}  // namespace prt::qtk

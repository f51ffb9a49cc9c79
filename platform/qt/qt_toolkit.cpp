// The event loop, Qt's focus and activation events reported to the focus
// runtime, and the life cycle's primitives. The opening checklist is in
// qt_toolkit_impl.h.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "platform/qt/qt_clipboard_keeper.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_style.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_toolkit_impl.h"

namespace prt::qtk {

namespace {
// A modal window the user must see again: restored, raised and active.
void BringBack(QWidget* window) {
    // Closed meanwhile: there is nothing to bring back, and asking the
    // window manager to activate an unmapped window unsettles its focus.
    if (!window->isVisible()) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}
}  // namespace

std::unique_ptr<forms::Toolkit> MakeQtToolkit(const QtToolkitOptions& options) {
    return std::make_unique<QtToolkit>(options);
}

QtToolkit::QtToolkit(const QtToolkitOptions& options) : options_(options), files_(options.programFolder) {
    static const bool installed = [] {
        InstallFontSubstitutions();
        InstallJapaneseTranslations();
        QApplication::setStyle(MakeProgramStyle());
        QApplication::setPalette(QApplication::style()->standardPalette());
        // A message box shown while no other window is up (the
        // already-running message) would otherwise end every event loop
        // when it closes.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        return true;
    }();
    (void)installed;
    QObject::connect(qApp, &QApplication::focusChanged, &anchor_,
                     [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
    sessionEnd_ = std::make_unique<SessionEndSource>(anchor_, [this] { EndSession(); });
}

QtToolkit::~QtToolkit() {
    sessionEnd_.reset();
    QObject::disconnect(qApp, nullptr, &anchor_, nullptr);
    watcher_ = nullptr;
    // No Detach here: the window's class may be gone already (tests keep it
    // on the stack), and nothing runs on the window after this point.
    life_.Dismantle();
    if (options_.keepClipboardAtExit) KeepClipboardAfterExit();
}

int QtToolkit::Run() {
    if (!startUp() || Ended()) return 0;
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
    return 0;
}

QtForm* QtToolkit::topForm() const {
    if (forms::Form* modal = runtime_.TopModal()) return static_cast<QtForm*>(modal);
    return Ended() ? nullptr : startUp();
}

QWidget* QtToolkit::expectedActiveWindow() const {
    if (box_) return box_;
    QtForm* top = topForm();
    return top && top->visible() ? top->window() : nullptr;
}

QtForm* QtToolkit::formOfWindow(const QWidget* window) const {
    if (!window) return nullptr;
    if (QtForm* main = startUp(); main && main->window() == window) return main;
    for (forms::Form* modal : runtime_.Modals())
        if (auto* form = static_cast<QtForm*>(modal); form->window() == window) return form;
    return nullptr;
}

QtControl* QtToolkit::controlFor(const QWidget* widget) const {
    if (!widget) return nullptr;
    QtForm* form = formOfWindow(widget->window());
    return form ? form->controlFor(widget) : nullptr;
}

forms::Control* QtToolkit::FocusedControl(forms::Form& target) {
    auto* form = dynamic_cast<QtForm*>(&target);
    if (!form || form->closed() || QApplication::activeWindow() != form->window()) return nullptr;
    // Where the focus now is, not the control still holding GotFocus: a
    // LostFocus handler sees the control the focus went to (N5).
    auto* current = static_cast<QtControl*>(runtime_.Current());
    return current && &current->form() == form ? current : nullptr;
}

void QtToolkit::focusChanged(QWidget* old, QWidget* now) {
    if (Ended()) return;
    // The menu bar takes the real focus while Alt is held or a menu is
    // navigated by keys; for the rules the control keeps it (N7).
    if (qobject_cast<QMenuBar*>(now) || qobject_cast<QMenu*>(now)) return;
    // Focus gone with no window of ours active: the user switched to another
    // program. The control keeps the focus, as on Windows, where such a
    // switch raises no LostFocus.
    if (!now && !QApplication::activeWindow()) {
        if (controlFor(old)) runtime_.FocusMoved(nullptr, nullptr, forms::FocusRuntime::Destination::AnotherProgram);
        return;
    }
    // A control, or somewhere of ours that is no control (a message box, a
    // bare window). The control the rules saw last may be one the focus
    // left through the menu bar, so the runtime's holder is the one that
    // loses it.
    QtControl* next = controlFor(now);
    runtime_.FocusMoved(next ? &next->form() : nullptr, next);
}

void QtToolkit::activationChanged(QtForm& form) {
    if (Ended()) return;
    QWidget* window = form.window();
    // The event may come again with the state unchanged; only a change
    // counts.
    const bool active = window->isActiveWindow();
    if (active == form.activeNow) return;
    form.activeNow = active;
    if (!active || form.closed()) return;
    const bool first = !runtime_.EverActive(form);
    if (!runtime_.Activated(form)) return;
    if (first && !window->focusWidget()) {
        if (QtControl* stop = form.nextTabStop(nullptr, true)) stop->widget()->setFocus(Qt::ActiveWindowFocusReason);
    }
    // The test driver's script for a modal window runs in the window's own
    // loop, once it is up and active.
    if (first && form.loop) announceModal(form);
}

void QtToolkit::windowStateChanged(QtForm& form, Qt::WindowStates old) {
    QWidget* window = form.window();
    const auto& modals = runtime_.Modals();
    const bool modal = !form.closed() && std::find(modals.begin(), modals.end(), &form) != modals.end();
    // A modal window has no minimise button; one that the window manager
    // minimised on its own (Openbox offers the button on every normal
    // window) comes back at once. Minimised with its owner, it waits for
    // the owner to come back.
    if (modal && window->isMinimized()) {
        const bool ownerToo = form.owner() && form.owner()->window()->isMinimized();
        if (!ownerToo) QTimer::singleShot(0, window, [window] { BringBack(window); });
        return;
    }
    // Restored with a modal window in front of it: that one comes back too.
    if (old.testFlag(Qt::WindowMinimized) && !window->isMinimized())
        if (QWidget* front = windowInFrontOf(form)) QTimer::singleShot(0, front, [front] { BringBack(front); });
}

QWidget* QtToolkit::windowInFrontOf(const QtForm& form) const {
    // A message box stands in front of every window of the program.
    if (box_ && box_->isVisible()) return box_;
    // The innermost modal window opened after this one.
    const auto& modals = runtime_.Modals();
    for (auto it = modals.rbegin(); it != modals.rend() && *it != &form; ++it) {
        auto* modal = static_cast<QtForm*>(*it);
        if (!modal->closed() && modal->visible()) return modal->window();
    }
    return nullptr;
}

void QtToolkit::announceModal(QtForm& form) {
    if (!watcher_) return;
    QPointer<QWidget> alive(form.window());
    QTimer::singleShot(0, &anchor_, [this, alive, &form] {
        if (alive && watcher_ && !form.closed()) watcher_->modalFormActive(form);
    });
}

void QtToolkit::messageBoxActivated(QMessageBox& box) {
    runtime_.MessageBoxActivated();
    if (watcher_ && !box.property("prtReported").toBool()) {
        box.setProperty("prtReported", true);
        QPointer<QMessageBox> alive(&box);
        QTimer::singleShot(0, &anchor_, [this, alive] {
            if (alive && watcher_) watcher_->messageBoxActive(*alive, KindOfBox(*alive));
        });
    }
}

void QtToolkit::showAndActivate(QtForm& form) {
    QWidget* window = form.window();
    // The first focus is recorded before the window shows, so that the
    // window system's activation lands on it (N10).
    if (!runtime_.EverActive(form) && !window->focusWidget()) {
        if (QtControl* stop = form.nextTabStop(nullptr, true)) stop->widget()->setFocus(Qt::OtherFocusReason);
    }
    window->show();
    // Every window takes the program's icon from the application. Decoding
    // its sizes and handing them to the X server is the costliest part of a
    // window's properties, so it waits until the first window has been
    // mapped (show() returns after that); the frame shows it a moment later.
    if (!iconGiven_) {
        iconGiven_ = true;
        QApplication::setWindowIcon(ProgramIcon());
    }
    // The offscreen platform has no stacking and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    form.frameMayHaveChanged();
    // X11 activates asynchronously; the forms layer promises Activate and
    // the first GotFocus before the call returns.
    activateAndWait(window, 1500);
}

bool QtToolkit::activateAndWait(QWidget* window, int timeoutMs) {
    if (!window || !window->isVisible()) return false;
    if (QApplication::activeWindow() == window) return true;
    window->activateWindow();
    if (QApplication::activeWindow() == window) return true;
    // X11 activates asynchronously; nothing the user does is taken in
    // meanwhile.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (QApplication::activeWindow() == window || !window->isVisible()) loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= timeoutMs) loop.quit();
    });
    poll.start(2);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return QApplication::activeWindow() == window;
}

// --- The life cycle's primitives (platform/life_cycle.h) --------------------

std::unique_ptr<forms::Form> QtToolkit::BuildWindow(const forms::FormSpec& layout, Role role, forms::Form* owner) {
    auto form = std::make_unique<QtForm>(layout, *this, static_cast<QtForm*>(owner));
    // Plain windows with application modality and a loop of our own: a
    // QDialog adds Enter/Esc handling and fake focus events.
    if (role == Role::Modal) form->window()->setWindowModality(Qt::ApplicationModal);
    return form;
}

void QtToolkit::OpenModal(forms::Form& form, forms::Form*) { static_cast<QtForm&>(form).centreOnOwner(); }

void QtToolkit::RunModalLoop(forms::Form& target) {
    auto& form = static_cast<QtForm&>(target);
    // Framed now: centred again on the real frames.
    form.centreOnOwner();
    QEventLoop loop;
    form.loop = &loop;
    if (runtime_.EverActive(form)) announceModal(form);
    if (!form.closed()) loop.exec();
    form.loop = nullptr;
}

void QtToolkit::HideWindow(forms::Form& target) {
    auto& form = static_cast<QtForm&>(target);
    form.window()->hide();
    if (form.loop) form.loop->quit();
}

void QtToolkit::ReactivateOwner(forms::Form& owner) {
    // Qt activates nothing when a modal window goes; a box in front keeps
    // the activation.
    if (!box_) activateAndWait(static_cast<QtForm&>(owner).window(), 1500);
}

void QtToolkit::CloseMessageBoxes() {
    if (box_) box_->done(QMessageBox::No);
}

void QtToolkit::ProgramEnded() {
    releaseLock();
    if (runLoop_) runLoop_->quit();
}

void QtToolkit::Later(std::function<void()> task) { QTimer::singleShot(0, &anchor_, std::move(task)); }

void QtToolkit::CloseForm(forms::Form& target) {
    if (auto* form = dynamic_cast<QtForm*>(&target)) life_.CloseForm(*form);
}

bool QtForm::closed() const { return toolkit_.closing(*this); }

}  // namespace prt::qtk

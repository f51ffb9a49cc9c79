// Start-up, the event loop, Qt's focus and activation events reported to
// the focus runtime, modal windows and closing. The opening checklist is in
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
    hooks_ = nullptr;
    // No Detach here: the window's class may be gone already (tests keep it
    // on the stack), and nothing runs on the window after this point.
    main_.reset();
    if (options_.keepClipboardAtExit) KeepClipboardAfterExit();
}

bool QtToolkit::Start(forms::FormClass& startup) {
    if (main_ || Ended()) return false;
    main_ = std::make_unique<QtForm>(startup.Spec(), *this, nullptr);
    main_->formClass = &startup;
    startup.Attach(*main_);
    loading_ = true;
    try {
        main_->notifyLoad();
    } catch (const forms::EndProgramSignal&) {
        runtime_.ProgramEnded();
    }
    loading_ = false;
    if (Ended()) {
        startup.Detach();
        main_->formClass = nullptr;
        main_->window()->hide();
        releaseLock();
        return false;
    }
    if (sessionHeld_) {
        // N15: the session ended while Load ran; what it loaded is written
        // back, and the window never shows.
        EndSession();
        return true;
    }
    // N10: shown and activated now, unless Load showed it already.
    if (!main_->visible()) showAndActivate(*main_);
    return !Ended();
}

void QtToolkit::EndSession() {
    if (Ended()) return;
    if (!main_ || loading_) {
        sessionHeld_ = true;
        if (box_) box_->done(QMessageBox::No);
        return;
    }
    main_->notifySessionEnd();
    endForSession();
}

// Nothing of the program may run after the session's save: the windows go
// without Unload, LostFocus or Activate, each loop of ours returns to its
// caller (a box as if Esc were pressed), and Run's loop ends. The rules are
// detached only once the handlers that wait in those loops have returned.
void QtToolkit::endForSession() {
    if (Ended()) return;
    runtime_.ProgramEnded();
    files_.ReleaseLock();
    if (box_) box_->done(QMessageBox::No);
    for (forms::Form* modal : runtime_.Modals()) {
        auto* form = static_cast<QtForm*>(modal);
        form->closed = true;
        form->window()->hide();
        if (form->loop) form->loop->quit();
    }
    main_->closed = true;
    main_->window()->hide();
    if (runLoop_) runLoop_->quit();
    QTimer::singleShot(0, &anchor_, [this] {
        if (main_ && main_->formClass) {
            main_->formClass->Detach();
            main_->formClass = nullptr;
        }
    });
}

int QtToolkit::Run() {
    if (!main_ || Ended()) return 0;
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
    return 0;
}

QtForm* QtToolkit::topForm() const {
    if (forms::Form* modal = runtime_.TopModal()) return static_cast<QtForm*>(modal);
    return Ended() ? nullptr : main_.get();
}

QWidget* QtToolkit::expectedActiveWindow() const {
    if (box_) return box_;
    QtForm* top = topForm();
    return top && top->visible() ? top->window() : nullptr;
}

QtForm* QtToolkit::formOfWindow(const QWidget* window) const {
    if (!window) return nullptr;
    if (main_ && main_->window() == window) return main_.get();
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
    if (!form || form->closed || QApplication::activeWindow() != form->window()) return nullptr;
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
    if (!active || form.closed) return;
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
    const bool modal = !form.closed && std::find(modals.begin(), modals.end(), &form) != modals.end();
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
        if (!modal->closed && modal->visible()) return modal->window();
    }
    return nullptr;
}

void QtToolkit::announceModal(QtForm& form) {
    if (!hooks_) return;
    QPointer<QWidget> alive(form.window());
    QTimer::singleShot(0, &anchor_, [this, alive, &form] {
        if (alive && hooks_ && !form.closed) hooks_->modalFormActive(form);
    });
}

void QtToolkit::messageBoxActivated(QMessageBox& box) {
    runtime_.MessageBoxActivated();
    if (hooks_ && !box.property("prtReported").toBool()) {
        box.setProperty("prtReported", true);
        QPointer<QMessageBox> alive(&box);
        QTimer::singleShot(0, &anchor_, [this, alive] {
            if (alive && hooks_) hooks_->messageBoxActive(*alive, KindOfBox(*alive));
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

void QtToolkit::ShowModal(forms::FormClass& formClass) {
    if (Ended()) return;
    QtForm* owner = topForm();
    auto form = std::make_unique<QtForm>(formClass.Spec(), *this, owner);
    form->formClass = &formClass;
    form->window()->setWindowModality(Qt::ApplicationModal);
    runtime_.PushModal(*form);
    formClass.Attach(*form);
    form->notifyLoad();
    if (!form->closed && !Ended()) {
        form->centreOnOwner();
        if (!form->visible()) showAndActivate(*form);
        // Framed now: centred again on the real frames.
        form->centreOnOwner();
        QEventLoop loop;
        form->loop = &loop;
        if (runtime_.EverActive(*form)) announceModal(*form);
        if (!form->closed) loop.exec();
        form->loop = nullptr;
    }
    if (!form->closed) finishClose(*form);
    runtime_.PopModal(*form);
    // N11: the owner active again, its control's GotFocus run, before
    // ShowModal returns.
    if (owner && !Ended() && owner->visible() && !box_) activateAndWait(owner->window(), 1500);
    formClass.Detach();
    form->formClass = nullptr;
    destroyForm(form);
}

void QtToolkit::destroyForm(std::unique_ptr<QtForm>& form) {
    runtime_.FormGone(*form);
    form.reset();
}

void QtToolkit::CloseForm(forms::Form& target) {
    auto* form = dynamic_cast<QtForm*>(&target);
    if (!form || form->closed || form->closing) return;
    form->closing = true;
    const bool proceed = form->notifyUnload();
    form->closing = false;
    if (proceed && !form->closed) finishClose(*form);
}

bool QtToolkit::closeBoxPressed(QtForm& form) {
    if (form.closed) return true;
    if (form.closing) return false;
    form.closing = true;
    const bool proceed = form.notifyUnload();
    form.closing = false;
    if (!proceed) return false;
    if (!form.closed) finishClose(form);
    return true;
}

void QtToolkit::finishClose(QtForm& form) {
    form.closed = true;
    if (&form == main_.get()) {
        // N13: the start-up window has unloaded; the program ends, and its
        // control gets no LostFocus.
        runtime_.ProgramEnded();
        form.window()->hide();
        if (main_->formClass) main_->formClass->Detach();
        main_->formClass = nullptr;
        releaseLock();
        if (runLoop_) runLoop_->quit();
        return;
    }
    // Its control loses the focus while the window is still there, before
    // the owner's activation.
    runtime_.FormClosing(form);
    form.window()->hide();
    if (form.loop) form.loop->quit();
}

}  // namespace prt::qtk

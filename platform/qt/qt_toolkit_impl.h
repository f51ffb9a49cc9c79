// The Qt toolkit itself: window services, start-up, modal windows, and the
// one place where Qt's focus and activation events are sorted and reported to
// the shared focus runtime, which turns them into the forms layer's
// notifications.
//
// Contract checklist (platform/forms.h), the same format in every backend,
// one line per point: TOOLKIT met by the toolkit as it stands; REPAIRED here,
// in the function named; SHARED kept by the forms code in platform/ for every
// backend; NOT POSSIBLE, and why. The traps are those of Qt 6.4 Widgets,
// offscreen and xcb.
//   N1  assignment      REPAIRED  QLineEdit and QScrollBar notify their own way:
//                                 raised here, nested (qt_text_box.cpp, qt_slider.cpp).
//   N2  user edits      REPAIRED  one Change per edit, none for an unchanged text or a
//                                 drag in progress (qt_text_box.cpp, qt_slider.cpp).
//   N3  caret           TOOLKIT   QLineEdit::setCursorPosition clamps and deselects.
//   N4  maximum length  REPAIRED  EditGate::validate holds every edit to forms::AcceptEdit.
//   N5  focus order     SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by QtToolkit::focusChanged alone, so the fake FocusIn
//                                 of dialogs and the Popup/MenuBar reasons of menus never
//                                 reach it; the menu bar holding the focus (Alt) counts as
//                                 no change.
//   N6  focused control REPAIRED  QtToolkit::FocusedControl: the runtime's current, only
//                                 while its window is QApplication::activeWindow().
//   N7  menus           SHARED    the access keys: forms::MenuKeys (platform/menu_keys.cpp)
//                                 decides every one that reaches the menus; qt_menu_keys.cpp
//                                 reads the place from the bar and its drop-downs and
//                                 carries out the step (Qt's own answers to shared keys and
//                                 to Alt in a drop-down differ).
//                       REPAIRED  a command chosen by keys runs after the menu bar has
//                                 given the keyboard back (LeaveMenus).
//   N8  clicks          TOOLKIT   Qt::StrongFocus widgets take the focus on the press.
//   N9  tab order       SHARED    forms::NextTabStop from the tables (FormWindow::
//                                 focusNextPrevChild), not Qt's chain; Enter presses the
//                                 focused command button (qt_buttons.cpp).
//   N10 activation      SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by QtToolkit::activationChanged from the top-level's
//                                 ActivationChange only (Qt sends it to every child too);
//                                 QtToolkit::showAndActivate sets the first focus before
//                                 showing and waits (bounded) for X11's asynchronous
//                                 activation, so Activate and GotFocus have run on return.
//   N11 modality        SHARED    the shared life cycle (platform/life_cycle.cpp) over the
//                                 primitives below, the modal stack and the closing
//                                 control's LostFocus the shared runtime's.
//                       REPAIRED  plain windows with application modality and a loop of
//                                 our own (BuildWindow, RunModalLoop): a QDialog adds
//                                 Enter/Esc handling and fake focus events; after closing
//                                 the owner is re-activated explicitly (Qt leaves none) and
//                                 waited for (ReactivateOwner).
//   N12 messages        REPAIRED  Japanese button texts, kept through language changes
//                                 (qt_message_box.cpp); the focus leaving for a box is the
//                                 shared runtime's, fed by QtToolkit::messageBoxActivated.
//   N13 closing         SHARED    the shared life cycle; QtToolkit::closeBoxPressed sends
//                                 the close box through it.
//   N14 screen readers  REPAIRED  names from forms::AccessibleName; the preview's colour as
//                                 its description (qt_accessible.cpp).
//   N15 session end     SHARED    the shared life cycle (held during start-up's Load).
//                       REPAIRED  SessionEndSource (signals through a pipe, the session
//                                 manager's request) calls EndSession on the event loop;
//                                 an open message box is answered as Esc would
//                                 (CloseMessageBoxes) and every loop of ours returns.
//   N16 screen colour   SHARED    keys, buttons and the magnifier's place (platform/
//                                 eyedropper.cpp, DeviceMonitors for Qt's rounded screens).
//                       REPAIRED  X11: a tap's release reaches Qt before the grab, so the
//                                 held button is asked for once grabbed (X11Pick::run); the
//                                 magnifier is placed in device pixels itself, Qt's logical
//                                 place being a pixel off at a fractional scale
//                                 (Magnifier::present, qt_magnifier.cpp).
//   Life cycle          primitives of platform/life_cycle.h: BuildWindow, OpenModal
//                                 (centring), RunModalLoop, HideWindow, ReactivateOwner,
//                                 CloseMessageBoxes, ProgramEnded (the lock, Run's loop),
//                                 Later (a zero timer), ForwardToRunningCopy (qt_services.cpp)
//                                 in qt_toolkit.cpp; ShowAndActivate is showAndActivate,
//                                 ModalOwner topForm; FreeWindow the shared default.
//   Lookup, files       SHARED    forms::ControlByName; forms::ProgramFiles (the folder
//                                 of the files, the instance lock, FileExists).
//   Geometry            REPAIRED  the outer frame in twips, read back as set; re-applied
//                                 once the window manager has framed the window (qt_form.cpp).
//   SetTopMost          REPAIRED  QtToolkit::SetTopMost: never setWindowFlag on a shown
//                                 window, which hides it and ends a modal one (qt_top_most.cpp).
//   Frames              REPAIRED  fixed size and Motif hints without the boxes the table
//                                 leaves out; Openbox 3.6 draws iconify and maximise
//                                 anyway, so dialogs without a taskbar entry are typed as
//                                 toolbars there (qt_frame_x11.cpp), also again after Qt
//                                 rewrites the types when the flags change; xfwm4 follows
//                                 the Motif hints.
//   Minimised modals    REPAIRED  one the window manager minimises alone is restored at
//                                 once; one minimised with its owner comes back when the
//                                 owner is restored.
//   Text fit            REPAIRED  a control keeps its designed font wherever the ink it
//                                 draws fits its box; where the stand-in overruns, every
//                                 control of that designed size in the window takes the
//                                 same smaller size (qt_fit.h); a label is fitted to its
//                                 caption and its layout's widest text, and draws its
//                                 underline inside its box (qt_labels.cpp). Qt's own texts
//                                 come from its Japanese translation.
//   Wayland             REPAIRED  qt_wayland.cpp: the way to the desktop chosen once, each other
//                                 way as Qt's fallback (QtPlatformFor); on a Wayland desktop,
//                                 Xwayland's included, every pick through the portal, opened once a
//                                 held button is up (OnWaylandDesktop, WaitForButtonRelease);
//                                 natively no window place (QtForm::placeKnown false); a refused
//                                 copy's box never spends the launcher's token, which the running
//                                 copy hands to the compositor itself (ActivateOnWayland).
//   Start-up            REPAIRED  the icon is decoded and given to the windows only after
//                                 the first window has been mapped (qt_icon.cpp).
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <memory>

#include "platform/focus_runtime.h"
#include "platform/forms.h"
#include "platform/life_cycle.h"
#include "os/os.h"
#include "platform/program_files.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_session_end.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_window_watcher.h"

class QMessageBox;

namespace prt::qtk {

class QtToolkit final : public forms::Toolkit, private forms::WindowSystem {
public:
    explicit QtToolkit(const QtToolkitOptions& options);
    ~QtToolkit() override;

    bool Start(forms::FormClass& startup) override { return life_.Start(startup); }
    int Run() override;
    bool Ended() const override { return life_.Ended(); }
    forms::Form* MainForm() override { return life_.MainForm(); }

    forms::Control* FocusedControl(forms::Form& form) override;
    forms::Answer ShowMessage(const forms::Text& text, forms::MessageKind kind) override;
    void ShowModal(forms::FormClass& form) override { life_.ShowModal(form); }
    void CloseForm(forms::Form& form) override;
    int SetTopMost(forms::Form& form, std::int16_t flag) override;
    void ClipboardSetText(const forms::Text& text) override;
    void ClipboardClear() override;
    void OpenWebAddress(const forms::Text& address) override;
    forms::ScreenTwips ScreenSize() override;
    bool PreviousInstanceRunning() override;
    forms::Text ProgramFolder() override;
    bool FileExists(const forms::Text& path) override;
    [[noreturn]] void EndProgram() override { life_.EndProgram(); }
    forms::ScreenPick PickScreenColour(forms::PickStart start) override;  // qt_eyedropper.cpp

    // The desktop session is ending (N15): from the session manager, a
    // termination signal, or the test driver.
    void EndSession() { life_.EndSession(); }
    // The window is being taken down, or is gone (the life cycle's).
    bool closing(const QtForm& form) const { return life_.Closing(form); }

    // For the forms and the driver.
    void setWatcher(QtWindowWatcher* watcher) { watcher_ = watcher; }
    QtWindowWatcher* watcher() const { return watcher_; }
    void activationChanged(QtForm& form);
    // The control's window is being torn down.
    void controlGone(QtControl& control) { runtime_.ForgetControl(control); }
    void messageBoxActivated(QMessageBox& box);
    // The window was minimised or restored, by the user or the window manager.
    void windowStateChanged(QtForm& form, Qt::WindowStates old);
    // The close box was pressed; true when the window may close.
    bool closeBoxPressed(QtForm& form) { return life_.CloseBox(form); }
    QtForm* formOfWindow(const QWidget* window) const;
    QtControl* controlFor(const QWidget* widget) const;
    // The window a user would now be typing into: the message box if one is
    // up, else the innermost modal form, else the main window when shown.
    QWidget* expectedActiveWindow() const;
    QtForm* topForm() const;
    // Shows a window and activates it; returns once the window system has
    // made it active (bounded), so that Activate and GotFocus have run.
    void showAndActivate(QtForm& form);
    // Activates a window and waits (bounded) until the window system agrees.
    bool activateAndWait(QWidget* window, int timeoutMs);

private:
    void focusChanged(QWidget* old, QWidget* now);
    void announceModal(QtForm& form);
    // The modal window or message box that blocks `form`, if one is up.
    QWidget* windowInFrontOf(const QtForm& form) const;
    QtForm* startUp() const { return static_cast<QtForm*>(life_.StartUpForm()); }

    // The life cycle's primitives (platform/life_cycle.h).
    std::unique_ptr<forms::Form> BuildWindow(const forms::FormSpec& layout, Role role, forms::Form* owner) override;
    void ShowAndActivate(forms::Form& form) override { showAndActivate(static_cast<QtForm&>(form)); }
    forms::Form* ModalOwner() override { return topForm(); }
    void OpenModal(forms::Form& form, forms::Form* owner) override;
    void RunModalLoop(forms::Form& form) override;
    void HideWindow(forms::Form& form) override;
    void ReactivateOwner(forms::Form& owner) override;
    void CloseMessageBoxes() override;
    void ProgramEnded() override;
    void Later(std::function<void()> task) override;
    void ForwardToRunningCopy() override;

    QtToolkitOptions options_;
    QObject anchor_;  // receiver of our connections, gone with the toolkit
    // Which control holds the focus for the rules, which window was active
    // last, and the modal stack (forms owned by their ShowModal frames);
    // declared before the windows, which report to it as they go.
    forms::FocusRuntime runtime_;
    // The windows and their life; after the runtime, which they report to
    // as they go.
    forms::LifeCycle life_{runtime_, *this};
    QPointer<QMessageBox> box_;
    QtWindowWatcher* watcher_ = nullptr;
    forms::ProgramFiles files_;
    // Wakes the running copy when a refused one asks it to come forward;
    // declared after the lock, so it goes before the descriptor closes.
    std::unique_ptr<QSocketNotifier> forwardRequests_;
    // The notifier goes before the descriptor it watches closes.
    void releaseLock() {
        forwardRequests_.reset();
        files_.ReleaseLock();
    }
    bool iconGiven_ = false;
    QEventLoop* runLoop_ = nullptr;
    std::unique_ptr<SessionEndSource> sessionEnd_;
};

}  // namespace prt::qtk

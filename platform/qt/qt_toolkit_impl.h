// The Qt toolkit itself: window services, start-up, modal windows, and the
// one place where Qt's focus and activation events become the forms layer's
// notifications.
//
// What Qt gives natively and what is repaired here (the traps are those of
// Qt 6.4 Widgets, offscreen and xcb):
//   N1, N2  text boxes and sliders: see qt_text_box.cpp, qt_slider.cpp.
//   N5      focus: driven from QApplication::focusChanged alone, so the fake
//           FocusIn that dialogs send and the Popup/MenuBar reasons of menus
//           never reach the rules; the menu bar holding the focus (Alt)
//           counts as no change.
//   N6      FocusedControl: the tracked control, and only while its window is
//           QApplication::activeWindow().
//   N7      access keys: Qt cycles through a shortcut that two menu-bar
//           entries share and moves on from the highlighted entry; both are
//           answered as Windows does (qt_menu_keys.cpp). A command chosen
//           by keys runs after the menu bar has given the keyboard back.
//   N9      Tab order computed from the tables (FormWindow), not Qt's chain;
//           Enter presses the focused command button (qt_buttons.cpp).
//   N10     Activate from the top-level's ActivationChange only (Qt sends it
//           to every child too), none on coming back from another program;
//           the first focus set before showing. X11 activates
//           asynchronously: showing waits (bounded) until the window is
//           active, so Activate and GotFocus have run when the call returns.
//   Geometry: the outer frame in twips, read back as set; re-applied once
//           the window manager has framed the window (the margins are
//           unknown before, and Qt then places the client where the frame
//           was asked for).
//   N11     modal forms are plain windows with application modality and a
//           loop of our own: a QDialog would add Enter/Esc handling and fake
//           focus events. After closing, the owner is re-activated
//           explicitly (Qt leaves no active window) and waited for.
//   N12     message boxes: Japanese button texts set by us, kept through
//           language changes (qt_message_box.cpp).
//   SetTopMost: never setWindowFlag on a shown window, which hides it (and
//           ends a modal one); see qt_top_most.cpp.
//   Frames: fixed size (min == max) and Motif hints without the boxes the
//           table leaves out. Openbox 3.6 draws iconify and maximise on
//           every normal or dialog window anyway (maximise stays inert on a
//           fixed window); the dialogs without a taskbar entry are typed as
//           toolbars there, the one type it draws with a close box alone
//           (qt_frame_x11.cpp). The main window and frmSettei keep the
//           buttons under Openbox.
//   N15     session end: SessionEndSource (signals through a pipe, the
//           session manager's request) calls EndSession on the event loop;
//           the windows are then taken down without notifications, every
//           loop of ours is quit and an open message box is answered as Esc
//           would (endForSession). Held while the start-up Load runs.
//   Start-up: the program's icon is decoded and given to the windows only
//           after the first window has been mapped.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/os/os.h"
#include "platform/program_files.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_session_end.h"
#include "platform/qt/qt_toolkit.h"

class QMessageBox;

namespace prt::qtk {

// What the test driver needs to see of modal windows as they come up.
class QtTestHooks {
public:
    virtual ~QtTestHooks() = default;
    // A modal form has become active for the first time.
    virtual void modalFormActive(QtForm& form) = 0;
    // A message box is up and active.
    virtual void messageBoxActive(QMessageBox& box, forms::MessageKind kind) = 0;
};

class QtToolkit final : public forms::Toolkit {
public:
    explicit QtToolkit(const QtToolkitOptions& options);
    ~QtToolkit() override;

    bool Start(forms::FormClass& startup) override;
    int Run() override;
    bool Ended() const override { return ended_; }
    forms::Form* MainForm() override { return ended_ ? nullptr : main_.get(); }

    forms::Control* FocusedControl(forms::Form& form) override;
    forms::Answer ShowMessage(const forms::Text& text, forms::MessageKind kind) override;
    void ShowModal(forms::FormClass& form) override;
    void CloseForm(forms::Form& form) override;
    int SetTopMost(forms::Form& form, std::int16_t flag) override;
    void ClipboardSetText(const forms::Text& text) override;
    void ClipboardClear() override;
    void OpenWebAddress(const forms::Text& address) override;
    forms::ScreenTwips ScreenSize() override;
    bool PreviousInstanceRunning() override;
    forms::Text ProgramFolder() override;
    bool FileExists(const forms::Text& path) override;
    [[noreturn]] void EndProgram() override;

    // The desktop session is ending (N15): from the session manager, a
    // termination signal, or the test driver.
    void EndSession();

    // For the forms and the driver.
    void setHooks(QtTestHooks* hooks) { hooks_ = hooks; }
    QtTestHooks* hooks() const { return hooks_; }
    void activationChanged(QtForm& form);
    void messageBoxActivated(QMessageBox& box);
    // The close box was pressed; true when the window may close.
    bool closeBoxPressed(QtForm& form);
    QtForm* formOfWindow(const QWidget* window) const;
    QtControl* controlFor(const QWidget* widget) const;
    QtControl* trackedFocus() const { return focused_; }
    // The window a user would now be typing into: the message box if one is
    // up, else the innermost modal form, else the main window when shown.
    QWidget* expectedActiveWindow() const;
    QtForm* topForm() const;
    // Closes a window whose Unload refused, for a test that must go on.
    void forceClose(QtForm& form) { if (!form.closed) finishClose(form); }
    // Shows a window and activates it; returns once the window system has
    // made it active (bounded), so that Activate and GotFocus have run.
    void showAndActivate(QtForm& form);
    // Activates a window and waits (bounded) until the window system agrees.
    bool activateAndWait(QWidget* window, int timeoutMs);

private:
    void focusChanged(QWidget* old, QWidget* now);
    void announceModal(QtForm& form);
    void finishClose(QtForm& form);
    void destroyForm(std::unique_ptr<QtForm>& form);
    void endForSession();

    QtToolkitOptions options_;
    QObject anchor_;  // receiver of our connections, gone with the toolkit
    std::unique_ptr<QtForm> main_;
    std::vector<QtForm*> modals_;  // innermost last; owned by ShowModal frames
    QPointer<QMessageBox> box_;
    // The window of ours that was active last: a window becoming active
    // again after the user visited another program gets no Activate.
    QPointer<QWidget> lastActive_;
    QtControl* focused_ = nullptr;
    QtTestHooks* hooks_ = nullptr;
    forms::ProgramFiles files_;
    // Wakes the running copy when a refused one asks it to come forward;
    // declared after the lock, so it goes before the descriptor closes.
    std::unique_ptr<QSocketNotifier> forwardRequests_;
    // The notifier goes before the descriptor it watches closes.
    void releaseLock() {
        forwardRequests_.reset();
        files_.ReleaseLock();
    }
    bool ended_ = false;
    bool loading_ = false;      // inside the start-up form's Load
    bool sessionHeld_ = false;  // a session end waits for Load to return
    bool iconGiven_ = false;
    QEventLoop* runLoop_ = nullptr;
    std::unique_ptr<SessionEndSource> sessionEnd_;
};

}  // namespace prt::qtk

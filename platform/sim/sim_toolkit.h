// The simulated toolkit: the whole forms contract in memory, synchronous,
// with no threads, timers or event loop. What a real toolkit learns from the
// window system (which window is active, a user's answer to a message box,
// what the user does inside a modal dialog) comes from SimDriver's scripts.
//
// Contract checklist (platform/forms.h), the same format in every backend,
// one line per point: TOOLKIT met by the toolkit as it stands (here the
// simulation is the toolkit); SHARED kept by the forms code in platform/ for
// every backend; NOT POSSIBLE, and why.
//   N1  assignment      TOOLKIT   SimControl::setText, setValue, setListIndex.
//   N2  user edits      TOOLKIT   SimControl::userEdit, userSetValue, userSetListIndex.
//   N3  caret           TOOLKIT   SimControl::select; an edit that leaves the text as
//                                 it was still moves the caret (userEdit).
//   N4  maximum length  SHARED    forms::AcceptEdit and FitPaste (sim_keyboard.cpp).
//   N5  focus order     SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by SimToolkit::MoveFocus, Activate, Deactivate.
//   N6  focused control TOOLKIT   SimToolkit::FocusedControl: the window's focus only
//                                 while that window is active.
//   N7  menus           TOOLKIT   SimDriver::ChooseMenu touches no focus.
//                       SHARED    the keys in the menus: forms::MenuKeys
//                                 (platform/menu_keys.cpp), the place kept by
//                                 SimDriver::PressKeys (driver/sim_menu_keys.cpp).
//   N8  clicks          TOOLKIT   SimDriver::FocusByClick first, then the click.
//   N9  tab order       SHARED    forms::NextTabStop (SimForm::nextTabStop); Enter and
//                                 Esc in SimDriver::PressKey.
//   N10 activation      SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by SimToolkit::Activate, which picks the first tab stop.
//   N11 modality        SHARED    the shared life cycle (platform/life_cycle.cpp) over the
//                                 primitives below; the modal stack and the closing
//                                 control's LostFocus the shared runtime's.
//   N12 messages        SHARED    met by the shared runtime (platform/focus_runtime.cpp),
//                                 fed by SimToolkit::ShowMessage (forms::ScriptedAnswers).
//   N13 closing         SHARED    the shared life cycle; the driver's close box is CloseForm.
//   N14 screen readers  SHARED    forms::AccessibleName, reported as the tables say.
//   N15 session end     SHARED    the shared life cycle, from SimToolkit::EndSession (the
//                                 driver's), held during the start-up Load.
//   Life cycle          primitives of platform/life_cycle.h, all in sim_windows.cpp:
//                                 BuildWindow, ShowAndActivate (the simulated window system's
//                                 Activate, Deactivate), ModalOwner (the active window, else
//                                 the start-up one), OpenModal (centring), RunModalLoop (the
//                                 driver's script), LeaveFocus (the activation given up),
//                                 HideWindow, ReactivateOwner, FreeWindow (kept until the
//                                 action ends), ProgramEnded (the lock), Later (at the end
//                                 of the action), Misuse (the error sink).
//   Lookup, files       SHARED    forms::ControlByName; forms::ProgramFiles.
// Misuse (an unscripted message box, an action on a blocked window, a value
// outside a control's kind) is reported through the error sink and the
// simulation goes on in the safest way it can.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/focus_runtime.h"
#include "platform/forms.h"
#include "platform/life_cycle.h"
#include "platform/program_files.h"
#include "platform/testing/scripted_answers.h"
#include "platform/sim/sim_form.h"

namespace prt::forms::sim {

// The simulated screen: 1024 x 768 pixels at 96 dpi.
inline constexpr ScreenTwips kScreen{15360, 11520};

enum class FocusCause : std::uint8_t { Tab, Click, Program };

class SimToolkit final : public Toolkit, private WindowSystem {
public:
    using ErrorSink = std::function<void(const std::string&)>;

    // `programFolder` is what ProgramFolder() returns (a trailing separator is
    // dropped). `sink` hears every error besides its being recorded; without
    // one, errors are printed to stderr.
    explicit SimToolkit(Text programFolder, ErrorSink sink = {});
    ~SimToolkit() override;

    // WindowServices
    Control* FocusedControl(Form& form) override;
    Answer ShowMessage(const Text& text, MessageKind kind) override;
    void ShowModal(FormClass& form) override { life_.ShowModal(form); }
    void CloseForm(Form& form) override;
    int SetTopMost(Form& form, std::int16_t flag) override;
    void ClipboardSetText(const Text& text) override { clipboard_ = text; }
    void ClipboardClear() override { clipboard_.reset(); }
    void OpenWebAddress(const Text& address) override { openedAddresses_.push_back(address); }
    ScreenTwips ScreenSize() override { return kScreen; }
    bool PreviousInstanceRunning() override;
    Text ProgramFolder() override { return files_.Folder(); }
    bool FileExists(const Text& path) override { return ProgramFiles::FileExists(path); }
    [[noreturn]] void EndProgram() override { life_.EndProgram(); }
    ScreenPick PickScreenColour(PickStart start) override;  // sim_eyedropper.cpp

    // Toolkit
    bool Start(FormClass& startup) override;
    int Run() override;
    bool Ended() const override { return life_.Ended(); }
    Form* MainForm() override { return life_.MainForm(); }

    // The driver's side.
    // The session ends now (N15); during the start-up form's Load (from a
    // box, EndSessionAtNextMessage) it is held until Load has returned.
    void EndSession();
    void QueueAnswer(Answer answer) { scripts_.QueueAnswer(answer); }
    void QueueSessionEnd() { scripts_.QueueSessionEnd(); }
    void QueueModalScript(std::function<void(Form&)> script) { scripts_.QueueModalScript(std::move(script)); }
    // What the user does with the next eyedropper: the pixel taken, a cancel,
    // or a screen that cannot be read. Each pick's way in is recorded.
    void QueuePick(ScreenPick pick) { picks_.push_back(pick); }
    // From now on the window system neither places windows where they ask
    // nor tells where they stand, as a Wayland compositor does.
    void KeepPlacesToItself() { placesKnown_ = false; }
    bool PlacesKnown() const { return placesKnown_; }
    const std::vector<PickStart>& PickStarts() const { return pickStarts_; }
    const std::vector<ShownMessage>& Messages() const { return scripts_.Messages(); }
    const std::optional<Text>& Clipboard() const { return clipboard_; }
    const std::vector<Text>& OpenedAddresses() const { return openedAddresses_; }
    SimForm* Active() const { return messageDepth_ == 0 ? active_ : nullptr; }
    // `form` as one of this toolkit's live windows; reports misuse otherwise.
    SimForm* Own(Form& form, const char* operation);

    // The window's own focus moves to `to`. Only a move in the active window
    // is reported to the runtime; an inactive window just remembers.
    void MoveFocus(SimForm& form, SimControl* to, FocusCause cause);

    // A user action runs inside one of these; when the outermost one ends,
    // closed windows are freed (never while a handler of theirs may run).
    class ActionScope {
    public:
        explicit ActionScope(SimToolkit& toolkit);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        SimToolkit& toolkit_;
    };

    void Fail(const std::string& message);

    // The life cycle's view of a window: being taken down, or gone.
    bool Closing(const Form& form) const { return life_.Closing(form); }

private:
    // The life cycle's primitives (platform/life_cycle.h).
    std::unique_ptr<Form> BuildWindow(const FormSpec& layout, Role role, Form* owner) override;
    void ShowAndActivate(Form& form) override;
    Form* ModalOwner() override;
    void OpenModal(Form& form, Form* owner) override;  // centred on the owner
    void RunModalLoop(Form& form) override;           // the driver's script
    void LeaveFocus(Form& form) override;             // gives up the activation
    void HideWindow(Form& form) override;
    void ReactivateOwner(Form& owner) override;
    void FreeWindow(std::unique_ptr<Form> form) override;  // kept until the action ends
    void ProgramEnded() override;
    void Later(std::function<void()> task) override;
    void Misuse(const std::string& what) override { Fail(what); }

    // The simulated window system: `form` becomes the active window, and
    // its focus comes back (or goes to the first tab stop the first time).
    void Activate(SimForm& form);
    // `form` stops being the active window: its focus leaves the control.
    void Deactivate(SimForm& form);
    SimForm* StartUp() const { return static_cast<SimForm*>(life_.StartUpForm()); }

    ProgramFiles files_;
    ErrorSink sink_;

    FocusRuntime runtime_;  // also holds the open modal windows
    std::vector<std::unique_ptr<Form>> retired_;  // closed, not yet freed
    std::vector<std::function<void()>> later_;    // run when the action ends
    LifeCycle life_{runtime_, *this};
    SimForm* active_ = nullptr;
    int messageDepth_ = 0;
    int actionDepth_ = 0;

    ScriptedAnswers scripts_;
    std::deque<ScreenPick> picks_;
    bool placesKnown_ = true;
    std::vector<PickStart> pickStarts_;
    std::optional<Text> clipboard_;
    std::vector<Text> openedAddresses_;
};

}  // namespace prt::forms::sim

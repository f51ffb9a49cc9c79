// The shared life cycle on its own, over a window system that only records
// which primitive ran when: the order of the rules' notifications and the
// primitives is what every backend relies on (Win32 needs the focus gone
// before the LostFocus and the owner active before the form hides; Qt and the
// simulation the owner re-activated only once the form has left the stack).
#include "platform/life_cycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/bare_forms.h"
#include "tests/platform/test_forms.h"

namespace prt::forms {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Log = std::vector<std::string>;

using bare::BareForm;

std::string NameOf(const Form* form) { return form ? std::string(form->name()) : "-"; }

// Records every primitive; the window that has the activation is the last
// one shown or given back, and a modal loop runs the test's script.
class RecordingSystem final : public WindowSystem {
public:
    explicit RecordingSystem(Log& log) : log_(log) {}

    std::unique_ptr<Form> BuildWindow(const FormSpec& layout, Role, Form* owner) override {
        log_.push_back("BuildWindow " + std::string(layout.name) + " owner=" + NameOf(owner));
        return std::make_unique<BareForm>(layout, false);
    }
    void ShowAndActivate(Form& form) override {
        log_.push_back("ShowAndActivate " + NameOf(&form));
        static_cast<BareForm&>(form).shown = true;
        active = &form;
    }
    void StartUpShown(Form& form) override { log_.push_back("StartUpShown " + NameOf(&form)); }
    Form* ModalOwner() override { return active; }
    void OpenModal(Form& form, Form* owner) override {
        log_.push_back("OpenModal " + NameOf(&form) + " owner=" + NameOf(owner));
    }
    void RunModalLoop(Form& form) override {
        log_.push_back("RunModalLoop " + NameOf(&form));
        if (auto script = modalScripts.find(std::string(form.name())); script != modalScripts.end()) script->second();
        log_.push_back("loop returned");
    }
    void LeaveFocus(Form& form) override { log_.push_back("LeaveFocus " + NameOf(&form)); }
    void ReleaseOwner(Form& form) override { log_.push_back("ReleaseOwner " + NameOf(&form)); }
    void HideWindow(Form& form) override {
        log_.push_back("HideWindow " + NameOf(&form));
        static_cast<BareForm&>(form).shown = false;
    }
    void ReactivateOwner(Form& owner) override {
        log_.push_back("ReactivateOwner " + NameOf(&owner));
        active = &owner;
    }
    void FreeWindow(std::unique_ptr<Form> form) override { log_.push_back("FreeWindow " + NameOf(form.get())); }
    void CloseMessageBoxes() override { log_.push_back("CloseMessageBoxes"); }
    // A toolkit that can run Load on to its end from a box's loop says so;
    // this one only records where the life cycle asks.
    bool WaitForLoad() override {
        log_.push_back("WaitForLoad");
        return loadRunsOn;
    }
    void LoadReturned() override { log_.push_back("LoadReturned"); }
    void ProgramEnded() override { log_.push_back("ProgramEnded"); }
    void Later(std::function<void()> task) override {
        log_.push_back("Later");
        later_.push_back(std::move(task));
    }
    void ForwardToRunningCopy() override { log_.push_back("ForwardToRunningCopy"); }
    void Misuse(const std::string& what) override { log_.push_back("Misuse " + what); }

    // What a toolkit's loop does once the running handlers have returned.
    void RunLater() {
        auto tasks = std::move(later_);
        later_.clear();
        for (auto& task : tasks) task();
    }

    Form* active = nullptr;
    std::map<std::string, std::function<void()>> modalScripts;
    bool loadRunsOn = false;

private:
    Log& log_;
    std::vector<std::function<void()>> later_;
};

// A window's rules: every notification logged, then the test's hook for it.
class LoggedWindow final : public FormClass {
public:
    LoggedWindow(const FormSpec& layout, Log& log) : layout_(layout), log_(log) {}
    const FormSpec& Spec() const override { return layout_; }
    void Attach(Form& live) override {
        live_ = &live;
        Add("Attach");
        live.onLoad = [this] { Add("Load"); };
        live.onActivate = [this] { Add("Activate"); };
        live.onUnload = [this](std::int16_t& cancel) {
            Add("Unload");
            if (refuseUnload) cancel = 1;
        };
        live.onSessionEnd = [this] { Add("SessionEnd"); };
        for (const ControlSpec& control : layout_.controls) {
            Control& live_control = live.control(control.name);
            const std::string name(control.name);
            live_control.onGotFocus = [this, name] { Record(name + ".GotFocus"); };
            live_control.onLostFocus = [this, name] { Record(name + ".LostFocus"); };
        }
    }
    void Detach() override {
        Add("Detach");
        live_ = nullptr;
    }
    Form& live() { return *live_; }

    std::map<std::string, std::function<void()>> hooks;
    bool refuseUnload = false;

private:
    void Add(const std::string& event) { Record(std::string(layout_.name) + "." + event); }
    void Record(const std::string& entry) {
        log_.push_back(entry);
        if (auto hook = hooks.find(entry); hook != hooks.end()) hook->second();
    }

    const FormSpec& layout_;
    Log& log_;
    Form* live_ = nullptr;
};

class LifeCycleTest : public ::testing::Test {
protected:
    Log Take() { return std::exchange(log, {}); }
    // The start-up window shown, and the log emptied.
    void StartMain() {
        ASSERT_TRUE(life.Start(main));
        Take();
    }
    // A dialog opened from the main window, with the focus in its first box.
    void OpenDialogThen(std::function<void()> inLoop) {
        system.modalScripts["frmDlg"] = [this, inLoop] {
            Form& live = dialog.live();
            runtime.Activated(live);
            runtime.FocusMoved(&live, &live.control("txtD"));
            inLoop();
        };
        life.ShowModal(dialog);
    }

    Log log;
    RecordingSystem system{log};
    FocusRuntime runtime;
    LifeCycle life{runtime, system};
    LoggedWindow main{test_forms::kTestSpec, log};
    LoggedWindow dialog{test_forms::kDialogSpec, log};
};

TEST_F(LifeCycleTest, StartLoadsTheHiddenWindowThenShowsIt) {
    EXPECT_TRUE(life.Start(main));
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmTest owner=-", "frmTest.Attach", "frmTest.Load",
                                    "LoadReturned", "ShowAndActivate frmTest", "StartUpShown frmTest"));
    EXPECT_EQ(life.MainForm(), &main.live());
    EXPECT_FALSE(life.Ended());
}

TEST_F(LifeCycleTest, AWindowThatLoadShowedIsNotShownAgain) {
    main.hooks["frmTest.Load"] = [this] { system.ShowAndActivate(main.live()); };
    EXPECT_TRUE(life.Start(main));
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmTest owner=-", "frmTest.Attach", "frmTest.Load",
                                    "ShowAndActivate frmTest", "LoadReturned", "StartUpShown frmTest"));
}

// However Load ends the program, nothing shows, the rules are detached before
// Start returns, and Start says the program has ended.
TEST(LifeCycle, ALoadThatEndsTheProgramLeavesStartFalse) {
    struct Case {
        const char* name;
        std::function<void(LifeCycle&, LoggedWindow&)> inLoad;
        Log expected;  // after BuildWindow and Attach
    };
    const std::vector<Case> cases = {
        {"EndProgram", [](LifeCycle& life, LoggedWindow&) { life.EndProgram(); },
         {"frmTest.Load", "ForwardToRunningCopy", "HideWindow frmTest", "ProgramEnded", "Later", "LoadReturned",
          "frmTest.Detach"}},
        {"CloseForm", [](LifeCycle& life, LoggedWindow& main) { life.CloseForm(main.live()); },
         {"frmTest.Load", "frmTest.Unload", "HideWindow frmTest", "ProgramEnded", "Later", "LoadReturned",
          "frmTest.Detach"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        RecordingSystem system{log};
        FocusRuntime runtime;
        LifeCycle life{runtime, system};
        LoggedWindow main{test_forms::kTestSpec, log};
        main.hooks["frmTest.Load"] = [&] { c.inLoad(life, main); };
        EXPECT_FALSE(life.Start(main));
        EXPECT_TRUE(life.Ended());
        EXPECT_EQ(life.MainForm(), nullptr);
        ASSERT_GE(log.size(), 2U);
        EXPECT_EQ(Log(log.begin() + 2, log.end()), c.expected);
        // The end's own detach, once the loop runs, finds nothing left to do.
        system.RunLater();
        EXPECT_EQ(std::count(log.begin(), log.end(), "frmTest.Detach"), 1);
    }
}

TEST_F(LifeCycleTest, ASessionEndDuringLoadWaitsUntilLoadHasReturned) {
    main.hooks["frmTest.Load"] = [this] {
        life.EndSession();
        log.push_back(life.SessionEnding() ? "no box may come up" : "boxes still answered");
    };
    EXPECT_TRUE(life.Start(main)) << "Load did not end the program; the session did, afterwards";
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmTest owner=-", "frmTest.Attach", "frmTest.Load",
                                    "CloseMessageBoxes", "WaitForLoad", "no box may come up", "LoadReturned",
                                    "frmTest.SessionEnd", "CloseMessageBoxes", "HideWindow frmTest", "ProgramEnded",
                                    "Later"));
    EXPECT_TRUE(life.Ended());
    system.RunLater();
    EXPECT_THAT(Take(), ElementsAre("frmTest.Detach"));
}

// Where the toolkit has run Load to its end from the box's loop (Win32, whose
// process may end once WM_ENDSESSION returns), the saves run right there,
// and Start, seeing Load return, runs no second end.
TEST_F(LifeCycleTest, ASessionEndThatLetLoadFinishSavesWhereItCame) {
    system.loadRunsOn = true;
    main.hooks["frmTest.Load"] = [this] {
        life.EndSession();
        log.push_back("EndSession returned");
    };
    EXPECT_TRUE(life.Start(main));
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmTest owner=-", "frmTest.Attach", "frmTest.Load",
                                    "CloseMessageBoxes", "WaitForLoad", "frmTest.SessionEnd", "CloseMessageBoxes",
                                    "HideWindow frmTest", "ProgramEnded", "Later", "EndSession returned",
                                    "LoadReturned"));
    system.RunLater();
    EXPECT_THAT(Take(), ElementsAre("frmTest.Detach"));
}

// N11, and the order each backend's primitives need: the focus gone and the
// LostFocus run before the owner gets its input back, the window hidden
// before its loop has returned, the owner re-activated only once the form
// has left the stack, the window freed before the rules are detached.
TEST_F(LifeCycleTest, AModalFormComesUpAndGoesInTheContractsOrder) {
    StartMain();
    OpenDialogThen([this] {
        log.push_back("top modal " + NameOf(runtime.TopModal()));
        life.CloseForm(dialog.live());
        log.push_back(life.Closing(dialog.live()) ? "closing" : "still open");
    });
    log.push_back("ShowModal returned; top modal " + NameOf(runtime.TopModal()));
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmDlg owner=frmTest", "frmDlg.Attach", "frmDlg.Load",
                                    "OpenModal frmDlg owner=frmTest", "ShowAndActivate frmDlg",
                                    "RunModalLoop frmDlg", "frmDlg.Activate", "txtD.GotFocus", "top modal frmDlg",
                                    "frmDlg.Unload", "LeaveFocus frmDlg", "txtD.LostFocus", "ReleaseOwner frmDlg",
                                    "HideWindow frmDlg", "closing", "loop returned", "ReactivateOwner frmTest",
                                    "FreeWindow frmDlg", "frmDlg.Detach", "ShowModal returned; top modal -"));
}

TEST_F(LifeCycleTest, ARefusedUnloadKeepsTheFormUntilItsLoopEndsAnyway) {
    StartMain();
    dialog.refuseUnload = true;
    OpenDialogThen([this] {
        life.CloseForm(dialog.live());
        log.push_back(life.Closing(dialog.live()) ? "closing" : "still open");
        log.push_back(life.CloseBox(dialog.live()) ? "close box closes" : "close box refused");
    });
    EXPECT_THAT(Take(), ElementsAre("BuildWindow frmDlg owner=frmTest", "frmDlg.Attach", "frmDlg.Load",
                                    "OpenModal frmDlg owner=frmTest", "ShowAndActivate frmDlg",
                                    "RunModalLoop frmDlg", "frmDlg.Activate", "txtD.GotFocus", "frmDlg.Unload",
                                    "still open", "frmDlg.Unload", "close box refused", "loop returned",
                                    // Taken down all the same, without a second word.
                                    "LeaveFocus frmDlg", "txtD.LostFocus", "ReleaseOwner frmDlg",
                                    "HideWindow frmDlg", "ReactivateOwner frmTest", "FreeWindow frmDlg",
                                    "frmDlg.Detach"));
}

TEST_F(LifeCycleTest, CloseFormFromInsideItsOwnUnloadDoesNothing) {
    StartMain();
    main.hooks["frmTest.Unload"] = [this] { life.CloseForm(main.live()); };
    life.CloseForm(main.live());
    EXPECT_THAT(Take(), ElementsAre("frmTest.Unload", "HideWindow frmTest", "ProgramEnded", "Later"));
    life.CloseForm(main.live());
    EXPECT_THAT(Take(), IsEmpty()) << "the ended program's window closes no second time";
}

TEST_F(LifeCycleTest, ASessionEndInADialogClosesEverythingWithoutAWord) {
    StartMain();
    OpenDialogThen([this] {
        Take();
        life.EndSession();
        log.push_back("EndSession returned");
    });
    life.ShowModal(dialog);  // a handler going on after the end opens nothing
    EXPECT_THAT(Take(), ElementsAre("frmTest.SessionEnd", "CloseMessageBoxes", "HideWindow frmDlg",
                                    "HideWindow frmTest", "ProgramEnded", "Later", "EndSession returned",
                                    "loop returned", "FreeWindow frmDlg", "frmDlg.Detach"));
    system.RunLater();
    EXPECT_THAT(Take(), ElementsAre("frmTest.Detach"));
    EXPECT_TRUE(life.SessionEnding());
}

TEST_F(LifeCycleTest, ShowModalAfterAnEndOtherThanTheSessionsIsMisuse) {
    StartMain();
    life.CloseForm(main.live());
    Take();
    life.ShowModal(dialog);
    EXPECT_THAT(Take(), ElementsAre("Misuse ShowModal after the program has ended"));
}

}  // namespace
}  // namespace prt::forms

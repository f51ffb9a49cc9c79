// What only the simulation does: its frame metrics, and how it reports a
// test's misuse (unscripted boxes, dialogs left open, actions a real user
// could not take) instead of hanging or crashing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sim/driver/sim_backend.h"
#include "tests/os/temp_folder.h"
#include "tests/platform/test_forms.h"

namespace prt::forms::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using test_forms::kDialogSpec;
using test_forms::kTestSpec;

// Holds the layout by reference, so the FormSpec must outlive it. live() is valid only between
// Attach and Detach, since outside that span it dereferences null.
class Window : public FormClass {
public:
    explicit Window(const FormSpec& layout) : layout_(layout) {}
    const FormSpec& Spec() const override { return layout_; }
    void Attach(Form& live) override {
        live_ = &live;
        // Counts every request to unload, refused ones included; a nonzero cancel refuses the
        // close.
        live.onUnload = [this](std::int16_t& cancel) {
            ++unloads;
            cancel = keepOpen ? 1 : 0;
        };
        // Runs last, so a test can add its own handlers to the form. It must be set before Start
        // or ShowModal, because attaching is the only moment it is called.
        if (onAttach) onAttach(live);
    }
    void Detach() override { live_ = nullptr; }
    Form& live() { return *live_; }

    std::function<void(Form&)> onAttach;
    bool keepOpen = false;
    int unloads = 0;

private:
    const FormSpec& layout_;
    Form* live_ = nullptr;
};

class SimToolkitTest : public ::testing::Test {
protected:
    // The trailing slash matters: the ProgramFolder test below expects it to be stripped.
    SimToolkitTest()
        : backend_(std::make_unique<SimBackend>(temp_.path().string() + "/",
                                                [this](const std::string& error) { errors.push_back(error); })) {}

    SimToolkit& toolkit() { return backend_->sim(); }
    UserDriver& driver() { return backend_->driver(); }
    // Uses EXPECT because ASSERT cannot return from a function that yields a reference.
    // main.live() needs the window to be attached.
    Form& StartMain() {
        EXPECT_TRUE(toolkit().Start(main));
        return main.live();
    }

    // The windows outlive the backend, which detaches a running main window
    // when it goes.
    std::vector<std::string> errors;
    Window main{kTestSpec};
    Window dialog{kDialogSpec};
    prt::testing::TempFolder temp_;  // the program folder, gone after the backend
    // Declared last so that it is destroyed first: its error callback appends to errors, which
    // must still exist while the backend goes.
    std::unique_ptr<SimBackend> backend_;
};

TEST_F(SimToolkitTest, OuterSizeIsClientPlusAFixedFrame) {
    Form& form = StartMain();
    // Start-up sets 6450 x 4135: exactly the designed client area (6360 x
    // 3400) in the frame, with its menu bar.
    EXPECT_DOUBLE_EQ(form.width(), 6450);
    // The frame adds 6450 - 6360 = 90 twips across and 4135 - 3400 = 735 down, the menu bar
    // included.
    EXPECT_DOUBLE_EQ(form.height(), 4135);
    EXPECT_DOUBLE_EQ(form.left(), 1500);

    dialog.onAttach = [&](Form& live) {
        live.onLoad = [&] {
            EXPECT_DOUBLE_EQ(live.width(), 3200 + 2 * SimForm::kBorder);
            EXPECT_DOUBLE_EQ(live.height(), 1000 + 2 * SimForm::kBorder + SimForm::kCaption) << "no menu bar";
        };
    };
    // Queued before ShowModal, which returns only once the dialog is closed.
    driver().WhenModalActive([&](Form& live) { toolkit().CloseForm(live); });
    toolkit().ShowModal(dialog);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SimToolkitTest, UnscriptedOrUnfittingAnswersAreErrorsAnsweredWithTheDefault) {
    StartMain();
    EXPECT_EQ(toolkit().ShowMessage(u"終了しますか？", MessageKind::Question), Answer::Yes);
    EXPECT_EQ(toolkit().ShowMessage(u"エラー", MessageKind::Critical), Answer::Ok);
    // An answer that does not fit is used up along with its error. Were this Ok left in the queue,
    // the information box below would accept it and the fourth error would be missing.
    driver().AnswerNextMessage(Answer::Ok);
    EXPECT_EQ(toolkit().ShowMessage(u"保存しますか？", MessageKind::Question), Answer::Yes);
    driver().AnswerNextMessage(Answer::No);
    EXPECT_EQ(toolkit().ShowMessage(u"情報", MessageKind::Information), Answer::Ok);
    ASSERT_THAT(errors, SizeIs(4));
    EXPECT_THAT(errors[0], HasSubstr("unscripted question message box"));
    EXPECT_THAT(errors[2], HasSubstr("does not fit"));
    EXPECT_THAT(driver().Messages(), SizeIs(4)) << "every box is recorded all the same";
    EXPECT_EQ(driver().FocusedName(), "txtA") << "the window is active again";
}

TEST_F(SimToolkitTest, ADialogWithoutScriptOrLeftOpenIsReportedAndClosed) {
    StartMain();
    // Without a script the dialog is closed through its normal Unload, hence the one count.
    toolkit().ShowModal(dialog);
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr("no WhenModalActive script"));
    EXPECT_EQ(dialog.unloads, 1);

    dialog.keepOpen = true;  // even an Unload that refuses cannot keep it
    // An empty script leaves the dialog open on return, and with keepOpen its Unload sets cancel
    // to 1. ShowModal must still come back, or the test would hang.
    driver().WhenModalActive([](Form&) {});
    toolkit().ShowModal(dialog);
    ASSERT_THAT(errors, SizeIs(2));
    EXPECT_THAT(errors[1], HasSubstr("left it open"));
    EXPECT_EQ(driver().ActiveFormName(), "frmTest");
    EXPECT_EQ(driver().FocusedName(), "txtA");
}

TEST_F(SimToolkitTest, ActionsAUserCouldNotTakeAreReportedAndDoNothing) {
    Form& form = StartMain();
    driver().WhenModalActive([&](Form& live) {
        driver().Click(form, "chkA");  // the owner is blocked
        driver().ChooseMenu(form, "mfPlain");
        driver().Click(live, "cmdNone");
        driver().ChooseMenu(live, "mfPlain");  // the dialog has no menu
        toolkit().CloseForm(live);
    });
    toolkit().ShowModal(dialog);
    driver().Type(u"\t");
    driver().ClickSliderArrow(form, "txtA", 1);
    driver().ClickListLine(form, "lstA", 0);
    driver().ChooseMenu(form, "mFile");  // a menu title is no misuse
    EXPECT_THAT(errors, SizeIs(7));
    EXPECT_EQ(form.control("chkA").value(), 0);
}

TEST_F(SimToolkitTest, ControlMisuseIsReportedAndCorrectedSafely) {
    Form& form = StartMain();
    // A check box holds 0 or 1 here, so 2 becomes 1. The next two calls name lines of an empty
    // list, and the last asks a check box for a text selection: one error each.
    form.control("chkA").setValue(2);
    EXPECT_EQ(form.control("chkA").value(), 1);
    form.control("lstA").removeItem(0);
    form.control("lstA").setListIndex(3);
    form.control("chkA").setSelStart(1);
    EXPECT_THAT(errors, SizeIs(4));
}

TEST_F(SimToolkitTest, EndProgramOutsideLoadStopsTheActionAndEndsTheProgram) {
    main.onAttach = [&](Form& live) { live.onMenu("mfPlain", [&] { toolkit().EndProgram(); }); };
    Form& form = StartMain();
    driver().ChooseMenu(form, "mfPlain");
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(toolkit().MainForm(), nullptr);
    EXPECT_EQ(main.unloads, 0) << "no Unload runs";
    // Once the program has ended Run returns 0; with a live window but no user it returns 1, as a
    // later test shows.
    EXPECT_EQ(toolkit().Run(), 0);
    driver().Press(Key::Tab);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("after the program has ended")));
}

TEST_F(SimToolkitTest, AClosedWindowLivesUntilTheHandlerThatClosedItReturns) {
    // Under the sanitizers this is a use-after-free if the window went at once.
    main.onAttach = [&](Form& live) {
        // Capturing the reference parameter by reference binds to the form itself, so the handler
        // may use it after onAttach has returned.
        live.onMenu("mfPlain", [&live, this] {
            toolkit().CloseForm(live);
            live.control("txtA").setText(u"after");
            EXPECT_EQ(live.control("txtA").text(), u"after");
        });
    };
    Form& form = StartMain();
    driver().ChooseMenu(form, "mfPlain");
    // Closing the main window ends the program too, but unlike EndProgram it runs Unload first.
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(main.unloads, 1);
}

TEST_F(SimToolkitTest, RunWithoutAUserIsAnErrorAndProgramFolderLosesItsSeparator) {
    StartMain();
    EXPECT_EQ(toolkit().Run(), 1);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("no event loop")));
    const Text folder = toolkit().ProgramFolder();
    // Must be an ASSERT: back() on an empty text is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'/');
}

TEST_F(SimToolkitTest, ScriptsNeverUsedAreReportedWhenTheToolkitGoes) {
    StartMain();
    driver().AnswerNextMessage(Answer::Yes);
    driver().WhenModalActive([](Form&) {});
    // Destroys the backend early so its parting reports can be checked. toolkit() and driver()
    // must not be called after this, since the pointer is null.
    backend_.reset();
    EXPECT_THAT(errors, ElementsAre(HasSubstr("message answer"), HasSubstr("modal script")));
}

}  // namespace
}  // namespace prt::forms::sim

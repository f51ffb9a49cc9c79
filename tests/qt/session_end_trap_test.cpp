// The session's end on Linux arrives as a signal, at any moment: in the
// middle of a message box's or a modal window's own loop, and a second time
// while the program saves. Each must become exactly one SessionEnd on the
// event loop, after which the program has ended and nothing else runs.
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <csignal>

#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

enum class Open { Nothing, MessageBox, ModalForm };

struct Case {
    const char* what;
    int signal;
    Open open;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class SessionEndTrap : public QtTrapTest, public ::testing::WithParamInterface<Case> {
protected:
    void WaitForTheEnd() {
        QElapsedTimer clock;
        clock.start();
        while (!toolkit().Ended() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

TEST_P(SessionEndTrap, OneSignalIsOneSessionEndAndNothingRunsAfterIt) {
    const Case c = GetParam();
    StartMain();
    // The save, with the next signal arriving in its middle.
    mainWindow().onSessionEnd = [this] {
        log.push_back("SessionEnd");
        ::kill(::getpid(), SIGTERM);
        log.push_back("saved");
    };
    forms::Answer answer = forms::Answer::Yes;
    switch (c.open) {
    case Open::Nothing:
        ::kill(::getpid(), c.signal);
        WaitForTheEnd();
        break;
    case Open::MessageBox: {
        // No one answers the box: only the session's end can close it.
        QtWindowWatcher* hooks = toolkit().watcher();
        toolkit().setWatcher(nullptr);
        QTimer::singleShot(100, [&] { ::kill(::getpid(), c.signal); });
        answer = toolkit().ShowMessage(u"終了しますか？", forms::MessageKind::Question);
        toolkit().setWatcher(hooks);
        EXPECT_EQ(answer, forms::Answer::No) << "the box is left as Esc leaves it";
        break;
    }
    case Open::ModalForm:
        OpenDialogFrom("mfOpen");
        user().WhenModalActive([&](forms::Form&) {
            ::kill(::getpid(), c.signal);
            WaitForTheEnd();
        });
        user().ChooseMenu(mainWindow(), "mfOpen");
        break;
    }
    EXPECT_TRUE(toolkit().Ended());
    // Whatever the second signal set off has had its chance to run.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const Log all = Take();
    const auto end = std::find(all.begin(), all.end(), "SessionEnd");
    ASSERT_NE(end, all.end()) << ::testing::PrintToString(all);
    EXPECT_EQ(Log(end, all.end()), (Log{"SessionEnd", "saved"})) << "one session end, then nothing";
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& e) { return e.ends_with(".Unload"); }), 0);
    EXPECT_EQ(toolkit().MainForm(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString() << " is still up";
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTrap,
                         ::testing::Values(Case{"SIGTERM_nothing_open", SIGTERM, Open::Nothing},
                                           Case{"SIGHUP_in_a_message_box", SIGHUP, Open::MessageBox},
                                           Case{"SIGINT_in_a_modal_form", SIGINT, Open::ModalForm}),
                         [](const auto& info) { return std::string(info.param.what); });

// The end sent twice (kill, then kill again) may find the program already
// saved and taking itself down: the second signal must not end the process
// by its default action. Here the toolkit is gone before it comes; were the
// default action back, the test program itself would end.
using SessionEndAfterTheEnd = QtTrapTest;

TEST_F(SessionEndAfterTheEnd, ASignalOnceTheToolkitIsGoneEndsNothing) {
    StartMain();
    ::kill(::getpid(), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (!toolkit().Ended() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(toolkit().Ended());
    backend_.reset();
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << signal;
    }
    ::kill(::getpid(), SIGTERM);
    ::kill(::getpid(), SIGHUP);
}

// The start-up form's Load reads the files the save writes back: a signal
// while it runs (here: while it shows a message) must wait for its end, and
// the Load's boxes must not wait for a user meanwhile.
using SessionEndDuringLoad = QtTrapTest;

TEST_F(SessionEndDuringLoad, IsHeldUntilLoadReturnsAndItsBoxesShowNothing) {
    toolkit().setWatcher(nullptr);  // no one answers a box
    std::vector<std::string> seen;
    main.onLoad = [&](forms::Form& live) {
        live.onSessionEnd = [&] { seen.push_back("SessionEnd"); };
        QTimer::singleShot(100, [] { ::kill(::getpid(), SIGTERM); });
        const auto first = toolkit().ShowMessage(u"一つ目", forms::MessageKind::Critical);
        const auto second = toolkit().ShowMessage(u"二つ目", forms::MessageKind::Question);
        seen.push_back(first == forms::Answer::Ok && second == forms::Answer::No ? "boxes gone" : "boxes answered?");
        seen.push_back("Load returns");
    };
    EXPECT_TRUE(toolkit().Start(main));
    EXPECT_TRUE(toolkit().Ended());
    EXPECT_EQ(seen, (std::vector<std::string>{"boxes gone", "Load returns", "SessionEnd"}));
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString() << " is up";
}

}  // namespace
}  // namespace prt::qtk::trap

// Windows on Qt: setWindowFlag hides a shown window and ends a modal one,
// Qt leaves no window active after a modal closes, X11 activates
// asynchronously, and the frame's margins are unknown until the window
// manager has framed the window.
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "platform/qt/qt_form.h"
#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

class WindowTrap : public QtTrapTest {};

TEST_F(WindowTrap, SetTopMostKeepsAShownWindowShownAndActive) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    Take();
    for (std::int16_t flag : {1, 0, 1}) {
        EXPECT_EQ(toolkit().SetTopMost(mainWindow(), flag), 1);
        EXPECT_TRUE(mainWindow().visible()) << "flag " << flag;
        EXPECT_EQ(user().IsTopMost(mainWindow()), flag == 1);
        EXPECT_EQ(user().ActiveFormName(), "frmTest") << "flag " << flag;
        EXPECT_EQ(user().FocusedName(), "txtB") << "flag " << flag;
    }
    EXPECT_EQ(toolkit().SetTopMost(mainWindow(), 2), 0);
    EXPECT_TRUE(user().IsTopMost(mainWindow()));
    EXPECT_TRUE(Take().empty()) << "no activation, no focus change";
}

// The dialogs put themselves on top in their Activate; exec() would end
// there with setWindowFlag.
TEST_F(WindowTrap, SetTopMostInAModalWindowsActivateKeepsItOpen) {
    StartMain();
    OpenDialogFrom("mfOpen");
    dialog.onActivate = [&](forms::Form& live) { toolkit().SetTopMost(live, 1); };
    int runs = 0;
    user().WhenModalActive([&](forms::Form& shown) {
        ++runs;
        EXPECT_TRUE(shown.visible());
        EXPECT_TRUE(user().IsTopMost(shown));
        EXPECT_EQ(user().ActiveFormName(), "frmDlg");
        user().Type(u"x");
        EXPECT_EQ(shown.control("txtD").text(), u"designedx") << "the dialog still takes keys";
        user().Click(shown, "cmdClose");
    });
    user().ChooseMenu(mainWindow(), "mfOpen");
    EXPECT_EQ(runs, 1);
    const Log sequence = Take();
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "frmDlg.Activate"), 1);
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "frmDlg.Unload"), 1);
}

TEST_F(WindowTrap, SetTopMostInLoadShowsAndActivatesTheWindowThere) {
    std::vector<std::string> inLoad;
    main.onLoad = [&](forms::Form& live) {
        toolkit().SetTopMost(live, 1);
        inLoad.push_back(live.visible() ? "visible" : "hidden");
        inLoad.push_back(QApplication::activeWindow() == WindowOf(live) ? "active" : "inactive");
    };
    ASSERT_TRUE(toolkit().Start(main));
    EXPECT_EQ(inLoad, (std::vector<std::string>{"visible", "active"}));
    EXPECT_TRUE(user().IsTopMost(mainWindow()));
    EXPECT_EQ(std::count(log.begin(), log.end(), "frmTest.Activate"), 1);
}

TEST_F(WindowTrap, TheOwnerIsActiveWithItsFocusBackWhenShowModalReturns) {
    StartMain();
    user().Click(mainWindow(), "txtB");
    std::string after;
    mainWindow().onMenu("mfOpen", [&] {
        toolkit().ShowModal(dialog);
        forms::Control* now = toolkit().FocusedControl(mainWindow());
        after = now ? std::string(now->name()) : "none";
    });
    user().WhenModalActive([&](forms::Form& shown) { user().CloseBox(shown); });
    user().ChooseMenu(mainWindow(), "mfOpen");
    EXPECT_EQ(after, "txtB");
}

// The start-up arithmetic centres the window from the size it set, so the
// size must read back as set once the window manager has framed it. The
// client area is the designed one (the outer size less the frame Windows
// drew at 96 dpi, 6 x 49 pixels) at the scale, whatever frame the window
// manager draws round it. The window manager moves the real frame when it
// gets round to it (late on a busy machine): the frame is waited for, the
// read-back never. Run at 100 and 200 % under openbox and xfwm4.
TEST_F(WindowTrap, TheOuterSizeReadsBackAsSetAroundTheDesignedClientArea) {
    main.onLoad = [](forms::Form& live) { live.setSize(5460, 4365); };
    ASSERT_TRUE(toolkit().Start(main));
    user().FocusedName();
    EXPECT_EQ(mainWindow().width(), 5460);
    EXPECT_EQ(mainWindow().height(), 4365);
    auto& form = static_cast<QtForm&>(mainWindow());
    QWidget* window = WindowOf(mainWindow());
    const QSize inner(358, form.menuBar()->height() + 242);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().size() != window->size(); }, 3000) ||
                QGuiApplication::platformName() == QLatin1String("offscreen"))
        << "never framed";
    EXPECT_TRUE(window->size() == inner)
        << "client " << window->width() << "x" << window->height() << ", designed " << inner.width() << "x"
        << inner.height() << " at ratio " << window->devicePixelRatioF() << ", frame "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_EQ(mainWindow().width(), 5460) << "after the frame came";
    EXPECT_EQ(mainWindow().height(), 4365) << "after the frame came";
    mainWindow().setLeft(3000);
    mainWindow().setTop(1995);
    user().FocusedName();
    EXPECT_EQ(mainWindow().left(), 3000);
    EXPECT_EQ(mainWindow().top(), 1995);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == QPoint(200, 133); }, 3000))
        << "frame at " << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

TEST_F(WindowTrap, ADialogIsCentredOnItsOwnersRealFrame) {
    StartMain();
    OpenDialogFrom("mfOpen");
    user().WhenModalActive([&](forms::Form& shown) {
        const QRect owner = WindowOf(mainWindow())->frameGeometry();
        const QRect frame = WindowOf(shown)->frameGeometry();
        EXPECT_LE(std::abs(frame.center().x() - owner.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - owner.center().y()), 1);
        user().Click(shown, "cmdClose");
    });
    user().ChooseMenu(mainWindow(), "mfOpen");
}

}  // namespace
}  // namespace prt::qtk::trap

// The keyboard focus must show on every control that takes it: each control
// of the program's windows is drawn with the focus reached by Tab and again
// after Tab has moved on, and the two pictures must differ.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "dialogs/info_dialog.h"
#include "dialogs/settei_dialog.h"
#include "main/main_layout.h"
#include "main/main_window.h"
#include "store/color_list.h"
#include "store/settings.h"
#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

class FocusDrawing : public QtTrapTest {
protected:
    // Every control of `form` in its tab order, one after the other.
    void CheckEveryTabStop(QtForm& form) {
        toolkit().showAndActivate(form);
        ASSERT_TRUE(toolkit().activateAndWait(form.window(), 3000));
        std::vector<QtControl*> stops;
        for (QtControl* stop = form.nextTabStop(nullptr, true); stop && (stops.empty() || stop != stops.front());
             stop = form.nextTabStop(stop, true))
            stops.push_back(stop);
        ASSERT_GE(stops.size(), 2u);
        for (std::size_t i = 0; i < stops.size(); ++i) {
            QWidget* widget = stops[i]->widget();
            SCOPED_TRACE(std::string(form.name()) + "." + std::string(stops[i]->name()));
            widget->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 2000));
            const QImage focused = Picture(widget);
            stops[(i + 1) % stops.size()]->widget()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->hasFocus(); }, 2000));
            EXPECT_NE(focused, Picture(widget)) << "the focus does not show";
        }
        form.window()->hide();
    }

    // The control as it is on the screen now; the text boxes' caret is
    // switched off, so that only the focus drawing differs.
    static QImage Picture(QWidget* widget) {
        QApplication::setCursorFlashTime(0);
        QApplication::processEvents();
        return widget->grab().toImage();
    }

    AppSettings settings_;
    ColorList list_;
};

TEST_F(FocusDrawing, EveryControlThatTakesTheFocusShowsIt) {
    QtForm frmMain(MainFormSpec(), toolkit(), nullptr);
    CheckEveryTabStop(frmMain);

    MainWindow rules(toolkit());
    DialogContext context{toolkit(), settings_, list_, rules};
    list_.AddColor(u"sky", 135, 206, 235);
    // The settings dialog with the colour controls enabled, the list dialog
    // with a line: every kind of control, loaded as the user sees it.
    settings_.StartRGB = 1;
    SetteiDialog settei(context);
    InfoDialog info(context);
    for (forms::FormClass* dialog : std::initializer_list<forms::FormClass*>{&settei, &info}) {
        QtForm form(dialog->Spec(), toolkit(), &frmMain);
        dialog->Attach(form);
        form.notifyLoad();
        CheckEveryTabStop(form);
    }
}

// With no line the list still shows that it has the focus.
TEST_F(FocusDrawing, AnEmptyListShowsTheFocusToo) {
    QtForm frmMain(MainFormSpec(), toolkit(), nullptr);
    MainWindow rules(toolkit());
    DialogContext context{toolkit(), settings_, list_, rules};
    InfoDialog info(context);
    QtForm form(info.Spec(), toolkit(), &frmMain);
    info.Attach(form);
    form.notifyLoad();
    ASSERT_EQ(form.control("lstL").listCount(), 0);
    CheckEveryTabStop(form);
}

}  // namespace
}  // namespace prt::qtk::trap

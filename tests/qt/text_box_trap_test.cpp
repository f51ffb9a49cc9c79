// Text boxes on QLineEdit: the limit that must not cut assignments, the
// paste that Qt would refuse whole, the caret Qt leaves where it was, and
// the Change that runs inside the assignment.
#include <QLineEdit>

#include "tests/qt/trap_fixture.h"

namespace prt::qtk::trap {
namespace {

using ::testing::ElementsAre;

class TextBoxTrap : public QtTrapTest {};

// setMaxLength would cut "abcdefg" to "abc"; the validator lets the
// assignment through whole and still refuses a key that would lengthen it.
TEST_F(TextBoxTrap, AssignedTextOverTheLimitStaysWholeAndOnlyShrinksByKeys) {
    StartMain();
    forms::Control& box = control("txtB");
    user().Click(mainWindow(), "txtB");
    Take();
    box.setText(u"abcdefg");
    EXPECT_EQ(box.text(), u"abcdefg");
    EXPECT_EQ(box.selStart(), 7);
    EXPECT_EQ(Take(), Log{"txtB.Change"});

    user().Type(u"Z");
    EXPECT_EQ(box.text(), u"abcdefg");
    EXPECT_TRUE(Take().empty());

    user().Press(forms::Key::Backspace);
    EXPECT_EQ(box.text(), u"abcdef");
    EXPECT_EQ(Take(), Log{"txtB.Change"});

    // Once a refused key has been undone, the next one is judged again (Qt
    // lets anything through after an invalid state).
    user().Type(u"Y");
    EXPECT_EQ(box.text(), u"abcdef");
    EXPECT_TRUE(Take().empty());
}

TEST_F(TextBoxTrap, TypingStopsAtTheLimitAndPasteInsertsWhatFits) {
    StartMain();
    forms::Control& box = control("txtB");
    user().Click(mainWindow(), "txtB");
    Take();
    user().Type(u"ab");
    EXPECT_EQ(Take(), (Log{"txtB.Change", "txtB.Change"}));
    user().Paste(u"123456");
    EXPECT_EQ(box.text(), u"ab1");
    EXPECT_EQ(box.selStart(), 3);
    EXPECT_EQ(Take(), Log{"txtB.Change"});
    user().Paste(u"9");
    EXPECT_EQ(box.text(), u"ab1");
    EXPECT_TRUE(Take().empty());
}

TEST_F(TextBoxTrap, CaretIsClampedToTheText) {
    StartMain();
    forms::Control& box = control("txtA");
    box.setText(u"abc");
    struct Case {
        int asked;
        int expected;
    };
    for (const Case c : {Case{1, 1}, Case{99, 3}, Case{-3, 0}, Case{3, 3}, Case{2, 2}}) {
        box.setSelStart(c.asked);
        EXPECT_EQ(box.selStart(), c.expected) << "asked " << c.asked;
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(box))->cursorPosition(), c.expected) << "asked " << c.asked;
    }
}

// The rules read the text and the caret inside Change and assign again
// from there; the nested assignment must also run to its end at once.
TEST_F(TextBoxTrap, ChangeRunsInsideTheAssignmentWithTheCaretAtTheEnd) {
    StartMain();
    forms::Control& box = control("txtA");
    std::vector<std::pair<std::u16string, int>> seen;
    box.onChange = [&] {
        seen.emplace_back(box.text(), box.selStart());
        if (box.text() == u" 12 ") box.setText(u"12");
    };
    box.setText(u" 12 ");
    EXPECT_THAT(seen, ElementsAre(std::pair<std::u16string, int>{u" 12 ", 4}, std::pair<std::u16string, int>{u"12", 2}));
    EXPECT_EQ(box.text(), u"12");
    seen.clear();
    box.setText(u"12");
    EXPECT_TRUE(seen.empty());
}

TEST_F(TextBoxTrap, KeysTypedOverTheLimitAfterANestedRewriteAreStillRefused) {
    StartMain();
    forms::Control& box = control("txtB");
    user().Click(mainWindow(), "txtB");
    // A rule that rewrites what was typed, as the channel boxes do.
    box.onChange = [&] {
        if (box.text() == u"007") box.setText(u"7");
    };
    user().Type(u"007");
    EXPECT_EQ(box.text(), u"7");
    user().Type(u"8912");
    EXPECT_EQ(box.text(), u"789");
}

}  // namespace
}  // namespace prt::qtk::trap

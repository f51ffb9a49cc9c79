// The saved-colour list dialog: one line per saved colour; choosing one sets
// the main window's colour, deleting one closes the gap.
#include "tests/scenario/harness.h"

#include "store/color_list.h"

namespace prt::scenario {
namespace {

using forms::Answer;
using forms::Form;
using forms::Key;

// Compared as a whole text with the message shown, so it must match exactly.
constexpr char16_t kDeleteQuestion[] = u"現在の選択している色情報を削除してもよろしいですか？";

// Five saved colours a..e with red 10..50, and their lines: the name in
// full-width letters padded to nine columns, then three right-aligned values
// and the code.
std::string FiveColours() {
    // Names of one byte give records of 9 bytes: 5 * 9 + 95 * 8 = 805 bytes in all.
    return ListFile({ListRecord("a", 10, 0, 0), ListRecord("b", 20, 0, 0), ListRecord("c", 30, 0, 0),
                     ListRecord("d", 40, 0, 0), ListRecord("e", 50, 0, 0)});
}
const char16_t* const kFiveLines[] = {
    u"ａ　　　　　　　　  10   0   0 #0A0000", u"ｂ　　　　　　　　  20   0   0 #140000",
    u"ｃ　　　　　　　　  30   0   0 #1E0000", u"ｄ　　　　　　　　  40   0   0 #280000",
    u"ｅ　　　　　　　　  50   0   0 #320000",
};

std::vector<std::string> Lines(Form& dialog) {
    forms::Control& list = dialog.control("lstL");
    std::vector<std::string> lines;
    // Converted to UTF-8 so that a failed comparison prints readable text.
    for (int i = 0; i < list.listCount(); ++i) lines.push_back(Utf8(list.listItem(i)));
    return lines;
}

class InfoDialog : public Scenario {
protected:
    int Count() { return TheProgram().List().Count; }
};

TEST_F(InfoDialog, AnEmptyListOpensWithNoLinesAndOnlyTheCloseButton) {
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.caption()), "色情報読み込み");
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在0件");
        EXPECT_EQ(dialog.control("lstL").listCount(), 0);
        EXPECT_FALSE(dialog.control("cmdOk").enabled());
        EXPECT_FALSE(dialog.control("cmdDel").enabled());
        User().Click(dialog, "cmdCan");
    });
    EXPECT_EQ(User().ActiveFormName(), "frmMain");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(InfoDialog, DeletingLineThreeOfFiveMovesTheRestUpAndSelectsTheFirst) {
    WriteFile("PRTintwise.cpr", FiveColours());
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在5件");
        std::vector<std::string> expected;
        for (const char16_t* line : kFiveLines) expected.push_back(Utf8(line));
        EXPECT_EQ(Lines(dialog), expected);
        EXPECT_EQ(dialog.control("lstL").listIndex(), 0);
        EXPECT_EQ(User().FocusedName(), "lstL");

        // List indexes start at 0, so 2 is the third line, "c". The same index is erased from the
        // expected lines below.
        User().ClickListLine(dialog, "lstL", 2);
        User().AnswerNextMessage(Answer::Yes);
        User().Click(dialog, "cmdDel");
        expected.erase(expected.begin() + 2);
        EXPECT_EQ(Lines(dialog), expected);
        EXPECT_EQ(dialog.control("lstL").listIndex(), 0) << "the first line, not the one after";
        // The label is filled in when the dialog opens and does not follow the deletion, so it
        // still says 5 beside four lines.
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在5件") << "kept from the opening";
        EXPECT_TRUE(dialog.control("cmdOk").enabled());
        EXPECT_TRUE(dialog.control("cmdDel").enabled());
        EXPECT_EQ(User().ActiveFormName(), "frmInfo") << "no message and the dialog stays";
        User().Click(dialog, "cmdCan");
    });
    EXPECT_EQ(TakeMessages(), std::vector{Question(kDeleteQuestion)});
    EXPECT_EQ(Count(), 4);
    // A second opening builds its lines and label from the list again, which shows that the gap
    // was closed in the list and not just on the screen.
    InDialog("mih", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在4件") << "the next opening starts afresh";
        EXPECT_EQ(Lines(dialog), (std::vector<std::string>{Utf8(kFiveLines[0]), Utf8(kFiveLines[1]),
                                                           Utf8(kFiveLines[3]), Utf8(kFiveLines[4])}));
        User().CloseBox(dialog);
    });

    CloseMain(Answer::Yes);
    const std::string image = ListFile({ListRecord("a", 10, 0, 0), ListRecord("b", 20, 0, 0),
                                        ListRecord("d", 40, 0, 0), ListRecord("e", 50, 0, 0)});
    // Four records of 9 bytes and 96 empty ones make 804 bytes against 805 before, so the last old
    // byte stays behind the new image.
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), SavedOver(FiveColours(), image)) << "one byte shorter, not shortened";
}

TEST_F(InfoDialog, ChoosingAColourSetsEveryViewWhicheverControlHadTheFocus) {
    const struct {
        const char* focused;
        int tabs;  // from txtR, in tab order
    } cases[] = {{"txtR", 0}, {"txtHtml", 3}, {"hsG", 5}};
    // A channel box, the HTML box and a slider each hold the focus once, as a view might skip its
    // refresh while it has the focus. All of them must show the chosen colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        WriteFile("PRTintwise.cpr", ListFile({ListRecord("one", 1, 2, 3), ListRecord("sky", 255, 0, 128)}));
        // Each round starts from default settings, not from those an earlier round may have left.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(FilePath("PRTintwise.ini"));
        ASSERT_TRUE(Start());
        for (int i = 0; i < c.tabs; ++i) User().Press(Key::Tab);
        ASSERT_EQ(User().FocusedName(), c.focused);
        InDialog("mih", [&](Form& dialog) {
            User().ClickListLine(dialog, "lstL", 1);
            User().Click(dialog, "cmdOk");
        });
        EXPECT_EQ(User().ActiveFormName(), "frmMain");
        EXPECT_EQ(User().FocusedName(), c.focused);
        ExpectMainColour(Main(), User(), 255, 0, 128);
        // Counted in the program's list, after the dialog has closed.
        EXPECT_EQ(Count(), 2) << "choosing removes nothing";
    }
}

TEST_F(InfoDialog, AStoredValueOutsideTheRangeIsRefusedByTheChannelBox) {
    // ListRecord stores the values as 16 bits without a range check, which is how 300 and -1 get
    // into the file.
    WriteFile("PRTintwise.cpr", ListFile({ListRecord("odd", 300, 7, -1)}));
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        // The columns show the stored numbers, but the code takes the low byte of each: 300 is 12C
        // in hex and gives 2C, and -1 gives FF.
        EXPECT_EQ(Utf8(dialog.control("lstL").listItem(0)), "ｏｄｄ　　　　　　 300   7  -1 #2C07FF");
        // No line is clicked first, since the first one is already selected when the dialog opens.
        User().Click(dialog, "cmdOk");
    });
    // Each channel is judged separately: 300 and -1 are refused and the boxes keep their 0, while
    // the 7 between them is taken.
    EXPECT_EQ(Utf8(MainControl("txtR").text()), "0");
    EXPECT_EQ(Utf8(MainControl("txtG").text()), "7");
    EXPECT_EQ(Utf8(MainControl("txtB").text()), "0");
    ExpectMainColour(Main(), User(), 0, 7, 0);
}

TEST_F(InfoDialog, AnsweringNoDeletesNothing) {
    WriteFile("PRTintwise.cpr", FiveColours());
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        User().ClickListLine(dialog, "lstL", 1);
        User().AnswerNextMessage(Answer::No);
        User().Click(dialog, "cmdDel");
        EXPECT_EQ(dialog.control("lstL").listCount(), 5);
        // The selection stays on the line that was clicked, unlike after a deletion, which goes
        // back to the first line.
        EXPECT_EQ(dialog.control("lstL").listIndex(), 1);
        EXPECT_EQ(Count(), 5);
        User().CloseBox(dialog);
    });
    EXPECT_EQ(TakeMessages(), std::vector{Question(kDeleteQuestion)});
    CloseMain(Answer::Yes);
    // The same records are saved again, so the image has the old length and no SavedOver is
    // needed.
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), FiveColours());
}

TEST_F(InfoDialog, WithoutTheQuestionTheOnlyLineGoesAtOnceAndTheButtonsGreyOut) {
    IniValues ini;
    ini.KDialog = "0";
    // EndDialog set to 0 turns off the quit question, so CloseMain below gets no answer to queue.
    ini.EndDialog = "0";
    WriteFile("PRTintwise.ini", IniFile(ini));
    // Kept for the end: this image is 12 + 99 * 8 = 804 bytes and the emptied list 800, so its
    // last four bytes remain in the file.
    const std::string before = ListFile({ListRecord("only", 1, 1, 1)});
    WriteFile("PRTintwise.cpr", before);
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        User().Click(dialog, "cmdDel");
        EXPECT_EQ(dialog.control("lstL").listCount(), 0);
        EXPECT_FALSE(dialog.control("cmdOk").enabled());
        EXPECT_FALSE(dialog.control("cmdDel").enabled());
        // Still the count from the opening, although the list is now empty.
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "最大100件中現在1件");
        User().Click(dialog, "cmdCan");
    });
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Count(), 0);
    CloseMain(std::nullopt);
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), SavedOver(before, ListFile({})));
}

TEST_F(InfoDialog, EnterAndEscPressNoButton) {
    WriteFile("PRTintwise.cpr", FiveColours());
    ASSERT_TRUE(Start());
    InDialog("mih", [&](Form& dialog) {
        // The first line, red 10, is selected here. An Enter that chose it would turn the main
        // window's red to 10, and the check after the dialog expects 0.
        User().Press(Key::Enter);
        User().Press(Key::Escape);
        EXPECT_EQ(User().ActiveFormName(), "frmInfo");
        EXPECT_EQ(dialog.control("lstL").listCount(), 5);
        User().Click(dialog, "cmdCan");
    });
    ExpectMainColour(Main(), User(), 0, 0, 0);
    EXPECT_EQ(Count(), 5);
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace prt::scenario

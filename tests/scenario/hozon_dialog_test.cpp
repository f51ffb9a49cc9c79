// The name-and-save dialog: the colour of the main window saved under a
// typed name, with the full-list refusal and the optional question.
#include "tests/scenario/harness.h"

#include "store/color_list.h"

namespace prt::scenario {
namespace {

using forms::Answer;
using forms::Form;
using forms::Key;

// Messages are compared as whole texts, so these must match what the program shows character for
// character.
constexpr char16_t kListFull[] = u"現在すでに100件保存されています。保存したい場合は1件削除してからやり直して下さい！";
constexpr char16_t kSaveQuestion[] = u"現在の色情報を保存してもよろしいですか？";
constexpr char16_t kSaved[] = u"正常に保存を終了しました。";

// A list file image with names c1, c2 and so on, where the red value equals the position, so a
// lost or moved record shows up in the comparison.
std::string Names(int count) {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) records.push_back(ListRecord("c" + std::to_string(i), i, 0, 0));
    return ListFile(records);
}

class HozonDialog : public Scenario {
protected:
    void SetChannels(std::u16string_view r, std::u16string_view g, std::u16string_view b) {
        const std::pair<const char*, std::u16string_view> boxes[] = {{"txtR", r}, {"txtG", g}, {"txtB", b}};
        for (const auto& [box, value] : boxes) {
            User().Click(Main(), box);
            // Selecting everything makes the typed value replace the old one instead of being
            // added to it.
            User().Press(Key::SelectAll);
            User().Type(value);
        }
    }
    // Opens the dialog, types the name and presses 保存, answering the
    // question (when one is expected) with Yes.
    void SaveAs(std::u16string_view name, bool expectQuestion = true) {
        InDialog("mis", [&](Form& dialog) {
            User().Type(name);
            // Answers are used in order: Yes for the question, then Ok for the notice that the
            // save is done. With the question turned off, a queued Yes would be one answer too
            // many, hence the flag.
            if (expectQuestion) User().AnswerNextMessage(Answer::Yes);
            User().AnswerNextMessage(Answer::Ok);
            User().Click(dialog, "cmdOk");
        });
    }
    // Reads the program's list in memory, which can differ from the file until the program exits.
    int Count() { return TheProgram().List().Count; }
};

TEST_F(HozonDialog, SavingAddsTheCurrentColourWhichTheExitWritesToTheFile) {
    ASSERT_TRUE(Start());
    SetChannels(u"255", u"0", u"128");
    InDialog("mis", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.caption()), "色情報名前設定");
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "現在(0/100)");
        EXPECT_EQ(User().FocusedName(), "txtname");
        EXPECT_FALSE(dialog.control("cmdOk").enabled());
        User().Type(u"abc");
        EXPECT_TRUE(dialog.control("cmdOk").enabled());
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(TakeMessages(), (std::vector{Question(kSaveQuestion), Information(kSaved)}));
    EXPECT_EQ(User().ActiveFormName(), "frmMain");
    EXPECT_EQ(Count(), 1);
    ExpectMainColour(Main(), User(), 255, 0, 128);
    // An empty string, not nullopt: by this point the file exists but holds no bytes.
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), std::string()) << "nothing is written before the exit";

    CloseMain(Answer::Yes);
    const std::string expected = ListFile({ListRecord("abc", 255, 0, 128)});
    // One record of 8 + 3 bytes and 99 empty ones of 8: 11 + 792 = 803.
    EXPECT_EQ(expected.size(), 803u);
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), expected);
}

TEST_F(HozonDialog, AnsweringNoKeepsTheDialogAndTheNameAndAsksAgain) {
    ASSERT_TRUE(Start());
    InDialog("mis", [&](Form& dialog) {
        User().Type(u"ab");
        // A No leaves the dialog open with its text, so the same script can press the button
        // again. That second press has to ask again, which is why two questions are expected below
        // and just one notice.
        User().AnswerNextMessage(Answer::No);
        User().Click(dialog, "cmdOk");
        EXPECT_EQ(User().ActiveFormName(), "frmHozon");
        EXPECT_EQ(Utf8(dialog.control("txtname").text()), "ab");
        EXPECT_EQ(Count(), 0);
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(TakeMessages(), (std::vector{Question(kSaveQuestion), Question(kSaveQuestion), Information(kSaved)}));
    EXPECT_EQ(Count(), 1);
}

TEST_F(HozonDialog, WithoutTheConfirmationOptionNothingIsAsked) {
    IniValues ini;
    // KDialog set to 0 turns the save question off. The notice after the save still comes, so one
    // Ok is still needed.
    ini.KDialog = "0";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    SaveAs(u"x", false);
    EXPECT_EQ(TakeMessages(), std::vector{Information(kSaved)});
    EXPECT_EQ(Count(), 1);
}

TEST_F(HozonDialog, TheSaveButtonNeedsANameThatIsNotBlank) {
    ASSERT_TRUE(Start());
    InDialog("mis", [&](Form& dialog) {
        const struct {
            const char* what;
            std::function<void()> act;
            bool enabled;
        } steps[] = {
            {"spaces only", [&] { User().Type(u"   "); }, false},
            {"a letter after them", [&] { User().Type(u"a"); }, true},
            {"the letter deleted", [&] { User().Press(Key::Backspace); }, false},
            {"a name inside blanks", [&] { User().Type(u"x "); }, true},
            {"everything deleted", [&] { User().Press(Key::SelectAll); User().Press(Key::Backspace); }, false},
        };
        // The steps build on each other and their order matters: the box holds three blanks, then
        // "   a", three blanks again, "   x ", and at last nothing. The button has to follow every
        // change, in both directions.
        for (const auto& step : steps) {
            step.act();
            EXPECT_EQ(dialog.control("cmdOk").enabled(), step.enabled) << step.what;
        }
        // The box is empty after the last step, so this is the whole name. Its blanks count
        // towards the stored length of 3.
        User().Type(u" x ");
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    ASSERT_EQ(Count(), 1);
    CloseMain(Answer::Yes);
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({ListRecord(" x ", 0, 0, 0)})) << "stored with its blanks";
}

TEST_F(HozonDialog, TheNameBoxTakesEightBytesOfTheCodePageAndOnlyWhatItCanStore) {
    ASSERT_TRUE(Start());
    InDialog("mis", [&](Form& dialog) {
        const struct {
            const char* what;
            bool paste;
            std::u16string input;
            std::u16string kept;
        } cases[] = {
            {"full-width characters count two", false, u"あいうえお", u"あいうえ"},
            {"ASCII counts one", false, u"abcdefghi", u"abcdefgh"},
            {"a full-width character past the seventh byte", false, u"abcdefgあ", u"abcdefg"},
            {"half-width katakana count one", false, u"ｱｲｳｴｵｶｷｸｹ", u"ｱｲｳｴｵｶｷｸ"},
            {"a character outside the code page is refused", false, u"ab한c", u"abc"},
            {"a paste keeps what fits", true, u"色々な名前です", u"色々な名"},
            {"a paste holding a refused character", true, u"x한", u""},
        };
        // The limit is in code page 932 bytes. Five hiragana would take 10, so four are kept;
        // after "abcdefg" one byte is free, too little for a two-byte character. Typing is judged
        // key by key, so "c" still goes in after a refused character, whereas a paste holding one
        // is refused as a whole.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Clears what the previous case left, which would otherwise use up part of the eight
            // bytes.
            User().Press(Key::SelectAll);
            User().Press(Key::Backspace);
            if (c.paste) User().Paste(c.input);
            else User().Type(c.input);
            EXPECT_EQ(Utf8(dialog.control("txtname").text()), Utf8(c.kept));
        }
        User().Click(dialog, "cmdCancel");
    });
    EXPECT_EQ(Count(), 0);
}

TEST_F(HozonDialog, AFullListIsRefusedBeforeTheDialogOpens) {
    // One short of full, so that the test fills the last place through the dialog itself and sees
    // both sides of the limit in one run.
    WriteFile("PRTintwise.cpr", Names(99));
    ASSERT_TRUE(Start());
    ASSERT_EQ(Count(), 99);
    InDialog("mis", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "現在(99/100)");
        User().Type(u"last");
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    EXPECT_EQ(Count(), 100);
    // Drops the messages of the successful save, so that the next check sees nothing but the
    // refusal.
    TakeMessages();

    // The menu is chosen directly, not through InDialog, since no dialog is expected and a script
    // would be left waiting. Ok answers the refusal.
    User().AnswerNextMessage(Answer::Ok);
    User().ChooseMenu(Main(), "mis");
    EXPECT_EQ(TakeMessages(), std::vector{Information(kListFull)});
    EXPECT_EQ(User().ActiveFormName(), "frmMain");
    EXPECT_EQ(Count(), 100);

    CloseMain(Answer::Yes);
    std::vector<std::string> records;
    for (int i = 1; i <= 99; ++i) records.push_back(ListRecord("c" + std::to_string(i), i, 0, 0));
    // The hundredth record follows the 99 loaded ones. ListFile then adds no empty records, and
    // the colour is 0, 0, 0 because the channels were never changed.
    records.push_back(ListRecord("last", 0, 0, 0));
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile(records));
}

TEST_F(HozonDialog, CancelAndTheCloseBoxAddNothingAndEnterAndEscPressNoButton) {
    ASSERT_TRUE(Start());
    const struct {
        const char* what;
        std::function<void(Form&)> close;
    } ways[] = {
        {"cmdCancel", [&](Form& dialog) { User().Click(dialog, "cmdCancel"); }},
        {"close box", [&](Form& dialog) { User().CloseBox(dialog); }},
    };
    // The second round also shows that the name typed in the first was not kept for the next
    // opening.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        InDialog("mis", [&](Form& dialog) {
            EXPECT_EQ(Utf8(dialog.control("txtname").text()), "") << "every opening starts afresh";
            EXPECT_FALSE(dialog.control("cmdOk").enabled());
            User().Type(u"abc");
            // With a valid name typed the save button is enabled, so an Enter that pressed it
            // would add a colour and show a message. Both keys must leave the dialog open.
            User().Press(Key::Enter);
            User().Press(Key::Escape);
            EXPECT_EQ(User().ActiveFormName(), "frmHozon");
            way.close(dialog);
        });
        EXPECT_EQ(User().ActiveFormName(), "frmMain");
        EXPECT_EQ(Count(), 0);
    }
    // Checked after both rounds, so it covers a question or notice from either way of closing.
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HozonDialog, TwoColoursMayShareAName) {
    ASSERT_TRUE(Start());
    SetChannels(u"1", u"2", u"3");
    SaveAs(u"same");
    SetChannels(u"4", u"5", u"6");
    // Written out instead of using SaveAs, to read the counter label while the dialog is open.
    InDialog("mis", [&](Form& dialog) {
        EXPECT_EQ(Utf8(dialog.control("Label2").text()), "現在(1/100)");
        User().Type(u"same");
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    CloseMain(Answer::Yes);
    // Both records are kept, in the order of saving, with their own colours. A save that replaced
    // by name would leave one.
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({ListRecord("same", 1, 2, 3), ListRecord("same", 4, 5, 6)}));
}

TEST_F(HozonDialog, AnEmptiedChannelBoxIsRefilledWhenTheDialogTakesTheFocus) {
    ASSERT_TRUE(Start());
    SetChannels(u"10", u"77", u"30");
    // The focus has to be in the box when it is emptied, because the refill comes from the focus
    // leaving it.
    User().Click(Main(), "txtG");
    User().Press(Key::SelectAll);
    User().Press(Key::Backspace);
    ASSERT_EQ(Utf8(MainControl("txtG").text()), "");
    InDialog("mis", [&](Form& dialog) {
        EXPECT_EQ(Utf8(MainControl("txtG").text()), "77") << "refilled as the focus left for the dialog";
        User().Type(u"g");
        User().AnswerNextMessage(Answer::Yes);
        User().AnswerNextMessage(Answer::Ok);
        User().Click(dialog, "cmdOk");
    });
    // The focus returns to the box it came from, and the saved colour holds the refilled 77 rather
    // than 0.
    EXPECT_EQ(User().FocusedName(), "txtG");
    ExpectMainColour(Main(), User(), 10, 77, 30);
    CloseMain(Answer::Yes);
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({ListRecord("g", 10, 77, 30)}));
}

}  // namespace
}  // namespace prt::scenario

// The desktop session ending while the program runs: the exit's two writes
// without a question or a message, whatever window is open at that moment.
#include "tests/scenario/harness.h"

#include <filesystem>
#include <functional>

namespace prt::scenario {
namespace {

using forms::Answer;
using forms::Form;
using forms::Key;

// Puts the same work through a normal exit and through session ends, and expects the same two
// files from each of them. A case starts with both files deleted, calls DoTheWork, runs its own
// end, and then compares the messages, the list file and the ini. TheWorksSettings describes the
// ini that DoTheWork's clicks lead to, so the two have to change together. The second test puts a
// folder in the list file's place, so that one of the two writes must fail.
constexpr char16_t kQuit[] = u"ｱﾌﾟﾘｹｰｼｮﾝを終了してもよろしいですか？";
constexpr char16_t kSaveQuestion[] = u"現在の色情報を保存してもよろしいですか？";
constexpr char16_t kSaved[] = u"正常に保存を終了しました。";

class SessionEnd : public Scenario {
protected:
    // A run's work: a colour saved under a name, and the options changed so
    // that the exit writes them (Set) with one of them off (KDialog). The
    // quit question stays on.
    void DoTheWork() {
        // Green is left at the 0 of a default start, which is why the record expected later is
        // 255, 0, 128.
        const std::pair<const char*, std::u16string_view> channels[] = {{"txtR", u"255"}, {"txtB", u"128"}};
        for (const auto& [box, value] : channels) {
            User().Click(Main(), box);
            User().Press(Key::SelectAll);
            User().Type(value);
        }
        InDialog("mis", [&](Form& dialog) {
            User().Type(u"abc");
            // Both answers are queued before the click, because the messages come up while it is
            // being handled: first the question, then the notice.
            User().AnswerNextMessage(Answer::Yes);
            User().AnswerNextMessage(Answer::Ok);
            User().Click(dialog, "cmdOk");
        });
        InDialog("mas", [&](Form& dialog) {
            User().Click(dialog, "chkSet");
            User().Click(dialog, "chkKakunin");
            User().Click(dialog, "cmdOk");
        });
        // Taking the messages here also empties the record, so that the later comparison with
        // c.shown sees just what the end itself produced.
        EXPECT_EQ(TakeMessages(), (std::vector{Question(kSaveQuestion), Information(kSaved)}));
    }

    IniValues TheWorksSettings() {
        IniValues ini = DefaultIni(Services());
        // With Set at 0 the exit would write the defaults, and the cleared KDialog would not reach
        // the file.
        ini.Set = "1";
        ini.KDialog = "0";
        return ini;
    }
};

TEST_F(SessionEnd, WritesBothFilesAsANormalExitWouldWithoutAskingOrShowingAnything) {
    struct Case {
        const char* what;
        std::function<void()> end;
        std::vector<forms::ShownMessage> shown;
    };
    const Case cases[] = {
        {"a normal exit, for comparison",
         [&] { CloseMain(Answer::Yes); }, {Question(kQuit)}},
        {"the session ends", [&] { User().EndSession(); }, {}},
        {"the session ends with the settings dialog open and changed",
         [&] {
             InDialog("mas", [&](Form& dialog) {
                 User().Click(dialog, "chkEnd");
                 User().Click(dialog, "chkFront");
                 User().Click(dialog, "chkWindow");
                 // The three clicks are never confirmed with cmdOk, so the expected ini still
                 // holds the settings from DoTheWork.
                 User().EndSession();
                 EXPECT_TRUE(Ended());
             });
         },
         {}},
        {"the session ends with the name-and-save dialog open and a name typed",
         [&] {
             InDialog("mis", [&](Form&) {
                 User().Type(u"xyz");
                 User().EndSession();
             });
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Left in place, the files would carry one case into the next: Set would load as 1, and
        // DoTheWork's click on chkSet would clear it.
        std::filesystem::remove(FilePath("PRTintwise.ini"));
        std::filesystem::remove(FilePath("PRTintwise.cpr"));
        ASSERT_TRUE(Start());
        DoTheWork();
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), std::string()) << "nothing written before the end";
        c.end();
        EXPECT_TRUE(Ended());
        EXPECT_EQ(TakeMessages(), c.shown);
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({ListRecord("abc", 255, 0, 128)}));
        EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(TheWorksSettings()));
    }
}

// The session ends while start-up reports a list it could not read: the
// program ends, and leaves what a normal exit leaves once the message is
// answered: the damaged list kept aside, the list and the settings written.
// Windows may end the process as soon as it has been told, so all of it is
// on disk by then.
TEST_F(SessionEnd, DuringTheStartUpListMessageKeepsTheDamagedListAndWritesBothFiles) {
    const std::string damaged("\x05\x00" "ab", 4);  // the first record cut by the end of the file
    const auto listNotRead = Critical(ErrorText(u"ｴﾗｰが発生しました。色情報が正しく読み込まれていない可能性があります！"));
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<forms::ShownMessage> shown;
    };
    const Case cases[] = {
        {"the message answered and the program closed, for comparison",
         [&] {
             ASSERT_TRUE(Start({Answer::Ok}));
             CloseMain(Answer::Yes);
         },
         {listNotRead, Question(kQuit)}},
        {"the session ends while the message is up",
         [&] { StartEndingTheSessionAtMessage(); }, {listNotRead}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(FilePath("PRTintwise.cpr.bak"));
        WriteFile("PRTintwise.cpr", damaged);
        // Every key, with a window position the exit rewrites.
        IniValues given;
        WriteIni(IniLines(given));
        c.run();
        EXPECT_TRUE(Ended());
        EXPECT_EQ(TakeMessages(), c.shown);
        EXPECT_EQ(ReadFile("PRTintwise.cpr.bak"), damaged);
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({}));
        EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(DefaultIni(Services())));
    }
}

TEST_F(SessionEnd, AWriteThatFailsIsPassedOverSilentlyAndTheOtherStillHappens) {
    std::filesystem::create_directory(FilePath("PRTintwise.cpr"));
    ASSERT_TRUE(Start({Answer::Ok}));
    TakeMessages();
    // Start-up has already written this file, so it is deleted to prove that its later content
    // comes from the exit.
    std::filesystem::remove(FilePath("PRTintwise.ini"));
    User().EndSession();
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(TakeMessages().empty()) << "no list-not-saved message";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(DefaultIni(Services())));
}

}  // namespace
}  // namespace prt::scenario

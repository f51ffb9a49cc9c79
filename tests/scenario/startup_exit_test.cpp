// Start-up and exit: the single-instance test, the two files read and
// written, the settings applied to the main window, and every message.
#include "tests/scenario/harness.h"

#include <filesystem>

#include "store/settings.h"

namespace prt::scenario {
namespace {

using forms::Answer;

// Starts and closes the program on prepared files, then compares the main window, the settings,
// the messages and the bytes of both files. A test usually writes an ini built from IniValues,
// calls Start with the answers for the messages expected during it, and ends with CloseMain, which
// gets the answer to the quit question, or nullopt where no question is due. Answers have to be
// given in advance, because the messages come up inside those calls. TakeMessages empties the
// record, so each comparison covers what was shown since the last one.
constexpr char16_t kAlreadyRunning[] = u"既に起動されています！";
// This and the other three error texts are passed through ErrorText before they are compared; the
// texts for a second copy and for quitting are compared as they stand.
constexpr char16_t kSettingsNotRead[] = u"ｴﾗｰが発生しました。初期設定情報が正しく読み込まれていない可能性があります！";
constexpr char16_t kListNotRead[] = u"ｴﾗｰが発生しました。色情報が正しく読み込まれていない可能性があります！";
constexpr char16_t kQuit[] = u"ｱﾌﾟﾘｹｰｼｮﾝを終了してもよろしいですか？";
constexpr char16_t kListNotSaved[] = u"ｴﾗｰが発生しました。色情報が正しく保存されていない可能性があります！";
constexpr char16_t kSettingsNotSaved[] = u"ｴﾗｰが発生しました。設定情報が正しく保存されていない可能性があります！";

using StartupExit = Scenario;

TEST_F(StartupExit, AFirstStartWritesTheDefaultsAndAnEmptyListAndShowsNoMessage) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TakeMessages().empty());
    const IniValues defaults = DefaultIni(Services());
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(defaults));
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), std::string()) << "the load creates the list file empty";

    EXPECT_EQ(Utf8(Main().caption()), "PRTintwise for Windows   Version 1.00");
    EXPECT_EQ(Main().width(), 5460);
    EXPECT_EQ(Main().height(), 4365);
    // The cast drops any fraction, because the default position is written to the file as a whole
    // number.
    EXPECT_EQ(std::to_string(static_cast<long>(Main().top())), defaults.WinTop);
    EXPECT_EQ(std::to_string(static_cast<long>(Main().left())), defaults.WinLeft);
    EXPECT_EQ(User().FocusedName(), "txtR");
    EXPECT_EQ(User().ActiveFormName(), "frmMain");
    ExpectMainColour(Main(), User(), 0, 0, 0);
    EXPECT_EQ(MainControl("txtHtml").backColour(), forms::kDefaultColour) << "neither white nor yellow before a code is typed";
    EXPECT_FALSE(User().IsTopMost(Main()));
    for (const char* name : {"txtR", "Label1", "txtG", "Label2", "txtB", "Label3"}) {
        EXPECT_EQ(MainControl(name).foreColour(), 0) << name;
    }

    CloseMain(Answer::Yes);
    EXPECT_EQ(TakeMessages(), std::vector{Question(kQuit)});
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({})) << "100 empty records, 800 zero bytes";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(defaults));
}

TEST_F(StartupExit, TheStartColourReachesEveryViewWithTheRedBoxFocused) {
    struct Case {
        const char* what;
        std::string r, g, b;
        // The shown values can differ from the stored ones. The settings keep the number read from
        // the file, 12 for 12abc and 300 for 300, while the boxes refuse both texts and show 0.
        int shownR, shownG, shownB;
        std::int16_t startR, startB;
    };
    const Case cases[] = {
        {"10, 20, 30", "10", "20", "30", 10, 20, 30, 10, 30},
        {"raw texts go through the boxes' own rule", "12abc", "7", "300", 0, 7, 0, 12, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniValues ini;
        ini.StartRGB = "1";
        ini.R = c.r;
        ini.G = c.g;
        ini.B = c.b;
        WriteFile("PRTintwise.ini", IniFile(ini));
        ASSERT_TRUE(Start());
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(User().FocusedName(), "txtR");
        ExpectMainColour(Main(), User(), c.shownR, c.shownG, c.shownB);
        EXPECT_EQ(TheProgram().Settings().StartRGB, 1);
        EXPECT_EQ(TheProgram().Settings().StartR, c.startR);
        EXPECT_EQ(TheProgram().Settings().StartB, c.startB);
    }
}

TEST_F(StartupExit, StoredPositionColouringAndFrontAreApplied) {
    IniValues ini;
    ini.Set = "1";
    ini.WindowSet = "1";
    ini.WinTop = "1000";
    // The half checks that the edges are not rounded, neither when they are read nor when they are
    // written back at exit.
    ini.WinLeft = "2000.5";
    ini.WindowRGB = "1";
    ini.Front = "1";
    ini.EndDialog = "0";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Main().top(), 1000);
    EXPECT_EQ(Main().left(), 2000.5);
    EXPECT_TRUE(User().IsTopMost(Main()));
    const std::pair<const char*, forms::Colour> colours[] = {
        {"txtR", 0x0000FF}, {"Label1", 0x0000FF}, {"txtG", 0x00FF00},
        {"Label2", 0x00FF00}, {"txtB", 0xFF0000}, {"Label3", 0xFF0000},
    };
    for (const auto& [name, colour] : colours) EXPECT_EQ(MainControl(name).foreColour(), colour) << name;

    CloseMain(std::nullopt);
    EXPECT_TRUE(TakeMessages().empty()) << "EndDialog 0 asks nothing";
    EXPECT_TRUE(Ended());
    // The file comes back unchanged because Set 1 keeps the options and WindowSet 1 keeps the
    // position; with either at 0, defaults would replace part of it.
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(ini)) << "the edges are written back as the window reports them";
}

TEST_F(StartupExit, OnlyAWindowRgbOfExactlyOneColoursTheChannels) {
    // Being different from 0 is not enough: 2, -1 and 0.5 all leave the channels black.
    for (const char* stored : {"2", "-1", "0.5"}) {
        SCOPED_TRACE(stored);
        IniValues ini;
        ini.WindowRGB = stored;
        WriteFile("PRTintwise.ini", IniFile(ini));
        ASSERT_TRUE(Start());
        for (const char* name : {"txtR", "Label1", "txtG", "Label2", "txtB", "Label3"}) {
            EXPECT_EQ(MainControl(name).foreColour(), 0) << name;
        }
    }
}

TEST_F(StartupExit, SetDecidesWhetherTheOptionsOrTheDefaultsAreWrittenAtExit) {
    IniValues keep;
    keep.Set = "1";
    // Lets both exits below go through without an answer, since the second file is a copy of this
    // one.
    keep.EndDialog = "0";
    keep.KDialog = "0";
    keep.WinTop = "111";
    keep.WinLeft = "222";
    keep.Front = "0";
    keep.StartRGB = "1";
    keep.R = "1";
    keep.G = "2";
    keep.B = "3";

    // Set 1, WindowSet 0: the options stay, the position is centred.
    WriteFile("PRTintwise.ini", IniFile(keep));
    ASSERT_TRUE(Start());
    const IniValues centred = DefaultIni(Services());
    CloseMain(std::nullopt);
    IniValues expected = keep;
    // The stored 111 and 222 give way to the centred position, because WindowSet is 0 here.
    expected.WinTop = centred.WinTop;
    expected.WinLeft = centred.WinLeft;
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(expected));

    // Set 0 with WindowSet 1: everything back to the defaults.
    IniValues reset = keep;
    // Set outranks WindowSet: at 0 it resets the position as well, even though WindowSet asks for
    // it to be kept.
    reset.Set = "0";
    reset.WindowSet = "1";
    WriteFile("PRTintwise.ini", IniFile(reset));
    ASSERT_TRUE(Restart());
    // Moves the window away from the centre, so that a position taken from the window would show
    // up in the file.
    Main().setTop(300);
    Main().setLeft(400);
    CloseMain(std::nullopt);
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(DefaultIni(Services())));
}

TEST_F(StartupExit, TheQuitQuestionAnsweredNoKeepsEverythingThenYesWritesBothFiles) {
    ASSERT_TRUE(Start());
    const auto iniAtStart = ReadFile("PRTintwise.ini");
    // The red box has the focus after a start, so the 50 goes there without a click.
    User().Press(forms::Key::SelectAll);
    User().Type(u"50");
    const double top = Main().top();

    CloseMain(Answer::No);
    EXPECT_EQ(TakeMessages(), std::vector{Question(kQuit)});
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(Main().visible());
    EXPECT_EQ(User().FocusedName(), "txtR");
    ExpectMainColour(Main(), User(), 50, 0, 0);
    EXPECT_EQ(Main().top(), top);
    EXPECT_EQ(ReadFile("PRTintwise.ini"), iniAtStart) << "nothing is written";
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), std::string());

    // The menu's exit runs the same procedure, and asks again.
    User().AnswerNextMessage(Answer::Yes);
    // The list file was still empty after the No; this exit is what turns it into the full set of
    // empty records.
    User().ChooseMenu(Main(), "mce");
    EXPECT_EQ(TakeMessages(), std::vector{Question(kQuit)});
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({}));
    EXPECT_EQ(ReadFile("PRTintwise.ini"), iniAtStart) << "Set 0 writes the defaults again";
}

TEST_F(StartupExit, OnlyAnEndDialogOfExactlyOneAsks) {
    // The fractions matter as much as the whole numbers: neither 0.5 nor 2.5 may be taken for 1.
    for (const char* stored : {"0", "2", "2.5", "0.5"}) {
        SCOPED_TRACE(stored);
        IniValues ini;
        ini.EndDialog = stored;
        WriteFile("PRTintwise.ini", IniFile(ini));
        // The list written by the round before would satisfy the check at the end even if this
        // exit wrote nothing.
        std::filesystem::remove(FilePath("PRTintwise.cpr"));
        ASSERT_TRUE(Start());
        CloseMain(std::nullopt);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_TRUE(Ended());
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), ListFile({}));
    }
}

TEST_F(StartupExit, ASecondCopyShowsOneMessageEndsAndTouchesNoFile) {
    struct Case {
        const char* what;
        bool withFiles;
    };
    for (const Case c : {Case{"files present", true}, Case{"no files", false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(FilePath("PRTintwise.ini"));
        std::filesystem::remove(FilePath("PRTintwise.cpr"));
        // A normal start would report this file as incomplete, so the single message expected
        // below also shows that the second copy did not get as far as loading it.
        const std::string ini = "[Appli]\r\nSet=1\r\n";
        const std::string list = ListFile({ListRecord("abc", 255, 0, 128)}) + "tail";
        if (c.withFiles) {
            WriteFile("PRTintwise.ini", ini);
            WriteFile("PRTintwise.cpr", list);
        }
        // Has to come before Start, which is where the other copy is noticed and false is
        // returned.
        PlayAnotherCopy();
        EXPECT_FALSE(Start({Answer::Ok}));
        EXPECT_TRUE(Ended());
        EXPECT_EQ(TakeMessages(), std::vector{Critical(kAlreadyRunning)});
        // A missing file reads as nullopt and an empty one as an empty string, so the case without
        // files also fails if an empty file is created.
        EXPECT_EQ(ReadFile("PRTintwise.ini"), c.withFiles ? std::optional(ini) : std::nullopt);
        EXPECT_EQ(ReadFile("PRTintwise.cpr"), c.withFiles ? std::optional(list) : std::nullopt);
    }
}

TEST_F(StartupExit, AKeyWithAnEmptyValueStopsLoadingWithTheMessage) {
    IniValues ini;
    ini.Set = "1";
    ini.KDialog = "0";
    ini.WindowSet = "1";
    ini.WinTop = "100";
    ini.WinLeft = "200";
    ini.WindowRGB = "1";
    // Loading stops at this key. What comes before it is already in effect, such as WindowRGB 1
    // and the position 100, 200; what comes after it stays 0, so StartRGB 1 and R 9 are never
    // taken over.
    ini.Front = "";
    ini.StartRGB = "1";
    ini.R = "9";
    WriteFile("PRTintwise.ini", IniFile(ini));
    ASSERT_TRUE(Start({Answer::Ok}));
    EXPECT_EQ(TakeMessages(), std::vector{Critical(ErrorText(kSettingsNotRead))});

    const AppSettings& s = TheProgram().Settings();
    EXPECT_EQ(s.Set, 1);
    EXPECT_EQ(s.EndDialog, 1);
    EXPECT_EQ(s.KDialog, 0);
    EXPECT_EQ(s.WindowSet, 1);
    EXPECT_EQ(s.WindowRGB, 1);
    EXPECT_EQ(s.Front, 0);
    EXPECT_EQ(s.StartRGB, 0);
    EXPECT_EQ(s.StartR, 0);
    EXPECT_EQ(Main().top(), 100);
    EXPECT_EQ(Main().left(), 200);
    EXPECT_EQ(MainControl("Label1").foreColour(), 0x0000FF);
    EXPECT_FALSE(User().IsTopMost(Main()));
    // The red box was never filled and stays empty, while the HTML box already shows the code for
    // black.
    EXPECT_EQ(Utf8(MainControl("txtR").text()), "") << "the start colour was never read";
    EXPECT_EQ(Utf8(MainControl("txtHtml").text()), "#000000");

    // EndDialog was read before loading stopped and is 1, so the exit asks.
    CloseMain(Answer::Yes);
    EXPECT_EQ(TakeMessages(), std::vector{Question(kQuit)});
    IniValues written = ini;
    // The exit writes the settings held in memory, not the old texts, so the R of 9 in the file is
    // replaced by 0. Set and WindowSet are both 1, which is why the other options and the position
    // survive.
    written.Front = "0";
    written.StartRGB = "0";
    written.R = "0";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(written)) << "the exit completes the file";
}

TEST_F(StartupExit, FilesThatCannotBeWrittenAreReportedInOrderAndPassedOver) {
    // A folder in each file's place: no copy of the program can create,
    // read or write either file there, whatever its rights.
    std::filesystem::create_directory(FilePath("PRTintwise.ini"));
    std::filesystem::create_directory(FilePath("PRTintwise.cpr"));
    // Three answers for three messages: the one about the settings comes twice, then the one about
    // the list.
    ASSERT_TRUE(Start({Answer::Ok, Answer::Ok, Answer::Ok}));
    EXPECT_EQ(TakeMessages(), (std::vector{Critical(ErrorText(kSettingsNotRead)),
                                           Critical(ErrorText(kSettingsNotRead)), Critical(ErrorText(kListNotRead))}));
    // Nothing could be read, so EndDialog is 0 instead of its default 1, and the exit below asks
    // no question.
    EXPECT_EQ(TheProgram().Settings().EndDialog, 0);
    EXPECT_EQ(User().ActiveFormName(), "frmMain");

    // At exit the list is written before the settings, the reverse of the order at start-up, and a
    // failure of the first does not stop the second.
    User().AnswerNextMessage(Answer::Ok);
    User().AnswerNextMessage(Answer::Ok);
    CloseMain(std::nullopt);
    EXPECT_EQ(TakeMessages(),
              (std::vector{Critical(ErrorText(kListNotSaved)), Critical(ErrorText(kSettingsNotSaved))}));
    EXPECT_TRUE(Ended());
}

TEST_F(StartupExit, AnIncompleteFileIsReportedLeftAsItIsAtStartAndCompletedAtExit) {
    const std::string partial = "[Appli]\r\nSet=1\r\n";
    WriteFile("PRTintwise.ini", partial);
    ASSERT_TRUE(Start({Answer::Ok}));
    EXPECT_EQ(TakeMessages(), std::vector{Critical(ErrorText(kSettingsNotRead))});
    EXPECT_EQ(ReadFile("PRTintwise.ini"), partial) << "the file exists, so start-up writes no defaults";
    // The one key present was taken over before loading met a missing one.
    EXPECT_EQ(TheProgram().Settings().Set, 1);
    // No stored position was read, so the designed one stands (within a
    // pixel: a toolkit reports a position it placed itself in pixels).
    EXPECT_NEAR(Main().left(), 2130, 20);
    EXPECT_NEAR(Main().top(), 1560, 20);
    EXPECT_TRUE(Main().visible());
    EXPECT_EQ(User().FocusedName(), "txtR");

    CloseMain(std::nullopt);
    EXPECT_TRUE(TakeMessages().empty()) << "EndDialog was never read, so it is 0 and nothing is asked";
    IniValues complete = DefaultIni(Services());
    complete.Set = "1";
    // Values that were never read are 0, and Set 1 makes the exit keep them instead of writing the
    // defaults, which are 1 for both EndDialog and KDialog.
    complete.EndDialog = "0";
    complete.KDialog = "0";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(complete)) << "all twelve keys, the missing ones added";

    ASSERT_TRUE(Restart());
    EXPECT_TRUE(TakeMessages().empty()) << "the next start reads a complete file";
}

TEST_F(StartupExit, AListThatCannotBeWrittenStillLetsTheSettingsBeWritten) {
    std::filesystem::create_directory(FilePath("PRTintwise.cpr"));
    // One answer is enough here, since the settings file can be created and the list alone fails.
    ASSERT_TRUE(Start({Answer::Ok}));
    EXPECT_EQ(TakeMessages(), std::vector{Critical(ErrorText(kListNotRead))});
    // Deleted while the program runs: the exit writes it anew.
    std::filesystem::remove(FilePath("PRTintwise.ini"));

    // The queue follows the order of the messages: Yes for the quit question, then Ok for the
    // failed list.
    User().AnswerNextMessage(Answer::Yes);
    User().AnswerNextMessage(Answer::Ok);
    User().ChooseMenu(Main(), "mce");
    EXPECT_EQ(TakeMessages(), (std::vector{Question(kQuit), Critical(ErrorText(kListNotSaved))}));
    EXPECT_TRUE(Ended());
    // Set is 0 after a default start, so the file that the exit creates anew holds the defaults.
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(DefaultIni(Services())));
}

}  // namespace
}  // namespace prt::scenario

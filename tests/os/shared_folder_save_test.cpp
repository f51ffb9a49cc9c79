// The program's saves in a folder that other users can write too: each
// save waits for the folder's guard (os::GuardFolderWrites), and one that
// stays taken is a failed save, reported as any other, never a hang. Here
// the guard is held by the test itself, as another user's copy in the middle
// of its save would hold it; two users' saves in turn are in
// two_user_lock_test.cpp.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "store/settings.h"
#include "tests/scenario/harness.h"

namespace prt::scenario {
namespace {

using forms::Answer;

constexpr char16_t kListNotSaved[] = u"ｴﾗｰが発生しました。色情報が正しく保存されていない可能性があります！";
constexpr char16_t kSettingsNotSaved[] = u"ｴﾗｰが発生しました。設定情報が正しく保存されていない可能性があります！";

class SharedFolderSave : public Scenario {
protected:
    SharedFolderSave() { ::chmod(FilePath("").c_str(), 01777); }
    os::Path Folder() const { return FilePath("").u16string(); }
};

TEST_F(SharedFolderSave, ASaveThatCannotHaveTheFolderFailsAsAnyFailedSave) {
    ASSERT_TRUE(Start());
    const auto list = ReadFile("PRTintwise.cpr"), ini = ReadFile("PRTintwise.ini");
    auto held = os::GuardFolderWrites(Folder());
    ASSERT_NE(held, nullptr);
    // Changes the exit would write; no quit question.
    TheProgram().Settings().Set = 1;
    TheProgram().Settings().EndDialog = 0;

    const auto start = std::chrono::steady_clock::now();
    User().AnswerNextMessage(Answer::Ok);
    User().AnswerNextMessage(Answer::Ok);
    CloseMain(std::nullopt);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(TakeMessages(),
              (std::vector{Critical(ErrorText(kListNotSaved)), Critical(ErrorText(kSettingsNotSaved))}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * os::kFolderGuardWaitMs))
        << "each save waits its bound and no longer";
    EXPECT_EQ(ReadFile("PRTintwise.cpr"), list);
    EXPECT_EQ(ReadFile("PRTintwise.ini"), ini);

    held.reset();
    ASSERT_TRUE(Restart());
    TheProgram().Settings().Set = 1;
    TheProgram().Settings().EndDialog = 0;
    CloseMain(std::nullopt);
    EXPECT_TRUE(TakeMessages().empty()) << "the folder free again, both saves go through";
    IniValues changed = DefaultIni(Services());
    changed.Set = "1";
    changed.EndDialog = "0";
    EXPECT_EQ(ReadFile("PRTintwise.ini"), IniFile(changed));
}

TEST_F(SharedFolderSave, TheSessionEndPassesOverAFolderThatStaysTaken) {
    ASSERT_TRUE(Start());
    const auto ini = ReadFile("PRTintwise.ini");
    auto held = os::GuardFolderWrites(Folder());
    ASSERT_NE(held, nullptr);
    TheProgram().Settings().Set = 1;
    User().EndSession();
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(ReadFile("PRTintwise.ini"), ini);
}

TEST_F(SharedFolderSave, AnotherUsersSaveInProgressKeepsItsTemporaryFileAtStartUp) {
    // What a save's temporary file looks like, here a save that is still
    // going on in another copy: it stays while that copy holds the folder.
    WriteFile("PRTintwise.cpr.tmp999999-1", "x");
    {
        auto held = os::GuardFolderWrites(Folder());
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(ReadFile("PRTintwise.cpr.tmp999999-1").has_value());
        User().EndSession();
    }
    ASSERT_TRUE(Restart());
    EXPECT_FALSE(ReadFile("PRTintwise.cpr.tmp999999-1").has_value()) << "a leftover once nobody saves";
    User().EndSession();
}

}  // namespace
}  // namespace prt::scenario

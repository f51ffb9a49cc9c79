// The services without a window: clipboard, web address, screen, program
// folder, files and the single-instance test.
#include "tests/platform/contract/contract_fixture.h"

#include <fstream>

#include "os/os.h"

namespace prt::forms::contract {
namespace {

using ServicesTest = ContractTest;

TEST_F(ServicesTest, ClipboardHoldsThePlainTextUntilCleared) {
    StartMain();
    toolkit().ClipboardSetText(u"RGB(255, 0, 128)");
    EXPECT_FALSE(driver().ClipboardEmpty());
    EXPECT_EQ(driver().ClipboardText(), u"RGB(255, 0, 128)");
    // The second text must replace the first even though the clipboard is still full.
    toolkit().ClipboardSetText(u"#FF0080");  // callers do not empty it first
    EXPECT_EQ(driver().ClipboardText(), u"#FF0080");
    toolkit().ClipboardClear();
    EXPECT_TRUE(driver().ClipboardEmpty());
}

TEST_F(ServicesTest, WebAddressIsHandedOnAndScreenHasASize) {
    StartMain();
    EXPECT_EQ(driver().LastOpenedAddress(), u"");
    toolkit().OpenWebAddress(u"https://prtintwise.example.org/");
    EXPECT_EQ(driver().LastOpenedAddress(), u"https://prtintwise.example.org/");
    const ScreenTwips screen = toolkit().ScreenSize();
    // At 96 dpi a pixel is 15 twips, so the least accepted size is 9600 by 7200 twips, that is 640
    // by 480 pixels.
    EXPECT_GE(screen.width, 640 * 15.0);
    EXPECT_GE(screen.height, 480 * 15.0);
}

TEST_F(ServicesTest, ProgramFolderAndFileExistsSeeOnlyOrdinaryFiles) {
    const Text folder = toolkit().ProgramFolder();
    EXPECT_EQ(folder, FromUtf8(Utf8(folder_)));
    // Stops the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), os::kPathSeparator) << "no trailing separator";

    const Text file = folder + os::kPathSeparator + u"PRTintwise.ini";
    EXPECT_FALSE(toolkit().FileExists(file));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next check.
    std::ofstream(folder_ / "PRTintwise.ini") << "[Appli]\n";
    EXPECT_TRUE(toolkit().FileExists(file));
    EXPECT_FALSE(toolkit().FileExists(folder)) << "a folder is not a file";
    // A folder with a file-like name shows that the kind of entry decides, not the extension.
    std::filesystem::create_directory(folder_ / "PRTintwise.cpr");
    EXPECT_FALSE(toolkit().FileExists(folder + os::kPathSeparator + u"PRTintwise.cpr"));
}

TEST_F(ServicesTest, TheFirstCopyHoldsTheInstanceLockOfItsFolder) {
    EXPECT_FALSE(toolkit().PreviousInstanceRunning());
    // The first call left the lock with this toolkit; a second attempt to take it afresh would be
    // refused and wrongly report another copy.
    EXPECT_FALSE(toolkit().PreviousInstanceRunning()) << "asking again does not find itself";
    EXPECT_EQ(os::AcquireInstanceLock(toolkit().ProgramFolder()), nullptr) << "held while the program runs";
}

TEST_F(ServicesTest, ACopyStartedWhileAnotherHoldsTheLockSeesIt) {
    // The test plays the other copy, so it must take the lock before the toolkit first asks.
    auto other = os::AcquireInstanceLock(toolkit().ProgramFolder());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(toolkit().PreviousInstanceRunning());
    other.reset();
    // The same toolkit asks again after its earlier true answer, so that answer must not be
    // remembered.
    EXPECT_FALSE(toolkit().PreviousInstanceRunning()) << "the lock goes with the copy that held it";
}

}  // namespace
}  // namespace prt::forms::contract

// What the Win32 backend adds besides notification order: fonts, geometry
// in twips, the window services, and its repairs of Windows and Wine
// behaviour that the sequence tests do not reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32/win32_bring_forward.h"
#include "platform/win32/win32_font.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_window_text.h"
#include "tests/win32/sequence_fixture.h"

namespace prt::win32::test {
namespace {

using forms::Answer;
using forms::Key;
using forms::MessageKind;

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

HWND Hwnd(forms::Control& c) { return static_cast<Win32Control&>(c).hwnd(); }

RECT ClientRectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// --- Fonts ----------------------------------------------------------------------

TEST(Win32Fonts, TheDesignedFaceOrAFixedPitchJapaneseFaceAtTheDesignedHeight) {
    struct Case {
        double points;
        int pixels;
    } cases[] = {{9.75, 13}, {11.25, 15}};
    HDC dc = GetDC(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        HFONT font = GothicFontPixels(GothicPixels(c.points, 96), false);
        const std::wstring face = FontFace(font);
        EXPECT_TRUE(face == L"ＭＳ ゴシック" || face == L"MS Gothic" || face == L"IPAGothic") << Utf8(face);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.pixels);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
        SIZE half, full, line;
        GetTextExtentPoint32W(dc, L"A", 1, &half);
        GetTextExtentPoint32W(dc, L"あ", 1, &full);
        GetTextExtentPoint32W(dc, L"ｱﾌﾟﾘｹｰｼｮﾝ", 9, &line);
        // The list dialog's columns: every half-width character as wide as
        // the next, full-width ones twice that.
        EXPECT_EQ(line.cx, 9 * half.cx);
        EXPECT_EQ(full.cx, 2 * half.cx);
        // The face keeps its own glyph widths: a width forced onto a stand-in
        // squeezes m, M and w until "HTML" reads "HTWL".
        LOGFONTW own{};
        GetObjectW(font, sizeof(own), &own);
        own.lfWidth = 0;
        HFONT natural = CreateFontIndirectW(&own);
        SelectObject(dc, natural);
        TEXTMETRICW ownTm;
        GetTextMetricsW(dc, &ownTm);
        EXPECT_EQ(tm.tmAveCharWidth, ownTm.tmAveCharWidth) << Utf8(face);
        SelectObject(dc, old);
        DeleteObject(natural);
    }
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(GothicFontPixels(13, false), GothicFontPixels(13, false)) << "one font per size";
    EXPECT_NE(GothicFontPixels(13, true), GothicFontPixels(13, false));
}

// --- Geometry -------------------------------------------------------------------

TEST_F(SequenceTest, ControlsStandWhereTheTableSaysInPixelsOfTheWindowsDpi) {
    StartMain();
    auto& form = static_cast<Win32Form&>(Main());
    ASSERT_EQ(form.dpi(), 96) << "Xvfb runs at 96 dpi: 15 twips a pixel";
    RECT client;
    GetClientRect(form.hwnd(), &client);
    EXPECT_EQ(client.right, 6360 / 15);
    EXPECT_EQ(client.bottom, 227) << "3400 twips: 226.7 pixels, rounded";
    const struct {
        const char* name;
        RECT expected;
    } cases[] = {
        {"txtA", {120 / 15, 120 / 15, (120 + 1200) / 15, (120 + 315) / 15}},
        {"hsA", {1440 / 15, 120 / 15, (1440 + 4800) / 15, 120 / 15 + 22}},
        // Inside the frame fraA at 120, 960: the frame's origin plus its own.
        {"optB", {(120 + 120) / 15, (960 + 540) / 15, (120 + 120 + 1500) / 15, (960 + 540 + 240) / 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT r = ClientRectIn(form.hwnd(), Hwnd(Control(c.name)));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // Outer geometry in twips, read back as set.
    Main().setLeft(2000.5);
    Main().setTop(1500);
    Main().setSize(5460, 4365);
    EXPECT_DOUBLE_EQ(Main().left(), 2000.5);
    EXPECT_DOUBLE_EQ(Main().width(), 5460);
    RECT outer;
    GetWindowRect(form.hwnd(), &outer);
    EXPECT_EQ(outer.left, 133);
    EXPECT_EQ(outer.right - outer.left, 364);
    EXPECT_EQ(outer.bottom - outer.top, 291);
}

TEST_F(SequenceTest, LabelsShowAmpersandsAndTextBoxesLeaveTheLimitToTheBackend) {
    StartMain();
    HWND label = Hwnd(Control("lblA"));
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX);
    EXPECT_EQ(Control("lblA").text(), u"https://example.org/&a");
    // An assigned text longer than the limit stays whole (N4): no EM_LIMITTEXT.
    Control("txtB").setText(u"abcdefg");
    EXPECT_EQ(Control("txtB").text(), u"abcdefg");
    EXPECT_GT(SendMessageW(Hwnd(Control("txtB")), EM_GETLIMITTEXT, 0, 0), 3);
    // Deleting from the over-long text is allowed, typing is not.
    driver_->Press(Key::Tab);
    driver_->Press(Key::End);
    driver_->Press(Key::Backspace);
    EXPECT_EQ(Control("txtB").text(), u"abcdef");
    driver_->Type(u"x");
    EXPECT_EQ(Control("txtB").text(), u"abcdef");
}

// --- Keyboard repairs ---------------------------------------------------------------

TEST_F(SequenceTest, ArrowKeysOnAnOptionSelectTheNextOfItsFrame) {
    StartMain();
    driver_->Click(Main(), "optA");
    Take();
    driver_->Key(VK_DOWN);
    EXPECT_EQ(driver_->FocusedName(), "optB");
    EXPECT_EQ(Control("optA").value(), 0);
    EXPECT_EQ(Control("optB").value(), 1);
    ExpectSequence(Take(),
                   {
                       {"optA WM_KILLFOCUS"},
                       {"optA.LostFocus focus=optB"},
                       {"optB WM_SETFOCUS"},
                       {"optB.GotFocus focus=optB"},
                       {"frmTest WM_COMMAND BN_CLICKED optB"},
                       {"optB.Click"},
                   },
                   "Down on optA");
    // Only the selected option is a tab stop: Tab from optB leaves the
    // frame, and Shift+Tab back from optB passes optA over.
    driver_->Press(Key::Tab);
    EXPECT_EQ(driver_->FocusedName(), "optC");
    driver_->Press(Key::ShiftTab);
    EXPECT_EQ(driver_->FocusedName(), "optB");
    driver_->Press(Key::ShiftTab);
    EXPECT_EQ(driver_->FocusedName(), "chkA") << "optA, not selected, is passed over";
}

TEST_F(SequenceTest, ASharedAccessKeyMovesToTheNextEntryWithItAndEnterChooses) {
    StartMain();
    // Alt+F opens &File with its first entry, &Open, selected; O is also
    // the key of &Outline. Each press goes on to the next entry with the key.
    for (int presses : {1, 2, 3}) {
        SCOPED_TRACE(presses);
        std::vector<WPARAM> keys;
        for (int i = 0; i < presses; ++i) keys.push_back('O');
        driver_->MenuByKeys(Main(), 'f', keys);
        const std::string chosen = presses == 2 ? "mfOpen.Click focus=txtA" : "mfOutline.Click focus=txtA";
        auto log = Take();
        std::string all;
        for (const auto& e : log) all += "\n  " + e;
        EXPECT_NE(std::find(log.begin(), log.end(), chosen), log.end()) << "expected " << chosen << all;
    }
}

TEST_F(SequenceTest, DisablingTheFocusedControlPassesTheFocusOn) {
    StartMain();
    Control("txtA").setEnabled(false);
    EXPECT_EQ(driver_->FocusedName(), "txtB");
    ExpectSequence(Take(),
                   {{"txtA WM_KILLFOCUS"}, {"txtA.LostFocus focus=txtB"}, {"txtB WM_SETFOCUS"},
                    {"txtB.GotFocus focus=txtB"}},
                   "disabled");
}

// --- Switching programs ----------------------------------------------------------------

TEST_F(SequenceTest, SwitchingToAnotherProgramAndBackRaisesNothing) {
    StartMain();
    driver_->SwitchToAnotherProgramAndBack();
    EXPECT_EQ(driver_->FocusedName(), "txtA") << "the focus is back on its control";
    for (const auto& e : Take())
        EXPECT_EQ(e.find('.'), std::string::npos) << "a notification: " << e;  // raw messages only
}

// --- Services ------------------------------------------------------------------------

TEST(Win32Services, ProgramFolderIsTheExecutablesOwnUnlessGivenWithoutItsSeparator) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_EQ(MakeToolkit()->ProgramFolder(), FromWide(folder));
    EXPECT_EQ(MakeToolkit(u"C:\\data\\colours\\")->ProgramFolder(), u"C:\\data\\colours");
    EXPECT_EQ(MakeToolkit(u"C:\\")->ProgramFolder(), u"C:\\") << "a drive's root keeps its separator";
}

TEST(Win32Services, FileExistsCountsOnlyOrdinaryFiles) {
    const prt::testing::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    auto toolkit = MakeToolkit(FromWide(folder.wstring()));
    const struct {
        const wchar_t* name;
        DWORD attributes;
        bool exists;
    } cases[] = {
        {L"plain.ini", FILE_ATTRIBUTE_NORMAL, true},
        {L"readonly.ini", FILE_ATTRIBUTE_READONLY, true},
        {L"hidden.ini", FILE_ATTRIBUTE_HIDDEN, false},
        {L"system.ini", FILE_ATTRIBUTE_SYSTEM, false},
    };
    for (const auto& c : cases) {
        const auto path = folder / c.name;
        std::ofstream(path) << "[Appli]\n";
        SetFileAttributesW(path.c_str(), c.attributes);
        EXPECT_EQ(toolkit->FileExists(FromWide(path.wstring())), c.exists) << Utf8(c.name);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_FALSE(toolkit->FileExists(FromWide((folder / L"missing.ini").wstring())));
    EXPECT_FALSE(toolkit->FileExists(FromWide(folder.wstring())));
}

TEST(Win32Services, ClipboardHoldsUnicodeTextThatOlderReadersGetAsAnsi) {
    auto toolkit = MakeToolkit(u"C:\\");
    toolkit->ClipboardSetText(u"first");
    toolkit->ClipboardSetText(u"#FF8000 色");
    EXPECT_EQ(ClipboardText(), u"#FF8000 色");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
    toolkit->ClipboardClear();
    EXPECT_EQ(CountClipboardFormats(), 0);
}

// Answers the next message box from its own loop, as a user would: with the
// key given, or by reading it only.
struct BoxAnswer {
    static inline WPARAM key = VK_RETURN;
    static inline std::vector<std::wstring> seen;
    static inline HHOOK hook = nullptr;
    static inline std::vector<HWND> boxes;
    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
        HWND box = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && IsDialogBoxClass(box) &&
            std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
            boxes.push_back(box);
            wchar_t caption[64] = {}, yes[32] = {}, no[32] = {}, ok[32] = {};
            GetWindowTextW(box, caption, 64);
            GetDlgItemTextW(box, IDYES, yes, 32);
            GetDlgItemTextW(box, IDNO, no, 32);
            GetDlgItemTextW(box, IDOK, ok, 32);
            seen.push_back(std::wstring(caption) + L"|" + yes + L"|" + no + L"|" + ok);
            PostMessageW(box, WM_KEYDOWN, key, 1);
        }
        return CallNextHookEx(hook, code, wParam, lParam);
    }
};

TEST(Win32Services, MessageBoxesCarryTheCaptionAndJapaneseButtonsAndEscAnswersNo) {
    auto toolkit = MakeToolkit(u"C:\\");
    BoxAnswer::seen.clear();
    BoxAnswer::hook = SetWindowsHookExW(WH_CBT, &BoxAnswer::Cbt, nullptr, GetCurrentThreadId());
    BoxAnswer::key = VK_RETURN;
    EXPECT_EQ(toolkit->ShowMessage(u"質問", MessageKind::Question), Answer::Yes) << "Yes is the default";
    EXPECT_EQ(toolkit->ShowMessage(u"情報", MessageKind::Information), Answer::Ok);
    EXPECT_EQ(toolkit->ShowMessage(u"エラー", MessageKind::Critical), Answer::Ok);
    if (UnderWine()) {
        // [Wine] Esc on a Yes/No box gives IDCANCEL there; it means No.
        BoxAnswer::key = VK_ESCAPE;
        EXPECT_EQ(toolkit->ShowMessage(u"質問", MessageKind::Question), Answer::No);
    }
    UnhookWindowsHookEx(BoxAnswer::hook);
    ASSERT_GE(BoxAnswer::seen.size(), 3u);
    EXPECT_EQ(BoxAnswer::seen[0], L"PRTintwise|はい(&Y)|いいえ(&N)|");
    EXPECT_EQ(BoxAnswer::seen[1], L"PRTintwise|||OK");
    EXPECT_EQ(BoxAnswer::seen[2], L"PRTintwise|||OK");
}

// A log-off while a message box waits for its answer: the box goes as Esc
// would close it, the start-up form hears SessionEnd once, and the program
// has ended when the box's call returns. Posted here, the message comes
// inside the box's own loop, where a log-off sent by the system is
// delivered too.
TEST_F(SequenceTest, TheSessionsEndClosesAWaitingMessageBoxAndEndsBeforeItReturns) {
    StartMain();
    int ends = 0;
    Main().onSessionEnd = [&] { ++ends; };
    const HWND hwnd = static_cast<Win32Form&>(Main()).hwnd();
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(ends, 0) << "the question alone ends nothing";
    PostMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(toolkit_->ShowMessage(u"質問", MessageKind::Question), Answer::No);
    EXPECT_TRUE(toolkit_->Ended());
    driver_->Pump();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(toolkit_->ShowMessage(u"後", MessageKind::Question), Answer::No) << "nothing is shown afterwards";
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ends, 1) << "each window hears the end; the first one ends the program";
    for (const std::string& entry : Take()) EXPECT_EQ(entry.find("Unload"), std::string::npos) << entry;
}

TEST(Win32Services, ScreenSizeIsInTwips) {
    auto toolkit = MakeToolkit(u"C:\\");
    const auto screen = toolkit->ScreenSize();
    EXPECT_DOUBLE_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN) * 15.0);
    EXPECT_DOUBLE_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN) * 15.0);
}

// A refused copy may ask while the running copy holds the lock but has not
// yet made its listener (it makes it once it first takes messages): the
// request waits for the listener instead of being lost, and gives up at once
// when the running copy goes.
TEST(Win32Services, ARefusedCopysRequestWaitsForTheListenerWhileTheLockIsHeld) {
    const struct {
        const char* story;
        bool listenerComes;
        bool delivered;
    } cases[] = {
        {"the listener comes after the request", true, true},
        {"the running copy goes without one", false, false},
    };
    auto toolkit = MakeToolkit(u"C:\\");
    auto& win32 = dynamic_cast<Win32Toolkit&>(*toolkit);
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "PRTintwise-forward-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(n++);
        const std::wstring lock = L"Local\\" + std::wstring(name.begin(), name.end());
        HANDLE held = CreateMutexW(nullptr, FALSE, lock.c_str());
        ASSERT_NE(held, nullptr);
        bool delivered = !c.delivered;
        std::thread refused([&] { delivered = AskRunningCopyForward(name); });
        // Long enough for the request to have looked for the listener once.
        Sleep(100);
        HWND listener = nullptr;
        if (c.listenerComes) {
            listener = MakeForwardListener(name, win32);
            ASSERT_NE(listener, nullptr);
        } else {
            CloseHandle(held);
            held = nullptr;
        }
        refused.join();
        EXPECT_EQ(delivered, c.delivered) << c.story;
        if (listener) {
            MSG msg;
            EXPECT_TRUE(PeekMessageW(&msg, listener, 0, 0, PM_REMOVE)) << c.story << ": the request is queued";
            DestroyWindow(listener);
        }
        if (held) CloseHandle(held);
    }
}

}  // namespace
}  // namespace prt::win32::test

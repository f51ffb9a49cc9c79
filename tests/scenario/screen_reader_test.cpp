// Screen readers: every control of every window that can take the focus is
// announced by a name, the one its label or caption gives, and the role of its
// kind, as the toolkit's accessibility interface reports them.
#include "tests/scenario/harness.h"

#include <map>

namespace prt::scenario {
namespace {

using forms::Form;

using ScreenReader = Scenario;

// Checks every focusable control of `form`; `pinned` are names a user would
// expect, checked on top of the table's own.
void ExpectNamed(forms::UserDriver& user, Form& form, const std::map<std::string_view, std::string>& pinned) {
    std::size_t pinnedSeen = 0;
    for (const forms::ControlSpec& entry : form.layout().controls) {
        if (!forms::TakesFocus(entry)) continue;
        SCOPED_TRACE(std::string(form.name()) + "." + std::string(entry.name));
        const forms::AccessibleView seen = user.Accessible(form, entry.name);
        EXPECT_FALSE(seen.name.empty());
        EXPECT_EQ(Utf8(seen.name), Utf8(forms::AccessibleName(form.layout(), entry)));
        EXPECT_EQ(seen.role, entry.kind);
        if (auto it = pinned.find(entry.name); it != pinned.end()) {
            EXPECT_EQ(Utf8(seen.name), it->second);
            ++pinnedSeen;
        }
    }
    EXPECT_EQ(pinnedSeen, pinned.size()) << "a pinned name belongs to no focusable control";
}

TEST_F(ScreenReader, TheMainWindowsControlsAreNamedByTheirLabels) {
    ASSERT_TRUE(Start());
    ExpectNamed(User(), Main(),
                {{"txtR", "R"}, {"txtG", "G"}, {"txtB", "B"}, {"txtHtml", "HTML"}, {"hsR", "R"}, {"hsG", "G"},
                 {"hsB", "B"}, {"picCol", "表示中の色"}});
}

// The preview tells its colour, in the code a user types, whichever route
// changed it; the sliders their values.
TEST_F(ScreenReader, ThePreviewSaysTheColourItShowsAsItChanges) {
    ASSERT_TRUE(Start());
    const auto value = [&](std::string_view control) { return Utf8(User().Accessible(Main(), control).value); };
    EXPECT_EQ(value("picCol"), "#000000") << "the start colour";

    ASSERT_EQ(User().FocusedName(), "txtR");
    User().Press(forms::Key::SelectAll);
    User().Type(u"255");
    EXPECT_EQ(value("picCol"), "#FF0000") << "a channel typed";
    EXPECT_EQ(value("hsR"), "255");

    User().ClickSliderArrow(Main(), "hsB", +1);
    EXPECT_EQ(value("picCol"), "#FF0001") << "a slider moved";
    EXPECT_EQ(value("hsB"), "1");

    User().Click(Main(), "txtHtml");
    User().Press(forms::Key::SelectAll);
    User().Type(u"#0a8");
    EXPECT_EQ(value("picCol"), "#FF0001") << "an unfinished code changes nothing";
    User().Type(u"0c0");
    EXPECT_EQ(value("picCol"), "#0A80C0") << "a code typed";
    EXPECT_EQ(value("hsG"), "128");
}

TEST_F(ScreenReader, EveryDialogsControlsAreNamed) {
    ASSERT_TRUE(Start());
    const struct {
        std::string_view menu;
        std::map<std::string_view, std::string> pinned;
    } dialogs[] = {
        {"mis", {{"txtname", "保存する色情報に名前をつけてください！"}, {"cmdOk", "保存"}, {"cmdCancel", "Cancel"}}},
        {"mih", {{"lstL", "色情報一覧"}, {"cmdOk", "決定"}, {"cmdDel", "削除"}, {"cmdCan", "閉じる"}}},
        {"mas",
         {{"chkEnd", "終了の確認ﾀﾞｲｱﾛｸﾞを表示"}, {"optDef", "RGB(0,0,0)に設定"}, {"txtR", "R"}, {"txtG", "G"},
          {"txtB", "B"}, {"cmdNowCol", "表示中の色"}}},
        {"mhv", {{"cmdOK", "OK"}}},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(std::string(dialog.menu));
        InDialog(dialog.menu, [&](Form& form) {
            ExpectNamed(User(), form, dialog.pinned);
            User().CloseBox(form);
        });
    }
}

}  // namespace
}  // namespace prt::scenario

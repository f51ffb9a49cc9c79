// The focus runtime on its own, as Wine's message tests check a window: each
// row feeds a sequence of reports, as a backend would make them, and
// compares every notification that runs with the sequence the contract
// promises (N5, N10, N11, N12, N13). Whatever order a backend reports the
// two sides of a focus move in, the order of LostFocus and GotFocus is the
// runtime's, so it is pinned here and not only through the backends.
//
// Reports:  "focus <control>"  the native focus reached a control
//           "focus none"       it is on no control of the program
//           "away"             it went to another program
//           "activate <form>"  a form became the active window
//           "box"              a message box became active
//           "closing <form>", "gone <form>", "forget <control>", "end"
// Entries:  "<control>.LostFocus current=<control or ->", the same for
//           GotFocus (Current() while the handler runs), "<form>.Activate".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/focus_runtime.h"
#include "tests/platform/bare_forms.h"

namespace prt::forms {
namespace {

using Log = std::vector<std::string>;

using bare::BareForm;

// Two windows: the owner f1 (a, b, c) and a dialog f2 (d, e).
constexpr ControlSpec kOwnerControls[] = {
    {.kind = Kind::TextBox, .name = "a", .tabIndex = 0},
    {.kind = Kind::TextBox, .name = "b", .tabIndex = 1},
    {.kind = Kind::Button, .name = "c", .tabIndex = 2},
};
constexpr ControlSpec kDialogControls[] = {
    {.kind = Kind::TextBox, .name = "d", .tabIndex = 0},
    {.kind = Kind::Button, .name = "e", .tabIndex = 1},
};
constexpr FormSpec kOwner{.name = "f1", .caption = u"f1", .controls = kOwnerControls};
constexpr FormSpec kDialog{.name = "f2", .caption = u"f2", .controls = kDialogControls};

struct Row {
    const char* name;
    std::vector<std::string> reports;
    Log expected;
    // Reports a handler makes when the entry with this first word is logged
    // ("a.LostFocus"), as a rule that moves the focus on would.
    std::map<std::string, std::string> reactions = {};
};

class Harness {
public:
    explicit Harness(const Row& row) : row_(row) {
        for (BareForm* form : {&owner_, &dialog_}) {
            form->onActivate = [this, form] { Record(std::string(form->name()) + ".Activate"); };
            for (const ControlSpec& designed : form->layout().controls) {
                Control& control = form->control(designed.name);
                const std::string name(designed.name);
                control.onGotFocus = [this, name] { Record(name + ".GotFocus current=" + CurrentName()); };
                control.onLostFocus = [this, name] { Record(name + ".LostFocus current=" + CurrentName()); };
            }
        }
    }

    Log Run() {
        for (const std::string& report : row_.reports) Report(report);
        return log_;
    }

private:
    void Record(const std::string& entry) {
        log_.push_back(entry);
        const auto reaction = row_.reactions.find(entry.substr(0, entry.find(' ')));
        if (reaction != row_.reactions.end()) Report(reaction->second);
    }

    void Report(const std::string& report) {
        const std::string verb = report.substr(0, report.find(' '));
        const std::string what = report.size() > verb.size() ? report.substr(verb.size() + 1) : "";
        if (verb == "focus" && what == "none") runtime_.FocusMoved(nullptr, nullptr);
        else if (verb == "focus") runtime_.FocusMoved(&FormOf(what), &FormOf(what).control(what));
        else if (verb == "away") runtime_.FocusMoved(nullptr, nullptr, FocusRuntime::Destination::AnotherProgram);
        else if (verb == "activate") runtime_.Activated(FormNamed(what));
        else if (verb == "box") runtime_.MessageBoxActivated();
        else if (verb == "closing") runtime_.FormClosing(FormNamed(what));
        else if (verb == "gone") runtime_.FormGone(FormNamed(what));
        else if (verb == "forget") runtime_.ForgetControl(FormOf(what).control(what));
        else if (verb == "end") runtime_.ProgramEnded();
        else ADD_FAILURE() << "unknown report \"" << report << "\"";
    }

    BareForm& FormNamed(const std::string& name) { return name == "f1" ? owner_ : dialog_; }
    BareForm& FormOf(const std::string& control) { return control < "d" ? owner_ : dialog_; }
    std::string CurrentName() const {
        return runtime_.Current() ? std::string(runtime_.Current()->name()) : "-";
    }

    const Row& row_;
    BareForm owner_{kOwner};
    BareForm dialog_{kDialog};
    FocusRuntime runtime_;
    Log log_;
};

const Row kRows[] = {
    {"the first focus", {"activate f1", "focus a"}, {"f1.Activate", "a.GotFocus current=a"}},
    // The backends that report the move once, at the new control.
    {"a move: LostFocus first, with the new control already current",
     {"focus a", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "b.GotFocus current=b"}},
    // The move told where the focus leaves and again where it arrives.
    {"a move reported twice runs once",
     {"focus a", "focus b", "focus b", "focus c", "focus c"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "b.GotFocus current=b", "b.LostFocus current=c",
      "c.GotFocus current=c"}},
    {"through no control", {"focus a", "focus none", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=-", "b.GotFocus current=b"}},
    {"another program and back raises nothing", {"activate f1", "focus a", "away", "activate f1", "focus a"},
     {"f1.Activate", "a.GotFocus current=a"}},
    {"back from another program on another control", {"focus a", "away", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "b.GotFocus current=b"}},
    {"a LostFocus handler moves the focus on: the control it left for gets nothing",
     {"focus a", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "c.GotFocus current=c"},
     {{"a.LostFocus", "focus c"}}},
    {"a LostFocus handler takes the focus back",
     {"focus a", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "a.GotFocus current=a"},
     {{"a.LostFocus", "focus a"}}},
    {"a GotFocus handler moves the focus on",
     {"focus a", "focus b"},
     {"a.GotFocus current=a", "a.LostFocus current=b", "b.GotFocus current=b", "b.LostFocus current=c",
      "c.GotFocus current=c"},
     {{"b.GotFocus", "focus c"}}},
    // N5 between windows, told window first (Qt, Win32) or focus first
    // (the simulation's window giving up its focus as it goes inactive).
    {"to a dialog, its activation told first",
     {"activate f1", "focus a", "activate f2", "focus d"},
     {"f1.Activate", "a.GotFocus current=a", "a.LostFocus current=a", "f2.Activate", "d.GotFocus current=d"}},
    {"to a dialog, the old focus told first",
     {"activate f1", "focus a", "focus none", "activate f2", "focus d"},
     {"f1.Activate", "a.GotFocus current=a", "a.LostFocus current=-", "f2.Activate", "d.GotFocus current=d"}},
    // N11: the dialog closes, the owner is active again with its focus back.
    {"a dialog closing",
     {"activate f1", "focus a", "activate f2", "focus d", "closing f2", "activate f1", "gone f2", "focus a"},
     {"f1.Activate", "a.GotFocus current=a", "a.LostFocus current=a", "f2.Activate", "d.GotFocus current=d",
      "d.LostFocus current=d", "f1.Activate", "a.GotFocus current=a"}},
    {"the last active window gone: the next activation counts",
     {"activate f2", "focus d", "gone f2", "activate f1", "focus a"},
     {"f2.Activate", "d.GotFocus current=d", "f1.Activate", "a.GotFocus current=a"}},
    {"closing a window that does not hold the focus", {"activate f1", "focus a", "closing f2"},
     {"f1.Activate", "a.GotFocus current=a"}},
    // N12: a message box takes the focus and gives back Activate.
    {"a message box", {"activate f1", "focus a", "box", "activate f1", "focus a"},
     {"f1.Activate", "a.GotFocus current=a", "a.LostFocus current=a", "f1.Activate", "a.GotFocus current=a"}},
    {"the same window active again raises nothing", {"activate f1", "activate f1", "focus a", "focus a"},
     {"f1.Activate", "a.GotFocus current=a"}},
    {"a forgotten control gets no LostFocus", {"focus a", "forget a", "focus b"},
     {"a.GotFocus current=a", "b.GotFocus current=b"}},
    // N13, N15: nothing after the end, not even the focused control's LostFocus.
    {"the program ended", {"activate f1", "focus a", "end", "focus b", "box", "activate f2", "closing f1"},
     {"f1.Activate", "a.GotFocus current=a"}},
};

TEST(FocusRuntimeSequence, EveryRowRunsItsNotificationsInTheContractsOrder) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Harness(row).Run(), row.expected);
    }
}

}  // namespace
}  // namespace prt::forms

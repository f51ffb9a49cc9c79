// A long seeded walk of user actions over two windows, message boxes and
// controls that get disabled on the way, checking after every step that the
// focus bookkeeping still holds: at most one control holds the focus (its
// GotFocus not yet followed by LostFocus), it is the one FocusedControl
// names, and it belongs to the active window. Through the driver alone, so
// the walk runs on every backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {
namespace {

// The controls the walk acts on; the first six are the ones cmdA enables
// and disables in turn.
constexpr std::string_view kWalkedMain[] = {"txtA", "txtB", "hsA", "chkA", "optA", "optB", "cmdA", "lblA"};
constexpr std::string_view kWalkedDialog[] = {"txtD", "cmdMessage", "cmdClose"};

// Follows who holds the focus from the notifications alone.
struct Holder {
    const Control* control = nullptr;
    std::vector<std::string> faults;

    void Wire(Form& live) {
        for (const ControlSpec& layout : live.layout().controls) {
            Control& control = live.control(layout.name);
            control.onGotFocus = [this, &control] {
                if (this->control) faults.push_back("GotFocus of " + std::string(control.name()) + " while " +
                                                    std::string(this->control->name()) + " holds the focus");
                this->control = &control;
            };
            control.onLostFocus = [this, &control] {
                if (this->control != &control)
                    faults.push_back("LostFocus of " + std::string(control.name()) + " which does not hold it");
                this->control = nullptr;
            };
        }
    }
};

class Window : public FormClass {
public:
    Window(const FormSpec& layout, std::function<void(Form&)> wire) : layout_(layout), wire_(std::move(wire)) {}
    const FormSpec& Spec() const override { return layout_; }
    void Attach(Form& live) override { wire_(live); }

private:
    const FormSpec& layout_;
    std::function<void(Form&)> wire_;
};

TEST(FocusWalkTest, FocusBookkeepingHoldsThroughALongWalk) {
    Holder holder;
    std::mt19937 random(20261220);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    const prt::testing::TempFolder temp;
    const std::filesystem::path folder = temp.path();
    std::unique_ptr<Backend> backend;
    int dialogs = 0;
    int toggles = 0;
    Form* dialogLive = nullptr;  // while the dialog is open
    Window dialog(kDialogSpec, [&](Form& live) {
        ++dialogs;
        dialogLive = &live;
        holder.Wire(live);
        live.onUnload = [&](std::int16_t&) { dialogLive = nullptr; };
        live.control("cmdClose").onClick = [&, form = &live] { backend->toolkit().CloseForm(*form); };
        live.control("cmdMessage").onClick = [&] {
            backend->driver().AnswerNextMessage(Answer::Ok);
            backend->toolkit().ShowMessage(u"dialog", MessageKind::Information);
        };
    });
    Window main(kTestSpec, [&](Form& live) {
        holder.Wire(live);
        live.control("cmdA").onClick = [&, form = &live] {
            // Disabling the focused button passes the focus on (N5).
            Control& target = form->control(kWalkedMain[pick(6)]);
            target.setEnabled(!target.enabled());
            ++toggles;
        };
        live.onMenu("mfOpen", [&] { backend->toolkit().ShowModal(dialog); });
        live.onMenu("mfPlain", [&] {
            backend->driver().AnswerNextMessage(Answer::Yes);
            backend->toolkit().ShowMessage(u"main", MessageKind::Question);
        });
    });
    backend = MakeBackend(Utf8(folder));
    Toolkit& toolkit = backend->toolkit();
    UserDriver& user = backend->driver();
    ASSERT_TRUE(toolkit.Start(main));

    auto check = [&](int step) {
        Form* active = dialogLive ? dialogLive : toolkit.MainForm();
        ASSERT_EQ(user.ActiveFormName(), std::string(active->name())) << "step " << step;
        EXPECT_EQ(toolkit.FocusedControl(*active), holder.control) << "step " << step;
        ASSERT_TRUE(holder.faults.empty()) << "step " << step << ": " << holder.faults.front();
    };
    auto act = [&](Form& form, std::span<const std::string_view> walked) {
        const std::string_view name = walked[static_cast<std::size_t>(pick(static_cast<int>(walked.size())))];
        switch (pick(7)) {
            case 0: user.Press(Key::Tab); break;
            case 1: user.Press(Key::ShiftTab); break;
            case 2: user.Click(form, name); break;
            case 3: user.Type(u"7"); break;
            case 4: user.Press(Key::Backspace); break;
            case 5:
                if (form.control(name).kind() == Kind::Slider) user.ClickSliderTrack(form, name, pick(2) ? 1 : -1);
                break;
            default: user.Press(Key::Escape); break;
        }
    };

    for (int step = 0; step < 600; ++step) {
        Form& form = *toolkit.MainForm();
        const int choice = pick(10);
        if (choice == 0) {
            user.WhenModalActive([&](Form& shown) {
                for (int inner = 0; inner < 8 && dialogLive; ++inner) {
                    if (pick(4) == 0) user.Click(shown, "cmdMessage");
                    else act(shown, kWalkedDialog);
                    if (dialogLive) check(step);
                }
                if (dialogLive) user.Click(shown, "cmdClose");
            });
            user.ChooseMenu(form, "mfOpen");
        } else if (choice == 1) {
            user.ChooseMenu(form, "mfPlain");
        } else if (choice == 2) {
            user.Click(form, "cmdA");
        } else {
            act(form, kWalkedMain);
        }
        check(step);
        if (::testing::Test::HasFailure()) break;  // the first broken step tells it all
    }
    // The walk went where it was meant to go (after a broken step it did not).
    if (!::testing::Test::HasFailure()) {
        EXPECT_GT(dialogs, 20);
        EXPECT_GT(toggles, 30);
        EXPECT_GT(user.Messages().size(), 40u);
    }
    backend.reset();
}

}  // namespace
}  // namespace prt::forms::contract

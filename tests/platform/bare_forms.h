// Forms and controls with nothing behind them but their layout and their
// notifications: enough for the shared runtimes (focus, life cycle), which
// touch no text, value or geometry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms.h"

namespace prt::forms::bare {

class BareControl final : public Control {
public:
    using Control::Control;
    Text text() const override { return {}; }
    void setText(const Text&) override {}
    int selStart() const override { return 0; }
    void setSelStart(int) override {}
    int value() const override { return 0; }
    void setValue(int) override {}
    bool enabled() const override { return true; }
    void setEnabled(bool) override {}
    Colour foreColour() const override { return kDefaultColour; }
    void setForeColour(Colour) override {}
    Colour backColour() const override { return kDefaultColour; }
    void setBackColour(Colour) override {}
    int listCount() const override { return 0; }
    Text listItem(int) const override { return {}; }
    void addItem(const Text&) override {}
    void removeItem(int) override {}
    int listIndex() const override { return -1; }
    void setListIndex(int) override {}
};

class BareForm final : public Form {
public:
    // `shown`: what visible() answers; a test of showing and hiding sets it.
    explicit BareForm(const FormSpec& layout, bool shown = true) : Form(layout), shown(shown) {
        for (const ControlSpec& control : layout.controls)
            controls_.emplace(control.name, std::make_unique<BareControl>(control));
    }
    Control& control(std::string_view name) override { return *controls_.at(std::string(name)); }
    Text caption() const override { return {}; }
    void setCaption(const Text&) override {}
    double left() const override { return 0; }
    double top() const override { return 0; }
    double width() const override { return 0; }
    double height() const override { return 0; }
    void setLeft(double) override {}
    void setTop(double) override {}
    void setSize(double, double) override {}
    bool visible() const override { return shown; }

    bool shown;

private:
    std::map<std::string, std::unique_ptr<BareControl>, std::less<>> controls_;
};

}  // namespace prt::forms::bare

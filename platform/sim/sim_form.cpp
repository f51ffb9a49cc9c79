#include "platform/sim/sim_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sim/sim_toolkit.h"

namespace prt::forms::sim {

SimForm::SimForm(SimToolkit& toolkit, const FormSpec& layout)
    : Form(layout), toolkit_(toolkit), caption_(layout.caption), left_(layout.left), top_(layout.top) {
    controls_.reserve(layout.controls.size());
    for (const ControlSpec& control : layout.controls) {
        controls_.push_back(std::make_unique<SimControl>(*this, control));
    }
    width_ = layout.clientWidth + 2 * kBorder;
    height_ = layout.clientHeight + 2 * kBorder + kCaption + (hasMenuBar() ? kMenuBar : 0);
}

Control& SimForm::control(std::string_view name) {
    if (SimControl* found = find(name)) return *found;
    // The contract makes an unknown name a programming error of the rules.
    std::fprintf(stderr, "sim: form %s has no control %s\n", std::string(this->name()).c_str(),
                 std::string(name).c_str());
    std::abort();
}

SimControl* SimForm::find(std::string_view name) {
    for (auto& control : controls_)
        if (control->name() == name) return control.get();
    return nullptr;
}

void SimForm::setSize(double widthTwips, double heightTwips) {
    width_ = widthTwips;
    height_ = heightTwips;
}

bool SimForm::hasMenuBar() const {
    return std::any_of(layout().menus.begin(), layout().menus.end(),
                       [](const MenuSpec& menu) { return menu.parent.empty(); });
}

const MenuSpec* SimForm::findMenu(std::string_view entry) const {
    for (const MenuSpec& menu : layout().menus)
        if (menu.name == entry) return &menu;
    return nullptr;
}

SimControl* SimForm::nextTabStop(const SimControl* from, bool forward) {
    std::vector<SimControl*> stops;
    for (auto& control : controls_)
        if (control->isTabStop()) stops.push_back(control.get());
    if (stops.empty()) return nullptr;
    std::stable_sort(stops.begin(), stops.end(), [](const SimControl* a, const SimControl* b) {
        return a->layout().tabIndex < b->layout().tabIndex;
    });
    if (from == nullptr) return forward ? stops.front() : stops.back();
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at != stops.end()) {
        const std::size_t i = static_cast<std::size_t>(at - stops.begin());
        const std::size_t n = stops.size();
        return stops[forward ? (i + 1) % n : (i + n - 1) % n];
    }
    // `from` has left the cycle (disabled, unselected, or never in it): go on
    // from where its tab index stands.
    const int index = from->layout().tabIndex;
    if (forward) {
        for (SimControl* stop : stops)
            if (stop->layout().tabIndex > index) return stop;
        return stops.front();
    }
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if ((*it)->layout().tabIndex < index) return *it;
    return stops.back();
}

SimControl* SimForm::cancelButton() {
    for (auto& control : controls_)
        if (control->kind() == Kind::Button && control->layout().cancel) return control.get();
    return nullptr;
}

}  // namespace prt::forms::sim

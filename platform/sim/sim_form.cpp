/*
 * Builds a window in memory from its FormSpec: the constructor makes the controls and works out
 * the outer size, and the lookups then search those controls or the layout's menus. Whether its
 * place can be known is left to the toolkit.
 */
#include "platform/sim/sim_form.h"

#include <algorithm>
#include <string>

#include "platform/control_lookup.h"
#include "platform/sim/sim_toolkit.h"
#include "platform/tab_order.h"

namespace prt::forms::sim {

SimForm::SimForm(SimToolkit& toolkit, const FormSpec& layout)
    : Form(layout), toolkit_(toolkit), caption_(layout.caption), left_(layout.left), top_(layout.top) {
    controls_.reserve(layout.controls.size());
    for (const ControlSpec& control : layout.controls) {
        controls_.push_back(std::make_unique<SimControl>(*this, control));
    }
    width_ = layout.clientWidth + 2 * kBorder;
    // The layout gives the client area, so the frame is added: 3630 high without a menu bar
    // becomes 3630 + 90 + 345 = 4065.
    height_ = layout.clientHeight + 2 * kBorder + kCaption + (hasMenuBar() ? kMenuBar : 0);
}

// The parameter hides the form's own name(), hence this->.
Control& SimForm::control(std::string_view name) { return ControlByName(this->name(), controls_, name); }

bool SimForm::placeKnown() const { return toolkit_.PlacesKnown(); }

SimControl* SimForm::find(std::string_view name) { return FindByName(controls_, name); }

// Takes the outer size, so no frame is added here.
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
    return NextTabStop(controls_, from, forward, [](const SimControl& control) { return control.isTabStop(); });
}

SimControl* SimForm::cancelButton() {
    // Controls stand in layout order, so the first button marked cancel wins.
    for (auto& control : controls_)
        if (control->kind() == Kind::Button && control->layout().cancel) return control.get();
    return nullptr;
}

}  // namespace prt::forms::sim

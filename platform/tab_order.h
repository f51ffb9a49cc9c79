// Tab order (N9): the controls that stop right now, by tab index (ties in
// table order), in a ring. Which controls stop (enabled, visible, an option
// button only while selected) is the backend's to say, since only it knows
// the live state.
//
// The simulation and Qt move the focus with NextTabStop. Win32 leaves Tab to
// the dialog manager (IsDialogMessage), which walks the child windows in
// creation order and stops at those with WS_TABSTOP: the backend creates them
// in TabOrderBefore's order and keeps WS_TABSTOP as its stopsNow says, so the
// dialog manager walks the same ring. The contract's tab-order cases hold all
// three to it. FirstTabStop, where a form's focus goes first, serves all three.
#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace prt::forms {

// The tab order's one comparison: a lower tab index comes first. Sorted
// stably (or inserted behind its equals), equal indexes keep the table's
// order.
template <class Spec>
bool TabOrderBefore(const Spec& a, const Spec& b) {
    return a.tabIndex < b.tabIndex;
}

// The stop with the lowest tab index (the first in the table among equal
// ones), where a form's focus goes first (N10); or, backward, the last.
template <class C, class StopsNow>
C* FirstTabStop(const std::vector<std::unique_ptr<C>>& controls, bool forward, StopsNow stopsNow) {
    C* best = nullptr;
    for (const auto& control : controls) {
        if (control->layout().tabIndex < 0 || !stopsNow(*control)) continue;
        const int index = control->layout().tabIndex;
        if (!best || (forward ? index < best->layout().tabIndex : index >= best->layout().tabIndex))
            best = control.get();
    }
    return best;
}

// The stop that Tab (forward) or Shift+Tab reaches from `from`; nullptr
// `from`: the first (or last) stop. A `from` that has left the ring
// (disabled, unselected, never in it) goes on from where its tab index
// stands. nullptr when nothing stops.
template <class C, class StopsNow>
C* NextTabStop(const std::vector<std::unique_ptr<C>>& controls, const std::type_identity_t<C>* from, bool forward,
               StopsNow stopsNow) {
    if (from == nullptr) return FirstTabStop(controls, forward, stopsNow);
    // Inserted in tab-index order as the table is read, so equal indexes keep
    // the table's order; a form has a handful of stops.
    std::vector<C*> stops;
    for (const auto& control : controls) {
        if (control->layout().tabIndex < 0 || !stopsNow(*control)) continue;
        auto at = stops.end();
        while (at != stops.begin() && TabOrderBefore(control->layout(), (*(at - 1))->layout())) --at;
        stops.insert(at, control.get());
    }
    if (stops.empty()) return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at != stops.end()) {
        const std::size_t i = static_cast<std::size_t>(at - stops.begin());
        const std::size_t n = stops.size();
        return stops[forward ? (i + 1) % n : (i + n - 1) % n];
    }
    const int index = from->layout().tabIndex;
    if (forward) {
        for (C* stop : stops)
            if (stop->layout().tabIndex > index) return stop;
        return stops.front();
    }
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if ((*it)->layout().tabIndex < index) return *it;
    return stops.back();
}

}  // namespace prt::forms

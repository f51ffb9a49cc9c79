// A live control by its table name: one search for every backend, and one
// way of failing, since an unknown name is a programming error of the rules
// (Form::control).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace prt::forms {

// nullptr when the form has no control of that name.
template <class C>
C* FindByName(const std::vector<std::unique_ptr<C>>& controls, std::string_view name) {
    for (const auto& control : controls)
        if (control->name() == name) return control.get();
    return nullptr;
}

// Says which window lacked which control, and aborts.
[[noreturn]] void NoSuchControl(std::string_view form, std::string_view control);

template <class C>
C& ControlByName(std::string_view form, const std::vector<std::unique_ptr<C>>& controls, std::string_view name) {
    if (C* found = FindByName(controls, name)) return *found;
    NoSuchControl(form, name);
}

}  // namespace prt::forms

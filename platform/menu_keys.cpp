#include "platform/menu_keys.h"

namespace prt::forms {

namespace {
int Wrap(int i, int n) { return ((i % n) + n) % n; }
bool IsSeparator(const MenuSpec& entry) { return entry.caption == u"-"; }
}  // namespace

MenuKeys::MenuKeys(std::span<const MenuSpec> menus) {
    for (const MenuSpec& entry : menus)
        if (entry.parent.empty()) bar_.push_back(&entry);
    for (const MenuSpec* top : bar_) {
        std::vector<const MenuSpec*> items;
        for (const MenuSpec& entry : menus)
            if (entry.parent == top->name) items.push_back(&entry);
        dropDowns_.push_back(std::move(items));
    }
}

MenuStep MenuKeys::Press(MenuPlace at, MenuKey key, char16_t letter) const {
    if (at.closed()) {
        if (key != MenuKey::Alt && key != MenuKey::AltLetter) return {.toControl = true};
        // Alt on a window without menus does nothing.
        if (empty()) return {};
        // Alt alone: the menu bar is highlighted on its first entry.
        if (key == MenuKey::Alt) return {.to = {.top = 0}};
        return ChooseOnBar(at, letter);
    }
    switch (key) {
        case MenuKey::Alt: return {};
        case MenuKey::AltLetter:
        case MenuKey::Letter: return Letter(at, letter);
        case MenuKey::Enter: return Choose(at);
        case MenuKey::Escape:
            // A drop-down closes first, the menu bar next.
            if (at.open) return {.to = {.top = at.top}};
            return {};
        case MenuKey::Up:
        case MenuKey::Down: {
            const int direction = key == MenuKey::Up ? -1 : +1;
            if (at.open) return {.to = {.top = at.top, .open = true, .item = Step(at.top, at.item, direction)}};
            // On the menu bar either arrow opens the drop-down on its first entry.
            if (HasDropDown(at.top)) return {.to = OnBar(at.top, true)};
            return {.to = at};
        }
        case MenuKey::Left:
        case MenuKey::Right: {
            const int direction = key == MenuKey::Left ? -1 : +1;
            return {.to = OnBar(Wrap(at.top + direction, BarCount()), at.open)};
        }
    }
    return {.to = at};
}

// Alt+X from outside, or X while only the menu bar is highlighted: the first
// entry with the key, every time.
MenuStep MenuKeys::ChooseOnBar(MenuPlace at, char16_t key) const {
    const int top = NextOnBar(key, -1);
    if (top < 0) return {.to = at};  // Windows beeps; the menus stay as they are
    return Choose({.top = top});
}

MenuStep MenuKeys::Letter(MenuPlace at, char16_t key) const {
    if (!at.open) return ChooseOnBar(at, key);
    const auto& items = DropDown(at.top);
    int matches = 0;
    int only = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (AccessKey(items[i]->caption) == key) {
            ++matches;
            only = static_cast<int>(i);
        }
    // The drop-down's one entry with the key runs; a key that several of
    // its entries share only moves the highlight on, and Enter chooses.
    if (matches == 1) return Choose({.top = at.top, .open = true, .item = only});
    if (matches > 1) return {.to = {.top = at.top, .open = true, .item = NextInDropDown(at.top, key, at.item)}};
    // Not in the drop-down: a key that the menu bar shares moves along it.
    if (CountOnBar(key) > 1) return {.to = OnBar(NextOnBar(key, at.top), true)};
    return {.to = at};
}

// Enter, or an access key that chooses: a drop-down entry runs; a menu-bar
// entry opens its drop-down on the first entry, or runs when it is a
// command.
MenuStep MenuKeys::Choose(MenuPlace at) const {
    if (at.open) {
        if (at.item < 0) return {.to = at};
        return {.run = DropDown(at.top)[static_cast<std::size_t>(at.item)]};
    }
    if (HasDropDown(at.top)) return {.to = OnBar(at.top, true)};
    return {.run = &BarEntry(at.top)};
}

// A menu-bar entry; its drop-down opens (on its first entry) when one was
// open before and it has one.
MenuPlace MenuKeys::OnBar(int top, bool open) const {
    if (!open || !HasDropDown(top)) return {.top = top};
    return {.top = top, .open = true, .item = Step(top, -1, +1)};
}

int MenuKeys::CountOnBar(char16_t key) const {
    int n = 0;
    for (const MenuSpec* top : bar_) n += AccessKey(top->caption) == key ? 1 : 0;
    return n;
}

// The next menu-bar entry after `from` (-1: from the start) with `key`, or -1.
int MenuKeys::NextOnBar(char16_t key, int from) const {
    const int n = BarCount();
    for (int k = 1; k <= n; ++k) {
        const int i = Wrap(from + k, n);
        if (AccessKey(BarEntry(i).caption) == key) return i;
    }
    return -1;
}

int MenuKeys::NextInDropDown(int top, char16_t key, int from) const {
    const auto& items = DropDown(top);
    const int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        const int i = Wrap(from + k, n);
        if (AccessKey(items[static_cast<std::size_t>(i)]->caption) == key) return i;
    }
    return from;
}

// The next entry of a drop-down in `direction`, over the separators; from -1
// the first (or, upwards, the last).
int MenuKeys::Step(int top, int from, int direction) const {
    const auto& items = DropDown(top);
    const int n = static_cast<int>(items.size());
    int i = from < 0 && direction < 0 ? n : from;
    for (int k = 0; k < n; ++k) {
        i = Wrap(i + direction, n);
        if (!IsSeparator(*items[static_cast<std::size_t>(i)])) return i;
    }
    return from;
}

MenuPlace MenuKeys::PlaceOf(const MenuSpec& entry) const {
    for (int top = 0; top < BarCount(); ++top) {
        if (&BarEntry(top) == &entry) return {.top = top};
        const auto& items = DropDown(top);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == &entry) return {.top = top, .open = true, .item = static_cast<int>(i)};
    }
    return {};
}

std::string MenuKeys::Describe(MenuPlace place) const {
    if (place.closed()) return "closed";
    std::string where(BarEntry(place.top).name);
    if (place.open && place.item >= 0) where += " > " + std::string(DropDown(place.top)[static_cast<std::size_t>(place.item)]->name);
    else if (place.open) where += " (open)";
    return where;
}

}  // namespace prt::forms

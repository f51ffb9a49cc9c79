// The keyboard in a window's menus (N7), decided once for every backend:
// Alt, access keys, arrows, Enter and Esc as Windows' menu loop answers
// them. A backend tells the model where its menus stand and which key came,
// and carries out the step it gets back: the simulation keeps the place
// itself, Qt and Win32 read it from their own menus and translate the step
// into their menus' own terms.
//
// Places count entries in the order of the FormSpec's menu table: the
// menu-bar entries among themselves, a drop-down's entries among themselves
// with its separators, which is also the order every backend builds them in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/forms.h"

namespace prt::forms {

// Where the keyboard stands in one window's menus.
struct MenuPlace {
    int top = -1;       // the highlighted menu-bar entry; -1: the menus are closed
    bool open = false;  // its drop-down is open
    int item = -1;      // the highlighted entry of the open drop-down; -1: none
    bool closed() const { return top < 0; }
    bool operator==(const MenuPlace&) const = default;
};

enum class MenuKey : std::uint8_t {
    Alt,        // pressed and released alone; F10 is the same key to the menus
    AltLetter,  // a letter or digit with Alt held
    Letter,     // a letter or digit alone
    Enter,
    Escape,
    Up,
    Down,
    Left,
    Right,
};

// What a key does.
struct MenuStep {
    // The key is the focused control's: the menus are closed and it is no
    // key of theirs. Nothing else in the step counts then.
    bool toControl = false;
    MenuPlace to = {};              // where the menus stand afterwards
    const MenuSpec* run = nullptr;  // a command chosen: it runs with the menus closed
};

class MenuKeys {
public:
    explicit MenuKeys(std::span<const MenuSpec> menus);

    bool empty() const { return bar_.empty(); }
    // `letter` is upper case (as AccessKey gives), for AltLetter and Letter.
    MenuStep Press(MenuPlace at, MenuKey key, char16_t letter = 0) const;

    int BarCount() const { return static_cast<int>(bar_.size()); }
    const MenuSpec& BarEntry(int top) const { return *bar_[static_cast<std::size_t>(top)]; }
    bool HasDropDown(int top) const { return !dropDowns_[static_cast<std::size_t>(top)].empty(); }
    // The entries of a menu-bar entry's drop-down, separators included.
    const std::vector<const MenuSpec*>& DropDown(int top) const { return dropDowns_[static_cast<std::size_t>(top)]; }
    // Where `entry` stands: a menu-bar entry highlighted, or a drop-down's
    // entry highlighted in its open drop-down.
    MenuPlace PlaceOf(const MenuSpec& entry) const;
    // "closed", "ma", "ma > mas": for a test's message.
    std::string Describe(MenuPlace place) const;

private:
    MenuStep ChooseOnBar(MenuPlace at, char16_t key) const;
    MenuStep Letter(MenuPlace at, char16_t key) const;
    MenuStep Choose(MenuPlace at) const;
    MenuPlace OnBar(int top, bool open) const;
    int NextOnBar(char16_t key, int from) const;
    int CountOnBar(char16_t key) const;
    int NextInDropDown(int top, char16_t key, int from) const;
    int Step(int top, int from, int direction) const;

    std::vector<const MenuSpec*> bar_;
    std::vector<std::vector<const MenuSpec*>> dropDowns_;
};

}  // namespace prt::forms

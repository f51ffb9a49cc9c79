// PressKeys on the simulation: each key goes to the menus, as the shared
// model answers it (platform/menu_keys.h, N7), or, with the menus closed, to
// the focused control.
#include <memory>
#include <string>

#include "platform/menu_keys.h"
#include "platform/sim/driver/sim_driver.h"

namespace prt::forms::sim {

namespace {

MenuKey MenuKeyOf(KeyToken::Kind kind) {
    using K = KeyToken::Kind;
    switch (kind) {
        case K::Alt:
        case K::F10: return MenuKey::Alt;
        case K::AltLetter: return MenuKey::AltLetter;
        case K::Letter: return MenuKey::Letter;
        case K::Enter: return MenuKey::Enter;
        case K::Escape: return MenuKey::Escape;
        case K::Up: return MenuKey::Up;
        case K::Down: return MenuKey::Down;
        case K::Left: return MenuKey::Left;
        case K::Right: return MenuKey::Right;
        case K::Invalid: break;
    }
    return MenuKey::Escape;
}

}  // namespace

void SimDriver::PressKeys(std::string_view keys) {
    Act([&] {
        // The simulated menus are only where the keyboard stands in them,
        // for as long as one window stays active.
        SimForm* menuForm = nullptr;
        std::unique_ptr<MenuKeys> menus;
        MenuPlace place;
        for (const KeyToken& token : ParseKeys(keys)) {
            if (token.kind == KeyToken::Kind::Invalid) {
                toolkit_.Fail("PressKeys: unknown key in \"" + std::string(keys) + "\"");
                return;
            }
            if (toolkit_.Ended()) {
                toolkit_.Fail("PressKeys after the program has ended");
                return;
            }
            SimForm* form = toolkit_.Active();
            if (!form) {
                toolkit_.Fail("PressKeys with no active window");
                return;
            }
            if (form != menuForm) {
                menuForm = form;
                menus = std::make_unique<MenuKeys>(form->layout().menus);
                place = {};
            }
            const MenuStep step = menus->Press(place, MenuKeyOf(token.kind), static_cast<char16_t>(token.letter));
            if (step.toControl) {
                KeyOutsideMenus(token);
                continue;
            }
            place = step.to;
            // N7: the command runs with the focus where it was.
            if (step.run) form->raiseMenu(step.run->name);
        }
        if (menus && !place.closed() && toolkit_.Active() == menuForm) {
            toolkit_.Fail("PressKeys: the menus are still open (" + menus->Describe(place) + ") after \"" +
                          std::string(keys) + "\"");
        }
    });
}

void SimDriver::KeyOutsideMenus(const KeyToken& token) {
    using K = KeyToken::Kind;
    switch (token.kind) {
        case K::Letter: {
            SimControl* target = Focused("PressKeys");
            if (!target) return;
            // The key without Shift: a letter types in lower case.
            const char c = token.letter;
            const auto typed = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            TypeCharacter(*target, std::u16string_view(&typed, 1));
            return;
        }
        case K::Enter: PressKey(Key::Enter); return;
        case K::Escape: PressKey(Key::Escape); return;
        case K::Left: PressKey(Key::Left); return;
        case K::Right: PressKey(Key::Right); return;
        default:
            toolkit_.Fail("PressKeys: the simulation models Up and Down only in the menus");
            return;
    }
}

}  // namespace prt::forms::sim

// The simulated keyboard in the menus (N7): Alt, access keys, arrows, Enter
// and Esc, the way Windows' menu loop answers them, and PressKeys, which
// sends each key either there or, with the menus closed, to the focused
// control.
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_driver.h"

namespace prt::forms::sim {

namespace {

// Where the keyboard stands in the menus of one window while they are open.
class MenuCursor {
public:
    explicit MenuCursor(const FormSpec& layout) {
        for (const MenuSpec& entry : layout.menus)
            if (entry.parent.empty()) bar_.push_back(&entry);
        for (const MenuSpec* top : bar_) {
            std::vector<const MenuSpec*> items;
            for (const MenuSpec& entry : layout.menus)
                if (entry.parent == top->name) items.push_back(&entry);
            dropDowns_.push_back(std::move(items));
        }
    }

    bool active() const { return active_; }
    bool empty() const { return bar_.empty(); }

    // Alt alone: the menu bar is highlighted on its first entry.
    void Enter() {
        active_ = true;
        top_ = 0;
        item_ = -1;
    }
    void Leave() {
        active_ = false;
        item_ = -1;
    }

    // Alt+X from outside, or X while only the menu bar is highlighted: the
    // first entry with the key. Returns the command to run, if any.
    const MenuSpec* ChooseOnBar(char16_t key) {
        const int at = NextOnBar(key, -1);
        if (at < 0) return nullptr;  // Windows beeps; the menus stay as they are
        active_ = true;
        top_ = at;
        return Choose();
    }

    // A key in the menus. Returns the command to run, if any.
    const MenuSpec* Letter(char16_t key) {
        if (!open()) return ChooseOnBar(key);
        const auto& items = dropDowns_[static_cast<std::size_t>(top_)];
        int matches = 0;
        int only = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (AccessKey(items[i]->caption) == key) {
                ++matches;
                only = static_cast<int>(i);
            }
        if (matches == 1) {
            item_ = only;
            return Choose();
        }
        if (matches > 1) {
            item_ = NextInDropDown(key, item_);
            return nullptr;
        }
        // Not in the drop-down: a key that the menu bar shares moves along it.
        if (CountOnBar(key) > 1) MoveOnBar(NextOnBar(key, top_), true);
        return nullptr;
    }

    const MenuSpec* Choose() {
        if (open()) {
            const MenuSpec* entry = Highlighted();
            Leave();
            return entry;
        }
        if (HasDropDown(top_)) {
            item_ = Step(top_, -1, +1);
            return nullptr;
        }
        const MenuSpec* command = bar_[static_cast<std::size_t>(top_)];
        Leave();
        return command;
    }

    void Escape() {
        if (open()) item_ = -1;
        else Leave();
    }

    void Vertical(int direction) {
        if (open()) item_ = Step(top_, item_, direction);
        else if (HasDropDown(top_)) item_ = Step(top_, -1, +1);
    }

    void Horizontal(int direction) {
        const int n = static_cast<int>(bar_.size());
        MoveOnBar(((top_ + direction) % n + n) % n, open());
    }

    std::string Describe() const {
        if (!active_) return "closed";
        std::string where = std::string(bar_[static_cast<std::size_t>(top_)]->name);
        if (open()) where += " > " + std::string(Highlighted()->name);
        return where;
    }

private:
    bool open() const { return active_ && item_ >= 0; }
    const MenuSpec* Highlighted() const {
        return dropDowns_[static_cast<std::size_t>(top_)][static_cast<std::size_t>(item_)];
    }
    bool HasDropDown(int top) const { return !dropDowns_[static_cast<std::size_t>(top)].empty(); }

    // To another menu-bar entry; its drop-down opens (on its first entry)
    // when one was open before.
    void MoveOnBar(int to, bool keepOpen) {
        top_ = to;
        item_ = keepOpen && HasDropDown(to) ? Step(to, -1, +1) : -1;
    }

    int CountOnBar(char16_t key) const {
        int n = 0;
        for (const MenuSpec* top : bar_) n += AccessKey(top->caption) == key ? 1 : 0;
        return n;
    }

    // The next menu-bar entry after `from` (-1: from the start) with `key`.
    int NextOnBar(char16_t key, int from) const {
        const int n = static_cast<int>(bar_.size());
        for (int k = 1; k <= n; ++k) {
            const int i = ((from + k) % n + n) % n;
            if (AccessKey(bar_[static_cast<std::size_t>(i)]->caption) == key) return i;
        }
        return -1;
    }

    int NextInDropDown(char16_t key, int from) const {
        const auto& items = dropDowns_[static_cast<std::size_t>(top_)];
        const int n = static_cast<int>(items.size());
        for (int k = 1; k <= n; ++k) {
            const int i = ((from + k) % n + n) % n;
            if (AccessKey(items[static_cast<std::size_t>(i)]->caption) == key) return i;
        }
        return from;
    }

    // The next entry of a drop-down in `direction`, over the separators.
    int Step(int top, int from, int direction) const {
        const auto& items = dropDowns_[static_cast<std::size_t>(top)];
        const int n = static_cast<int>(items.size());
        int i = from < 0 && direction < 0 ? n : from;
        for (int k = 0; k < n; ++k) {
            i = ((i + direction) % n + n) % n;
            if (items[static_cast<std::size_t>(i)]->caption != u"-") return i;
        }
        return from;
    }

    std::vector<const MenuSpec*> bar_;
    std::vector<std::vector<const MenuSpec*>> dropDowns_;
    bool active_ = false;
    int top_ = 0;
    int item_ = -1;  // the highlighted entry of the open drop-down; -1: none open
};

}  // namespace

void SimDriver::PressKeys(std::string_view keys) {
    Act([&] {
        using K = KeyToken::Kind;
        SimForm* menuForm = nullptr;
        std::unique_ptr<MenuCursor> menu;
        for (const KeyToken& token : ParseKeys(keys)) {
            if (token.kind == K::Invalid) {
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
                menu = std::make_unique<MenuCursor>(form->layout());
            }
            const MenuSpec* command = nullptr;
            const bool inMenus = menu->active();
            if (!inMenus && token.kind != K::Alt && token.kind != K::AltLetter) {
                KeyOutsideMenus(token);
                continue;
            }
            if (menu->empty()) continue;  // Alt on a window without menus
            switch (token.kind) {
                case K::Alt:
                    if (inMenus) menu->Leave();
                    else menu->Enter();
                    break;
                case K::AltLetter:
                    command = inMenus ? menu->Letter(token.letter) : menu->ChooseOnBar(token.letter);
                    break;
                case K::Letter: command = menu->Letter(token.letter); break;
                case K::Enter: command = menu->Choose(); break;
                case K::Escape: menu->Escape(); break;
                case K::Up: menu->Vertical(-1); break;
                case K::Down: menu->Vertical(+1); break;
                case K::Left: menu->Horizontal(-1); break;
                case K::Right: menu->Horizontal(+1); break;
                case K::Invalid: break;
            }
            // N7: the command runs with the focus where it was.
            if (command) form->raiseMenu(command->name);
        }
        if (menu && menu->active() && toolkit_.Active() == menuForm) {
            toolkit_.Fail("PressKeys: the menus are still open (" + menu->Describe() + ") after \"" +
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

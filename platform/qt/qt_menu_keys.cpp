// Access keys in the menus, as the shared model answers them
// (platform/menu_keys.h, N7). Qt answers them its own way, and parts from
// Windows where two entries share a key: its shortcut map takes Alt+A in
// turns across the menu-bar entries that have A; after Alt alone it moves to
// the next entry with a key instead of choosing the first; a key that the
// open drop-down lacks it ignores; and Alt going down in an open drop-down
// closes the menus at once, so that Alt+A there opens the first menu-bar
// entry with A again. So every access key that reaches the menus (the menu
// bar's shortcuts, a key on the highlighted menu bar, a key in one of its
// drop-downs) is handed to the model with the place the menus stand at, and
// the step it returns is carried out here in Qt's terms; Alt in a drop-down
// waits for its release, as on Windows, and Left or Right from a drop-down
// onto a menu-bar command keeps the keyboard in the menus. Alt alone
// elsewhere, the other arrows, Enter and Esc stay Qt's: it answers them as
// the model does.
#include "platform/qt/qt_menu_keys.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

#include "platform/menu_keys.h"

namespace prt::qtk {

namespace {

// The letter or digit of a key that can be an access key, upper case, or 0.
char16_t AccessKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<char16_t>(key);  // Qt::Key_A.. and Key_0.. are ASCII
    return 0;
}

void SendKey(QWidget* to, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

class MenuBar;

// The keys of the bar's drop-downs, watched apart from QMenuBar's own filter
// of its window and, while Alt is down, of the whole application.
class DropDownKeys final : public QObject {
public:
    DropDownKeys(MenuBar& bar, QObject* parent) : QObject(parent), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar& bar_;
};

class MenuBar final : public QMenuBar {
public:
    MenuBar(QWidget* window, std::span<const forms::MenuSpec> menus)
        : QMenuBar(window), model_(menus), dropDownKeys_(new DropDownKeys(*this, this)) {}

    // A key event in one of the drop-downs; true when it is taken.
    bool DropDownKey(QKeyEvent& event) {
        if (event.key() == Qt::Key_Alt) {
            // Qt closes the menus as Alt goes down in a drop-down; Windows
            // waits: Alt held makes the next key count as pressed alone, and
            // only Alt released on its own closes them.
            if (event.type() == QEvent::KeyPress) {
                altAlone_ = true;
                return true;
            }
            if (!altAlone_) return false;
            altAlone_ = false;
            Press(forms::MenuKey::Alt, 0);
            return true;
        }
        if (event.type() != QEvent::KeyPress) return false;
        altAlone_ = false;
        if (IsF10(event)) {
            Press(forms::MenuKey::Alt, 0);
            return true;
        }
        if (SideStepToCommand(event)) return true;
        return AccessKeyFrom(event);
    }

    // QMenuBar watches its window for Alt; F10, Windows' other key for the
    // menu bar, which Qt does not know, is handed to that same watch as an
    // Alt pressed and released alone, so that it enters the menu bar (or
    // leaves it) in Qt's own keyboard navigation.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && IsF10(*static_cast<QKeyEvent*>(event)) && watched == window() &&
            isVisible() && isEnabled()) {
            // A key event of Alt itself reports Alt the other way round
            // from the state it was made with (held once pressed, not once
            // released), as the window system's own do.
            QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &altDown);
            QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
            QCoreApplication::sendEvent(watched, &altUp);
            event->accept();
            return true;
        }
        return QMenuBar::eventFilter(watched, event);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            const QKeySequence keys = shortcut->key();
            if (keys.count() == 1 && keys[0].keyboardModifiers() == Qt::AltModifier) {
                if (const char16_t key = AccessKeyOf(keys[0].key())) {
                    Press(forms::MenuKey::AltLetter, key);
                    return true;
                }
            }
        }
        return QMenuBar::event(event);
    }

    // A key on the highlighted menu bar, or one that a drop-down handed on.
    void keyPressEvent(QKeyEvent* event) override {
        if (AccessKeyFrom(*event)) return;
        QMenuBar::keyPressEvent(event);
    }

    void actionEvent(QActionEvent* event) override {
        QMenuBar::actionEvent(event);
        if (event->type() != QEvent::ActionAdded) return;
        if (QMenu* dropDown = event->action()->menu()) dropDown->installEventFilter(dropDownKeys_);
    }

private:
    static bool IsF10(const QKeyEvent& event) {
        return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }

    // Left or Right in a drop-down onto a menu-bar entry that is a command
    // of its own: Qt closes the drop-down and lights the entry, but leaves
    // the bar without the keyboard, so Enter then goes to the focused
    // control. Windows keeps the entry lit in its menu loop until Enter runs
    // it; the entry is lit here the way an access key lights it.
    bool SideStepToCommand(const QKeyEvent& event) {
        if (event.key() != Qt::Key_Left && event.key() != Qt::Key_Right) return false;
        if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const forms::MenuPlace at = PlaceNow();
        if (!at.open) return false;
        const forms::MenuStep step =
            model_.Press(at, event.key() == Qt::Key_Left ? forms::MenuKey::Left : forms::MenuKey::Right);
        if (step.toControl || step.run || step.to.closed() || step.to.open) return false;
        if (model_.HasDropDown(step.to.top)) return false;
        MoveTo(step.to);
        return true;
    }

    bool AccessKeyFrom(QKeyEvent& event) {
        const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods != Qt::NoModifier && mods != Qt::AltModifier) return false;
        const char16_t key = AccessKeyOf(event.key());
        if (!key) return false;
        event.accept();
        Press(mods == Qt::AltModifier ? forms::MenuKey::AltLetter : forms::MenuKey::Letter, key);
        return true;
    }

    QMenu* OpenDropDown() const {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return nullptr;
        for (const QAction* entry : actions())
            if (entry->menu() == popup) return popup;
        return nullptr;
    }

    // Where the menus stand, as the model counts: the bar's actions and a
    // drop-down's actions (separators too) are built in the table's order.
    forms::MenuPlace PlaceNow() const {
        const QList<QAction*> entries = actions();
        if (QMenu* open = OpenDropDown()) {
            const int top = static_cast<int>(entries.indexOf(open->menuAction()));
            QAction* item = open->activeAction();
            return {.top = top, .open = true, .item = item ? static_cast<int>(open->actions().indexOf(item)) : -1};
        }
        QAction* current = activeAction();
        if (!current) return {};
        const int top = static_cast<int>(entries.indexOf(current));
        return top < 0 ? forms::MenuPlace{} : forms::MenuPlace{.top = top};
    }

    void Press(forms::MenuKey key, char16_t letter) {
        const forms::MenuPlace at = PlaceNow();
        const forms::MenuStep step = model_.Press(at, key, letter);
        if (step.toControl) return;
        if (step.run) Run(*step.run);
        else if (step.to != at) MoveTo(step.to);
    }

    void MoveTo(forms::MenuPlace to) {
        if (to.closed()) {
            LeaveMenus(this);
            return;
        }
        QAction* entry = actions().at(to.top);
        if (QMenu* menu = entry->menu(); menu && to.open) {
            if (OpenDropDown() != menu) setActiveAction(entry);
            if (to.item >= 0) menu->setActiveAction(menu->actions().at(to.item));
            return;
        }
        // A command highlighted on the bar. Esc in the drop-down is how Qt
        // itself goes back to the bar with keyboard navigation on.
        if (QMenu* open = OpenDropDown()) SendKey(open, Qt::Key_Escape);
        setActiveAction(entry);
    }

    void Run(const forms::MenuSpec& entry) {
        const forms::MenuPlace place = model_.PlaceOf(entry);
        QAction* top = actions().at(place.top);
        if (!place.open) {
            if (QMenu* open = OpenDropDown()) open->hide();
            top->activate(QAction::Trigger);
            return;
        }
        // A drop-down's entry runs as Enter runs it there.
        MoveTo(place);
        if (QMenu* menu = OpenDropDown()) SendKey(menu, Qt::Key_Return);
    }

    forms::MenuKeys model_;
    DropDownKeys* dropDownKeys_;
    bool altAlone_ = false;  // Alt is down in a drop-down, no key since
};

bool DropDownKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return bar_.DropDownKey(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

}  // namespace

QMenuBar* MakeMenuBar(QWidget* window, std::span<const forms::MenuSpec> menus) { return new MenuBar(window, menus); }

void LeaveMenus(QMenuBar* bar) {
    if (!bar) return;
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) popup->hide();
    if (bar->hasFocus()) {
        // Esc on the bar is Qt's own way out of keyboard navigation; it
        // gives the focus back to the control it came from.
        SendKey(bar, Qt::Key_Escape);
    }
}

}  // namespace prt::qtk

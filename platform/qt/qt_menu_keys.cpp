// Access keys on the menu bar, where Qt and the Win32 program part ways:
//   - Two menu-bar entries share A. Qt's shortcut map takes Alt+A in turns
//     (the first entry, then the second, across presses); the Win32 program
//     opens the first entry every time.
//   - After Alt alone, a key on the menu bar: Qt moves to the next entry
//     with it; the Win32 program chooses the first entry with it, as
//     Alt+key does.
//   - A key that the open drop-down lacks: Qt ignores it; a key that several
//     menu-bar entries share moves on to the next of them, so that the
//     second entry with A is reached by A pressed again.
// Inside a drop-down Qt already answers as Windows does: its one entry
// with a key runs, a key that several entries share moves the highlight to
// the next of them and waits for Enter.
#include "platform/qt/qt_menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

#include "platform/forms.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

char16_t KeyOf(const QAction* action) { return forms::AccessKey(FromQString(action->text())); }

char16_t KeyOfText(const QString& text) {
    if (text.size() != 1) return 0;
    return static_cast<char16_t>(text.at(0).toUpper().unicode());
}

class MenuBar final : public QMenuBar {
public:
    explicit MenuBar(QWidget* window) : QMenuBar(window) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            auto* shortcut = static_cast<QShortcutEvent*>(event);
            if (shortcut->isAmbiguous() && shortcut->key().count() == 1) {
                const auto key = static_cast<char16_t>(QChar(shortcut->key()[0].key()).toUpper().unicode());
                if (QAction* first = NextWith(key, nullptr)) {
                    Choose(first);
                    return true;
                }
            }
        }
        return QMenuBar::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const char16_t key = event->modifiers() & Qt::ControlModifier ? 0 : KeyOfText(event->text());
        if (key && SharedKeyOnBar(key)) {
            event->accept();
            return;
        }
        QMenuBar::keyPressEvent(event);
    }

private:
    // The menu-bar entry after `from` (nullptr: from the start) with `key`.
    QAction* NextWith(char16_t key, QAction* from) const {
        const QList<QAction*> entries = actions();
        const qsizetype n = entries.size();
        const qsizetype start = from ? entries.indexOf(from) : -1;
        for (qsizetype k = 1; k <= n; ++k) {
            QAction* entry = entries.at(((start + k) % n + n) % n);
            if (entry->isVisible() && entry->isEnabled() && KeyOf(entry) == key) return entry;
        }
        return nullptr;
    }

    int CountWith(char16_t key) const {
        int n = 0;
        for (const QAction* entry : actions()) n += entry->isVisible() && KeyOf(entry) == key ? 1 : 0;
        return n;
    }

    QMenu* OpenDropDown() const {
        QAction* current = activeAction();
        QMenu* menu = current ? current->menu() : nullptr;
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // A key that reached the menu bar itself: with only the bar highlighted,
    // the first entry with it is chosen; from a drop-down that lacks it
    // (which hands such keys on to the bar), a key that the bar shares moves
    // to the next entry with it.
    bool SharedKeyOnBar(char16_t key) {
        QMenu* open = OpenDropDown();
        if (!open) {
            QAction* first = NextWith(key, nullptr);
            if (!first) return false;
            Choose(first);
            return true;
        }
        if (CountWith(key) < 2) return false;
        QAction* next = NextWith(key, activeAction());
        if (!next || next == activeAction()) return false;
        if (next->menu()) {
            setActiveAction(next);
            HighlightFirst(next->menu());
        } else {
            // Esc in the drop-down is how Qt itself goes back to the bar
            // with it highlighted and keyboard navigation on.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(open, &escape);
            setActiveAction(next);
        }
        return true;
    }

    // As the Win32 program chooses a menu-bar entry by its key: a drop-down
    // opens with its first entry highlighted; a command runs.
    void Choose(QAction* entry) {
        if (QMenu* menu = entry->menu()) {
            setActiveAction(entry);
            HighlightFirst(menu);
            return;
        }
        if (QMenu* open = OpenDropDown()) open->hide();
        entry->activate(QAction::Trigger);
    }

    static void HighlightFirst(QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
            menu->setActiveAction(item);
            return;
        }
    }
};

}  // namespace

QMenuBar* MakeMenuBar(QWidget* window) { return new MenuBar(window); }

void LeaveMenus(QMenuBar* bar) {
    if (!bar) return;
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) popup->hide();
    if (bar->hasFocus()) {
        // Esc on the bar is Qt's own way out of keyboard navigation; it
        // gives the focus back to the control it came from.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
    }
}

}  // namespace prt::qtk

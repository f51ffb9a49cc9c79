// The driver's hands: keys to the active window, clicks at real positions of
// the controls, slider parts from the style's own geometry, and menus
// opened on the menu bar and chosen in the drop-down.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QStyleOptionButton>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <unistd.h>

#include "platform/qt/driver/qt_driver.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

// Fills the style option from the bar's public getters, because QScrollBar's own initStyleOption
// is protected. The style works out every part from these numbers, so a range, page step or
// position left out would put the thumb, and any click aimed at it, in the wrong place.
QStyleOptionSlider SliderOption(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

// The rectangle is in the bar's own coordinates and is worked out afresh for the bar's current
// position, so ask again after anything that moves the thumb. It can come back empty when the part
// has no room, which moveSlider relies on.
QRect SliderPart(const QScrollBar& bar, QStyle::SubControl part) {
    const QStyleOptionSlider option = SliderOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

}  // namespace

// Settles first, so that the active window is judged after pending events have run. A nullptr
// means a test failure is already recorded; callers just stop and add no message of their own.
QWindow* QtDriver::keyWindow(const char* action) {
    settle();
    if (toolkit_.Ended()) {
        ADD_FAILURE() << action << " after the program has ended";
        return nullptr;
    }
    QWidget* active = QApplication::activeWindow();
    // Being active is not enough: it must also be the window the toolkit expects in front, so keys
    // never go to some other window of the test process. The native handle is needed because QTest
    // sends the events to a QWindow.
    if (!active || active != toolkit_.expectedActiveWindow() || !active->windowHandle()) {
        ADD_FAILURE() << action << " with no active window of the program";
        return nullptr;
    }
    return active->windowHandle();
}

void QtDriver::key(Qt::Key code, Qt::KeyboardModifiers modifiers) {
    if (QWindow* window = keyWindow("Press")) QTest::keyClick(window, code, modifiers);
    settle();
}

// Sends one character at a time and asks for the active window again before each, since a
// character may make the program open or close a window. The rest of the text then goes to
// whichever window is in front.
void QtDriver::Type(forms::TextView characters) {
    for (std::size_t i = 0; i < characters.size();) {
        std::size_t n = 1;
        // A character outside the 16-bit range is two units and must travel in one event. For "a"
        // followed by U+1F600 the size is 3: the first round takes one unit, the second takes D83D
        // and DE00 together. A high surrogate that ends the text goes alone.
        if (characters[i] >= 0xD800 && characters[i] <= 0xDBFF && i + 1 < characters.size()) n = 2;
        const QString character = ToQString(characters.substr(i, n));
        i += n;
        QWindow* window = keyWindow("Type");
        if (!window) return;
        // The index has already moved past the character, so its first unit is n back.
        const char16_t c = characters[i - n];
        if (n == 1 && c >= 0x20 && c < 0x7F) {
            QTest::keyClick(window, static_cast<char>(c));
        } else {
            // QTest's char keys are ASCII only; any other character comes
            // as a key event carrying its text, as an input method commits it.
            QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, character, Qt::NoModifier);
        }
        settle();
        // A character may end the program. Stopping here drops the remaining text quietly; another
        // round would have keyWindow record a failure.
        if (toolkit_.Ended()) return;
    }
}

void QtDriver::Press(forms::Key which) {
    switch (which) {
    case forms::Key::Tab: key(Qt::Key_Tab); break;
    // Qt reports Shift+Tab as Key_Backtab with Shift still held, not as Key_Tab.
    case forms::Key::ShiftTab: key(Qt::Key_Backtab, Qt::ShiftModifier); break;
    case forms::Key::Enter: key(Qt::Key_Return); break;
    case forms::Key::Escape: key(Qt::Key_Escape); break;
    case forms::Key::Backspace: key(Qt::Key_Backspace); break;
    case forms::Key::Delete: key(Qt::Key_Delete); break;
    case forms::Key::Home: key(Qt::Key_Home); break;
    case forms::Key::End: key(Qt::Key_End); break;
    case forms::Key::Left: key(Qt::Key_Left); break;
    case forms::Key::Right: key(Qt::Key_Right); break;
    case forms::Key::SelectAll: key(Qt::Key_A, Qt::ControlModifier); break;
    }
}

// The open drop-down is looked for first because the form beneath it stays QApplication's active
// window, and keyWindow would choose that form. Popups that are not a QMenu are passed over and
// the key goes to the active window.
QWindow* QtDriver::keyboardWindow(const char* action) {
    // A drop-down grabs the keyboard while it is open.
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup && popup->windowHandle()) {
        QCoreApplication::processEvents();
        return popup->windowHandle();
    }
    return keyWindow(action);
}

// The second test covers a bar highlighted by Alt or F10 with no drop-down open: there is no popup
// then, but the bar holds the focus and would take the next key.
bool QtDriver::inMenus() const {
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return true;
    QtForm* form = toolkit_.formOfWindow(QApplication::activeWindow());
    QMenuBar* bar = form ? form->menuBar() : nullptr;
    return bar && bar->hasFocus();
}

// Looks up the keyboard's window anew for each token, because one key can move the keyboard: Alt
// with a letter may open a drop-down, and the next letter belongs to that. An unknown token stops
// the sequence, but the keys before it have already been sent.
void QtDriver::PressKeys(std::string_view keys) {
    using K = forms::KeyToken::Kind;
    for (const forms::KeyToken& token : forms::ParseKeys(keys)) {
        if (token.kind == K::Invalid) {
            ADD_FAILURE() << "PressKeys: unknown key in \"" << keys << "\"";
            return;
        }
        QWindow* window = keyboardWindow("PressKeys");
        if (!window) return;
        const auto letter = static_cast<Qt::Key>(token.letter);  // Qt::Key_A.. and Key_0.. are ASCII
        // The key code stands for the capital letter while the text is what the unshifted key
        // types: F goes out as Key_F with the text "f". Digits are the same in both.
        const QString text = QString(QChar(token.letter)).toLower();
        switch (token.kind) {
        case K::Alt: QTest::keyClick(window, Qt::Key_Alt); break;
        case K::F10: QTest::keyClick(window, Qt::Key_F10); break;
        case K::AltLetter: QTest::keyClick(window, letter, Qt::AltModifier); break;
        case K::Letter:
            QTest::sendKeyEvent(QTest::Press, window, letter, text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window, letter, text, Qt::NoModifier);
            break;
        case K::Enter: QTest::keyClick(window, Qt::Key_Return); break;
        case K::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
        case K::Up: QTest::keyClick(window, Qt::Key_Up); break;
        case K::Down: QTest::keyClick(window, Qt::Key_Down); break;
        case K::Left: QTest::keyClick(window, Qt::Key_Left); break;
        case K::Right: QTest::keyClick(window, Qt::Key_Right); break;
        // Already turned away above; listed so that the switch names this kind too.
        case K::Invalid: break;
        }
        settle();
        if (toolkit_.Ended()) return;
    }
    // A sequence has to leave the menus closed. If it does not, the failure is recorded and up to
    // three Escapes back out of them, so that the next action does not land in a leftover menu.
    if (inMenus()) {
        ADD_FAILURE() << "PressKeys: the menus are still open after \"" << keys << "\"";
        for (int i = 0; i < 3 && inMenus(); ++i) {
            if (QWindow* window = keyboardWindow("PressKeys")) QTest::keyClick(window, Qt::Key_Escape);
            settle();
        }
    }
}

// Replaces what the clipboard held and does not put it back, even when no window is there to take
// the Ctrl+V.
void QtDriver::Paste(const forms::Text& text) {
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
    key(Qt::Key_V, Qt::ControlModifier);
}

// Takes a position in the widget's own coordinates and clicks the top-level window at the matching
// point. Qt then finds the widget there itself, so modal blocking applies as for a real click. The
// window must have been shown, or it has no handle.
void QtDriver::clickAt(QWidget* widget, QPoint position) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, position));
    settle();
}

// A frame is passed over without a failure. Kinds not named in the switch are clicked at their
// centre.
void QtDriver::Click(forms::Form& form, std::string_view name) {
    QtControl* control = reach(form, name, "Click");
    if (!control || control->kind() == forms::Kind::Frame) return;
    QWidget* widget = control->widget();
    // A text box is clicked near its right edge, which puts the caret at
    // the end of a short text, as the other backends do.
    QPoint at = widget->rect().center();
    switch (control->kind()) {
    // Only x changes: a box 200 wide is clicked at x 196, at half its height.
    case forms::Kind::TextBox: at.setX(widget->width() - 4); break;
    case forms::Kind::Slider:
        // On the thumb: a press and release there only takes the focus.
        if (auto* bar = qobject_cast<QScrollBar*>(widget)) at = SliderPart(*bar, QStyle::SC_ScrollBarSlider).center();
        break;
    case forms::Kind::CheckBox:
    case forms::Kind::Option: {
        // On the box or circle: Qt takes clicks only on the indicator and
        // the caption, not on the rest of a wide control.
        auto* button = static_cast<QAbstractButton*>(widget);
        QStyleOptionButton option;
        option.initFrom(button);
        // initFrom copies what every widget has, such as rectangle, state and font, but not the
        // caption, which a style may use in placing the indicator.
        option.text = button->text();
        const auto element = control->kind() == forms::Kind::CheckBox ? QStyle::SE_CheckBoxIndicator
                                                                       : QStyle::SE_RadioButtonIndicator;
        at = button->style()->subElementRect(element, &option, button).center();
        break;
    }
    default: break;
    }
    clickAt(widget, at);
}

void QtDriver::moveSlider(forms::Form& form, std::string_view slider, int direction, bool track, const char* action) {
    if (direction != 1 && direction != -1) {
        ADD_FAILURE() << action << ": direction must be -1 or +1";
        return;
    }
    QtControl* control = reach(form, slider, action);
    auto* bar = control ? qobject_cast<QScrollBar*>(control->widget()) : nullptr;
    if (!bar) return;
    QStyle::SubControl part = direction > 0 ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
    // The arrow chosen above gives way to the stretch of track on the same side of the thumb.
    if (track) part = direction > 0 ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage;
    const QRect rect = SliderPart(*bar, part);
    if (rect.isEmpty()) {
        // The thumb stands at that end: the user clicks the end of the track.
        const QRect groove = SliderPart(*bar, QStyle::SC_ScrollBarGroove);
        // One pixel inside the groove, to stay on the track: with a groove from x 16 to 115,
        // direction +1 clicks at 114 and -1 at 17.
        clickAt(bar, QPoint(direction > 0 ? groove.right() - 1 : groove.left() + 1, groove.center().y()));
        return;
    }
    clickAt(bar, rect.center());
}

void QtDriver::ClickSliderArrow(forms::Form& form, std::string_view slider, int direction) {
    moveSlider(form, slider, direction, false, "ClickSliderArrow");
}

void QtDriver::ClickSliderTrack(forms::Form& form, std::string_view slider, int direction) {
    moveSlider(form, slider, direction, true, "ClickSliderTrack");
}

// Works out the drop point before touching the mouse, then presses on the thumb, moves and
// releases. All distances are taken along x, so this is for horizontal bars.
void QtDriver::DragSliderThumb(forms::Form& form, std::string_view slider, int value) {
    QtControl* control = reach(form, slider, "DragSliderThumb");
    auto* bar = control ? qobject_cast<QScrollBar*>(control->widget()) : nullptr;
    if (!bar) return;
    const QRect groove = SliderPart(*bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = SliderPart(*bar, QStyle::SC_ScrollBarSlider);
    // The pixels the thumb can travel: a groove of 100 with a thumb of 20 leaves 80, hence the
    // offsets 0 to 80.
    const int span = groove.width() - thumb.width();
    // The thumb's left edge for `value`, chosen the way QScrollBar reads a
    // drag back, so that the release lands on the value when any pixel
    // gives it (a 255-value range on fewer pixels cannot hit every one).
    int best = 0;
    int bestError = INT_MAX;
    for (int offset = 0; offset <= span; ++offset) {
        const int reached = QStyle::sliderValueFromPosition(bar->minimum(), bar->maximum(), offset, span, false);
        const int error = std::abs(reached - value);
        // Strictly smaller, so the leftmost of equally good offsets wins. With a range of 0 to
        // 255, a span of 80 and the value 130, offset 40 reads back as 128 and 41 as 131, so 41 is
        // taken.
        if (error < bestError) {
            best = offset;
            bestError = error;
        }
    }
    QWidget* window = bar->window();
    const QPoint grab = thumb.center();
    // Keeps the pointer at the same spot within the thumb. With the groove at 16, best 41 and a
    // thumb grabbed 9 pixels from its left edge, the drop is at x 66 and the thumb's edge at 57.
    const QPoint drop(groove.x() + best + (grab.x() - thumb.x()), grab.y());
    QWindow* handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, bar->mapTo(window, grab));
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the drop point.
        const QPoint at = grab + (drop - grab) * i / steps;
        QTest::mouseMove(handle, bar->mapTo(window, at));
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, bar->mapTo(window, drop));
    settle();
}

void QtDriver::ClickListLine(forms::Form& form, std::string_view list, int index) {
    QtControl* control = reach(form, list, "ClickListLine");
    auto* widget = control ? qobject_cast<QListWidget*>(control->widget()) : nullptr;
    if (!widget) return;
    QListWidgetItem* item = widget->item(index);
    if (!item) {
        ADD_FAILURE() << "ClickListLine: " << list << " has no line " << index;
        return;
    }
    // Comes after the index check, so a line that does not exist fails the test even on a disabled
    // list.
    if (!widget->isEnabled()) return;
    // Must come before the rectangle is read: scrolling moves the lines, and a line out of view
    // has no place to click.
    widget->scrollToItem(item);
    // visualItemRect counts from the viewport, so the click is mapped from there and not from the
    // list, whose frame would shift it.
    clickAt(widget->viewport(), widget->visualItemRect(item).center());
}

void QtDriver::ChooseMenu(forms::Form& form, std::string_view entry) {
    QtForm* qt = target(form, "ChooseMenu");
    if (!qt) return;
    const forms::MenuSpec* layout = nullptr;
    for (const forms::MenuSpec& menu : qt->layout().menus)
        if (menu.name == entry) layout = &menu;
    QAction* action = qt->menuAction(entry);
    // A caption of "-" marks a separator, which cannot be chosen.
    if (!layout || !action || layout->caption == u"-" || !qt->menuBar()) {
        ADD_FAILURE() << "ChooseMenu: " << form.name() << " has no menu entry " << entry;
        return;
    }
    QMenuBar* bar = qt->menuBar();
    QWidget* window = qt->window();
    bool triggered = false;
    // Tells whether the mouse click reached the entry, so that the fallbacks below do not run the
    // command a second time.
    auto watch = QObject::connect(action, &QAction::triggered, window, [&triggered] { triggered = true; });
    if (layout->parent.empty()) {
        // A command on the menu bar itself.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          bar->mapTo(window, bar->actionGeometry(action).center()));
        if (!triggered) action->trigger();
    } else {
        QAction* title = qt->menuAction(layout->parent);
        QMenu* menu = qt->dropDown(layout->parent);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          bar->mapTo(window, bar->actionGeometry(title).center()));
        if (menu && menu->isVisible() && menu->windowHandle()) {
            const QPoint at = menu->actionGeometry(action).center();
            // The pointer arrives over the entry before it clicks, as a user's would.
            QTest::mouseMove(menu->windowHandle(), at);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
        if (!triggered) {
            // Some platforms keep the drop-down from the test's pointer; the
            // entry is then chosen through its action, with the focus left
            // where it is, as a menu choice leaves it.
            if (!menuFallbackNoted_) {
                menuFallbackNoted_ = true;
                std::fprintf(stderr, "qt driver: menu chosen through its action on this platform\n");
            }
            // Hidden before the command runs, or the open drop-down would keep the keyboard from
            // any window the command brings up.
            if (menu) menu->hide();
            action->trigger();
        }
    }
    // The lambda holds a reference to a local variable, so the connection must not outlive this
    // call.
    QObject::disconnect(watch);
    settle();
}

void QtDriver::CloseBox(forms::Form& form) {
    QtForm* qt = target(form, "CloseBox");
    if (!qt) return;
    // The window system's close request, as the frame's close box sends it.
    qt->window()->windowHandle()->close();
    // The form may have closed by now, so it is not touched again.
    settle();
}

// What a session manager or systemd does at log-out: SIGTERM to the
// process. The program hears it on its event loop.
void QtDriver::EndSession() {
    // The signal goes to this very process, tests included, so it is sent only while the program
    // is still running.
    if (toolkit_.Ended()) {
        ADD_FAILURE() << "EndSession after the program has ended";
        return;
    }
    ::kill(::getpid(), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (!toolkit_.Ended() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop ends on either condition, so the state is asked again to tell an ended program from
    // a timeout.
    if (!toolkit_.Ended()) ADD_FAILURE() << "the program did not end within 5 s of SIGTERM";
}

}  // namespace prt::qtk

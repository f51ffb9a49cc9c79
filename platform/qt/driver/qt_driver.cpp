// The driver's scripts, window watching and read-outs; the input side is in
// qt_driver_input.cpp.
#include "platform/qt/driver/qt_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

#include "core/colour.h"
#include "platform/control_lookup.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

// Qt calls this by its slot name for each address the program opens; only the latest is kept, so a
// second address overwrites the first.
void AddressCatcher::open(const QUrl& url) { last = FromQString(url.toString()); }

QtDriver::QtDriver(QtToolkit& toolkit) : toolkit_(toolkit) {
    // The toolkit holds a plain pointer to this driver from here on, so the driver has to be
    // destroyed before the toolkit; the destructor takes the pointer back.
    toolkit_.setWatcher(this);
    // URL handlers are process-wide: until they are unset, web addresses opened through
    // QDesktopServices land in catcher_ and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher_, "open");
}

QtDriver::~QtDriver() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    toolkit_.setWatcher(nullptr);
    // Whatever the script queue still reports at the end fails the test, without stopping it.
    for (const std::string& fault : scripts_.Leftovers()) ADD_FAILURE() << fault;
}

// Brings the windows to rest before an action or a read-out: pending events run first, since they
// may change which window is expected in front, and only then is that window compared with the
// active one.
void QtDriver::settle() {
    QCoreApplication::processEvents();
    if (QWidget* expected = toolkit_.expectedActiveWindow(); expected && QApplication::activeWindow() != expected) {
        if (!toolkit_.activateAndWait(expected, 5000))
            ADD_FAILURE() << "the window in front (" << expected->windowTitle().toStdString()
                          << ") did not become active";
    }
    // Activation itself queues events such as focus changes; this second pass delivers them before
    // the caller looks.
    QCoreApplication::processEvents();
}

// Gate for actions on a form. It settles first, so the checks see the state after pending events.
// Each refusal records a non-fatal failure and returns null, so the caller must stop by itself.
QtForm* QtDriver::target(forms::Form& form, const char* action) {
    settle();
    if (toolkit_.Ended()) {
        ADD_FAILURE() << action << " after the program has ended";
        return nullptr;
    }
    auto* qt = dynamic_cast<QtForm*>(&form);
    // A form behind a modal window is refused here too, because the expected active window is then
    // the modal one.
    if (!qt || qt->closed() || toolkit_.expectedActiveWindow() != qt->window()) {
        ADD_FAILURE() << action << " on " << form.name() << ", which is not the window in front";
        return nullptr;
    }
    return qt;
}

// Adds the control lookup to target(); null means that a failure has already been recorded, so
// callers need not report again.
QtControl* QtDriver::reach(forms::Form& form, std::string_view name, const char* action) {
    QtForm* qt = target(form, action);
    if (!qt) return nullptr;
    if (QtControl* control = forms::FindByName(qt->controls(), name)) return control;
    ADD_FAILURE() << action << ": " << form.name() << " has no control " << name;
    return nullptr;
}

void QtDriver::AnswerNextMessage(forms::Answer answer) { scripts_.QueueAnswer(answer); }
void QtDriver::EndSessionAtNextMessage() { scripts_.QueueSessionEnd(); }

void QtDriver::WhenModalActive(std::function<void(forms::Form&)> script) {
    scripts_.QueueModalScript(std::move(script));
}

// Runs while the box is showing: the queue supplies either a reply or a session end, and the reply
// is then given as a real key press. A fault is reported but does not return, so the box is still
// answered and the test cannot hang on it.
void QtDriver::messageBoxActive(QMessageBox& box, forms::MessageKind kind) {
    const auto reply = scripts_.AnswerBox({FromQString(box.text()), kind, FromQString(box.windowTitle())});
    if (!reply.fault.empty()) ADD_FAILURE() << reply.fault;
    if (reply.endSession) {
        // As EndSession: the signal, heard on the box's own loop.
        ::kill(::getpid(), SIGTERM);
        return;
    }
    const forms::Answer answer = reply.answer;
    // The user's keys: Enter takes the default button (Yes, or OK), Esc
    // answers No.
    QPointer<QMessageBox> alive(&box);
    // Only No maps to Escape; Yes and Ok both press Return and so rely on the box's default
    // button.
    QTest::keyClick(box.windowHandle(), answer == forms::Answer::No ? Qt::Key_Escape : Qt::Key_Return);
    // The key may have closed and even destroyed the box; the QPointer is null in that case, so it
    // is tested before the box is touched.
    if (alive && alive->isVisible()) {
        ADD_FAILURE() << "the message box did not take the key; closing it";
        alive->done(answer == forms::Answer::Yes ? QMessageBox::Yes
                    : answer == forms::Answer::No ? QMessageBox::No
                                                  : QMessageBox::Ok);
    }
}

// Runs the next queued script against the modal form, then makes sure the form goes away, since
// ShowModal would otherwise keep waiting in its loop.
void QtDriver::modalFormActive(QtForm& form) {
    const std::string name(form.name());
    std::string fault;
    if (auto script = scripts_.NextModalScript(name, fault); !script) {
        ADD_FAILURE() << fault;
    } else {
        // The end-of-program signal stops here, so it does not unwind through Qt's event handling;
        // any other exception passes on.
        try {
            script(form);
        } catch (const forms::EndProgramSignal&) {
        }
        if (!form.closed()) ADD_FAILURE() << "the script of modal window " << name << " left it open; closing it";
    }
    if (!form.closed()) toolkit_.CloseForm(form);
    // Its Unload refused: the window goes all the same, so that the test
    // goes on (ShowModal takes it down once its loop has ended).
    if (!form.closed() && form.loop) form.loop->quit();
}

forms::Text QtDriver::ClipboardText() {
    settle();
    return FromQString(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

// Judged by formats, not by text: an empty string placed on the clipboard as text still counts as
// content.
bool QtDriver::ClipboardEmpty() {
    settle();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return !data || data->formats().isEmpty();
}

// Starts from the window Qt reports as active, not from the expected one; empty when that window
// is no form of the toolkit or nothing in it has the focus.
std::string QtDriver::FocusedName() {
    settle();
    QtForm* form = toolkit_.formOfWindow(QApplication::activeWindow());
    if (!form) return {};
    forms::Control* control = toolkit_.FocusedControl(*form);
    return control ? std::string(control->name()) : std::string();
}

std::string QtDriver::ActiveFormName() {
    settle();
    QtForm* form = toolkit_.formOfWindow(QApplication::activeWindow());
    return form && !form->closed() ? std::string(form->name()) : std::string();
}

// Does not settle first, so it reads the flags as they stand. Before the platform window exists,
// the widget's flag alone decides.
bool QtDriver::IsTopMost(forms::Form& form) {
    auto* qt = dynamic_cast<QtForm*>(&form);
    if (!qt) return false;
    const bool widgetFlag = qt->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const QWindow* handle = qt->window()->windowHandle();
    // The widget and its platform window must agree, or the window system
    // is not told what the widget claims.
    return widgetFlag && (!handle || handle->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// Renders the control itself rather than the screen, so a window covering it does not alter the
// result.
forms::Colour QtDriver::DrawnColour(forms::Form& form, std::string_view name) {
    settle();
    auto* qt = dynamic_cast<QtForm*>(&form);
    if (!qt) return forms::kDefaultColour;
    for (auto& control : qt->controls()) {
        if (control->name() != name) continue;
        QWidget* widget = control->widget();
        const QImage image = widget->grab().toImage();
        if (image.isNull()) return forms::kDefaultColour;
        // The centre pixel stands for the whole control: an 80 by 25 image is read at (40, 12).
        // Text or a glyph crossing that point would be read instead of the background.
        return FromQColor(image.pixelColor(image.width() / 2, image.height() / 2));
    }
    ADD_FAILURE() << "DrawnColour: " << form.name() << " has no control " << name;
    return forms::kDefaultColour;
}

namespace {

// Scroll bars and sliders both count as Slider; a role outside this table gives nullopt, which
// leaves the view without a kind.
std::optional<forms::Kind> KindOfRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText: return forms::Kind::TextBox;
    case QAccessible::ScrollBar:
    case QAccessible::Slider: return forms::Kind::Slider;
    case QAccessible::Graphic: return forms::Kind::Picture;
    case QAccessible::CheckBox: return forms::Kind::CheckBox;
    case QAccessible::RadioButton: return forms::Kind::Option;
    case QAccessible::Grouping: return forms::Kind::Frame;
    case QAccessible::List: return forms::Kind::ListBox;
    case QAccessible::Button: return forms::Kind::Button;
    case QAccessible::StaticText: return forms::Kind::Label;
    default: return std::nullopt;
    }
}

}  // namespace

// Asked as AT-SPI's bridge asks: through the widget's accessibility
// interface, which is what Orca is told.
forms::AccessibleView QtDriver::Accessible(forms::Form& form, std::string_view name) {
    settle();
    auto* qt = dynamic_cast<QtForm*>(&form);
    if (!qt) return {};
    for (auto& control : qt->controls()) {
        if (control->name() != name) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control->widget());
        if (!face) return {};
        forms::AccessibleView view;
        view.name = FromQString(face->text(QAccessible::Name));
        view.role = KindOfRole(face->role());
        // Controls with a value interface report their current value as text; the others report
        // their accessible description in the same field.
        if (QAccessibleValueInterface* value = face->valueInterface())
            view.value = FromQString(value->currentValue().toString());
        else
            view.value = FromQString(face->text(QAccessible::Description));
        view.checked = face->state().checked;
        if (face->role() == QAccessible::List) {
            // Qt tells a list's interface of removed lines only while a
            // reader is on the bus (AT-SPI's bridge active), which a test has
            // not: read the lines through a fresh interface, as a reader that
            // had been told would see them.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
            // Deleting the interface left the old pointer dangling, so it must be fetched again
            // before any further use.
            face = QAccessible::queryAccessibleInterface(control->widget());
            if (!face) return view;
            for (int i = 0; i < face->childCount(); ++i) {
                QAccessibleInterface* line = face->child(i);
                // Children that are not list items, such as scroll bars, are skipped, so lines
                // holds entries only, in child order.
                if (line && line->role() == QAccessible::ListItem)
                    view.lines.push_back(FromQString(line->text(QAccessible::Name)));
            }
        }
        return view;
    }
    ADD_FAILURE() << "Accessible: " << form.name() << " has no control " << name;
    return {};
}

}  // namespace prt::qtk

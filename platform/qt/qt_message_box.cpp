// Caption "PRTintwise", the icon of the kind, Japanese button texts whatever
// the locale: Qt's own texts are English unless its translation happens to
// be loaded, and a queued LanguageChange puts them back during exec(), so
// the texts are set again after every language change. Yes is the default;
// Esc and the close box answer No, or OK for the one-button kinds.
#include "platform/qt/qt_message_box.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

const char* const kKindProperty = "prtMessageKind";

class JapaneseMessageBox final : public QMessageBox {
public:
    JapaneseMessageBox(QWidget* owner, forms::MessageKind kind, const std::function<void(QMessageBox&)>& activated)
        : QMessageBox(owner), activated_(activated) {
        setProperty(kKindProperty, static_cast<int>(kind));
    }

    void setJapaneseTexts() {
        if (QAbstractButton* yes = button(QMessageBox::Yes)) yes->setText(QStringLiteral(u"はい(&Y)"));
        if (QAbstractButton* no = button(QMessageBox::No)) no->setText(QStringLiteral(u"いいえ(&N)"));
        if (QAbstractButton* ok = button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
    }

protected:
    // The box's own handler runs before its button box retranslates the
    // standard buttons, so the texts go back on after the whole event.
    bool event(QEvent* event) override {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LanguageChange) setJapaneseTexts();
        return done;
    }

    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated_) activated_(*this);
        // A Windows message box cannot be minimised. A window manager that
        // offers the button all the same (Openbox) takes the box's group,
        // the main window too, and would leave nothing on screen to answer:
        // both come back at once, the box in front. Minimising the main
        // window looks the same from here (the group goes in the same
        // order), so while a box is up the program stays on screen.
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            QTimer::singleShot(0, this, [this] { comeBack(); });
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // Without a window manager, an X window is not activated by being
        // mapped; ask for it, as a desktop would give it.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow()) activateWindow();
        });
    }

private:
    void comeBack() {
        if (!isVisible()) return;
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isMinimized())
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    }

    const std::function<void(QMessageBox&)>& activated_;
};

// Qt wraps a message at 500 pixels; Windows widens its box to the longest
// line first, up to half the screen or so. A first line that fits in half
// the screen is therefore kept whole: the label is made at least that wide.
void KeepFirstLineWhole(QMessageBox& box, QWidget* owner) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QScreen* screen = owner ? owner->screen() : box.screen();
    if (!screen) return;
    const QString first = label->text().section(QLatin1Char('\n'), 0, 0);
    const int width = label->fontMetrics().horizontalAdvance(first) + 2 * label->margin() + 2;
    if (width <= screen->geometry().width() / 2) label->setMinimumWidth(width);
}

}  // namespace

forms::MessageKind KindOfBox(const QMessageBox& box) {
    return static_cast<forms::MessageKind>(box.property(kKindProperty).toInt());
}

forms::Answer RunMessageBox(QWidget* owner, const forms::Text& text, forms::MessageKind kind,
                            const std::function<void(QMessageBox&)>& activated, QPointer<QMessageBox>& current) {
    JapaneseMessageBox box(owner, kind, activated);
    box.setWindowTitle(ToQString(forms::kAppTitle));
    box.setWindowIcon(ProgramIcon());
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setWindowModality(Qt::ApplicationModal);
    const bool question = kind == forms::MessageKind::Question;
    switch (kind) {
    case forms::MessageKind::Critical: box.setIcon(QMessageBox::Critical); break;
    case forms::MessageKind::Question: box.setIcon(QMessageBox::Question); break;
    case forms::MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    }
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setJapaneseTexts();
    KeepFirstLineWhole(box, owner);
    if (owner) {
        // Centred on the window it belongs to, as a Windows message box is.
        box.winId();
        box.adjustSize();
        const QRect frame = owner->frameGeometry();
        box.move(frame.x() + (frame.width() - box.width()) / 2, frame.y() + (frame.height() - box.height()) / 2);
    }
    current = &box;
    const int result = box.exec();
    current = nullptr;
    if (!question) return forms::Answer::Ok;
    return result == QMessageBox::Yes ? forms::Answer::Yes : forms::Answer::No;
}

}  // namespace prt::qtk

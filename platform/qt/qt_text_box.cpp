// Text box on QLineEdit.
//   N1  textChanged runs inside setText; an equal text is not assigned.
//   N2  textChanged follows every user edit once; a refused key changes
//       nothing and raises nothing.
//   N3  the caret is clamped here: QLineEdit ignores setCursorPosition
//       beyond the end instead of putting the caret there.
//   N4  the limit is a validator asking forms::AcceptEdit, never
//       setMaxLength, which would cut assigned texts. Pastes (keys, context
//       menu, middle button) insert forms::FitPaste's part; drops are off.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>

#include "platform/qt/qt_control.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

class TextBox;

class EditGate final : public QValidator {
public:
    explicit EditGate(TextBox& box) : box_(box) {}
    State validate(QString& text, int& position) const override;

private:
    TextBox& box_;
};

class LineEdit final : public QLineEdit {
public:
    LineEdit(TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TextBox& box_;
};

class TextBox final : public QtControl {
public:
    TextBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), edit_(new LineEdit(*this, parent)) {
        edit_->setFrame(true);
        edit_->setText(ToQString(layout.caption));
        accepted_ = edit_->text();
        edit_->setValidator(new EditGate(*this));
        edit_->setAcceptDrops(false);
        edit_->setFocusPolicy(Qt::StrongFocus);
        edit_->setTextMargins(0, 0, 0, 0);
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (layout.align == forms::Align::Centre) horizontal = Qt::AlignHCenter;
        if (layout.align == forms::Align::Right) horizontal = Qt::AlignRight;
        edit_->setAlignment(horizontal | Qt::AlignVCenter);
        if (layout.imeOff) edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
        QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this](const QString& now) {
            if (now == accepted_) return;
            accepted_ = now;
            notifyChange();
        });
    }

    QWidget* widget() const override { return edit_; }
    // Not measured (its entries are the user's): it needs its designed size
    // and takes the size its window's captions of that size take.
    void fitText() override { FitFont(edit_, {}, {double(edit_->width()), double(edit_->height())}); }

    forms::Text text() const override { return FromQString(edit_->text()); }

    void setText(const forms::Text& text) override {
        const QString wanted = ToQString(text);
        if (wanted == edit_->text()) return;
        // Assigned texts are kept whole, whatever the limit (N4).
        const bool outer = assigning_;
        assigning_ = true;
        edit_->setText(wanted);
        assigning_ = outer;
    }

    int selStart() const override {
        return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    }

    void setSelStart(int position) override {
        edit_->deselect();
        edit_->setCursorPosition(qBound(0, position, static_cast<int>(edit_->text().size())));
    }

    bool assigning() const { return assigning_; }
    const QString& accepted() const { return accepted_; }

    // Inserts the part of the clipboard text that fits (N4).
    void paste(QClipboard::Mode mode) {
        if (edit_->isReadOnly()) return;
        const QString clip = QGuiApplication::clipboard()->text(mode);
        if (clip.isEmpty()) return;
        const forms::Text before = FromQString(edit_->text());
        const std::size_t replaced = static_cast<std::size_t>(edit_->selectedText().size());
        const int start = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        const forms::Text fit =
            forms::FitPaste(layout(), before, static_cast<std::size_t>(start), replaced, FromQString(clip));
        if (fit.empty()) return;
        edit_->insert(ToQString(fit));
    }

protected:
    QPalette::ColorRole foreRole() const override { return QPalette::Text; }
    QPalette::ColorRole backRole() const override { return QPalette::Base; }

private:
    LineEdit* edit_;
    QString accepted_;  // the text the last Change saw
    bool assigning_ = false;
};

QValidator::State EditGate::validate(QString& text, int&) const {
    if (box_.assigning()) return Acceptable;
    return forms::AcceptEdit(box_.layout(), FromQString(box_.accepted()), FromQString(text)) ? Acceptable : Invalid;
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        box_.paste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, this, [this] { box_.paste(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // X11's middle-button paste takes the primary selection; it obeys the
    // same limit as any other paste.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        box_.paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace

std::unique_ptr<QtControl> MakeTextBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<TextBox>(layout, form, parent);
}

}  // namespace prt::qtk

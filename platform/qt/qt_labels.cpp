// Labels and frames: captions only, never the focus (N5). A label with the
// link flag shows the pointing hand and raises Click on a left click. A
// frame draws its caption in its top line, as Windows draws group frames:
// the layouts place the controls inside from the frame's top edge, which
// leaves room for the caption's half line above the first row, and no more.
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_control.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

class ClickLabel final : public QLabel {
public:
    ClickLabel(QtControl& control, QWidget* parent) : QLabel(parent), control_(control) {}

protected:
    // The stand-in's underline stands a row lower than the Windows face's,
    // below a box made for that face: it is drawn on the box's last row
    // instead, under the caption at its designed size.
    void paintEvent(QPaintEvent* event) override {
        if (!font().underline()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QFont plain = font();
        plain.setUnderline(false);
        painter.setFont(plain);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        const QRect room = contentsRect();
        QRect drawn;
        painter.drawText(room, int(alignment()) | Qt::TextSingleLine, text(), &drawn);
        const QFontMetricsF metrics(font());
        const int thickness = std::max(1, int(std::lround(metrics.lineWidth())));
        const int row = std::min(UnderlineRow(font(), room.height()), room.height() - thickness);
        painter.fillRect(QRect(drawn.left(), room.top() + row, drawn.width(), thickness), painter.pen().color());
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QLabel::mouseReleaseEvent(event);
        if (click && isEnabled()) control_.notifyClick();
    }

private:
    QtControl& control_;
    bool pressed_ = false;
};

class FrameBox final : public QGroupBox {
public:
    explicit FrameBox(QWidget* parent) : QGroupBox(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int line = metrics.height() / 2;
        // One pixel short each way, because a one-pixel pen makes drawRect cover one pixel more
        // than the size given. With a 100 by 50 box and 16-pixel text, the frame is (0, 8, 99,
        // 41): the dark outline ends at (98, 48) and the light one at (99, 49), the box's last
        // pixel.
        const QRect frame(0, line, width() - 1, height() - line - 1);
        // Etched: a shadow line with a light line beside it.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        if (title().isEmpty()) return;
        const int indent = metrics.averageCharWidth();
        const QRect caption(indent, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        // Wipes the lines behind the caption, so it must come after both outlines and before the
        // text. The 4 extra pixels leave a gap of two on each side.
        painter.fillRect(caption, palette().color(backgroundRole()));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

class Label final : public QtControl {
public:
    Label(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), label_(new ClickLabel(*this, parent)) {
        // Markup in a caption is shown as typed.
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(false);
        label_->setFocusPolicy(Qt::NoFocus);
        label_->setText(ToQString(layout.caption));
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (layout.align == forms::Align::Centre) horizontal = Qt::AlignHCenter;
        if (layout.align == forms::Align::Right) horizontal = Qt::AlignRight;
        label_->setAlignment(horizontal | Qt::AlignTop);
        label_->setContentsMargins(0, 0, 0, 0);
        if (layout.link) label_->setCursor(Qt::PointingHandCursor);
    }

    QWidget* widget() const override { return label_; }
    forms::Text text() const override { return FromQString(label_->text()); }
    void setText(const forms::Text& text) override {
        label_->setText(ToQString(text));
        fitText();
    }
    // Fitted to what the rules may write here, never to what shows now.
    void fitText() override {
        QStringList texts{ToQString(layout().caption), label_->text()};
        if (!layout().widestText.empty()) texts.push_back(ToQString(layout().widestText));
        FitFont(label_, texts, {double(label_->width()), double(label_->height()), true});
    }

private:
    // Owned by its Qt parent. QtForm deletes the window before its controls, so a destructor here
    // must not use this pointer.
    ClickLabel* label_;
};

class Frame final : public QtControl {
public:
    Frame(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), box_(new FrameBox(parent)) {
        box_->setTitle(ToQString(layout.caption));
        box_->setFocusPolicy(Qt::NoFocus);
        box_->setFlat(false);
    }

    QWidget* widget() const override { return box_; }
    forms::Text text() const override { return FromQString(box_->title()); }
    void setText(const forms::Text& text) override {
        box_->setTitle(ToQString(text));
        fitText();
    }
    // Fitted with the other captions of its size: the caption stands in the
    // top line, indented past the corner.
    void fitText() override {
        const QFontMetrics metrics(DesignedFontOf(box_));
        FitFont(box_, {box_->title()},
                {double(box_->width() - 2 * metrics.averageCharWidth() - 4), double(metrics.height())});
    }

private:
    QGroupBox* box_;
};

}  // namespace

std::unique_ptr<QtControl> MakeLabel(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Label>(layout, form, parent);
}

std::unique_ptr<QtControl> MakeFrame(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<Frame>(layout, form, parent);
}

}  // namespace prt::qtk

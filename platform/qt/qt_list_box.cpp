// List box on QListWidget: one line selected at most, lines in the order
// added. The selection is the list index; Change follows each change of it
// (N1), and a removed line leaves no selection behind, as on Windows (Qt
// would move the current row to a neighbour).
#include <QEvent>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <functional>

#include "platform/qt/qt_control.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

// A Windows list box shows its focus even with no line to carry it: the
// rectangle stands where the first line would be.
class ListWidget final : public QListWidget {
public:
    using QListWidget::QListWidget;
    int rowHeight = 0;
    // The window's other captions of the list's designed size can change
    // its font (qt_fit.h): its lines' height follows.
    std::function<void()> fontChanged;

protected:
    void changeEvent(QEvent* event) override {
        QListWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange && fontChanged) fontChanged();
    }
    void paintEvent(QPaintEvent* event) override {
        QListWidget::paintEvent(event);
        if (count() > 0 || !hasFocus() || rowHeight <= 0) return;
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(0, 0, viewport()->width(), rowHeight);
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QListWidget::focusOutEvent(event);
        viewport()->update();
    }
};

class ListBox final : public QtControl {
public:
    ListBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent)
        : QtControl(layout, form), list_(new ListWidget(parent)) {
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setSortingEnabled(false);
        list_->setTabKeyNavigation(false);
        list_->setFocusPolicy(Qt::StrongFocus);
        list_->setUniformItemSizes(true);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] { selectionMoved(); });
        list_->fontChanged = [this] {
            if (designedHeight_ > 0) keepWholeLines();
        };
    }

    QWidget* widget() const override { return list_; }
    int listCount() const override { return list_->count(); }

    forms::Text listItem(int index) const override {
        const QListWidgetItem* item = list_->item(index);
        return item ? FromQString(item->text()) : forms::Text();
    }

    void addItem(const forms::Text& line) override {
        const QString text = ToQString(line);
        quiet([&] { list_->addItem(text); });
        if (widest_.isNull() || designed().horizontalAdvance(text) > designed().horizontalAdvance(widest_)) {
            widest_ = text;
            fitText();
        }
    }

    // The widest line whole beside the scroll bar that a long list shows,
    // inside the margins the items keep; smaller for every line alike, so
    // that the columns still stand one under the other.
    void fitText() override {
        if (designedHeight_ == 0) designedHeight_ = list_->height();
        const QStyle* style = list_->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
        const double width = list_->width() - 2 * list_->frameWidth() -
                             style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_->verticalScrollBar()) -
                             2 * margin;
        // An empty list needs its designed size, and still takes the size of
        // its window's captions.
        QStringList texts;
        if (!widest_.isNull()) texts.push_back(widest_);
        FitFont(list_, texts, {width, double(designedHeight_)});
        keepWholeLines();
    }

    // As a Windows list box does, the box is as much shorter than designed
    // as it takes to show whole lines only; the height of a line is the one
    // the list's items get in the list's font.
    void keepWholeLines() {
        QStyleOptionViewItem option;
        option.initFrom(list_);
        option.font = list_->font();
        option.fontMetrics = QFontMetrics(option.font);
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("0");
        const int line = list_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list_).height();
        if (line <= 0) return;
        list_->rowHeight = line;
        const int frame = 2 * list_->frameWidth();
        const int lines = std::max(1, (designedHeight_ - frame) / line);
        list_->setFixedHeight(lines * line + frame);
    }

    void removeItem(int index) override {
        if (index < 0 || index >= list_->count()) return;
        quiet([&] {
            const bool wasSelected = index == listIndex();
            delete list_->takeItem(index);
            if (wasSelected || listIndex() < 0) {
                list_->clearSelection();
                list_->setCurrentItem(nullptr, QItemSelectionModel::Clear);
            }
        });
        last_ = listIndex();
    }

    int listIndex() const override {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        return selected.isEmpty() ? -1 : list_->row(selected.front());
    }

    void setListIndex(int index) override {
        if (index >= list_->count()) return;
        if (index == listIndex()) return;
        if (index < 0) {
            list_->clearSelection();
            list_->setCurrentItem(nullptr, QItemSelectionModel::Clear);
        } else {
            list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            list_->scrollToItem(list_->item(index));
        }
    }

protected:
    QPalette::ColorRole foreRole() const override { return QPalette::Text; }
    QPalette::ColorRole backRole() const override { return QPalette::Base; }

private:
    template <typename F>
    void quiet(F&& change) {
        ++quiet_;
        change();
        --quiet_;
    }

    void selectionMoved() {
        if (quiet_) return;
        const int now = listIndex();
        if (now == last_) return;
        last_ = now;
        notifyChange();
    }

    QFontMetricsF designed() const { return QFontMetricsF(DesignedFontOf(list_)); }

    ListWidget* list_;
    QString widest_;
    int designedHeight_ = 0;  // pixels, before the box is made to show whole lines
    int last_ = -1;
    int quiet_ = 0;
};

}  // namespace

std::unique_ptr<QtControl> MakeListBox(const forms::ControlSpec& layout, QtForm& form, QWidget* parent) {
    return std::make_unique<ListBox>(layout, form, parent);
}

}  // namespace prt::qtk

// Every window of the program, built from its own table, with the longest
// texts its rules can put in: each caption and text must fit its box in the
// font the control really draws with, and each frame's caption in its top
// line, above the controls inside. Registered once per scale (100, 125,
// 150 and 200 %, by QT_SCALE_FACTOR), where rounding and the font's own
// hinting decide whether a line loses its end.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/colour.h"
#include "dialogs/about_dialog.h"
#include "dialogs/hozon_dialog.h"
#include "dialogs/info_dialog.h"
#include "dialogs/settei_dialog.h"
#include "main/main_window.h"
#include "platform/driver.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_toolkit_impl.h"
#include "store/color_list.h"
#include "store/settings.h"
#include "tests/os/temp_folder.h"

namespace prt::qtk {
namespace {

// The widest name the name box takes: 8 bytes of code page 932, four
// full-width characters; and the widest values.
constexpr char16_t kWidestName[] = u"ＷＷＷＷ";
constexpr std::int16_t kWidest = 255;

// The texts the rules can assign to a text box, longest first in width.
std::u16string LongestText(std::string_view form, const forms::ControlSpec& layout) {
    if (layout.name == "txtHtml") return u"#FFFFFF";
    if (form == "frmHozon") return kWidestName;
    return u"255";
}

class LayoutFit : public ::testing::Test {
protected:
    LayoutFit()
        : backend_(forms::MakeBackend(folder_.string())),
          main_(toolkit()),
          context_{toolkit(), settings_, list_, main_} {
        // A full list: the count label at its longest and the list with its
        // scroll bar.
        for (int k = 0; k < 100; ++k) list_.AddColor(kWidestName, kWidest, kWidest, kWidest);
    }

    ~LayoutFit() override { backend_.reset(); }

    QtToolkit& toolkit() { return dynamic_cast<QtToolkit&>(backend_->toolkit()); }

    // Builds the window, runs its Load so that every caption is the one the
    // user sees, fills the text boxes and shows it.
    std::unique_ptr<QtForm> Open(forms::FormClass& window, QtForm* owner) {
        auto form = std::make_unique<QtForm>(window.Spec(), toolkit(), owner);
        if (&window != &main_) {
            window.Attach(*form);
            form->notifyLoad();
        }
        for (auto& control : form->controls())
            if (control->layout().kind == forms::Kind::TextBox)
                control->setText(LongestText(form->name(), control->layout()));
        form->window()->show();
        QApplication::processEvents();
        return form;
    }

    void CheckEveryControl(QtForm& form);
    void CheckSizes(QtForm& form);

    prt::testing::TempFolder temp_;  // the program folder, gone after the backend
    std::filesystem::path folder_ = temp_.path();
    std::unique_ptr<forms::Backend> backend_;
    AppSettings settings_;
    ColorList list_;
    MainWindow main_;
    DialogContext context_;
};

// Where the text of a one-line control is drawn: its width must hold the
// advance, and its height the ink of the glyphs (ascent above the baseline,
// descent below), both in the font the widget paints with.
struct Fit {
    double advance;
    double inkHeight;
    double underlineBottom;  // baseline to the underline's lower edge
};

Fit Measure(const QWidget* widget, const QString& text) {
    const QFontMetricsF metrics(widget->font());
    const QRectF ink = metrics.tightBoundingRect(text);
    return {metrics.horizontalAdvance(text), ink.height(), metrics.underlinePos() + metrics.lineWidth()};
}

// The lowest device row, plus one, that a label's glyphs ink: the same text,
// font (without its underline) and alignment in a label three times as
// tall, so that nothing its own box would cut is lost.
long GlyphInkBottom(const QLabel& label) {
    QLabel copy;
    QFont font = label.font();
    font.setUnderline(false);
    copy.setFont(font);
    copy.setText(label.text());
    copy.setAlignment(label.alignment());
    copy.setContentsMargins(label.contentsMargins());
    copy.resize(label.width(), label.height() * 3);
    const double ratio = label.devicePixelRatioF();
    QImage image(QSize(int(std::ceil(copy.width() * ratio)), int(std::ceil(copy.height() * ratio))), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const QRgb background = copy.palette().color(QPalette::Window).rgb();
    image.fill(background);
    copy.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    long bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) bottom = y + 1;
    return bottom;
}

// Whether the label as it is shows a line under its text: a row of ink as
// wide as nine tenths of the text's advance.
bool UnderlineShows(QLabel& label) {
    const double ratio = label.devicePixelRatioF();
    QImage image(QSize(int(std::ceil(label.width() * ratio)), int(std::ceil(label.height() * ratio))), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const QRgb background = label.palette().color(QPalette::Window).rgb();
    image.fill(background);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const double advance = QFontMetricsF(label.font()).horizontalAdvance(label.text()) * ratio;
    for (int y = 0; y < image.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != background;
        if (inked >= advance * 9 / 10) return true;
    }
    return false;
}

// The first row, from the top, where the frame's own drawing (its children
// hidden) runs across the right half: the frame's top line, right of the
// caption. -1 when there is none. Rows are in the widget's pixels.
int TopLineRow(QGroupBox& frame) {
    std::vector<QWidget*> shown;
    for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) shown.push_back(child);
    for (QWidget* child : shown) child->hide();
    // Drawn over the window's own colour, as on the screen.
    const QRgb background = frame.palette().color(QPalette::Window).rgb();
    QImage image(frame.size(), QImage::Format_RGB32);
    image.fill(background);
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (QWidget* child : shown) child->show();
    for (int y = 0; y < image.height(); ++y) {
        int differing = 0;
        for (int x = image.width() / 2; x < image.width() - 4; ++x) differing += image.pixel(x, y) != background;
        if (differing > (image.width() / 2 - 4) * 9 / 10) return y;
    }
    return -1;
}

void CheckControl(QtControl& control);

void LayoutFit::CheckEveryControl(QtForm& form) {
    for (auto& control : form.controls()) {
        SCOPED_TRACE(std::string(form.name()) + "." + std::string(control->layout().name));
        CheckControl(*control);
    }
    CheckSizes(form);
}

// Whether the control's text would overrun its box in `font`: the checks
// above, run with their failures caught.
bool OverrunsIn(QtControl& control, const QFont& font) {
    QWidget* widget = control.widget();
    const QFont used = widget->font();
    widget->setFont(font);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter catching(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        CheckControl(control);
    }
    widget->setFont(used);
    return failures.size() > 0;
}

// Per control, the designed and the used size, printed as a table. Controls
// of one designed size in one window share their used size, and a size is
// given up only where one of them would overrun its box a step larger.
void LayoutFit::CheckSizes(QtForm& form) {
    struct Row {
        std::string name;
        double designed;
        double used;
        bool overrunsAbove;  // a quarter point larger, the text is cut
    };
    std::map<double, std::vector<Row>> bySize;
    for (auto& control : form.controls()) {
        const forms::Kind kind = control->layout().kind;
        if (kind == forms::Kind::Slider || kind == forms::Kind::Picture) continue;
        QWidget* widget = control->widget();
        const double designed = DesignedFontOf(widget).pointSizeF();
        const double used = widget->font().pointSizeF();
        bool overrunsAbove = false;
        if (used < designed) {
            QFont larger = widget->font();
            larger.setPointSizeF(used + 0.25);
            overrunsAbove = OverrunsIn(*control, larger);
        }
        bySize[designed].push_back({std::string(control->layout().name), designed, used, overrunsAbove});
    }
    const std::string scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toStdString();
    for (const auto& [designed, rows] : bySize) {
        bool shrunk = false, needed = false;
        for (const Row& row : rows) {
            std::printf("size %-9s x%-4s %-12s designed %5.2f pt used %5.2f pt%s\n", std::string(form.name()).c_str(),
                        scale.c_str(), row.name.c_str(), row.designed, row.used,
                        row.used < row.designed ? (row.overrunsAbove ? "  (cut a step larger)" : "  (fits larger)") : "");
            shrunk |= row.used < row.designed;
            needed |= row.overrunsAbove;
            EXPECT_EQ(row.used, rows.front().used)
                << form.name() << "." << row.name << " and " << rows.front().name << " are both designed at "
                << designed << " pt";
        }
        if (shrunk) EXPECT_TRUE(needed) << form.name() << ": the " << designed << " pt controls are smaller than "
                                        << "designed, though every one fits a step larger";
    }
}

void CheckControl(QtControl& control) {
    {
        const forms::ControlSpec& layout = control.layout();
        QWidget* widget = control.widget();
        const QRect box = widget->rect();
        // Every control whole inside the window or frame that holds it.
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry())) << "sticks out of its container";

        switch (layout.kind) {
        case forms::Kind::Label: {
            auto* label = static_cast<QLabel*>(widget);
            if (label->text().isEmpty()) break;
            const Fit fit = Measure(label, label->text());
            EXPECT_LE(fit.advance, box.width()) << label->text().toStdString();
            // What the glyphs ink, drawn from the top as the label draws
            // them, must end inside the box.
            const double ratio = widget->devicePixelRatioF();
            EXPECT_LE(GlyphInkBottom(*label), std::lround(box.height() * ratio))
                << "the line's lower edge is cut off: " << label->text().toStdString();
            if (label->font().underline()) {
                EXPECT_TRUE(UnderlineShows(*label)) << "the underline is cut off";
            }
            break;
        }
        case forms::Kind::CheckBox:
        case forms::Kind::Option: {
            auto* button = static_cast<QAbstractButton*>(widget);
            const bool check = layout.kind == forms::Kind::CheckBox;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect square = widget->style()->subElementRect(
                check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
            EXPECT_TRUE(box.contains(square)) << "the square is cut off";
            // The square inside the frame's lines, below its caption's line.
            if (auto* frame = qobject_cast<QGroupBox*>(widget->parentWidget())) {
                const QRect inFrame = square.translated(widget->pos());
                const int line = QFontMetrics(frame->font()).height() / 2;
                EXPECT_GT(inFrame.top(), line) << "the square crosses the frame's top line";
                EXPECT_LT(inFrame.bottom(), frame->height() - 1) << "the square crosses the frame's lower line";
            }
            const QRect text = widget->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            const Fit fit = Measure(button, button->text());
            EXPECT_LE(fit.advance, text.width()) << button->text().toStdString();
            EXPECT_LE(fit.inkHeight, text.height());
            break;
        }
        case forms::Kind::Button: {
            auto* button = static_cast<QAbstractButton*>(widget);
            const Fit fit = Measure(button, button->text());
            const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            EXPECT_LE(fit.advance, box.width() - 2 * frame) << button->text().toStdString();
            EXPECT_LE(fit.inkHeight, box.height() - 2 * frame);
            break;
        }
        case forms::Kind::TextBox: {
            auto* edit = static_cast<QLineEdit*>(widget);
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->hasFrame() ? widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            // QLineEdit keeps two pixels clear on each side of its text.
            const QRect contents = widget->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                       .marginsRemoved(edit->textMargins())
                                       .adjusted(2, 0, -2, 0);
            const Fit fit = Measure(edit, edit->text());
            EXPECT_LE(fit.advance, contents.width()) << edit->text().toStdString();
            EXPECT_LE(fit.inkHeight, contents.height());
            break;
        }
        case forms::Kind::ListBox: {
            auto* list = static_cast<QListWidget*>(widget);
            ASSERT_GT(list->count(), 0);
            ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "a full list shows its scroll bar";
            // The line's text stands inside the item's margins.
            const int margin = widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            const QString line = list->item(0)->text();
            const Fit fit = Measure(list, line);
            EXPECT_LE(fit.advance + 2 * margin, list->viewport()->width()) << line.toStdString();
            const int lineHeight = list->visualItemRect(list->item(0)).height();
            EXPECT_LE(fit.inkHeight, lineHeight);
            // Whole lines only, as a Windows list box shows them.
            EXPECT_EQ(list->viewport()->height() % lineHeight, 0)
                << list->viewport()->height() << " pixels of lines " << lineHeight << " high";
            break;
        }
        case forms::Kind::Frame: {
            auto* frame = static_cast<QGroupBox*>(widget);
            const Fit fit = Measure(frame, frame->title());
            EXPECT_LE(fit.advance, box.width()) << frame->title().toStdString();
            // The caption sits in the frame's top line, as Windows draws
            // group frames, and the line runs above every control inside.
            const int line = TopLineRow(*frame);
            ASSERT_GE(line, 0) << "no top line drawn";
            // Through the caption's letters: above their baseline.
            EXPECT_LT(line, QFontMetricsF(frame->font()).ascent()) << "the caption stands above the top line";
            for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_LT(line, child->geometry().top()) << child->objectName().toStdString() << " crosses the line";
            break;
        }
        case forms::Kind::Picture: {
            if (!layout.icon) break;
            // The icon in as many real pixels as the scale gives, from the
            // image made for that size: not the 96-dpi image enlarged.
            const qreal ratio = widget->devicePixelRatioF();
            const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const int device = qRound(box.width() * ratio);
            ASSERT_EQ(drawn.width(), device);
            // The nearest image the icon holds, brought to that size.
            const QImage sharp = ProgramIcon()
                                     .pixmap(QSize(device, device), 1.0)
                                     .toImage()
                                     .scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
            // Over the window's background: compare where the icon is opaque.
            int differing = 0, opaque = 0;
            for (int y = 0; y < device; ++y)
                for (int x = 0; x < device; ++x) {
                    const QRgb want = sharp.pixel(x, y);
                    if (qAlpha(want) < 255) continue;
                    ++opaque;
                    const QRgb got = drawn.pixel(x, y);
                    differing += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                                     std::abs(qBlue(got) - qBlue(want)) > 24;
                }
            ASSERT_GT(opaque, 0);
            EXPECT_LE(differing, opaque / 50) << differing << " of " << opaque << " pixels unlike the " << device
                                              << "-pixel icon at ratio " << ratio;
            break;
        }
        case forms::Kind::Slider:
            break;
        }
    }
}

TEST_F(LayoutFit, EveryCaptionAndTextFitsItsBoxInItsRealFont) {
    SCOPED_TRACE("QT_SCALE_FACTOR=" + qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toStdString());
    auto frmMain = Open(main_, nullptr);
    CheckEveryControl(*frmMain);

    HozonDialog hozon(context_);
    InfoDialog info(context_);
    SetteiDialog settei(context_);
    AboutDialog about(context_);
    for (forms::FormClass* dialog : std::initializer_list<forms::FormClass*>{&hozon, &info, &settei, &about}) {
        auto form = Open(*dialog, frmMain.get());
        CheckEveryControl(*form);
        form->window()->hide();
    }
}

// The count labels take the size their longest count needs, whatever the
// count that shows: a dialog opened on an empty list looks as one opened on
// a full one.
TEST_F(LayoutFit, ACountLabelsSizeDoesNotFollowTheCount) {
    auto frmMain = Open(main_, nullptr);
    struct Case {
        const char* dialog;
        std::vector<int> counts;
    };
    for (const Case& c : {Case{"frmInfo", {0, 7, 100}}, Case{"frmHozon", {0, 99}}}) {
        std::map<int, double> points;
        for (int count : c.counts) {
            list_ = ColorList();
            for (int k = 0; k < count; ++k) list_.AddColor(kWidestName, kWidest, kWidest, kWidest);
            InfoDialog info(context_);
            HozonDialog hozon(context_);
            forms::FormClass& dialog = std::string_view(c.dialog) == "frmInfo" ? static_cast<forms::FormClass&>(info)
                                                                                 : hozon;
            auto form = Open(dialog, frmMain.get());
            points[count] = dynamic_cast<QtControl&>(form->control("Label2")).widget()->font().pointSizeF();
            // Every control of the label's designed size with it, the list
            // too when it has no line yet.
            for (auto& control : form->controls())
                if (control->layout().kind != forms::Kind::Slider && control->layout().kind != forms::Kind::Picture &&
                    DesignedFontOf(control->widget()).pointSizeF() == 9.75)
                    EXPECT_EQ(control->widget()->font().pointSizeF(), points[count])
                        << c.dialog << "." << control->layout().name << " with " << count << " colours";
            form->window()->hide();
        }
        for (const auto& [count, size] : points)
            EXPECT_EQ(size, points.begin()->second)
                << c.dialog << ".Label2 with " << count << " colours against " << points.begin()->first;
    }
}

}  // namespace
}  // namespace prt::qtk

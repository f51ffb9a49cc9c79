#include "platform/qt/qt_form.h"
#include "platform/qt/qt_wayland.h"

#include <QAction>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>
#include <cmath>

#include "platform/control_lookup.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_frame_x11.h"
#include "platform/qt/qt_menu_keys.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_toolkit_impl.h"
#include "platform/tab_order.h"

namespace prt::qtk {

// The top-level widget of a form. It hands the close box, activation and
// Tab to the toolkit and the form, and re-applies the outer size whenever
// the window manager may have changed the frame around it.
class FormWindow final : public QWidget {
public:
    FormWindow(QtForm& form, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (form_.toolkit().closeBoxPressed(form_)) event->accept();
        else event->ignore();
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange) {
            form_.frameMayHaveChanged();
            form_.toolkit().activationChanged(form_);
        }
        if (event->type() == QEvent::WindowStateChange)
            form_.toolkit().windowStateChanged(form_, static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }

    bool event(QEvent* event) override {
        // Show arrives after the platform window exists and before it is
        // mapped, the last moment a window manager reads the window's type.
        if (event->type() == QEvent::Show) {
            if (form_.closeOnlyFrame()) MarkCloseOnlyFrame(this);
            // Mapping is when the window manager takes up the place and
            // size asked for, however long before they were asked.
            form_.startSettling();
        }
        const bool done = QWidget::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WinIdChange:
            form_.frameMayHaveChanged();
            break;
        default:
            break;
        }
        return done;
    }

    // Tab and Shift+Tab follow the tables' tab indexes (N9); Qt's own chain
    // would also stop at the unselected option buttons.
    bool focusNextPrevChild(bool next) override {
        const QtControl* from = form_.controlFor(focusWidget());
        if (QtControl* to = form_.nextTabStop(from, next))
            to->widget()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    QtForm& form_;
};

namespace {

Qt::WindowFlags FlagsFor(const forms::FormSpec& layout) {
    // Only the window with its own taskbar entry is an ordinary window for
    // the window manager; the others are transient dialogs of their owner.
    Qt::WindowFlags flags = layout.taskbar ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (layout.border == forms::Border::FixedSingle) {
        if (layout.minButton) flags |= Qt::WindowMinimizeButtonHint;
        if (layout.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

}  // namespace

QtForm::QtForm(const forms::FormSpec& layout, QtToolkit& toolkit, QtForm* owner)
    : Form(layout), toolkit_(toolkit), owner_(owner) {
    window_ = new FormWindow(*this, owner ? owner->window() : nullptr, FlagsFor(layout));
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    ShowFormToScreenReaders(window_, owner == nullptr);
    window_->setWindowTitle(ToQString(layout.caption));
    window_->setFont(DesignedFont(layout.fontPoints));

    const int px = dpi();
    int menuHeight = 0;
    if (!layout.menus.empty()) {
        buildMenus();
        menuHeight = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, forms::TwipsToPixels(layout.clientWidth, px), menuHeight);
    }
    client_ = new QWidget(window_);
    client_->setGeometry(0, menuHeight, forms::TwipsToPixels(layout.clientWidth, px),
                         forms::TwipsToPixels(layout.clientHeight, px));
    buildControls();
    window_->setFixedSize(forms::TwipsToPixels(layout.clientWidth, px),
                          forms::TwipsToPixels(layout.clientHeight, px) + menuHeight);
    // No platform window yet: a top-level moved before it exists is placed
    // by its outer frame (north-west gravity on X11); once it exists, Qt
    // places the client area instead, and before the window manager has
    // framed it that lands the frame a title bar too high.
    knownExtra_ = frameExtra();
    if (!layout.centreOnOwner) {
        left_.Set(layout.left);
        top_.Set(layout.top);
        moveFrameTo({forms::TwipsToPixels(layout.left, px), forms::TwipsToPixels(layout.top, px)});
    }
}

QtForm::~QtForm() {
    // Qt still reports focus moves while the widgets go; none may reach a
    // control of this window.
    for (auto& control : controls_) {
        control->retire();
        toolkit_.controlGone(*control);
    }
    delete window_;
    window_ = nullptr;
}

void QtForm::buildMenus() {
    menuBar_ = MakeMenuBar(window_, layout().menus);
    menuBar_->setNativeMenuBar(false);
    // Windows draws menus in its 9-point interface font; at 9.75 points the
    // four entries of the main window no longer fit on one line.
    menuBar_->setFont(DesignedFont(9));
    const auto& menus = layout().menus;
    // An entry that runs a command gives the keyboard back from the menu bar
    // first, on the bar as in a drop-down.
    auto command = [this](QAction* action, std::string name) {
        QObject::connect(action, &QAction::triggered, window_, [this, name] {
            LeaveMenus(menuBar_);
            notifyMenu(name);
        });
        actions_.emplace(std::move(name), action);
    };
    for (const forms::MenuSpec& entry : menus) {
        if (!entry.parent.empty()) continue;
        const bool hasItems = std::any_of(menus.begin(), menus.end(),
                                          [&](const forms::MenuSpec& m) { return m.parent == entry.name; });
        std::string name(entry.name);
        if (hasItems) {
            QMenu* menu = menuBar_->addMenu(ToQString(entry.caption));
            menu->setFont(menuBar_->font());
            dropDowns_.emplace(name, menu);
            actions_.emplace(name, menu->menuAction());
        } else {
            command(menuBar_->addAction(ToQString(entry.caption)), name);
        }
    }
    for (const forms::MenuSpec& entry : menus) {
        if (entry.parent.empty()) continue;
        auto parent = dropDowns_.find(entry.parent);
        if (parent == dropDowns_.end()) continue;
        std::string name(entry.name);
        if (entry.caption == u"-") {
            actions_.emplace(name, parent->second->addSeparator());
            continue;
        }
        command(parent->second->addAction(ToQString(entry.caption)), name);
    }
}

void QtForm::buildControls() {
    // Frames first, so that the controls inside them find their parent
    // whatever the order of the table.
    std::map<std::string_view, QWidget*> frames;
    for (const forms::ControlSpec& layout : layout().controls) {
        if (layout.kind != forms::Kind::Frame) continue;
        auto control = MakeControl(layout, *this, client_);
        frames.emplace(layout.name, control->widget());
        controls_.push_back(std::move(control));
    }
    for (const forms::ControlSpec& layout : layout().controls) {
        if (layout.kind == forms::Kind::Frame) continue;
        QWidget* parent = client_;
        if (!layout.parent.empty()) {
            auto frame = frames.find(layout.parent);
            if (frame != frames.end()) parent = frame->second;
        }
        controls_.push_back(MakeControl(layout, *this, parent));
    }
    // Esc presses the cancel button (N9); nothing else reacts to Esc.
    for (auto& control : controls_) {
        if (!control->layout().cancel) continue;
        QtControl* button = control.get();
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window_, [button] {
            if (button->widget()->isEnabled()) button->notifyClick();
        });
    }
}

forms::Control& QtForm::control(std::string_view name) { return forms::ControlByName(layout().name, controls_, name); }

QtControl* QtForm::controlFor(const QWidget* widget) const {
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        for (auto& control : controls_)
            if (control->widget() == widget) return control.get();
    return nullptr;
}

QtControl* QtForm::nextTabStop(const QtControl* from, bool forward) const {
    return forms::NextTabStop(controls_, from, forward, [this](const QtControl& control) {
        const QWidget* w = control.widget();
        return control.tabStop() && w->isEnabled() && w->isVisibleTo(window_);
    });
}

QWidget* QtForm::window() const { return window_; }

int QtForm::dpi() const { return window_ ? window_->logicalDpiX() : 96; }

QAction* QtForm::menuAction(std::string_view entry) const {
    auto it = actions_.find(entry);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* QtForm::dropDown(std::string_view entry) const {
    auto it = dropDowns_.find(entry);
    return it == dropDowns_.end() ? nullptr : it->second;
}

forms::Text QtForm::caption() const { return FromQString(window_->windowTitle()); }
void QtForm::setCaption(const forms::Text& caption) { window_->setWindowTitle(ToQString(caption)); }

QSize QtForm::frameExtra() const { return window_->frameGeometry().size() - window_->size(); }

namespace {
// Long enough for a loaded window manager to have framed and placed the
// window; far shorter than any move a user could make by hand.
constexpr int kSettleMs = 1000;
}  // namespace

double QtForm::left() const { return left_.Read(window_->frameGeometry().x(), dpi(), settling()); }
double QtForm::top() const { return top_.Read(window_->frameGeometry().y(), dpi(), settling()); }
bool QtForm::placeKnown() const { return !NativeWayland(); }
// The size set reads back while the window keeps the client area it gives;
// the frame round it is the window manager's.
double QtForm::width() const {
    if (width_.set && (settling() || window_->width() == innerFor(width_.Whole(), height_.Whole()).width()))
        return width_.twips;
    return forms::PixelsToTwips(window_->frameGeometry().width(), dpi());
}
double QtForm::height() const {
    if (height_.set && (settling() || window_->height() == innerFor(width_.Whole(), height_.Whole()).height()))
        return height_.twips;
    return forms::PixelsToTwips(window_->frameGeometry().height(), dpi());
}

void QtForm::setLeft(double twips) {
    left_.Set(twips);
    moveFrameTo({forms::TwipsToPixels(left_.Whole(), dpi()), window_->frameGeometry().y()});
}

void QtForm::setTop(double twips) {
    top_.Set(twips);
    moveFrameTo({window_->frameGeometry().x(), forms::TwipsToPixels(top_.Whole(), dpi())});
}

void QtForm::startSettling() { settling_.setRemainingTime(kSettleMs); }

void QtForm::moveFrameTo(QPoint topLeft) {
    framePlace_ = topLeft;
    placeAsked_ = true;
    startSettling();
    window_->move(topLeft);
}

void QtForm::frameMayHaveChanged() {
    if (!window_ || applying_) return;
    const QSize extra = frameExtra();
    if (extra == knownExtra_) return;
    // Until the window manager has framed the window, Qt places the client
    // area where the frame was asked for; now both can be set right.
    knownExtra_ = extra;
    applying_ = true;
    applyOuterSize();
    if (placeAsked_ && window_->frameGeometry().topLeft() != framePlace_) window_->move(framePlace_);
    applying_ = false;
}

void QtForm::setSize(double widthTwips, double heightTwips) {
    width_.Set(widthTwips);
    height_.Set(heightTwips);
    startSettling();
    applyOuterSize();
}

namespace {
// The frame that the designed outer sizes take in, as Windows drew it at
// 96 dpi around a window with a caption and a menu bar: 3 pixels on each
// side, and 49 pixels of borders, caption and menu bar from top to bottom
// (the main window's 5460 x 4365 twips around its 5370 x 3630 of client).
constexpr int kDesignedFrameWidth = 90;
constexpr int kDesignedFrameHeight = 735;
}  // namespace

QSize QtForm::innerFor(double widthTwips, double heightTwips) const {
    const int px = dpi();
    const auto whole = [](double twips) { return static_cast<int>(std::lround(twips)); };
    if (!menuBar_) {
        // No designed frame is known for a window without a menu bar: its
        // outer size is the window manager's frame and what lies inside.
        const QSize outer(forms::TwipsToPixels(whole(widthTwips), px), forms::TwipsToPixels(whole(heightTwips), px));
        return (outer - frameExtra()).expandedTo(QSize(1, 1));
    }
    // The designed client area, scaled as everything else is (Qt's ratio
    // does it), under Qt's own menu bar; the window manager's frame, of
    // whatever size, goes round that. Taking that frame off the outer size
    // instead would give the client area whatever the frame leaves, a
    // share that changes with the window manager and with the scale.
    return QSize(forms::TwipsToPixels(whole(widthTwips) - kDesignedFrameWidth, px),
                 menuBar_->height() + forms::TwipsToPixels(whole(heightTwips) - kDesignedFrameHeight, px))
        .expandedTo(QSize(1, 1));
}

void QtForm::applyOuterSize() {
    if (!window_ || !width_.set) return;
    const QSize inner = innerFor(width_.Whole(), height_.Whole());
    if (inner != window_->size()) window_->setFixedSize(inner);
}

void QtForm::centreOnOwner() {
    if (!owner_) return;
    const QRect ownerFrame = owner_->window()->frameGeometry();
    QSize frame = window_->frameGeometry().size();
    // Before the window manager has framed this window its margins are
    // unknown; the owner's are the best guess for a window of the same kind.
    if (frame == window_->size()) frame += owner_->frameExtra();
    moveFrameTo({ownerFrame.x() + (ownerFrame.width() - frame.width()) / 2,
                 ownerFrame.y() + (ownerFrame.height() - frame.height()) / 2});
}

bool QtForm::visible() const { return window_->isVisible(); }

}  // namespace prt::qtk

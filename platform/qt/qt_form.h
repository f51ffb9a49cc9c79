// A live window on Qt: a top-level QWidget built from its FormSpec, with the
// menu bar on top and the client area below it, holding the controls at
// their designed places. Geometry is read and set in twips on the outer
// frame, as the rules expect.
#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/qt/qt_control.h"

class QAction;
class QEventLoop;
class QMenu;
class QMenuBar;

namespace prt::qtk {

class QtToolkit;
class FormWindow;

class QtForm final : public forms::Form {
public:
    QtForm(const forms::FormSpec& layout, QtToolkit& toolkit, QtForm* owner);
    ~QtForm() override;

    forms::Control& control(std::string_view name) override;
    forms::Text caption() const override;
    void setCaption(const forms::Text& caption) override;
    double left() const override;
    double top() const override;
    // Not on native Wayland (qt_wayland.h).
    bool placeKnown() const override;
    double width() const override;
    double height() const override;
    void setLeft(double twips) override;
    void setTop(double twips) override;
    void setSize(double widthTwips, double heightTwips) override;
    bool visible() const override;

    QWidget* window() const;
    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // The QAction of a menu entry, and the drop-down of a menu-bar entry.
    QAction* menuAction(std::string_view entry) const;
    QMenu* dropDown(std::string_view entry) const;
    QtForm* owner() const { return owner_; }
    QtToolkit& toolkit() const { return toolkit_; }
    int dpi() const;

    QtControl* controlFor(const QWidget* widget) const;
    const std::vector<std::unique_ptr<QtControl>>& controls() const { return controls_; }
    // The control Tab reaches next from `from` (nullptr: the first one), N9.
    QtControl* nextTabStop(const QtControl* from, bool forward) const;

    // For a test that builds a window outside the life cycle.
    void notifyLoad() { raiseLoad(); }
    void notifyMenu(std::string_view entry) { raiseMenu(entry); }

    // The window manager has framed the window, or may have: once the frame's
    // margins are known (they are not before it is mapped), the outer size
    // and place asked for are applied again, measured on the real frame.
    void frameMayHaveChanged();
    // The place and size asked for count as the window's own for a moment
    // from now (see settling_).
    void startSettling();
    // Centres the outer frame on the owner's outer frame.
    void centreOnOwner();
    // A dialog frame with a close box alone and no taskbar entry.
    bool closeOnlyFrame() const { return !layout().taskbar && layout().border == forms::Border::FixedDialog; }

    // Taken down or gone, as the shared life cycle says (QtToolkit::closing).
    bool closed() const;
    // What Qt reported, and the modal loop that runs the window.
    bool activeNow = false;  // as Qt last said, to pass over its repeats
    QEventLoop* loop = nullptr;

private:
    void buildMenus();
    void buildControls();
    QSize frameExtra() const;

    QtToolkit& toolkit_;
    QtForm* owner_;
    FormWindow* window_ = nullptr;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::vector<std::unique_ptr<QtControl>> controls_;
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> dropDowns_;
    // What the rules set, in twips: read back as set while the window still
    // stands where that value puts it, or while the window manager may still
    // be carrying the request out (it frames, places and sizes a window
    // asynchronously, and more slowly the busier the machine is).
    forms::KeptTwips left_, top_, width_, height_;
    QDeadlineTimer settling_;
    bool settling() const { return !settling_.hasExpired(); }
    void applyOuterSize();
    // The window's inner size (menu bar and client area) for an outer size.
    QSize innerFor(double widthTwips, double heightTwips) const;
    void moveFrameTo(QPoint topLeft);
    QPoint framePlace_{-1, -1};  // the outer frame's place asked for, pixels
    bool placeAsked_ = false;
    QSize knownExtra_{-1, -1};
    bool applying_ = false;
};

}  // namespace prt::qtk

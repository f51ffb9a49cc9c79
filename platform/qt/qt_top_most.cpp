// SetTopMost on Qt. setWindowFlag on a shown window hides it, and on a modal
// window ends its exec(); so a shown window changes its flags in place, on
// the widget and on its platform window together, and a hidden one is
// flagged first and shown afterwards.
#include <QWidget>
#include <QWindow>

#include "platform/qt/qt_frame_x11.h"
#include "platform/qt/qt_toolkit_impl.h"

namespace prt::qtk {

int QtToolkit::SetTopMost(forms::Form& target, std::int16_t flag) {
    if (flag != 0 && flag != 1) return 0;
    auto* form = dynamic_cast<QtForm*>(&target);
    if (!form || form->closed()) return 0;
    QWidget* window = form->window();
    const bool wanted = flag == 1;
    const bool has = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (!window->isVisible()) {
        if (has != wanted) window->setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
        showAndActivate(*form);
        return 1;
    }
    if (has == wanted) return 1;
    const bool wasActive = window->isActiveWindow();
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, wanted);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
    // New flags have Qt write the window's types again, in its own order.
    if (form->closeOnlyFrame()) MarkCloseOnlyFrame(window);
    if (wasActive) window->activateWindow();
    return 1;
}

}  // namespace prt::qtk

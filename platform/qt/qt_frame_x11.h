// Frames on X11 desktops whose window manager needs more than the standard
// hints to draw a dialog with a close box alone.
#pragma once

class QWidget;

namespace prt::qtk {

// Called when a dialog without a taskbar entry is about to be mapped (its
// platform window exists). Openbox 3.6 ignores the Motif hints and the fixed
// size when it chooses the buttons: every normal or dialog window gets
// iconify and maximise. Only a window that is also typed as a toolbar gets
// the close button alone, so under Openbox such a dialog is listed as a
// toolbar first and a dialog second. Any other window manager, and any
// platform but xcb, leaves the window as Qt made it.
void MarkCloseOnlyFrame(QWidget* window);

}  // namespace prt::qtk

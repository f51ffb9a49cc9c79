// The menu bar of a form, with access keys answered as Windows' menu loop
// answers them (forms.h, N7).
#pragma once

class QMenuBar;
class QWidget;

namespace prt::qtk {

QMenuBar* MakeMenuBar(QWidget* window);

// Before a menu command runs: the menus closed and the keyboard back on the
// control that had it, as when Windows' menu loop has ended (Qt would run
// the command with the menu bar still holding the focus, and the focus
// would come back to the menu bar, not the control, after a dialog).
void LeaveMenus(QMenuBar* bar);

}  // namespace prt::qtk

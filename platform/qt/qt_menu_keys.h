// The menu bar of a form, with access keys answered by the shared model
// (platform/menu_keys.h, N7).
#pragma once

#include <span>

#include "platform/forms.h"

class QMenuBar;
class QWidget;

namespace prt::qtk {

// `menus` is the form's table, which the caller builds the bar from in its
// order.
QMenuBar* MakeMenuBar(QWidget* window, std::span<const forms::MenuSpec> menus);

// Before a menu command runs: the menus closed and the keyboard back on the
// control that had it, as when Windows' menu loop has ended (Qt would run
// the command with the menu bar still holding the focus, and the focus
// would come back to the menu bar, not the control, after a dialog).
void LeaveMenus(QMenuBar* bar);

}  // namespace prt::qtk

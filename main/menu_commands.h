// The main window's menu bar commands: the clipboard copies, clearing the
// clipboard, exit, and the four dialogs.
#pragma once

#include "platform/forms.h"

namespace prt {

class MainWindow;
class HozonDialog;

struct MenuTargets {
    forms::WindowServices& services;
    MainWindow& main;
    HozonDialog& hozon;
    forms::FormClass& info;
    forms::FormClass& settei;
    forms::FormClass& about;
};

// Wires every command entry of the live main window. The drop-down titles and
// the separators have no handler.
void AttachMenuCommands(forms::Form& live, const MenuTargets& targets);

}  // namespace prt

// What every dialog works with: the window services, the options, the saved
// colours and the main window whose colour they read or set.
#pragma once

#include "platform/forms.h"

namespace prt {

struct AppSettings;
class ColorList;
class MainWindow;

struct DialogContext {
    forms::WindowServices& services;
    AppSettings& settings;
    ColorList& list;
    MainWindow& main;
};

// A dialog's Activate: into the always-on-top band exactly when Front is 1.
// The stored option decides at every activation, so a change in the settings
// dialog reaches the next dialog opened.
void FollowFrontOption(const DialogContext& context, forms::Form& dialog);

}  // namespace prt

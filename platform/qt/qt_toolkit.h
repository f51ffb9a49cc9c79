// The Qt 6 Widgets toolkit behind the forms layer, for the Linux program.
// This header carries no Qt type, so that the entry point and the rules never
// need a Qt include to make one.
#pragma once

#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/qt/qt_bring_forward.h"

namespace prt::qtk {

struct QtToolkitOptions {
    // Empty: the folder chosen from the executable's (os::ChooseDataFolder).
    std::u16string programFolder;
    // What the launch carried for activation, passed on to the running copy
    // when this one is refused.
    LaunchTokens launch;
    // The clipboard text stays available after the program (X11); tests
    // that make and drop many toolkits leave it off.
    bool keepClipboardAtExit = true;
};

// A QApplication must exist. Installs the Fusion style, the font
// substitutions for the designed Japanese font and the program's icon.
std::unique_ptr<forms::Toolkit> MakeQtToolkit(const QtToolkitOptions& options = {});

}  // namespace prt::qtk

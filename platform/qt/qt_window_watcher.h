// The one thing the Qt toolkit tells an onlooker: a window the user has to
// deal with before anything else (a modal form, a message box) is up and
// active. The program installs none; the test driver (driver/qt_driver.h)
// answers the window from its script, as a user would once it is on screen.
#pragma once

#include "platform/forms.h"

class QMessageBox;

namespace prt::qtk {

class QtForm;

class QtWindowWatcher {
public:
    virtual ~QtWindowWatcher() = default;
    // A modal form has become active for the first time, its own loop
    // running: quitting that loop closes the window without its Unload.
    virtual void modalFormActive(QtForm& form) = 0;
    // A message box is up and active.
    virtual void messageBoxActive(QMessageBox& box, forms::MessageKind kind) = 0;
};

}  // namespace prt::qtk

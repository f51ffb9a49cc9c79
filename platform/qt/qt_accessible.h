// What Qt tells screen readers (AT-SPI on Linux) about a control.
#pragma once

#include "platform/forms.h"

class QWidget;

namespace prt::qtk {

// Gives the widget of `control` the name forms::AccessibleName works out,
// where Qt's own (the caption without its access-key marks) is not it, and
// the role of its kind where Qt's widget class says something else.
void ShowToScreenReaders(QWidget* widget, const forms::FormSpec& form, const forms::ControlSpec& control);
// Tells screen readers the colour a picture box shows, as its description
// (AT-SPI's values are numbers only); Qt announces the change to them.
void ShowPictureColourToScreenReaders(QWidget* widget, const forms::ControlSpec& control, forms::Colour back);
// Gives a form's top-level widget the role of a window (a form without an
// owner: the main window) or of a dialog, so that its title is read out when
// it gets active.
void ShowFormToScreenReaders(QWidget* window, bool ownerless);

}  // namespace prt::qtk

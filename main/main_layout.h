// The main window's design: controls and menu bar, in twips.
#pragma once

#include "platform/forms.h"

namespace prt {

const forms::FormSpec& MainFormSpec();

}  // namespace prt

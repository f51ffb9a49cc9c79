// The Win32 toolkit for the entry point and the tests. This header includes
// no system header, so app/ can use it.
#pragma once

#include <memory>

#include "platform/forms.h"

namespace prt::win32 {

// A toolkit whose ProgramFolder() is `programFolder` (no trailing separator
// needed), or when it is empty the folder chosen from the running
// executable's (beside it, else the user's own: os::ChooseDataFolder).
std::unique_ptr<forms::Toolkit> MakeToolkit(forms::Text programFolder = {});

}  // namespace prt::win32

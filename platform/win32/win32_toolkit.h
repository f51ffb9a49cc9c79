// The Win32 toolkit for the entry point and the tests. This header includes
// no system header, so app/ can use it.
#pragma once

#include <memory>

#include "platform/forms.h"

namespace prt::win32 {

// A toolkit whose ProgramFolder() is `programFolder` (no trailing separator
// needed), or the folder of the running executable when it is empty.
std::unique_ptr<forms::Toolkit> MakeToolkit(forms::Text programFolder = {});

}  // namespace prt::win32

// The eyedropper on Linux: X11 reads the screen itself; a Wayland session
// lets only its desktop portal do so.
#pragma once

#include <functional>

#include "platform/forms.h"

namespace prt::qtk {

// `stop` is asked now and then; true ends the pick as cancelled (the
// session is ending).
forms::ScreenPick PickOnX11(forms::PickStart start, const std::function<bool()>& stop);
forms::ScreenPick PickThroughPortal(const std::function<bool()>& stop);

}  // namespace prt::qtk

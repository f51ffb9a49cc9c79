// The program's widget style: Fusion everywhere, whatever the desktop's
// theme, with the scroll-bar behaviour of Windows.
#pragma once

class QStyle;

namespace prt::qtk {

QStyle* MakeProgramStyle();

}  // namespace prt::qtk

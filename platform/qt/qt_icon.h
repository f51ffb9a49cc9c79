// The program's icon, for every window and for the About box's picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace prt::qtk {

QIcon ProgramIcon();
// The icon at `pixels` square, for a picture box showing it.
QPixmap ProgramIconPixmap(int pixels);

}  // namespace prt::qtk

// The program's icon, for every window and for the About box's picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace prt::qtk {

QIcon ProgramIcon();
// The icon at `pixels` square (logical pixels), drawn from the image made
// for the `devicePixelRatio` times larger size, so that at 200 % it stands
// at 64 real pixels, not at 32 enlarged.
QPixmap ProgramIconPixmap(int pixels, qreal devicePixelRatio);

}  // namespace prt::qtk

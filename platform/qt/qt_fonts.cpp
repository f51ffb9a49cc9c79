#include <QFont>
#include <QStringList>

#include "platform/forms.h"
#include "platform/qt/qt_text.h"

namespace prt::qtk {

QFont DesignedFont(double points) {
    QFont font(ToQString(forms::kGothic));
    font.setPointSizeF(points > 0 ? points : 9.75);
    return font;
}

void InstallFontSubstitutions() {
    // IPAGothic is Debian's fonts-ipafont-gothic; IPAゴシック is the same face
    // under its Japanese name, kept as a second choice for machines that
    // list only that one.
    const QStringList japanese{QStringLiteral("IPAGothic"), QStringLiteral(u"IPAゴシック")};
    for (const QString& windowsName : {ToQString(forms::kGothic), QStringLiteral("MS Gothic")})
        QFont::insertSubstitutions(windowsName, japanese);
}

}  // namespace prt::qtk

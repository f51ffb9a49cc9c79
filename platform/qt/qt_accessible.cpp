// Screen readers on Qt. Qt's accessibility interfaces already name buttons,
// check boxes and option buttons by their captions, without the "&"; the
// boxes, sliders and the list have no caption, so they get the name of the
// label that names them. The preview is a bare QFrame, which Qt reports as a
// client area: a factory of ours reports it as a picture.
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

// The dynamic property that marks a widget Qt would otherwise report with
// the wrong role.
constexpr char kPictureRole[] = "prtPictureRole";

QAccessibleInterface* PictureInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(kPictureRole).toBool()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

void InstallPictureFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&PictureInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace

void ShowToScreenReaders(QWidget* widget, const forms::FormSpec& form, const forms::ControlSpec& control) {
    // The role first: naming a widget may already create its interface.
    if (control.kind == forms::Kind::Picture) {
        InstallPictureFactory();
        widget->setProperty(kPictureRole, true);
    }
    if (!forms::NamedByCaption(control)) widget->setAccessibleName(ToQString(forms::AccessibleName(form, control)));
}

}  // namespace prt::qtk

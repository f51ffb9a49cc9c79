// Screen readers on Qt. Qt's accessibility interfaces already name buttons,
// check boxes and option buttons by their captions, without the "&"; the
// boxes, sliders and the list have no caption, so they get the name of the
// label that names them; the preview says its colour as its description. The
// preview is a bare QFrame, which Qt reports as a client area: a factory of
// ours reports it as a picture, and each form's window as a window or a
// dialog.
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "platform/qt/qt_text.h"

namespace prt::qtk {

namespace {

// The dynamic property that gives the role of a widget Qt would otherwise
// report with the wrong one (a bare QWidget or QFrame is a client area).
constexpr char kRole[] = "prtAccessibleRole";

QAccessibleInterface* RoleInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRole);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

// Before the widget's interface exists: Qt keeps the first one it makes.
void GiveRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(&RoleInterface);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRole, static_cast<int>(role));
}

}  // namespace

void ShowToScreenReaders(QWidget* widget, const forms::FormSpec& form, const forms::ControlSpec& control) {
    // The role first: naming a widget may already create its interface.
    if (control.kind == forms::Kind::Picture) GiveRole(widget, QAccessible::Graphic);
    if (!forms::NamedByCaption(control)) widget->setAccessibleName(ToQString(forms::AccessibleName(form, control)));
}

void ShowPictureColourToScreenReaders(QWidget* widget, const forms::ControlSpec& control, forms::Colour back) {
    widget->setAccessibleDescription(ToQString(forms::PictureValue(control, back)));
}

// A screen reader announces a window by its title when the window has the
// role of one.
void ShowFormToScreenReaders(QWidget* window, bool ownerless) {
    GiveRole(window, ownerless ? QAccessible::Window : QAccessible::Dialog);
}

}  // namespace prt::qtk

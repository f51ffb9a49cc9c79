// The program's message boxes on QMessageBox (N12).
#pragma once

#include <QPointer>
#include <functional>

#include "platform/forms.h"

class QMessageBox;
class QWidget;

namespace prt::qtk {

// Shows the box modally over `owner` (may be null) and returns the answer.
// `current` names the box while it is up.
// `activated` runs each time the box becomes the active window.
forms::Answer RunMessageBox(QWidget* owner, const forms::Text& text, forms::MessageKind kind,
                            const std::function<void(QMessageBox&)>& activated, QPointer<QMessageBox>& current);

// The kind a shown box was made as, for the test driver.
forms::MessageKind KindOfBox(const QMessageBox& box);

}  // namespace prt::qtk

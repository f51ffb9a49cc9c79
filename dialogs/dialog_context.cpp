/*
 * Turns the stored Front option into a topmost request of 1 or 0.
 */
#include "dialogs/dialog_context.h"

#include "store/settings.h"

namespace prt {

void FollowFrontOption(const DialogContext& context, forms::Form& dialog) {
    context.services.SetTopMost(dialog, context.settings.Front == 1 ? 1 : 0);
}

}  // namespace prt

// The eyedropper's magnifier: the pixels around the pointer enlarged, the
// centre one framed, its code underneath. A window of its own that takes no
// input and is never activated.
#pragma once

#include <QWidget>
#include <array>

#include "platform/eyedropper.h"

namespace prt::qtk {

class Magnifier final : public QWidget {
public:
    using Pixels = std::array<forms::Colour, forms::eyedropper::kSpan * forms::eyedropper::kSpan>;

    Magnifier();
    // Shows `pixels` (row by row) with its top-left at `place`, a point of
    // the desktop in device pixels; drawn before the call returns.
    void present(const Pixels& pixels, forms::eyedropper::Point place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pixels pixels_{};
};

}  // namespace prt::qtk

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
    // Its size in device pixels on a screen of `scale`, as the window system
    // has it: Qt scales the window by the real, fractional scale and rounds.
    forms::eyedropper::MagnifierSize sizeAt(double scale);
    // Shows `pixels` (row by row) with its top-left at `place`, a point of
    // the desktop in device pixels, exactly; drawn before the call returns.
    void present(const Pixels& pixels, forms::eyedropper::Point place);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pixels pixels_{};
};

}  // namespace prt::qtk

// One window of the simulation, built from its FormSpec each time it loads.
// It holds its geometry, its controls and where its focus stands; which
// window is active, and everything that moves between windows, belongs to
// the toolkit.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/sim/sim_control.h"

namespace prt::forms::sim {

class SimToolkit;

class SimForm final : public Form {
public:
    // The frame of every simulated window, in twips: a 3-pixel border, a
    // 23-pixel caption and a 20-pixel menu bar at 96 dpi. With these the main
    // window's designed client area (5370 x 3630) has exactly the outer size
    // that start-up gives it (5460 x 4365).
    static constexpr double kBorder = 45;
    static constexpr double kCaption = 345;
    static constexpr double kMenuBar = 300;

    SimForm(SimToolkit& toolkit, const FormSpec& layout);

    Control& control(std::string_view name) override;
    Text caption() const override { return caption_; }
    void setCaption(const Text& caption) override { caption_ = caption; }
    // A window system that keeps its windows' places to itself reads 0, 0.
    double left() const override { return placeKnown() ? left_ : 0; }
    double top() const override { return placeKnown() ? top_ : 0; }
    bool placeKnown() const override;
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setLeft(double twips) override { left_ = twips; }
    void setTop(double twips) override { top_ = twips; }
    void setSize(double widthTwips, double heightTwips) override;
    bool visible() const override { return visible_; }

    SimToolkit& toolkit() const { return toolkit_; }
    SimControl* find(std::string_view name);
    bool hasMenuBar() const;
    const MenuSpec* findMenu(std::string_view entry) const;

    // Tab order (N9): the next tab stop after `from` (or the first, when
    // `from` is none or not itself a tab stop), cyclic; nullptr when the
    // window has none.
    SimControl* nextTabStop(const SimControl* from, bool forward);
    SimControl* firstTabStop() { return nextTabStop(nullptr, true); }
    SimControl* cancelButton();

    // State that the simulated window system keeps per window; whether it
    // is closing is the life cycle's (SimToolkit::Closing).
    bool visible_ = false;
    bool topMost_ = false;
    SimControl* focus_ = nullptr;  // kept while the window is inactive

private:
    SimToolkit& toolkit_;
    std::vector<std::unique_ptr<SimControl>> controls_;
    Text caption_;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace prt::forms::sim

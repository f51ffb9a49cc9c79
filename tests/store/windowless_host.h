// The settings' window as a program without one answers for it: a fixed
// screen and a window of the designed size at a fixed place, and no message
// shown. For drivers that run the exit's saves on their own (the two-user
// tests, the kill benchmark).
#pragma once

#include "os/os.h"
#include "store/settings.h"

namespace prt::testing {

class WindowlessHost : public SettingsHost {
public:
    WindowlessHost(double top = 0, double left = 0) : top_(top), left_(left) {}
    bool FileExists(const Text& path) override { return os::IsOrdinaryFile(path); }
    TwipsSize ScreenSize() override { return {15360, 11520}; }
    void ShowCritical(const Text&) override {}
    double WindowTop() override { return top_; }
    double WindowLeft() override { return left_; }
    double WindowWidth() override { return 5460; }
    double WindowHeight() override { return 4365; }
    void SetWindowTop(float) override {}
    void SetWindowLeft(float) override {}
    void ApplyChannelColors(std::int16_t) override {}
    void SetMainTopMost(std::int16_t) override {}
    void SetChannelText(int, const Text&) override {}

private:
    double top_;
    double left_;
};

}  // namespace prt::testing

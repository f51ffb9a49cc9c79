// The main window frmMain: the current colour and its four ways of editing.
//
// The three channel boxes are the colour's only store; the HTML box, the
// sliders and the preview are derived from them. Every assignment raises the
// target's change notification at once, so each rule below runs nested inside
// the others, and the focused control tells a rule whether a change is the
// user's edit or an echo of the program's own update.
#pragma once

#include <cstdint>
#include <functional>

#include "core/colour.h"
#include "platform/forms.h"
#include "store/settings.h"

namespace prt {

class MainWindow : public forms::FormClass, public SettingsHost {
public:
    explicit MainWindow(forms::WindowServices& services) : services_(services) {}

    const forms::FormSpec& Spec() const override;
    void Attach(forms::Form& live) override;
    void Detach() override;

    // Start-up and exit, and the menu commands, belong to the program around
    // the window; it hands them in before the window is loaded.
    forms::Handler startUp;
    forms::UnloadHandler exitProcedure;
    forms::Handler sessionEnd;
    std::function<void(forms::Form&)> attachMenus;

    // The live window; valid between Attach and Detach.
    forms::Form& Live() { return *live_; }

    // channel 0 = red, 1 = green, 2 = blue.
    Text ChannelText(int channel) const;
    std::int16_t LastValue(int channel) const { return channel == 0 ? LastR : channel == 1 ? LastG : LastB; }

    void RefreshFromChannels();
    void ChannelsToHtml();
    void ChannelsToScrollBars();
    void HtmlToChannels(TextView code);

    // The eyedropper: a colour taken from the screen becomes the current
    // colour as if typed into the three boxes (main/screen_pick.cpp).
    void PickFromScreen(forms::PickStart start);
    void TakeColour(forms::Colour colour);

    // SettingsHost: what the settings file asks of the window.
    bool FileExists(const Text& path) override;
    TwipsSize ScreenSize() override;
    void ShowCritical(const Text& text) override;
    double WindowTop() override;
    double WindowLeft() override;
    bool WindowPlaceKnown() override;
    double WindowWidth() override;
    double WindowHeight() override;
    void SetWindowTop(float twips) override;
    void SetWindowLeft(float twips) override;
    void ApplyChannelColors(std::int16_t flag) override;
    void SetMainTopMost(std::int16_t flag) override;
    void SetChannelText(int channel, const Text& text) override;

private:
    forms::Control& Box(int channel) const;
    forms::Control& Slider(int channel) const;
    forms::Control& Html() const;
    // The control that has the focus, or nullptr while the window is inactive.
    forms::Control* Focused();
    bool FocusIs(std::string_view name);
    forms::Colour PreviewColour() const;
    std::int16_t& Last(int channel) { return channel == 0 ? LastR : channel == 1 ? LastG : LastB; }

    void ChannelChange(int channel);
    void ChannelGotFocus(int channel);
    void ChannelLostFocus(int channel);
    void SliderChange(int channel);
    void HtmlChange();
    void HtmlLostFocus();

    forms::WindowServices& services_;
    forms::Form* live_ = nullptr;
    // The last value each channel box accepted: a refused text is replaced by
    // it, and an emptied box gets it back when the focus leaves.
    std::int16_t LastR = 0;
    std::int16_t LastG = 0;
    std::int16_t LastB = 0;
};

// The HTML box's background: white after a valid code, yellow after an
// invalid one. The colour doubles as the "invalid code left" flag.
inline constexpr forms::Colour kHtmlValid = PackColor(255, 255, 255);
inline constexpr forms::Colour kHtmlInvalid = PackColor(255, 255, 0);

}  // namespace prt

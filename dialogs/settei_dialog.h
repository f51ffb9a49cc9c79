// frmSettei: every option of AppSettings, stored when the user presses 設定.
#pragma once

#include <cstdint>

#include "dialogs/dialog_context.h"

namespace prt {

class SetteiDialog : public forms::FormClass {
public:
    explicit SetteiDialog(const DialogContext& context) : context_(context) {}

    const forms::FormSpec& Spec() const override;
    void Attach(forms::Form& live) override;

private:
    void Load(forms::Form& live);
    void EnableColourControls(forms::Form& live, bool enabled);
    void ChannelChange(forms::Form& live, int channel);
    void ChannelLostFocus(forms::Form& live, int channel);
    void NowColourClick(forms::Form& live);
    void OkClick(forms::Form& live);
    std::int16_t& Last(int channel) { return channel == 0 ? LastR : channel == 1 ? LastG : LastB; }

    DialogContext context_;
    // The dialog's own LastR, LastG, LastB. They outlive each opening: only a
    // refused or emptied box reads them, to get its text back.
    std::int16_t LastR = 0;
    std::int16_t LastG = 0;
    std::int16_t LastB = 0;
};

}  // namespace prt

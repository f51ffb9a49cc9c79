// frmHozon: saves the main window's colour under a typed name.
#pragma once

#include "dialogs/dialog_context.h"

namespace prt {

class HozonDialog : public forms::FormClass {
public:
    explicit HozonDialog(const DialogContext& context) : context_(context) {}

    const forms::FormSpec& Spec() const override;
    void Attach(forms::Form& live) override;

    // The menu entry mis: refuses a full list, otherwise opens the dialog.
    void OpenFromMenu();

private:
    void Load(forms::Form& live);
    void NameChange(forms::Form& live);
    void SaveClick(forms::Form& live);
    std::int16_t ChannelValue(int channel) const;

    DialogContext context_;
};

}  // namespace prt

// frmInfo: the saved colours, one line each; choose one or delete one.
#pragma once

#include "dialogs/dialog_context.h"

namespace prt {

class InfoDialog : public forms::FormClass {
public:
    explicit InfoDialog(const DialogContext& context) : context_(context) {}

    const forms::FormSpec& Spec() const override;
    void Attach(forms::Form& live) override;

private:
    void Load(forms::Form& live);
    void ChooseClick(forms::Form& live);
    void DeleteClick(forms::Form& live);
    // Buttons enabled and the first line selected while lines remain.
    static void SettleButtons(forms::Form& live);

    DialogContext context_;
};

}  // namespace prt

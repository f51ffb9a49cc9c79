// frmAbout: title, version, the maker's notice and home page.
#pragma once

#include "dialogs/dialog_context.h"

namespace prt {

class AboutDialog : public forms::FormClass {
public:
    explicit AboutDialog(const DialogContext& context) : context_(context) {}

    const forms::FormSpec& Spec() const override;
    void Attach(forms::Form& live) override;

private:
    DialogContext context_;
};

}  // namespace prt

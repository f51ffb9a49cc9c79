// The names that screen readers announce, worked out from the layout tables
// so that the three toolkits report the same ones.
#include "platform/forms.h"

#include "platform/eyedropper.h"

namespace prt::forms {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

// A prompt's closing colon (half- or full-width) and blanks around it are
// not part of what the label names.
Text WithoutPromptColon(Text name) {
    while (!name.empty() && (IsBlank(name.back()) || name.back() == u':' || name.back() == u'\uFF1A'))
        name.pop_back();
    while (!name.empty() && IsBlank(name.front())) name.erase(name.begin());
    return name;
}

const ControlSpec* NamingLabel(const FormSpec& form, const ControlSpec& control) {
    if (!control.labelledBy.empty()) return FindControl(form, control.labelledBy);
    const ControlSpec* nearest = nullptr;
    for (const ControlSpec& entry : form.controls) {
        if (&entry == &control) break;
        if (entry.kind == Kind::Label && entry.parent == control.parent && !entry.caption.empty())
            nearest = &entry;
    }
    return nearest;
}

}  // namespace

Text WithoutAccessKeys(TextView caption) {
    Text name;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // The mark goes; the character after it stays, a second "&" included.
        if (caption[i] == u'&' && ++i == caption.size()) break;
        name += caption[i];
    }
    return name;
}

bool TakesFocus(const ControlSpec& control) {
    return control.tabIndex >= 0 && control.kind != Kind::Label && control.kind != Kind::Frame;
}

bool NamedByCaption(const ControlSpec& control) {
    if (!control.accessibleName.empty()) return false;
    switch (control.kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::Option:
    case Kind::Frame:
    case Kind::Label:
        return true;
    default:
        return false;
    }
}

Text AccessibleName(const FormSpec& form, const ControlSpec& control) {
    if (!control.accessibleName.empty()) return Text(control.accessibleName);
    if (NamedByCaption(control)) return WithoutAccessKeys(control.caption);
    const ControlSpec* label = NamingLabel(form, control);
    if (!label) return {};
    return WithoutPromptColon(WithoutAccessKeys(label->caption));
}

Text PictureValue(const ControlSpec& control, Colour back) {
    if (control.kind != Kind::Picture || control.icon || back == kDefaultColour) return {};
    return eyedropper::HtmlCode(back);
}

}  // namespace prt::forms

// The driver's screen reader: a control asked for its client object and that
// object's name and role, as a screen reader asks through Active
// Accessibility.
#include <gtest/gtest.h>

#include <oleacc.h>

#include "platform/win32/driver/win32_driver.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

namespace {

// Both the scroll bar and the slider role count as a Slider, so the result doesn't depend on which
// of the two the object reports. A role outside the table gives no kind at all instead of a near
// match.
std::optional<forms::Kind> KindOfRole(LONG role) {
    switch (role) {
    case ROLE_SYSTEM_TEXT: return forms::Kind::TextBox;
    case ROLE_SYSTEM_SCROLLBAR:
    case ROLE_SYSTEM_SLIDER: return forms::Kind::Slider;
    case ROLE_SYSTEM_GRAPHIC: return forms::Kind::Picture;
    case ROLE_SYSTEM_CHECKBUTTON: return forms::Kind::CheckBox;
    case ROLE_SYSTEM_RADIOBUTTON: return forms::Kind::Option;
    case ROLE_SYSTEM_GROUPING: return forms::Kind::Frame;
    case ROLE_SYSTEM_LIST: return forms::Kind::ListBox;
    case ROLE_SYSTEM_PUSHBUTTON: return forms::Kind::Button;
    case ROLE_SYSTEM_STATICTEXT: return forms::Kind::Label;
    default: return std::nullopt;
    }
}

// The getter comes in as a member pointer so that names and values are read the same way. A failed
// call and a success without a string (S_FALSE) both read as empty text, hence the null check
// beside SUCCEEDED.
forms::Text TextOf(IAccessible* object, VARIANT child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    forms::Text read;
    if (SUCCEEDED((object->*get)(child, &text)) && text) read = FromWide(std::wstring_view(text, SysStringLen(text)));
    // The string belongs to the caller once the getter returns it; SysFreeString accepts null, so
    // no path needs a check.
    SysFreeString(text);
    return read;
}

// The children as a screen reader walks them (AccessibleChildren): a simple
// element named by its parent, an object of its own by itself.
std::vector<forms::Text> ChildNames(IAccessible* object) {
    LONG count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0) return {};
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    // Fewer children than asked for is S_FALSE, not a failure, so the loop below goes by `got` and
    // not by `count`.
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got))) return {};
    std::vector<forms::Text> names;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        // A list of three lines arrives as the ids 1, 2 and 3, each asked of the list object
        // itself.
        if (child.vt == VT_I4) {
            names.push_back(TextOf(object, child, &IAccessible::get_accName));
        } else if (child.vt == VT_DISPATCH && child.pdispVal) {
            IAccessible* own = nullptr;
            if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&own)))) {
                VARIANT self;
                VariantInit(&self);
                self.vt = VT_I4;
                self.lVal = CHILDID_SELF;
                names.push_back(TextOf(own, self, &IAccessible::get_accName));
                own->Release();
            }
        }
        // Drops the reference the array holds on a child object; `own` was a second one, from
        // QueryInterface.
        VariantClear(&child);
    }
    return names;
}

}  // namespace

forms::AccessibleView Win32Driver::Accessible(forms::Form& form, std::string_view name) {
    // A form of another toolkit and an unknown control name both end in the same test failure.
    auto* target = dynamic_cast<Win32Form*>(&form);
    Win32Control* control = target ? target->FindByName(name) : nullptr;
    if (!control) {
        ADD_FAILURE() << "Accessible: " << form.name() << " has no control " << name;
        return {};
    }
    // Static per thread, so COM is initialised at the first call on a thread and not again.
    static thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IAccessible* object = nullptr;
    // This sends WM_GETOBJECT to the control's window. AnswerScreenReader wraps the object for
    // OBJID_CLIENT alone, so another id would bypass the program's own names and roles.
    const HRESULT found = AccessibleObjectFromWindow(control->hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                                     __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) {
        ADD_FAILURE() << "Accessible: no object for " << name << " (" << std::hex << found << ")";
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    forms::AccessibleView view;
    view.name = TextOf(object, self, &IAccessible::get_accName);
    VARIANT role;
    VariantInit(&role);
    // A role may also come as a string; the kind then stays unset and VariantClear frees the
    // string.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) view.role = KindOfRole(role.lVal);
    VariantClear(&role);
    view.value = TextOf(object, self, &IAccessible::get_accValue);
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4)
        view.checked = (state.lVal & STATE_SYSTEM_CHECKED) != 0;
    VariantClear(&state);
    // Asked only of lists, since other controls can have children that are not lines, such as a
    // scroll bar's arrows.
    if (view.role == forms::Kind::ListBox) view.lines = ChildNames(object);
    object->Release();
    return view;
}

}  // namespace prt::win32

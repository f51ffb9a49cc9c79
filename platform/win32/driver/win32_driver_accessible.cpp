// The driver's screen reader: a control asked for its client object and that
// object's name and role, as a screen reader asks through Active
// Accessibility.
#include <gtest/gtest.h>

#include <oleacc.h>

#include "platform/win32/driver/win32_driver.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

namespace {

// Reverses RoleOf in win32_accessible.cpp, so both tables must change together. ROLE_SYSTEM_SLIDER
// is accepted as well as the scroll bar role used there, and a role outside the table gives
// nullopt.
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

}  // namespace

// AccessibleObjectFromWindow sends the control WM_GETOBJECT, so the view comes from the program's
// own answer. A missing control or object records a test failure and returns an empty view, and
// the test runs on.
forms::AccessibleView Win32Driver::Accessible(forms::Form& form, std::string_view name) {
    auto* target = dynamic_cast<Win32Form*>(&form);
    Win32Control* control = target ? target->FindByName(name) : nullptr;
    if (!control) {
        ADD_FAILURE() << "Accessible: " << form.name() << " has no control " << name;
        return {};
    }
    // Runs once per thread, at its first call; a thread that already has COM is no obstacle, so
    // the result is ignored.
    static thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(control->hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                                     __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) {
        ADD_FAILURE() << "Accessible: no object for " << name << " (" << std::hex << found << ")";
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    // NamedObject gives its own name and role only for VT_I4 with CHILDID_SELF; another child id
    // goes to the standard object.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    forms::AccessibleView view;
    BSTR text = nullptr;
    // S_FALSE with a null string means no name and still passes SUCCEEDED, hence the second test.
    if (SUCCEEDED(object->get_accName(self, &text)) && text) {
        view.name = FromWide(std::wstring_view(text, SysStringLen(text)));
        SysFreeString(text);
    }
    VARIANT role;
    VariantInit(&role);
    // A role may also come as a string, for which lVal means nothing; VariantClear then frees it.
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) view.role = KindOfRole(role.lVal);
    VariantClear(&role);
    object->Release();
    return view;
}

}  // namespace prt::win32

// Screen readers on Win32. The system names an edit box or a scroll bar after
// the static text that comes before it in the z-order, which here is the
// table's order: right for the main window, wrong for the settings dialog's
// three boxes (their labels all come first) and for the preview (whose label
// would be the hint beside the HTML box). Wine names every window by its own
// text instead, so a text box would be read out by its contents. Every
// control therefore answers WM_GETOBJECT itself: the system's standard
// object, wrapped so that its name and role are ours. Wine's standard object
// also knows nothing of the controls' contents, so the wrapper answers those
// too: a check box's or option button's mark, a slider's value, the
// preview's colour, a list's lines as its children.
//
// Nothing of this is set up before a screen reader asks: the DLLs (oleacc,
// and the COM ones it needs) are loaded on the first WM_GETOBJECT, so a start
// without a screen reader pays nothing for them.
#include "platform/win32/win32_accessible.h"

#include <oleacc.h>

#include "platform/win32/win32_form.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

namespace {

// Through void(*)(): a cast between two function types would be flagged.
template <class Function>
Function Proc(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                  : nullptr;
}

struct AccessibilityDlls {
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;

    bool usable() const {
        return coInitializeEx && sysAllocStringLen && createStdAccessibleObject && lresultFromObject;
    }
};

// Loaded once, from the system folder only: the program runs from folders
// anyone may write to (a download folder, a stick), where a planted
// oleacc.dll beside it must not be the one loaded.
const AccessibilityDlls& Dlls() {
    static const AccessibilityDlls dlls = [] {
        const auto load = [](const wchar_t* name) {
            return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        };
        AccessibilityDlls found;
        const HMODULE ole32 = load(L"ole32.dll");
        const HMODULE oleaut32 = load(L"oleaut32.dll");
        const HMODULE oleacc = load(L"oleacc.dll");
        found.coInitializeEx = Proc<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx");
        found.sysAllocStringLen = Proc<decltype(&SysAllocStringLen)>(oleaut32, "SysAllocStringLen");
        found.createStdAccessibleObject =
            Proc<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        found.lresultFromObject = Proc<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        return found;
    }();
    return dlls;
}

HRESULT GiveText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = Dlls().sysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void GiveNumber(VARIANT* out, LONG number) {
    *out = VARIANT{};
    out->vt = VT_I4;
    out->lVal = number;
}

// The live control behind a window, while it still has one: an object a
// reader holds may outlive its window, and the handle may by then be another
// window's. A control's window keeps the procedure it had when the object
// was made, and its own kind; anything else is not the control.
const Win32Control* LiveControl(HWND hwnd, LONG_PTR procedure, forms::Kind kind) {
    if (!IsWindow(hwnd) || GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != procedure) return nullptr;
    const auto* control = reinterpret_cast<const Win32Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return control && control->hwnd() == hwnd && control->kind() == kind ? control : nullptr;
}

LONG RoleOf(forms::Kind kind) {
    switch (kind) {
    case forms::Kind::TextBox: return ROLE_SYSTEM_TEXT;
    case forms::Kind::Slider: return ROLE_SYSTEM_SCROLLBAR;
    case forms::Kind::Picture: return ROLE_SYSTEM_GRAPHIC;
    case forms::Kind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case forms::Kind::Option: return ROLE_SYSTEM_RADIOBUTTON;
    case forms::Kind::Frame: return ROLE_SYSTEM_GROUPING;
    case forms::Kind::ListBox: return ROLE_SYSTEM_LIST;
    case forms::Kind::Button: return ROLE_SYSTEM_PUSHBUTTON;
    case forms::Kind::Label: return ROLE_SYSTEM_STATICTEXT;
    }
    return ROLE_SYSTEM_CLIENT;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A list's line as a child: ids 1 to the number of lines, as the system's
// own list object numbers them. -1 for anything else.
int LineOf(const Win32Control& list, const VARIANT& child) {
    if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > list.listCount()) return -1;
    return static_cast<int>(child.lVal) - 1;
}

// The standard object with our name and role for the control itself, and
// what the control holds (mark, value, colour, lines); everything else (a
// scroll bar's arrows, the places of things) is the standard object's.
class NamedObject final : public IAccessible {
public:
    NamedObject(IAccessible* standard, HWND hwnd, forms::Kind kind, std::wstring name)
        : standard_(standard),
          hwnd_(hwnd),
          procedure_(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)),
          kind_(kind),
          name_(std::move(name)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        return standard_->Invoke(id, riid, lcid, flags, params, result, exception, argError);
    }

    // IAccessible: ours
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (const Win32Control* list = List()) {
            if (const int line = LineOf(*list, child); line >= 0) return GiveText(Wide(list->listItem(line)), name);
        }
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        return GiveText(name_, name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        if (const Win32Control* list = List(); list && LineOf(*list, child) >= 0) {
            GiveNumber(role, ROLE_SYSTEM_LISTITEM);
            return S_OK;
        }
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        GiveNumber(role, RoleOf(kind_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        const Win32Control* list = List();
        if (!list) return standard_->get_accChildCount(count);
        if (!count) return E_POINTER;
        *count = list->listCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        const Win32Control* list = List();
        if (!list) return standard_->get_accChild(child, out);
        if (!out) return E_POINTER;
        *out = nullptr;
        // A line is a simple element: asked of this object by its id.
        return LineOf(*list, child) >= 0 ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (IsSelf(child)) {
            const Win32Control* control = Live();
            if (control && kind_ == forms::Kind::Slider) return GiveText(std::to_wstring(control->value()), value);
            if (control && kind_ == forms::Kind::Picture) {
                const forms::Text colour = forms::PictureValue(control->layout(), control->backColour());
                if (!colour.empty()) return GiveText(Wide(colour), value);
            }
        }
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        const Win32Control* control = Live();
        if (const Win32Control* list = List()) {
            if (const int line = LineOf(*list, child); line >= 0) {
                LONG flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
                if (line == list->listIndex()) {
                    flags |= STATE_SYSTEM_SELECTED;
                    if (GetFocus() == hwnd_) flags |= STATE_SYSTEM_FOCUSED;
                }
                GiveNumber(state, flags);
                return S_OK;
            }
        }
        const HRESULT standard = standard_->get_accState(child, state);
        if (!IsSelf(child) || !control ||
            (kind_ != forms::Kind::CheckBox && kind_ != forms::Kind::Option))
            return standard;
        if (FAILED(standard) || state->vt != VT_I4) GiveNumber(state, 0);
        if (control->value() == 1)
            state->lVal |= STATE_SYSTEM_CHECKED;
        else
            state->lVal &= ~STATE_SYSTEM_CHECKED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        const Win32Control* list = List();
        if (!list) return standard_->get_accSelection(children);
        if (!children) return E_POINTER;
        *children = VARIANT{};
        const int line = list->listIndex();
        if (line < 0) return S_FALSE;
        GiveNumber(children, line + 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        const Win32Control* list = List();
        const int line = list ? LineOf(*list, child) : -1;
        if (line < 0) return standard_->accLocation(left, top, width, height, child);
        if (!left || !top || !width || !height) return E_POINTER;
        RECT r{};
        if (SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return E_FAIL;
        MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }

    // IAccessible: the standard object's
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~NamedObject() = default;

    const Win32Control* Live() const { return LiveControl(hwnd_, procedure_, kind_); }
    const Win32Control* List() const { return kind_ == forms::Kind::ListBox ? Live() : nullptr; }

    LONG refs_ = 1;
    IAccessible* standard_;
    HWND hwnd_;
    LONG_PTR procedure_;
    forms::Kind kind_;
    std::wstring name_;
};

// A caption-named control follows the caption it has now, as the system's
// own object would.
forms::Text NameOf(const Win32Control& control) {
    if (forms::NamedByCaption(control.layout())) return forms::WithoutAccessKeys(control.text());
    return forms::AccessibleName(control.form().layout(), control.layout());
}

}  // namespace

std::optional<LRESULT> AnswerScreenReader(const Win32Control& control, WPARAM wParam, LPARAM lParam) {
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
    const AccessibilityDlls& dlls = Dlls();
    if (!dlls.usable()) return std::nullopt;
    // Handing an object out marshals it: the thread needs COM, which nothing
    // else in the program asks for.
    static thread_local const HRESULT com = dlls.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IAccessible* standard = nullptr;
    if (FAILED(dlls.createStdAccessibleObject(control.hwnd(), OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&standard))) ||
        !standard)
        return std::nullopt;
    auto* named = new NamedObject(standard, control.hwnd(), control.kind(), Wide(NameOf(control)));
    const LRESULT result = dlls.lresultFromObject(__uuidof(IAccessible), wParam, named);
    named->Release();
    return result;
}

}  // namespace prt::win32

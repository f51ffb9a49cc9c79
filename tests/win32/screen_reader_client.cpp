// A screen reader's look at one window of the running program, from another
// process, through Active Accessibility as readers ask: each child window's
// client object (AccessibleObjectFromWindow), its role, name, value and
// state, and a list's children (AccessibleChildren). Before asking anything
// it says whether the program has the accessibility DLL loaded, and after.
//
// Usage: screen_reader_client.exe TITLE
// Prints, in UTF-8:
//   oleacc before: loaded|not loaded
//   ROLE: NAME = VALUE [checked]        one line per child window
//     line: TEXT                         a list's children, in order
//   oleacc after: loaded|not loaded
// Exits 1 when no window has the title within 20 seconds.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <oleacc.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/colour.h"

namespace {

// A wchar_t is a UTF-16 unit on Windows.
std::string Utf8(std::wstring_view text) {
    return prt::ToUtf8(prt::TextView(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Flushes after each line, because stdout into a pipe or file is otherwise held back until the
// buffer fills; whoever reads the output gets each line as soon as it is known.
void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Looks through a snapshot of the modules in the other process. A snapshot that cannot be taken
// also gives false, so "not loaded" in the output covers that case too.
bool OleaccLoaded(DWORD process) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32W entry{};
    // Module32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = lstrcmpiW(entry.szModule, L"oleacc.dll") == 0;
    CloseHandle(snapshot);
    return found;
}

// Roles outside this table come out as "other", and so does the 0 that NumberOf gives when the
// role could not be read.
const char* RoleName(LONG role) {
    switch (role) {
    case ROLE_SYSTEM_TEXT: return "text";
    case ROLE_SYSTEM_SCROLLBAR: return "scroll bar";
    case ROLE_SYSTEM_SLIDER: return "slider";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_CHECKBUTTON: return "check box";
    case ROLE_SYSTEM_RADIOBUTTON: return "radio button";
    case ROLE_SYSTEM_GROUPING: return "grouping";
    case ROLE_SYSTEM_LIST: return "list";
    case ROLE_SYSTEM_LISTITEM: return "list item";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    default: return "other";
    }
}

// The child id that asks an object about itself rather than about one of its elements.
VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The getter is passed as a member pointer, so one function reads both names and values. A failed
// call or a null string gives an empty text.
std::wstring TextOf(IAccessible* object, VARIANT child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    std::wstring read;
    if (SUCCEEDED((object->*get)(child, &text)) && text) read.assign(text, SysStringLen(text));
    // The caller owns the returned BSTR; SysFreeString accepts null, so no check is needed after a
    // failure.
    SysFreeString(text);
    return read;
}

// Only a VT_I4 result counts. A role may also be returned as a string, which gives 0 here like a
// failed call.
LONG NumberOf(IAccessible* object, VARIANT child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT result;
    VariantInit(&result);
    LONG number = 0;
    if (SUCCEEDED((object->*get)(child, &result)) && result.vt == VT_I4) number = result.lVal;
    VariantClear(&result);
    return number;
}

void Lines(IAccessible* list) {
    LONG count = 0;
    if (FAILED(list->get_accChildCount(&count)) || count <= 0) return;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    // May end up lower than count, so the loop below runs to got.
    LONG got = 0;
    if (FAILED(AccessibleChildren(list, 0, count, children.data(), &got))) return;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        std::wstring name;
        LONG role = 0;
        // A simple element has no object of its own: the list answers for it, given the child's
        // id. A child that comes as VT_DISPATCH is asked directly, with Self().
        if (child.vt == VT_I4) {
            name = TextOf(list, child, &IAccessible::get_accName);
            role = NumberOf(list, child, &IAccessible::get_accRole);
        } else if (child.vt == VT_DISPATCH && child.pdispVal) {
            IAccessible* own = nullptr;
            if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&own)))) {
                name = TextOf(own, Self(), &IAccessible::get_accName);
                role = NumberOf(own, Self(), &IAccessible::get_accRole);
                own->Release();
            }
        }
        // Releases the reference that AccessibleChildren handed over; the one from QueryInterface
        // was released separately above.
        VariantClear(&child);
        Print(std::string("  ") + RoleName(role) + ": " + Utf8(name));
    }
}

// Returns TRUE even after a failure, since FALSE would end the enumeration. EnumChildWindows also
// descends into children of children, so controls nested in a frame get their line too.
BOOL CALLBACK ReadChild(HWND hwnd, LPARAM) {
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) {
        // Keeps the failure visible in the output: E_FAIL, for example, prints "other: (no object:
        // 80004005)".
        char code[32];
        std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(found));
        Print(std::string("other: (no object: ") + code + ")");
        return TRUE;
    }
    const LONG role = NumberOf(object, Self(), &IAccessible::get_accRole);
    const LONG state = NumberOf(object, Self(), &IAccessible::get_accState);
    std::string line = std::string(RoleName(role)) + ": " + Utf8(TextOf(object, Self(), &IAccessible::get_accName)) +
                       " = " + Utf8(TextOf(object, Self(), &IAccessible::get_accValue));
    if (state & STATE_SYSTEM_CHECKED) line += " [checked]";
    Print(line);
    if (role == ROLE_SYSTEM_LIST) Lines(object);
    object->Release();
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: screen_reader_client.exe TITLE\n", stderr);
        return 2;
    }
    HWND window = nullptr;
    // 200 tries with 100 ms between them make the 20 seconds; a window already there is found
    // without waiting.
    for (int tries = 0; tries < 200 && !window; ++tries) {
        window = FindWindowW(nullptr, argv[1]);
        if (!window) Sleep(100);
    }
    if (!window) {
        std::fprintf(stderr, "screen_reader_client: no window %s\n", Utf8(argv[1]).c_str());
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Must come before the enumeration, whose queries can themselves make the program load the
    // DLL.
    Print(std::string("oleacc before: ") + (OleaccLoaded(process) ? "loaded" : "not loaded"));
    // COM has to be running on this thread before the first object is asked for. ReadChild is
    // called on the same thread and releases what it gets before EnumChildWindows returns, so no
    // object outlives CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumChildWindows(window, ReadChild, 0);
    Print(std::string("oleacc after: ") + (OleaccLoaded(process) ? "loaded" : "not loaded"));
    CoUninitialize();
    return 0;
}

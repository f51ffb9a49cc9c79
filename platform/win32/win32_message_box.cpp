// Message boxes: MessageBoxW with the program's caption and one of the three
// styles. The buttons' texts follow the system's language; a CBT hook writes
// the Japanese ones into the box before it shows, whatever the locale.
#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

namespace {

thread_local HHOOK boxHook = nullptr;

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (std::wstring_view(cls) == L"#32770") {
            if (HWND yes = GetDlgItem(box, IDYES)) SetWindowTextW(yes, L"はい(&Y)");
            if (HWND no = GetDlgItem(box, IDNO)) SetWindowTextW(no, L"いいえ(&N)");
            if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"OK");
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

void EndMessageBoxes() {
    // The boxes are the program's only dialog-manager windows; IDCANCEL is
    // their Esc (No, or OK).
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            if (std::wstring_view(cls) == L"#32770") EndDialog(hwnd, IDCANCEL);
            return TRUE;
        },
        0);
}

forms::Answer ShowMessageBox(HWND owner, const forms::Text& text, forms::MessageKind kind) {
    HHOOK outer = boxHook;
    boxHook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    const int result = MessageBoxW(owner, Wide(text).c_str(), Wide(forms::kAppTitle).c_str(),
                                   static_cast<UINT>(kind));
    if (boxHook) UnhookWindowsHookEx(boxHook);
    boxHook = outer;
    if (kind != forms::MessageKind::Question) return forms::Answer::Ok;
    // Esc and the close box give IDCANCEL on a Yes/No box: that is a No.
    return result == IDYES ? forms::Answer::Yes : forms::Answer::No;
}

}  // namespace prt::win32

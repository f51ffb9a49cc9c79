// The yardstick for the Windows program's start-up (bench/run.sh): a plain
// Win32 window of the same outer size with a menu bar, three edit boxes and
// three horizontal scroll bars, and nothing else. Its title is
// "minimal_win32", which the benchmark waits for.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <initializer_list>

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"minimal_win32";
    RegisterClassExW(&wc);

    HMENU bar = CreateMenu();
    for (const wchar_t* title : {L"&Application", L"&Colour", L"C&lipboard"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 1, L"&Item");
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), title);
    }
    AppendMenuW(bar, MF_STRING, 2, L"&About");

    // 5460 x 4365 twips at 96 dpi, as the program's main window.
    HWND window = CreateWindowExW(0, L"minimal_win32", L"minimal_win32",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 142, 104, 364, 291,
                                  nullptr, bar, instance, nullptr);
    for (int i = 0; i < 3; ++i) {
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER, 51,
                        6 + 30 * i, 34, 21, window, nullptr, instance, nullptr);
        HWND bar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 93,
                                   6 + 30 * i, 253, 22, window, nullptr, instance, nullptr);
        SetScrollRange(bar, SB_CTL, 0, 255, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

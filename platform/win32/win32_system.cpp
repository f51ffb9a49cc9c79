// Screen metrics, DPI and the program's icon.
#include "platform/win32/win32_system.h"

namespace prt::win32 {

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

HBITMAP MakePixelBitmap(HDC dc, int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap != nullptr && *bits == nullptr) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

int SystemDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
    // GetDpiForWindow exists from Windows 10 1607 on; looked up at run time so
    // that the program still starts where it does not.
    using Fn = UINT(WINAPI*)(HWND);
    static Fn getDpi = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && hwnd) {
        const UINT dpi = getDpi(hwnd);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

HICON ProgramIcon(int size) {
    if (auto icon = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                                                  LR_DEFAULTCOLOR | LR_SHARED)))
        return icon;
    return LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace prt::win32

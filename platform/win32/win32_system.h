// What the backend asks of the system about the screen and the running
// executable (win32_system.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace prt::win32 {

// The window's DPI (per-monitor where the system knows it).
int WindowDpi(HWND hwnd);
int SystemDpi();
// The program's icon at `size` pixels (the exe's icon resource 1, or the
// system's application icon in executables without one).
HICON ProgramIcon(int size);
HINSTANCE ModuleInstance();
// A bitmap of `width` x `height` pixels, 32 bits each (blue, green, red,
// unused), rows from the top, for `dc`; `bits` its first pixel. nullptr where
// it cannot be made.
HBITMAP MakePixelBitmap(HDC dc, int width, int height, void** bits);

}  // namespace prt::win32

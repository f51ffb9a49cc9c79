// A refused second copy brings the running one forward
// (win32_bring_forward.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace prt::win32 {

class Win32Toolkit;

// The running copy's message-only window, named after its instance lock,
// through which a refused copy asks it to come forward.
HWND MakeForwardListener(const std::string& lockName, Win32Toolkit& toolkit);
// The refused copy's side: false when no running copy listens.
bool AskRunningCopyForward(const std::string& lockName);
// `front`, the window the main window hands its activation to, mapped anew
// after the main window when the main window was brought forward under Wine
// (it may have been left minimised).
void MapAgainIfBroughtForward(HWND front);

}  // namespace prt::win32

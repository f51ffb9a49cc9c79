// Keeps the program's clipboard text available once the program has ended
// (qt_clipboard_keeper.cpp). X11 only; elsewhere it does nothing.
#pragma once

namespace prt::qtk {

// Call while the QApplication still exists, as the program ends.
void KeepClipboardAfterExit();

}  // namespace prt::qtk

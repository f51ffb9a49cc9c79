// The Windows program: the whole program over the Win32 toolkit. Its folder
// is the exe's own, where the settings and the saved colours are kept.
#include "app/program.h"
#include "platform/win32/win32_toolkit.h"

int main() {
    auto toolkit = prt::win32::MakeToolkit();
    int code = 0;
    {
        prt::Program program(*toolkit);
        code = program.Run();
    }
    return code;
}

// The whole program over one toolkit: the options, the saved colours, the
// main window and the four dialogs. The entry points (app/main_qt.cpp,
// app/main_win32.cpp) and the scenario harnesses make one Program over their
// toolkit and start it.
#pragma once

#include <memory>

#include "platform/forms.h"

namespace prt {

class ProgramImpl;

class Program {
public:
    explicit Program(forms::Toolkit& toolkit);
    ~Program();

    // Start-up (the main window's Load) to its end; false when the program
    // ended there (another copy running).
    bool Start();
    // Start, then the event loop until the main window has unloaded.
    int Run();

    struct AppSettings& Settings();
    class ColorList& List();

private:
    std::unique_ptr<ProgramImpl> impl_;
};

}  // namespace prt

// MakeBackend for the Qt test executables: the Qt toolkit over a fresh
// program folder, with the driver as its window watcher. The executable's main makes
// the QApplication.
#include <memory>

#include "core/colour.h"
#include "platform/driver.h"
#include "platform/qt/driver/qt_driver.h"
#include "platform/qt/qt_toolkit_impl.h"

namespace prt::forms {

namespace {

class QtBackend final : public Backend {
public:
    explicit QtBackend(const std::string& programFolderUtf8)
        : toolkit_(Options(programFolderUtf8)), driver_(toolkit_) {}

    Toolkit& toolkit() override { return toolkit_; }

    // Tests make and drop many toolkits: none leaves a clipboard keeper.
    static qtk::QtToolkitOptions Options(const std::string& programFolderUtf8) {
        qtk::QtToolkitOptions options;
        options.programFolder = FromUtf8(programFolderUtf8);
        options.keepClipboardAtExit = false;
        return options;
    }
    UserDriver& driver() override { return driver_; }

private:
    qtk::QtToolkit toolkit_;
    qtk::QtDriver driver_;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(const std::string& programFolderUtf8) {
    return std::make_unique<QtBackend>(programFolderUtf8);
}

}  // namespace prt::forms

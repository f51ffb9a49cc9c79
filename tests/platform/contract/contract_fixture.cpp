/*
 * Builds the backend and both recording forms for a case, starts the main window on request and
 * hands out the log piece by piece.
 */
#include "tests/platform/contract/contract_fixture.h"

namespace prt::forms::contract {

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

ContractTest::ContractTest() : backend_(MakeBackend(Utf8(folder_))) {
    mainForm = std::make_unique<RecordingForm>(kTestSpec, log, toolkit());
    dialog = std::make_unique<RecordingForm>(kDialogSpec, log, toolkit());
    dialog->hooks["cmdClose.Click"] = [this] { toolkit().CloseForm(dialog->live()); };
}

// Members would otherwise go in reverse order, the forms and the log before the backend.
ContractTest::~ContractTest() { backend_.reset(); }

void ContractTest::StartMain() {
    ASSERT_TRUE(toolkit().Start(*mainForm));
    log.clear();
}

Log ContractTest::Take() {
    Log taken;
    taken.swap(log);
    return taken;
}

}  // namespace prt::forms::contract

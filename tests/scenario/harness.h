// The scenario harness: one program in a fresh program folder, over whichever
// backend the test executable links (forms::MakeBackend). The cases see the
// program only as a user does, through the driver, plus the files on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "platform/driver.h"
#include "os/os.h"
#include "tests/os/temp_folder.h"

namespace prt::forms {
bool operator==(const ShownMessage& a, const ShownMessage& b);
void PrintTo(const ShownMessage& message, std::ostream* os);
}  // namespace prt::forms

namespace prt::scenario {

using forms::Text;

class Scenario : public ::testing::Test {
protected:
    Scenario();
    ~Scenario() override;

    // --- The program folder -------------------------------------------------
    std::filesystem::path FilePath(std::string_view name) const { return folder_ / name; }
    void WriteFile(std::string_view name, std::string_view bytes) const;
    // nullopt when the file does not exist.
    std::optional<std::string> ReadFile(std::string_view name) const;
    // The settings file, from lines joined with CRLF (each line ends in one).
    void WriteIni(const std::vector<std::string>& lines) const;

    // --- The program ----------------------------------------------------------
    // A new backend and program over the folder, then start-up to its end.
    // `answers` go, in order, to the message boxes that start-up shows.
    bool Start(const std::vector<forms::Answer>& answers = {});
    // The same, but the desktop session ends while the start-up message box
    // after `answers` is up (UserDriver::EndSessionAtNextMessage).
    bool StartEndingTheSessionAtMessage(const std::vector<forms::Answer>& answers = {});
    // After the program has ended: a new run in the same folder.
    bool Restart();
    // Holds the instance lock for the folder, as a running copy would, until
    // StopPlayingAnotherCopy or the end of the test.
    void PlayAnotherCopy();
    void StopPlayingAnotherCopy() { otherCopy_.reset(); }

    Program& TheProgram() { return *program_; }
    forms::Toolkit& Services() { return backend_->toolkit(); }
    forms::UserDriver& User() { return backend_->driver(); }
    forms::Form& Main();
    forms::Control& MainControl(std::string_view name) { return Main().control(name); }
    bool Ended() { return Services().Ended(); }

    // Closes the main window with the close box; `answer` goes to the quit
    // question when one is expected.
    void CloseMain(std::optional<forms::Answer> quitAnswer = forms::Answer::Yes);

    // Opens a dialog from the menu and runs `script` inside it.
    void InDialog(std::string_view menuEntry, std::function<void(forms::Form&)> script);

    // The messages shown since the last call.
    std::vector<forms::ShownMessage> TakeMessages();

private:
    void Stop();

    prt::testing::TempFolder temp_;  // the program folder, gone after everything below
    std::filesystem::path folder_ = temp_.path();
    std::unique_ptr<forms::Backend> backend_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<os::InstanceLock> otherCopy_;
    std::size_t messagesSeen_ = 0;
};

// --- The main window as a user reads it ------------------------------------

// Expects the channel boxes to hold r, g, b and every view to follow: the
// HTML code, the sliders and the preview.
void ExpectMainColour(forms::Form& main, forms::UserDriver& user, int r, int g, int b);

// --- File images -------------------------------------------------------------

// One record of the list file; `name` is already in code page 932.
std::string ListRecord(std::string_view name, int r, int g, int b);
// A list file: the records given, then empty records up to 100.
std::string ListFile(const std::vector<std::string>& records);
// What a save of `image` over the file `before` leaves: the list file is
// never shortened, so the old bytes behind the new image stay.
std::string SavedOver(const std::string& before, const std::string& image);

// The settings file as the program writes it with every key present, in the
// order the defaults are written.
struct IniValues {
    std::string Set = "0", EndDialog = "1", KDialog = "1", WindowSet = "0", WinTop = "0", WinLeft = "0", WindowRGB = "0",
                Front = "0", StartRGB = "0", R = "0", G = "0", B = "0";
};
std::vector<std::string> IniLines(const IniValues& values);
std::string IniFile(const IniValues& values);

// The centred position on this backend's screen, as the defaults write it.
IniValues DefaultIni(forms::Toolkit& services);

// Message texts, as the program shows them: the first line, LF, CR, then the
// contact line.
Text ErrorText(std::u16string_view firstLine);
forms::ShownMessage Critical(std::u16string_view text);
forms::ShownMessage Question(std::u16string_view text);
forms::ShownMessage Information(std::u16string_view text);

// Readable u16 texts in failure output.
std::string Utf8(std::u16string_view text);

}  // namespace prt::scenario

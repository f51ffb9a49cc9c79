// The options record and the settings file PRTintwise.ini.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour.h"

namespace prt {

struct AppSettings {
    std::int16_t Set = 0;
    std::int16_t EndDialog = 0;
    std::int16_t KDialog = 0;
    std::int16_t WindowSet = 0;
    std::int16_t WindowRGB = 0;
    std::int16_t Front = 0;
    std::int16_t StartRGB = 0;
    std::int16_t StartR = 0;
    std::int16_t StartG = 0;
    std::int16_t StartB = 0;
};

struct TwipsSize {
    double width = 0;
    double height = 0;
};

// What the settings operations need of the program around them. The main
// window implements it; tests use a small fake.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    virtual bool FileExists(const Text& path) = 0;
    virtual TwipsSize ScreenSize() = 0;
    // The critical message with one OK button.
    virtual void ShowCritical(const Text& text) = 0;

    // The main window: outer geometry in twips.
    virtual double WindowTop() = 0;
    virtual double WindowLeft() = 0;
    // False when the window's top and left edges cannot be known (a window
    // system that keeps its windows' places to itself).
    virtual bool WindowPlaceKnown() { return true; }
    virtual double WindowWidth() = 0;
    virtual double WindowHeight() = 0;
    virtual void SetWindowTop(float twips) = 0;
    virtual void SetWindowLeft(float twips) = 0;
    virtual void ApplyChannelColors(std::int16_t flag) = 0;
    virtual void SetMainTopMost(std::int16_t flag) = 0;
    // channel 0 = txtR, 1 = txtG, 2 = txtB; the text exactly as read.
    virtual void SetChannelText(int channel, const Text& text) = 0;
};

// The error texts: first line, LF, CR, contact line.
Text ErrorText(TextView firstLine);
extern const char16_t kContactLine[];
// The first line of the message LoadSettings shows when a read fails.
extern const char16_t kSettingsNotReadLine[];

// The suffix of the copy the exit keeps of a settings file too large to read
// (the file's own name, kIniFileName, is in os/file_names.h).
extern const char16_t kIniBackupSuffix[];

class SettingsFile {
public:
    SettingsFile(AppSettings& settings, SettingsHost& host) : settings_(settings), host_(host) {}

    Text IniPath;  // set once at start-up

    // 1 when a non-empty value was read (at most 127 bytes of it), else 0; a
    // missing file is first written with the defaults. Once the file is there,
    // `value` gets the text up to the value's first NUL byte (the empty text
    // for a missing key or an unreadable file).
    std::int16_t ReadIniValue(std::string_view section, std::string_view key, Text& value);
    std::int16_t WriteIniValue(std::string_view section, std::string_view key, const Text& value);
    // The twelve defaults, and the save below, write their keys in order into
    // one replacement of the file: a kill leaves the old file or the new one.
    // At the first key that cannot be written the rest are dropped, and the
    // keys before it are written.
    std::int16_t WriteIniDefaults();
    // Reads the twelve keys in their loading order and applies each through
    // the host as it goes; at the first failed read (a missing or empty value,
    // or a number that does not fit its field) shows the message and stops.
    void LoadSettings();
    // A file over kMaxFileBytes is first kept as IniPath + ".bak" and the
    // keys are written into a fresh file; 0 when that copy cannot be made.
    // A kept position whose window cannot tell where it stands is written
    // as the load read it (a key the load never reached is left as it is,
    // or centred in a fresh file), so a start elsewhere finds the position
    // the user last saw.
    std::int16_t SaveSettingsAtExit();

    // Centred position of the main window in twips, computed afresh on each
    // call from ScreenSize and the window's outer size.
    std::int32_t CenteredTop();
    std::int32_t CenteredLeft();

    // A settings file larger than this is refused (read and write fail)
    // rather than loaded whole: twelve keys take a few hundred bytes.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    struct PendingKey {
        std::string_view section;
        std::string_view key;
        Text value;
    };
    std::int16_t WriteKeys(const std::vector<PendingKey>& keys, bool fresh);
    std::int16_t WriteDefaults(bool fresh);
    AppSettings& settings_;
    SettingsHost& host_;
    // The window edges as LoadSettings read them, text for text.
    std::optional<Text> loadedTop_, loadedLeft_;
};

// Decimal text of a single-precision window edge: whole values without a
// point, others with at most seven significant digits.
Text SingleText(float value);

}  // namespace prt

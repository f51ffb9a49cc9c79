// The settings file: reading and writing one key at a time, the defaults,
// and the load at start-up and the save at exit.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "os/os.h"
#include "store/ini_file.h"
#include "store/settings.h"

namespace prt {
namespace {

struct KeyName {
    std::string_view section;
    std::string_view key;
};

constexpr KeyName kSet{"Appli", "Set"};
constexpr KeyName kEndDialog{"Dialog", "EndDialog"};
constexpr KeyName kKDialog{"Dialog", "KDialog"};
constexpr KeyName kWindowSet{"Window", "WindowSet"};
constexpr KeyName kWinTop{"Window", "WinTop"};
constexpr KeyName kWinLeft{"Window", "WinLeft"};
constexpr KeyName kWindowRGB{"Window", "RGB"};
constexpr KeyName kFront{"Window", "Front"};
constexpr KeyName kStartRGB{"RGB", "RGB"};
constexpr KeyName kStartR{"RGB", "R"};
constexpr KeyName kStartG{"RGB", "G"};
constexpr KeyName kStartB{"RGB", "B"};

enum class Edge { None, Top, Left };

// The twelve keys in the order the defaults and the save write them: field,
// key, default. The two window edges have no field.
struct StoredKey {
    KeyName name;
    std::int16_t AppSettings::*field;
    const char16_t* defaultValue;
    Edge edge;
};
const StoredKey kStoredKeys[] = {
    {kSet, &AppSettings::Set, u"0", Edge::None},
    {kEndDialog, &AppSettings::EndDialog, u"1", Edge::None},
    {kKDialog, &AppSettings::KDialog, u"1", Edge::None},
    {kWindowSet, &AppSettings::WindowSet, u"0", Edge::None},
    {kWinTop, nullptr, nullptr, Edge::Top},
    {kWinLeft, nullptr, nullptr, Edge::Left},
    {kWindowRGB, &AppSettings::WindowRGB, u"0", Edge::None},
    {kFront, &AppSettings::Front, u"0", Edge::None},
    {kStartRGB, &AppSettings::StartRGB, u"0", Edge::None},
    {kStartR, &AppSettings::StartR, u"0", Edge::None},
    {kStartG, &AppSettings::StartG, u"0", Edge::None},
    {kStartB, &AppSettings::StartB, u"0", Edge::None},
};

// A stored number for a 16-bit field; one that does not fit counts as a
// failed read, never as a wrapped value.
std::optional<std::int16_t> FieldNumber(const Text& text) { return RoundHalfEvenChecked(NumericValue(text)); }

// A stored window edge. An edge beyond what a 32-bit coordinate can hold is
// no position the window system could take, so it is refused like a number
// that does not fit its field.
std::optional<float> EdgeNumber(const Text& text) {
    double v = NumericValue(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return static_cast<float>(v);
}

float ToSingle(double v) {
    if (!std::isfinite(v)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

std::int32_t CentredEdge(double screen, double window) {
    double s = RoundToEven(screen), w = RoundToEven(window);
    if (!std::isfinite(s) || !std::isfinite(w)) return 0;
    double r = std::trunc(s / 2) - std::trunc(w / 2);
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(r);
}

}  // namespace

std::int32_t SettingsFile::CenteredTop() { return CentredEdge(host_.ScreenSize().height, host_.WindowHeight()); }

std::int32_t SettingsFile::CenteredLeft() { return CentredEdge(host_.ScreenSize().width, host_.WindowWidth()); }

namespace {

// A value as the profile functions hand it back: up to 127 bytes, through a
// C string buffer, so that the caller sees the text up to its first NUL
// while the result counts every byte returned. `file` is null for a file
// that could not be read, which gives the default, the empty text.
std::int16_t ValueFrom(const std::string* file, std::string_view section, std::string_view key, Text& value) {
    std::string bytes;
    bool utf16 = false;
    if (file) {
        bytes = ini::ReadValue(*file, section, key);
        utf16 = ini::IsUtf16(*file);
    }
    std::string_view seen = std::string_view(bytes).substr(0, bytes.find('\0'));
    value = utf16 ? FromUtf8(seen) : os::DecodeCp932(seen);
    return bytes.empty() ? 0 : 1;
}

// The file's bytes where it can be read and is no larger than the profile
// functions read; nothing otherwise.
std::optional<std::string> ReadableIni(const Text& path) {
    os::ReadResult file = os::ReadFilePrefix(path, SettingsFile::kMaxFileBytes + 1);
    if (file.status != os::ReadStatus::Ok || file.bytes.size() > SettingsFile::kMaxFileBytes) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace

std::int16_t SettingsFile::ReadIniValue(std::string_view section, std::string_view key, Text& value) {
    if (!host_.FileExists(IniPath) && WriteIniDefaults() == 0) return 0;
    const std::optional<std::string> file = ReadableIni(IniPath);
    return ValueFrom(file ? &*file : nullptr, section, key, value);
}

std::int16_t SettingsFile::WriteIniValue(std::string_view section, std::string_view key, const Text& value) {
    return WriteKeys({PendingKey{section, key, value}}, false);
}

// The keys go into the file's image in memory in order and the file is
// replaced once, so that a kill or a power loss during the exit leaves the
// old file or the new one, never one with half the options. A key that
// cannot be written stops the rest; the keys before it are still written.
// `fresh` starts from an empty file instead of the one on disk.
std::int16_t SettingsFile::WriteKeys(const std::vector<PendingKey>& keys, bool fresh) {
    std::string image;
    if (!fresh) {
        os::ReadResult file = os::ReadFilePrefix(IniPath, kMaxFileBytes + 1);
        if (file.status == os::ReadStatus::Failed) return 0;
        if (file.status == os::ReadStatus::Ok && file.bytes.size() > kMaxFileBytes) return 0;
        image = std::move(file.bytes);
    }
    std::size_t applied = 0;
    for (const PendingKey& k : keys) {
        auto encoded = ini::IsUtf16(image) ? std::optional<std::string>(ToUtf8(k.value)) : os::EncodeCp932(k.value);
        if (!encoded) break;
        auto updated = ini::WriteValue(image, k.section, k.key, *encoded);
        if (!updated) break;
        image = std::move(*updated);
        ++applied;
    }
    if (applied == 0) return 0;
    if (!os::ReplaceWholeFile(IniPath, image)) return 0;
    return applied == keys.size() ? 1 : 0;
}

std::int16_t SettingsFile::WriteIniDefaults() { return WriteDefaults(false); }

std::int16_t SettingsFile::WriteDefaults(bool fresh) {
    std::vector<PendingKey> keys;
    for (const StoredKey& k : kStoredKeys) {
        // The centred edges are computed when the keys are put together.
        Text value = k.edge == Edge::Top    ? DecimalText(CenteredTop())
                     : k.edge == Edge::Left ? DecimalText(CenteredLeft())
                                            : Text(k.defaultValue);
        keys.push_back(PendingKey{k.name.section, k.name.key, value});
    }
    return WriteKeys(keys, fresh);
}

void SettingsFile::LoadSettings() {
    AppSettings& s = settings_;
    Text text;
    // The twelve keys come from one reading of the file, so that a save by
    // another account's copy in a shared folder cannot land between two of
    // them, and the start does not open the file twelve times. A file that
    // is missing or cannot be read is asked key by key, as before: each
    // read then writes the defaults or gives the empty text itself.
    std::optional<std::string> once;
    if (host_.FileExists(IniPath)) once = ReadableIni(IniPath);
    auto read = [&](const KeyName& k) {
        if (once) return ValueFrom(&*once, k.section, k.key, text) != 0;
        return ReadIniValue(k.section, k.key, text) != 0;
    };
    auto field = [&](const KeyName& k, std::int16_t& target) {
        if (!read(k)) return false;
        auto n = FieldNumber(text);
        if (!n) return false;
        target = *n;
        return true;
    };
    auto edge = [&](const KeyName& k, void (SettingsHost::*apply)(float), std::optional<Text>& loaded) {
        if (!read(k)) return false;
        auto e = EdgeNumber(text);
        if (!e) return false;
        (host_.*apply)(*e);
        loaded = text;
        return true;
    };
    // The channel box gets the text exactly as stored, and its own rule
    // decides what it shows; the field takes the text's number.
    auto channel = [&](const KeyName& k, int index, std::int16_t& target) {
        if (!read(k)) return false;
        auto n = FieldNumber(text);
        if (!n) return false;
        host_.SetChannelText(index, text);
        target = *n;
        return true;
    };

    bool ok = field(kSet, s.Set) && field(kEndDialog, s.EndDialog) && field(kKDialog, s.KDialog) &&
              edge(kWinTop, &SettingsHost::SetWindowTop, loadedTop_) &&
              edge(kWinLeft, &SettingsHost::SetWindowLeft, loadedLeft_) &&
              field(kWindowSet, s.WindowSet);
    if (ok) {
        ok = field(kWindowRGB, s.WindowRGB);
        if (ok) host_.ApplyChannelColors(s.WindowRGB);
    }
    if (ok) {
        ok = field(kFront, s.Front);
        if (ok) host_.SetMainTopMost(s.Front == 1 ? 1 : 0);
    }
    ok = ok && field(kStartRGB, s.StartRGB) && channel(kStartR, 0, s.StartR) && channel(kStartG, 1, s.StartG) &&
         channel(kStartB, 2, s.StartB);
    if (!ok) host_.ShowCritical(ErrorText(kSettingsNotReadLine));
}

// A file over the size limit fails every read and write for good; the exit
// keeps it aside and writes a fresh one, so its error shows at one start
// only. Without the copy the file is left as it is and the save fails.
std::int16_t SettingsFile::SaveSettingsAtExit() {
    const AppSettings& s = settings_;
    bool fresh = false;
    os::ReadResult file = os::ReadFilePrefix(IniPath, kMaxFileBytes + 1);
    if (file.status == os::ReadStatus::Ok && file.bytes.size() > kMaxFileBytes) {
        if (!os::CopyFileContents(IniPath, IniPath + kIniBackupSuffix)) return 0;
        fresh = true;
    }
    if (s.Set == 0) return WriteDefaults(fresh);
    const bool keepPosition = s.WindowSet == 1;
    const bool placeKnown = !keepPosition || host_.WindowPlaceKnown();
    std::vector<PendingKey> keys;
    for (const StoredKey& k : kStoredKeys) {
        Text value;
        if (k.edge == Edge::None) {
            value = DecimalText(s.*k.field);
        } else if (!placeKnown) {
            const std::optional<Text>& loaded = k.edge == Edge::Top ? loadedTop_ : loadedLeft_;
            // A fresh file has nothing to keep: it gets the position a new
            // file starts with.
            if (loaded) value = *loaded;
            else if (fresh) value = DecimalText(k.edge == Edge::Top ? CenteredTop() : CenteredLeft());
            else continue;
        } else if (keepPosition) {
            value = SingleText(ToSingle(k.edge == Edge::Top ? host_.WindowTop() : host_.WindowLeft()));
        } else {
            value = DecimalText(k.edge == Edge::Top ? CenteredTop() : CenteredLeft());
        }
        keys.push_back(PendingKey{k.name.section, k.name.key, value});
    }
    return WriteKeys(keys, fresh);
}

}  // namespace prt

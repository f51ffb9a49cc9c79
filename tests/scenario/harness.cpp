/*
 * Starting a run drops the previous one, builds a backend over the test's folder, queues the
 * message-box answers and only then creates the program on that backend's toolkit. Tests then act
 * through the driver, which also keeps the list of messages shown; a counter marks how far a test
 * has read it. The free functions build expected values: records concatenated into a list file,
 * settings lines into INI text, and message structs that compare field by field.
 */
#include "tests/scenario/harness.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace prt::forms {

bool operator==(const ShownMessage& a, const ShownMessage& b) {
    return a.text == b.text && a.kind == b.kind && a.caption == b.caption;
}

// GoogleTest finds this by argument-dependent lookup, so it has to live in ShownMessage's own
// namespace.
void PrintTo(const ShownMessage& message, std::ostream* os) {
    *os << "{kind " << static_cast<int>(message.kind) << ", caption \"" << scenario::Utf8(message.caption)
        << "\", text \"" << scenario::Utf8(message.text) << "\"}";
}

}  // namespace prt::forms

namespace prt::scenario {
namespace {

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// Low byte first: 255 becomes FF 00 and 300 becomes 2C 01.
void Put16(std::string& out, int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
}

// Round to nearest, ties to even, as the program rounds every operand of the
// centred position.
std::int64_t Rounded(double value) {
    // floor keeps the fraction in [0, 1) for negatives too: 2.5 stays 2, 3.5 becomes 4, and -2.5
    // goes down to -3, which is odd, so up to -2.
    const double down = std::floor(value);
    const double fraction = value - down;
    auto result = static_cast<std::int64_t>(down);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) ++result;
    return result;
}

}  // namespace

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // A surrogate pair takes two units, hence the extra ++i: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. A high surrogate in last place has no partner and is encoded alone,
        // as three bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

Scenario::Scenario() = default;

// Stop must run explicitly: members are destroyed in reverse order of declaration, which would
// take the program down before the backend.
Scenario::~Scenario() {
    Stop();
    otherCopy_.reset();
}

void Scenario::Stop() {
    // The backend goes first: tearing down its windows may still reach the
    // program's window classes, which must outlive it.
    backend_.reset();
    program_.reset();
    // The counter indexes the old backend's message list, so it means nothing for the next one.
    messagesSeen_ = 0;
}

void Scenario::WriteFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(FilePath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

// An existing empty file gives an empty string, not nullopt; tests rely on the difference.
std::optional<std::string> Scenario::ReadFile(std::string_view name) const {
    std::ifstream in(FilePath(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Scenario::WriteIni(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile("PRTintwise.ini", text);
}

bool Scenario::Start(const std::vector<forms::Answer>& answers) {
    Stop();
    backend_ = forms::MakeBackend(Utf8Path(folder_));
    // Queued before the program exists, because start-up shows its boxes inside program_->Start().
    for (forms::Answer answer : answers) User().AnswerNextMessage(answer);
    program_ = std::make_unique<Program>(backend_->toolkit());
    return program_->Start();
}

bool Scenario::StartEndingTheSessionAtMessage(const std::vector<forms::Answer>& answers) {
    Stop();
    backend_ = forms::MakeBackend(Utf8Path(folder_));
    for (forms::Answer answer : answers) User().AnswerNextMessage(answer);
    User().EndSessionAtNextMessage();
    program_ = std::make_unique<Program>(backend_->toolkit());
    return program_->Start();
}

bool Scenario::Restart() {
    // Ended() asks the backend, which therefore stays alive after the program ends until the next
    // Stop. A failure here is recorded, but the restart still goes ahead.
    EXPECT_TRUE(Ended()) << "the previous run is still going";
    return Start();
}

void Scenario::PlayAnotherCopy() {
    // Released first, since the assignment below would otherwise try to acquire the lock while
    // this object still holds it.
    otherCopy_.reset();
    otherCopy_ = os::AcquireInstanceLock(folder_.u16string());
    ASSERT_NE(otherCopy_, nullptr) << "the instance lock is already held";
}

forms::Form& Scenario::Main() {
    forms::Form* main = Services().MainForm();
    // Throwing fails the test with a clear reason instead of dereferencing null.
    if (main == nullptr) throw std::logic_error("no main window: the program is not running");
    return *main;
}

void Scenario::CloseMain(std::optional<forms::Answer> quitAnswer) {
    if (quitAnswer) User().AnswerNextMessage(*quitAnswer);
    User().CloseBox(Main());
}

void Scenario::InDialog(std::string_view menuEntry, std::function<void(forms::Form&)> script) {
    // The script is registered first because the dialog opens, runs and closes within ChooseMenu.
    User().WhenModalActive(std::move(script));
    User().ChooseMenu(Main(), menuEntry);
}

std::vector<forms::ShownMessage> Scenario::TakeMessages() {
    const std::vector<forms::ShownMessage>& all = User().Messages();
    // With 3 of 5 messages already taken, this copies the last two; an immediate second call
    // returns none.
    std::vector<forms::ShownMessage> fresh(all.begin() + static_cast<std::ptrdiff_t>(messagesSeen_), all.end());
    messagesSeen_ = all.size();
    return fresh;
}

void ExpectMainColour(forms::Form& main, forms::UserDriver& user, int r, int g, int b) {
    const int values[] = {r, g, b};
    const char* boxes[] = {"txtR", "txtG", "txtB"};
    const char* sliders[] = {"hsR", "hsG", "hsB"};
    std::string code = "#";
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(Utf8(main.control(boxes[ch]).text()), std::to_string(values[ch])) << boxes[ch];
        EXPECT_EQ(main.control(sliders[ch]).value(), values[ch]) << sliders[ch];
        static const char kHex[] = "0123456789ABCDEF";
        // Two digits per channel, so values must lie in 0 to 255: 34 gives 2 and 2, "22". Anything
        // larger would index past the digits.
        code += kHex[values[ch] / 16];
        code += kHex[values[ch] % 16];
    }
    EXPECT_EQ(Utf8(main.control("txtHtml").text()), code);
    // Red is the low byte: 12, 34, 56 give 12 + 8704 + 3670016 = 3678732.
    EXPECT_EQ(user.DrawnColour(main, "picCol"), r + 256 * g + 65536 * b) << "preview";
}

std::string ListRecord(std::string_view name, int r, int g, int b) {
    std::string out;
    // The length counts bytes, not characters. "abc", 255, 0, 128 gives 03 00 61 62 63 FF 00 00 00
    // 80 00.
    Put16(out, static_cast<int>(name.size()));
    out += name;
    Put16(out, r);
    Put16(out, g);
    Put16(out, b);
    return out;
}

std::string ListFile(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& record : records) out += record;
    // An empty record is a zero length and three zero channels, 2 bytes each, so a list without
    // records is 800 bytes. More than 100 records are kept and get no padding.
    for (std::size_t i = records.size(); i < 100; ++i) out += std::string(8, '\0');
    return out;
}

std::string SavedOver(const std::string& before, const std::string& image) {
    // A 10-byte file saved over with 8 bytes keeps its last 2.
    return image.size() >= before.size() ? image : image + before.substr(image.size());
}

// Tests compare the resulting text exactly, so order matters. The key RGB occurs in two sections,
// fed by WindowRGB and StartRGB.
std::vector<std::string> IniLines(const IniValues& v) {
    return {"[Appli]",
            "Set=" + v.Set,
            "[Dialog]",
            "EndDialog=" + v.EndDialog,
            "KDialog=" + v.KDialog,
            "[Window]",
            "WindowSet=" + v.WindowSet,
            "WinTop=" + v.WinTop,
            "WinLeft=" + v.WinLeft,
            "RGB=" + v.WindowRGB,
            "Front=" + v.Front,
            "[RGB]",
            "RGB=" + v.StartRGB,
            "R=" + v.R,
            "G=" + v.G,
            "B=" + v.B};
}

std::string IniFile(const IniValues& values) {
    std::string text;
    for (const std::string& line : IniLines(values)) text += line + "\r\n";
    return text;
}

IniValues DefaultIni(forms::Toolkit& services) {
    const forms::ScreenTwips screen = services.ScreenSize();
    IniValues values;
    // Each operand is halved in integers before subtracting: a height of 11520 gives 5760 - 2182 =
    // 3578, whereas halving the difference would give 3577.
    values.WinTop = std::to_string(Rounded(screen.height) / 2 - Rounded(4365) / 2);
    values.WinLeft = std::to_string(Rounded(screen.width) / 2 - Rounded(5460) / 2);
    return values;
}

Text ErrorText(std::u16string_view firstLine) {
    return Text(firstLine) + u"\n\r" + u"(何度もこのｴﾗｰが表示されるようでしたらPondreedまでご連絡下さい)";
}

// The caption is fixed here and in the next two builders, so comparing with TakeMessages checks
// the title as well.
forms::ShownMessage Critical(std::u16string_view text) {
    return {Text(text), forms::MessageKind::Critical, Text(forms::kAppTitle)};
}
forms::ShownMessage Question(std::u16string_view text) {
    return {Text(text), forms::MessageKind::Question, Text(forms::kAppTitle)};
}
forms::ShownMessage Information(std::u16string_view text) {
    return {Text(text), forms::MessageKind::Information, Text(forms::kAppTitle)};
}

}  // namespace prt::scenario

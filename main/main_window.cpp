/*
 * Keeps one colour in step across three number boxes, three sliders, an HTML code box and a
 * preview. A change in a channel box is checked, remembered as the last accepted value and pushed
 * out to the other views. A slider move is written into its box and travels the same path, while a
 * typed HTML code is split into the boxes and its handler then updates the sliders and preview
 * itself. Focus decides which changes count as edits. The controls are reached through live_, so
 * Attach has to come first.
 */
#include "main/main_window.h"

#include "main/main_layout.h"

namespace prt {
namespace {

// The three tables are indexed by channel and must keep the same red, green, blue order, or a
// slider would drive another colour's box.
constexpr std::string_view kBoxes[] = {"txtR", "txtG", "txtB"};
constexpr std::string_view kSliders[] = {"hsR", "hsG", "hsB"};
constexpr std::string_view kLabels[] = {"Label1", "Label2", "Label3"};
constexpr std::string_view kHtmlName = "txtHtml";

std::size_t Index(int channel) { return static_cast<std::size_t>(channel); }

int Length(const Text& text) { return static_cast<int>(text.size()); }

// The channel value a box's text stands for, as every view reads it.
std::int16_t ValueOf(TextView text) { return RoundHalfEven(NumericValue(text)); }

// Upper-cases the letters of a typed HTML code. Full-width Latin letters are
// included so that a code typed through an input method still reads as one.
Text UpperCased(Text text) {
    for (char16_t& c : text) {
        // Both alphabets have the same distance of 32 between cases, so one subtraction serves
        // both: U+FF41 becomes U+FF21 just as 0x61 becomes 0x41.
        if ((c >= u'a' && c <= u'z') || (c >= u'ａ' && c <= u'ｚ')) c = static_cast<char16_t>(c - (u'a' - u'A'));
    }
    return text;
}

}  // namespace

const forms::FormSpec& MainWindow::Spec() const { return MainFormSpec(); }

void MainWindow::Attach(forms::Form& live) {
    // Set first, because Box, Slider and Html below look their controls up through it.
    live_ = &live;
    LastR = LastG = LastB = 0;
    for (int ch = 0; ch < 3; ++ch) {
        forms::Control& box = Box(ch);
        box.onChange = [this, ch] { ChannelChange(ch); };
        box.onGotFocus = [this, ch] { ChannelGotFocus(ch); };
        box.onLostFocus = [this, ch] { ChannelLostFocus(ch); };
        Slider(ch).onChange = [this, ch] { SliderChange(ch); };
    }
    Html().onChange = [this] { HtmlChange(); };
    Html().onLostFocus = [this] { HtmlLostFocus(); };
    live.control("picCol").onMouseDown = [this] { PickFromScreen(forms::PickStart::ButtonHeld); };
    // The hooks are tested when the event fires, since calling an empty std::function throws.
    // attachMenus is different: it runs during Attach, so setting it later has no effect on this
    // form.
    live.onLoad = [this] { if (startUp) startUp(); };
    live.onUnload = [this](std::int16_t& cancel) { if (exitProcedure) exitProcedure(cancel); };
    live.onSessionEnd = [this] { if (sessionEnd) sessionEnd(); };
    if (attachMenus) attachMenus(live);
}

void MainWindow::Detach() { live_ = nullptr; }

forms::Control& MainWindow::Box(int channel) const { return live_->control(kBoxes[Index(channel)]); }
forms::Control& MainWindow::Slider(int channel) const { return live_->control(kSliders[Index(channel)]); }
forms::Control& MainWindow::Html() const { return live_->control(kHtmlName); }

forms::Control* MainWindow::Focused() { return services_.FocusedControl(*live_); }

// False for every name while the window is inactive, so slider and HTML changes then count as
// echoes.
bool MainWindow::FocusIs(std::string_view name) {
    forms::Control* focused = Focused();
    return focused != nullptr && focused->name() == name;
}

Text MainWindow::ChannelText(int channel) const { return Box(channel).text(); }

// Reads the boxes rather than the last accepted values, which can differ while a box is empty.
forms::Colour MainWindow::PreviewColour() const {
    return PackColor(ValueOf(Box(0).text()), ValueOf(Box(1).text()), ValueOf(Box(2).text()));
}

// --- Channel boxes -----------------------------------------------------------

void MainWindow::ChannelChange(int channel) {
    forms::Control& box = Box(channel);
    // Taken before the rewrites below, which put the caret at the end; restoring it last lets the
    // user go on typing in the middle of a number.
    const int caret = box.selStart();
    box.setText(Trim(box.text()));
    // An emptied box waits for the user; the lost-focus rule refills it.
    if (box.text().empty()) return;
    std::int16_t accepted = 0;
    if (IsChannelText(box.text(), &accepted)) {
        // Stored before the box is rewritten, so the nested change notification already finds the
        // new value.
        Last(channel) = accepted;
        box.setText(DecimalText(accepted));
        box.setSelStart(Length(box.text()));
        RefreshFromChannels();
    } else {
        box.setText(DecimalText(Last(channel)));
        box.setSelStart(Length(box.text()));
    }
    box.setSelStart(caret);
}

void MainWindow::ChannelGotFocus(int channel) {
    // Gives ChannelLostFocus a value to restore: a box entered at 120 and then cleared gets 120
    // back.
    Last(channel) = ValueOf(Trim(Box(channel).text()));
}

void MainWindow::ChannelLostFocus(int channel) {
    forms::Control& box = Box(channel);
    if (box.text().empty()) box.setText(DecimalText(Last(channel)));
}

// --- Sliders -------------------------------------------------------------------

void MainWindow::SliderChange(int channel) {
    // Only the user's own move is an edit; the program's updates are echoes.
    if (!FocusIs(kSliders[Index(channel)])) return;
    // The box's own change rule does the rest: it records the value and refreshes the HTML code
    // and preview.
    Box(channel).setText(DecimalText(Slider(channel).value()));
}

// --- HTML box ------------------------------------------------------------------

void MainWindow::HtmlChange() {
    if (!FocusIs(kHtmlName)) return;
    forms::Control& html = Html();
    const int caret = html.selStart();
    html.setText(UpperCased(Trim(html.text())));
    html.setSelStart(caret);
    const Text code = html.text();
    if (!IsHtmlCode(code)) {
        html.setBackColour(kHtmlInvalid);
        return;
    }
    html.setBackColour(kHtmlValid);
    // Each box assignment runs ChannelChange, but RefreshFromChannels returns early while the HTML
    // box has the focus. The code being typed is therefore not overwritten with a half-updated
    // colour, and the sliders and preview are updated here once all three boxes are set.
    HtmlToChannels(code);
    ChannelsToScrollBars();
    live_->control("picCol").setBackColour(PreviewColour());
}

void MainWindow::HtmlLostFocus() {
    // The box stays yellow: the rewrite's own change notification finds the
    // focus gone and leaves the background alone.
    if (Html().backColour() == kHtmlInvalid) ChannelsToHtml();
}

// --- Views ---------------------------------------------------------------------

void MainWindow::RefreshFromChannels() {
    forms::Control* focused = Focused();
    // While a code is being typed, the HTML box's own rule updates the views.
    if (focused != nullptr && focused->name() == kHtmlName) return;
    ChannelsToHtml();
    // A slider that has the focus is the edit's source and is left alone.
    if (focused == nullptr || focused->tag() != "1") ChannelsToScrollBars();
    live_->control("picCol").setBackColour(PreviewColour());
}

void MainWindow::ChannelsToHtml() {
    Html().setText(FormatHtmlCode(Box(0).text(), Box(1).text(), Box(2).text()));
}

void MainWindow::ChannelsToScrollBars() {
    for (int ch = 0; ch < 3; ++ch) Slider(ch).setValue(ValueOf(Box(ch).text()));
}

void MainWindow::HtmlToChannels(TextView code) {
    for (int ch = 0; ch < 3; ++ch) {
        // Skips the leading character, so the pairs start at 1, 3 and 5: in "#FF8000" green starts
        // at 3 and reads "80", which is 128. The code needs at least seven characters, because
        // at() throws beyond the end; HtmlChange checks it with IsHtmlCode first.
        const std::size_t at = 1 + 2 * Index(ch);
        Box(ch).setText(DecimalText(HexPairToValue(code.at(at), code.at(at + 1))));
    }
}

void MainWindow::ApplyChannelColors(std::int16_t flag) {
    constexpr forms::Colour kOwn[] = {PackColor(255, 0, 0), PackColor(0, 255, 0), PackColor(0, 0, 255)};
    for (int ch = 0; ch < 3; ++ch) {
        const forms::Colour colour = flag == 1 ? kOwn[Index(ch)] : PackColor(0, 0, 0);
        Box(ch).setForeColour(colour);
        live_->control(kLabels[Index(ch)]).setForeColour(colour);
    }
}

// --- SettingsHost ----------------------------------------------------------------

bool MainWindow::FileExists(const Text& path) { return services_.FileExists(path); }

TwipsSize MainWindow::ScreenSize() {
    const forms::ScreenTwips screen = services_.ScreenSize();
    return {screen.width, screen.height};
}

void MainWindow::ShowCritical(const Text& text) { services_.ShowMessage(text, forms::MessageKind::Critical); }

double MainWindow::WindowTop() { return live_->top(); }
double MainWindow::WindowLeft() { return live_->left(); }
bool MainWindow::WindowPlaceKnown() { return live_->placeKnown(); }
double MainWindow::WindowWidth() { return live_->width(); }
double MainWindow::WindowHeight() { return live_->height(); }
void MainWindow::SetWindowTop(float twips) { live_->setTop(twips); }
void MainWindow::SetWindowLeft(float twips) { live_->setLeft(twips); }

// Any flag other than 1 is passed on as 0.
void MainWindow::SetMainTopMost(std::int16_t flag) { services_.SetTopMost(*live_, flag == 1 ? 1 : 0); }

// The text passes through ChannelChange like typed input: a refused one is replaced by the last
// accepted value, and an empty one leaves the other views as they are.
void MainWindow::SetChannelText(int channel, const Text& text) { Box(channel).setText(text); }

}  // namespace prt

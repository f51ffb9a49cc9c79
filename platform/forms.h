// The forms layer: the contract between the window rules (main/, dialogs/,
// app/) and the three toolkits that carry them (platform/sim, platform/qt,
// platform/win32).
//
// The rules are a cascade of synchronous, nested notifications guarded by
// "which control has the focus". They are right only if every backend keeps
// the promises written here to the letter; where a toolkit behaves otherwise
// (see each backend's opening checklist), the backend repairs it. No rule
// ever asks which backend it runs on.
//
// Three parts:
//   1. Layout types: a window described as data, in twips. Each window's table
//      lives beside its rules; backends build their windows from it.
//   2. Form and Control: the live window as the rules see it, with the
//      properties they read and set and the notifications they receive.
//   3. WindowServices: the thirteen operations plus SetTopMost, and Toolkit,
//      which starts the program.
// Two promises are kept once for every backend, in platform/: which focus
// notifications run and in what order (focus_runtime.h), and the windows'
// life, Start, ShowModal, CloseForm, the session's end and EndProgram
// (life_cycle.h, whose primitives are all a backend writes for it).
//
// The vocabulary of notifications is small and fixed:
//   Control: Change, GotFocus, LostFocus, Click
//   Form:    Load, Activate, Unload (with a cancel flag), SessionEnd
//   Menu:    Click
//
// ---------------------------------------------------------------------------
// Notification rules (every backend, every control):
//
// N1  Assignment. setText/setValue/setListIndex by the program run the
//     control's Change notification to its end, nested, before the call
//     returns. Assigning the value the control already holds runs nothing.
//     Nested assignments from inside a handler follow the same rule.
// N2  User edits. Every change of a text box's text made by the user (a typed
//     character, Backspace, Delete, paste, typing over a selection) raises
//     Change once, after the text and the caret have been updated; a
//     keystroke that leaves the text as it was raises nothing. A slider's
//     Change comes once per arrow click, track click or key, and once at the
//     release of a thumb drag (none while dragging, none when the drag ends
//     where it started); a move at the end of the range raises nothing. A
//     list box's Change comes once per change of its selected line by the
//     user (click or key).
// N3  Caret. selStart() is 0..length; setSelStart clamps to that range and
//     clears any selection. After setText the caret stands at the end. A
//     caret that a Change handler sets during a user edit stays where the
//     handler put it; the next keystroke goes in there.
// N4  Maximum length (ControlSpec::maxLength) limits typing and pasting only;
//     assigned texts are kept whole. A keystroke that would make the text
//     longer than the limit is refused; deleting from an over-long text is
//     allowed. A paste inserts the longest leading part of the clipboard
//     text that fits, and never more than its first line (a text box holds
//     one line). Boxes with LengthUnit::Cp932Bytes count the limit in
//     bytes of code page 932 and refuse (typed or pasted) any character that
//     the code page cannot store. forms::AcceptEdit decides all of this; every
//     backend calls it.
// N5  Focus. When the focus moves between controls, the old control's
//     LostFocus runs before the new control's GotFocus, and FocusedControl
//     already names the new control while LostFocus runs. When the focus
//     passes to another window of the program (a dialog, a message box), the
//     control losing it gets LostFocus; when the window is active again and
//     its control regains the focus, that control gets GotFocus. When the
//     activation passes between windows the order is: LostFocus of the old
//     window's control (FocusedControl of the old window already none), the
//     new window's Activate, GotFocus of the new window's control. Labels and
//     frames never take the focus; disabled controls neither: a control that
//     is disabled while it holds the focus passes it on as Tab would (N9),
//     with LostFocus and GotFocus.
// N6  FocusedControl(form) is the control holding the keyboard focus while
//     the form is the program's active window, and nullptr otherwise: before
//     it is first shown, while a dialog or message box is in front.
// N7  Menus. Choosing a menu entry (mouse or keyboard) moves no focus and
//     raises no focus notification; the entry's Click runs with the focused
//     control unchanged.
//     Access keys as the Windows menu loop answers them: Alt+X, and X while
//     the menu bar is highlighted (after Alt alone), choose the first
//     menu-bar entry with the key X, every time (a drop-down opens with its
//     first entry highlighted; a command runs). In an open drop-down, X
//     runs its one entry with that key; a key that several of its entries
//     share moves the highlight to the next of them and runs nothing. A key
//     that the drop-down lacks but several menu-bar entries share moves to
//     the next of those (its drop-down open, or a command highlighted).
//     Enter chooses the highlighted entry; Esc closes a drop-down, then the
//     menu bar; Up and Down move in a drop-down (on the menu bar they open
//     it), Left and Right along the menu bar (past its ends Windows goes on
//     to the window's system menu, which the rules never use).
//     forms::MenuKeys (menu_keys.h) decides all of this; every backend
//     whose menus answer otherwise carries out its steps.
// N8  Clicks. A user click on a control that can take the focus gives it the
//     focus first (N5 runs), then raises Click (buttons, check boxes, option
//     buttons, labels with a Click handler). A click on a check box toggles
//     its value; on an option button selects it and clears the others of its
//     container. setValue on a check box or option button raises no Click.
// N9  Tab order. Tab and Shift+Tab move through the controls with a tab index,
//     in index order, skipping disabled ones, and visiting an option button
//     only while it is selected. Tabbing into a text box selects its whole
//     text. Enter presses the focused command button (its Click runs, as
//     when Windows' dialog manager sees Enter on a push button) and nothing
//     anywhere else: the windows have no default button. Esc presses no
//     button except one with ControlSpec::cancel (its Click runs; the focus
//     does not move).
// N10 Activation. A form's Activate runs each time it becomes the program's
//     active window: the first time after its Load, and again whenever a
//     dialog or message box in front of it has closed. When a form first shows
//     and gets active, the focus goes to the enabled control with the lowest
//     tab index. Switching to another program and back raises nothing: the
//     focused control gets no LostFocus when the program loses the
//     activation, and neither Activate nor GotFocus runs when it returns
//     (FocusedControl is nullptr meanwhile, N6).
// N11 Modality. ShowModal builds the form afresh from its FormSpec (every
//     control back to its designed state), calls FormClass::Attach, runs
//     Load, centres the form on its owner (the active form), disables the
//     owner, shows and activates the form, and runs until the form is closed.
//     On closing: Unload, the owner re-enabled and re-activated with the focus
//     back on the control that had it (GotFocus runs there, N5), then the form
//     is destroyed. Only then does ShowModal return.
// N12 Messages. ShowMessage is modal in the same way (N5 and N6 hold while it
//     is up): caption "PRTintwise", the icon of its kind, Japanese button
//     texts, Yes the default. Esc or the close box answers No (Ok for the
//     one-button kinds).
// N13 Closing. CloseForm and the form's close box both run Unload; a cancel
//     flag set to 1 keeps the form open. When the start-up form unloads, the
//     program ends: no notification runs after that Unload (its focused
//     control gets no LostFocus).
// N14 Screen readers. Every control that takes the focus is reported through
//     the toolkit's accessibility interface (AT-SPI through Qt, Active
//     Accessibility on Win32) with the name AccessibleName gives it and the
//     role of its kind; every form as a window named by its caption. A check
//     box or option button reports whether it is checked, a slider its value,
//     a list box its lines as its children, and a picture box showing a
//     colour that colour as "#RRGGBB" (PictureValue), as its value or, where
//     the toolkit's values are numbers only, its description; each follows
//     its control as it changes.
// N15 Session end. When the desktop session ends (log-off or shut-down; on
//     Linux also SIGTERM, SIGHUP or SIGINT), the toolkit raises SessionEnd on
//     the start-up form, once, whatever is open at that moment: a modal form,
//     a message box, the start-up form's own Unload waiting on a question.
//     No Unload runs. When the handler returns the program has ended
//     (Ended() is true): every window closes with no further notification,
//     an open message box returns the answer of Esc, each ShowModal returns,
//     and from then on ShowMessage shows nothing (the answer of Esc) and
//     ShowModal opens nothing. Nothing here may wait for the user: the
//     session does not wait for the program. A session end that comes
//     during the start-up form's Load is held until Load has returned; the
//     Load's message boxes show nothing meanwhile.
// N16 Screen colour. PickScreenColour runs the eyedropper as a mode of its
//     own until the user takes a pixel or cancels, like ShowModal: the
//     program's windows get no notification meanwhile (no focus change, no
//     Activate), and the focused control is the same afterwards. The
//     colour is the screen's own pixel (device pixels, any monitor). A
//     Picture box raises MouseDown when the left button goes down on it;
//     PickStart::ButtonHeld then takes the pixel where that button is
//     released, so no Click follows.
// ---------------------------------------------------------------------------
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace prt::forms {

using Text = std::u16string;
using TextView = std::u16string_view;
// R + 256*G + 65536*B; kDefaultColour means "the toolkit's own colour".
using Colour = std::int32_t;
inline constexpr Colour kDefaultColour = -1;

inline constexpr std::u16string_view kAppTitle = u"PRTintwise";
// The designed font. Backends map it to a Japanese fixed-pitch font that the
// machine has (IPAGothic) where the name itself is not installed.
inline constexpr std::u16string_view kGothic = u"ＭＳ ゴシック";

// ---------------------------------------------------------------------------
// 1. Layout
// ---------------------------------------------------------------------------

enum class Kind : std::uint8_t {
    Label,
    TextBox,
    Slider,   // horizontal scroll bar
    Picture,  // picture box: the preview, or the program's icon
    CheckBox,
    Option,   // option (radio) button; exclusive within its container
    Frame,    // group box; controls naming it as parent sit inside it
    ListBox,
    Button,
};

enum class Align : std::uint8_t { Left, Centre, Right };
enum class LengthUnit : std::uint8_t { Chars, Cp932Bytes };

// One control. Positions are twips relative to the client area of the parent
// (the form, or the frame named in `parent`). Fields are in the order that
// the tables use them, so the tables can use designated initialisers.
struct ControlSpec {
    Kind kind;
    std::string_view name;
    std::u16string_view caption = {};  // caption, or a text box's initial text
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int tabIndex = -1;               // -1: not in the tab order
    std::string_view parent = {};    // frame name; empty for the form itself
    Align align = Align::Left;
    int maxLength = 0;               // 0: no limit (typing only, N4)
    LengthUnit lengthUnit = LengthUnit::Chars;
    bool imeOff = false;             // input method disabled
    std::string_view tag = {};
    bool enabled = true;
    int value = 0;                   // slider value; check box / option 0 or 1
    int min = 0;                     // slider range and steps
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
    Colour fore = kDefaultColour;
    double fontPoints = 0;           // 0: the form's font
    bool underline = false;
    bool link = false;               // label that reacts to Click, pointing hand
    bool cancel = false;             // Esc presses this button
    bool icon = false;               // picture box showing the program's icon
    // A label whose rules change its text: the widest text they give it. The
    // font is fitted to that and the caption, so that its size never follows
    // the text that shows (a count of 0 or of 100).
    std::u16string_view widestText = {};
    // Screen readers (AccessibleName): the label that names this control
    // where it is not the nearest captioned label before it in the table,
    // and the name itself for a control that no label names.
    std::string_view labelledBy = {};
    std::u16string_view accessibleName = {};
};

// One menu entry. `parent` empty: on the menu bar. Caption "-": separator.
// "&" marks the access key.
struct MenuSpec {
    std::string_view name;
    std::u16string_view caption;
    std::string_view parent = {};
};

// The access key of a caption, upper case (the character after the first
// single "&"; "&&" is a literal ampersand), or 0 when it has none.
char16_t AccessKey(std::u16string_view caption);

enum class Border : std::uint8_t {
    FixedSingle,  // fixed frame, caption, close box; min/max per flags
    FixedDialog,  // dialog frame, close box only
};

struct FormSpec {
    std::string_view name;
    std::u16string_view caption;
    int left = 0;  // designed position of the outer frame (twips, screen)
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    Border border = Border::FixedDialog;
    bool minButton = false;
    bool maxButton = false;
    bool taskbar = false;         // own taskbar entry
    bool centreOnOwner = true;    // dialogs; the start-up form stands at left/top
    double fontPoints = 9.75;     // the form's font, kGothic at this size
    std::span<const ControlSpec> controls = {};
    std::span<const MenuSpec> menus = {};
};

// Twips to pixels at `dpi`, rounded to nearest (MulDiv semantics).
int TwipsToPixels(int twips, int dpi);
double PixelsToTwips(int pixels, int dpi);

// A window's left, top, width or height as the rules last set it, for the
// backends' read-back. Twips become whole pixels, so reading the window
// would not give back what was set: Read gives back the twips set while the
// window still stands at the pixels they give (or, `settling`, while the
// window system has yet to place it), and the window's real place once it
// has been moved or sized otherwise.
struct KeptTwips {
    double twips = 0;
    bool set = false;

    void Set(double value) {
        twips = value;
        set = true;
    }
    // The whole twips the window system is asked for.
    int Whole() const;
    double Read(int pixels, int dpi, bool settling = false) const;
};

// The one test of a user edit (N4): may `after` replace `before` in a box with
// this layout? For a paste, FitPaste gives the part of `pasted` that fits when
// inserted into `before` in place of the `replacedLength` characters (the
// selection) from `replacedStart` (possibly empty; empty also when the
// paste's first line holds a refused character). Where the selection stands
// matters: in a Cp932Bytes box the characters it replaces may be one byte or
// two.
bool AcceptEdit(const ControlSpec& layout, TextView before, TextView after);
Text FitPaste(const ControlSpec& layout, TextView before, std::size_t replacedStart, std::size_t replacedLength,
              TextView pasted);

// A slider's value kept in its range: `min` to `max`, or `min` alone when
// `max` lies below it, as the toolkits' scroll bars hold it.
int SliderClamp(const ControlSpec& slider, int value);
// What the user does to a slider: an arrow (a line, `smallChange`), the
// track beside the thumb (a page, `largeChange`), toward the lower or the
// higher end, or straight to either end (Home, End).
enum class SliderMove : std::uint8_t { LineLess, LineMore, PageLess, PageMore, ToMin, ToMax };
// The value `move` takes the slider to from `value`, in its range. Equal to
// `value` at an end of the range: the move changes nothing (N2).
int SliderValueAfter(const ControlSpec& slider, int value, SliderMove move);

// Looks up an entry by name; nullptr when absent.
const ControlSpec* FindControl(const FormSpec& form, std::string_view name);

// Screen readers. Whether the control can take the focus: it has a tab index
// and is not a label or a frame (N5).
bool TakesFocus(const ControlSpec& control);
// The name a screen reader announces for a control, worked out here once so
// that every toolkit reports the same one:
//   - `accessibleName` when the table gives one;
//   - a button, check box, option button, frame or label: its caption, the
//     access-key marks taken out ("&Open" reads "Open", "&&" reads "&");
//   - a text box, slider, list box or picture box: the caption of the label
//     that names it (`labelledBy`, else the nearest label before it in the
//     table, within the same container, with a caption), without access-key
//     marks and without the colon that ends a prompt ("R:" reads "R");
//   - "" when nothing names it.
// The name follows the table, not later changes of captions: the rules change
// only the captions of labels that name nothing. `control` is an entry of
// `form`'s own table (its place there decides which label comes before it).
Text AccessibleName(const FormSpec& form, const ControlSpec& control);
// A caption as a screen reader reads it: "&Open" reads "Open", "&&" reads "&".
Text WithoutAccessKeys(TextView caption);
// Whether a toolkit's own name for the control (its caption without the
// access-key marks) is already AccessibleName, so that it need not be set and
// follows any caption the program assigns.
bool NamedByCaption(const ControlSpec& control);
// What a screen reader reads as a picture box's value: the "#RRGGBB" of the
// colour it shows (`back`), so that a user who cannot see the preview still
// learns the colour; "" for the icon, or while the box has the toolkit's own
// colour.
Text PictureValue(const ControlSpec& control, Colour back);

// ---------------------------------------------------------------------------
// 2. Live forms and controls
// ---------------------------------------------------------------------------

using Handler = std::function<void()>;
using UnloadHandler = std::function<void(std::int16_t& cancel)>;

class Control {
public:
    explicit Control(const ControlSpec& layout) : layout_(layout) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlSpec& layout() const { return layout_; }
    std::string_view name() const { return layout_.name; }
    std::string_view tag() const { return layout_.tag; }
    Kind kind() const { return layout_.kind; }

    // Text box contents, or the caption of a label, button, check box, option
    // button or frame. Assigning runs Change for a text box (N1).
    virtual Text text() const = 0;
    virtual void setText(const Text& text) = 0;

    // Text boxes (N3).
    virtual int selStart() const = 0;
    virtual void setSelStart(int position) = 0;

    // Slider value; check box 0/1; option button 0/1 (setting 1 clears the
    // other options of its container). Sliders raise Change (N1).
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    virtual Colour foreColour() const = 0;
    virtual void setForeColour(Colour colour) = 0;
    virtual Colour backColour() const = 0;
    virtual void setBackColour(Colour colour) = 0;

    // List boxes. Indexes are 0-based; listIndex() is -1 with no selection.
    virtual int listCount() const = 0;
    virtual Text listItem(int index) const = 0;
    virtual void addItem(const Text& line) = 0;
    virtual void removeItem(int index) = 0;
    virtual int listIndex() const = 0;
    virtual void setListIndex(int index) = 0;

    Handler onChange;
    Handler onGotFocus;
    Handler onLostFocus;
    Handler onClick;
    // Picture boxes: the left button went down on the control (N16).
    Handler onMouseDown;

protected:
    // Backends raise notifications through these; an unset handler is a no-op.
    // The focus notifications are the shared runtime's to raise.
    friend class FocusRuntime;
    void raiseChange() { if (onChange) onChange(); }
    void raiseGotFocus() { if (onGotFocus) onGotFocus(); }
    void raiseLostFocus() { if (onLostFocus) onLostFocus(); }
    void raiseClick() { if (onClick) onClick(); }
    void raiseMouseDown() { if (onMouseDown) onMouseDown(); }

private:
    const ControlSpec& layout_;
};

class Form {
public:
    explicit Form(const FormSpec& layout) : layout_(layout) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const FormSpec& layout() const { return layout_; }
    std::string_view name() const { return layout_.name; }

    // Every control of the layout; an unknown name is a programming error and
    // aborts.
    virtual Control& control(std::string_view name) = 0;

    virtual Text caption() const = 0;
    virtual void setCaption(const Text& caption) = 0;

    // Outer frame (caption, border and menu bar included), twips, screen
    // coordinates. Reading back gives what was set.
    virtual double left() const = 0;
    virtual double top() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual void setLeft(double twips) = 0;
    virtual void setTop(double twips) = 0;
    virtual void setSize(double widthTwips, double heightTwips) = 0;
    // False where the window system neither lets a program place its
    // windows nor tells it where they stand: left() and top() then say
    // nothing about the window, whatever they return.
    virtual bool placeKnown() const { return true; }

    virtual bool visible() const = 0;

    Handler onLoad;
    Handler onActivate;
    UnloadHandler onUnload;
    // Start-up form only (N15).
    Handler onSessionEnd;
    // Menu entries' Click handlers, by entry name.
    void onMenu(std::string_view entry, Handler handler);
    // Runs the handler of `entry`, if any; for backends.
    void raiseMenu(std::string_view entry);

protected:
    // Activate is the focus runtime's to raise; Load, Unload and SessionEnd
    // the life cycle's (platform/life_cycle.h).
    friend class FocusRuntime;
    friend class LifeCycle;
    void raiseLoad() { if (onLoad) onLoad(); }
    void raiseActivate() { if (onActivate) onActivate(); }
    void raiseSessionEnd() { if (onSessionEnd) onSessionEnd(); }
    // Returns true when the unload may go on.
    bool raiseUnload() {
        std::int16_t cancel = 0;
        if (onUnload) onUnload(cancel);
        return cancel == 0;
    }

private:
    const FormSpec& layout_;
    std::vector<std::pair<std::string, Handler>> menuHandlers_;
};

// A window as the rules define it: its layout and the wiring of its handlers.
// The toolkit builds a live Form from Spec() each time the window is loaded
// and calls Attach before Load runs; Detach follows when it is destroyed
// after closing (a window still open when the toolkit itself goes is torn
// down without Detach, so a FormClass may die before its toolkit).
class FormClass {
public:
    virtual ~FormClass() = default;
    virtual const FormSpec& Spec() const = 0;
    virtual void Attach(Form& live) = 0;
    virtual void Detach() {}
};

// ---------------------------------------------------------------------------
// 3. Window services
// ---------------------------------------------------------------------------

// The values are the Windows message-box styles.
enum class MessageKind : int { Critical = 16, Question = 36, Information = 64 };
enum class Answer : std::uint8_t { Ok, Yes, No };

// How a pick began: from a menu (a click or Enter takes the pixel), or with
// the left button already held down (its release takes it).
enum class PickStart : std::uint8_t { Menu, ButtonHeld };

struct ScreenPick {
    enum class Outcome : std::uint8_t { Taken, Cancelled, Unavailable };
    Outcome outcome = Outcome::Cancelled;
    Colour colour = 0;  // Taken: R + 256*G + 65536*B
};

struct ScreenTwips {
    double width = 0;
    double height = 0;
};

class WindowServices {
public:
    virtual ~WindowServices() = default;

    virtual Control* FocusedControl(Form& form) = 0;                  // N6
    virtual Answer ShowMessage(const Text& text, MessageKind kind) = 0;  // N12
    virtual void ShowModal(FormClass& form) = 0;                      // N11
    virtual void CloseForm(Form& form) = 0;                           // N13
    // Flag 0: out of the always-on-top band, 1: into it; both return
    // non-zero. A hidden window is also shown and activated (N10), so
    // start-up's Load may show the main window early; a shown or modal
    // window stays open, and keeps its activation, through the change.
    // Another flag: nothing, 0.
    virtual int SetTopMost(Form& form, std::int16_t flag) = 0;
    virtual void ClipboardSetText(const Text& text) = 0;
    virtual void ClipboardClear() = 0;
    virtual void OpenWebAddress(const Text& address) = 0;
    virtual ScreenTwips ScreenSize() = 0;
    virtual bool PreviousInstanceRunning() = 0;
    virtual Text ProgramFolder() = 0;
    virtual bool FileExists(const Text& path) = 0;
    // Ends the program at once: no Unload runs, nothing is saved. Valid only
    // inside the start-up form's Load; it does not return (backends unwind to
    // Toolkit::Start with EndProgramSignal).
    [[noreturn]] virtual void EndProgram() = 0;
    // The eyedropper (N16). Unavailable where the window system lets no
    // program read the screen; the rules then say so.
    virtual ScreenPick PickScreenColour(PickStart start) {
        (void)start;
        return {ScreenPick::Outcome::Unavailable};
    }
};

struct EndProgramSignal {};

class Toolkit : public WindowServices {
public:
    // Builds the start-up form, attaches it, runs its Load and then shows and
    // activates it unless Load has shown it already (N10). Returns false when
    // Load ended the program (EndProgram, or CloseForm of the start-up form).
    // Does not run an event loop. The sequence is platform/life_cycle.h's.
    virtual bool Start(FormClass& startup) = 0;
    // Runs the event loop until the start-up form has unloaded; the program's
    // exit code.
    virtual int Run() = 0;
    // True once the start-up form has unloaded, or EndProgram ran.
    virtual bool Ended() const = 0;
    // The live start-up form while the program runs.
    virtual Form* MainForm() = 0;
};

}  // namespace prt::forms

// The user, as the scenario tests see one: a driver that types, tabs, clicks,
// drags, picks menus and answers message boxes, on whichever backend it was
// built for. The scenario tests (tests/scenario) are written against this
// interface alone, so one case list runs on the simulation, on Qt and on
// Win32 unchanged.
//
// Every action targets what a real user would reach: keys go to the focused
// control of the active window; clicks go to a control of the named form,
// which must be the active one (a modal dialog blocks its owner). An action
// returns when the toolkit has processed it, with every notification it set
// off run to its end. A modal dialog or message box opened by an action is
// handled by the scripts queued below while the action is still running.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace prt::forms {

enum class Key : std::uint8_t {
    Tab,
    ShiftTab,
    Enter,
    Escape,
    Backspace,
    Delete,
    Home,
    End,
    Left,
    Right,
    SelectAll,  // Ctrl+A in a text box
};

// A control as a screen reader is told of it, through the toolkit's own
// accessibility interface: its name, and its role given as the kind of
// control that role stands for (none: a role no kind has, such as a bare
// client area).
struct AccessibleView {
    Text name;
    std::optional<Kind> role;
    // What is read after the name: the control's value (a slider's number, the
    // preview's "#RRGGBB"), or its description where the toolkit's values
    // are numbers only and the text is given as a description instead.
    Text value;
    // A check box or option button reported as checked.
    bool checked = false;
    // A list's lines, as its children report them.
    std::vector<Text> lines;
};

// One token of UserDriver::PressKeys.
struct KeyToken {
    enum class Kind : std::uint8_t { Alt, F10, AltLetter, Letter, Enter, Escape, Up, Down, Left, Right, Invalid };
    Kind kind = Kind::Invalid;
    char letter = 0;  // upper case, for AltLetter and Letter
};

// The tokens of `keys`, in order; an unknown token comes back as Invalid.
inline std::vector<KeyToken> ParseKeys(std::string_view keys) {
    std::vector<KeyToken> tokens;
    auto letterOf = [](std::string_view t) -> char {
        if (t.size() != 1) return 0;
        const char c = t[0];
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
    };
    while (!keys.empty()) {
        const std::size_t skip = keys.find_first_not_of(' ');
        if (skip == std::string_view::npos) break;
        keys.remove_prefix(skip);
        const std::size_t end = std::min(keys.find(' '), keys.size());
        const std::string_view t = keys.substr(0, end);
        keys.remove_prefix(end);
        KeyToken token;
        using K = KeyToken::Kind;
        if (t == "Alt") token.kind = K::Alt;
        else if (t == "F10") token.kind = K::F10;
        else if (t == "Enter") token.kind = K::Enter;
        else if (t == "Escape") token.kind = K::Escape;
        else if (t == "Up") token.kind = K::Up;
        else if (t == "Down") token.kind = K::Down;
        else if (t == "Left") token.kind = K::Left;
        else if (t == "Right") token.kind = K::Right;
        else if (t.substr(0, 4) == "Alt+" && letterOf(t.substr(4))) token = {K::AltLetter, letterOf(t.substr(4))};
        else if (letterOf(t)) token = {K::Letter, letterOf(t)};
        tokens.push_back(token);
    }
    return tokens;
}

struct ShownMessage {
    Text text;
    MessageKind kind;
    Text caption;
};

class UserDriver {
public:
    virtual ~UserDriver() = default;

    // Each character as one keystroke into the focused control.
    virtual void Type(TextView characters) = 0;
    virtual void Press(Key key) = 0;
    // Puts `text` on the clipboard and pastes it at the caret of the focused
    // text box (Ctrl+V).
    virtual void Paste(const Text& text) = 0;

    // A click on a text box puts the caret at the end of its text (the
    // driver clicks right of the text); on a disabled control it does nothing.
    virtual void Click(Form& form, std::string_view control) = 0;
    // direction -1: left arrow / track left of the thumb; +1: right.
    virtual void ClickSliderArrow(Form& form, std::string_view slider, int direction) = 0;
    virtual void ClickSliderTrack(Form& form, std::string_view slider, int direction) = 0;
    // Press on the thumb, move it to where `value` lies, release.
    virtual void DragSliderThumb(Form& form, std::string_view slider, int value) = 0;
    // Selects list line `index` (0-based) with the mouse.
    virtual void ClickListLine(Form& form, std::string_view list, int index) = 0;

    // Real key events, one for each space-separated token, each sent to
    // whatever has the keyboard (the focused control, the menu bar after
    // Alt, an open drop-down) and processed to its end before the next.
    // Tokens: "Alt" (pressed and released alone), "F10", "Alt+X" (X a letter),
    // a letter or digit "X" (the unshifted key: it types lower case into a
    // text box), "Enter", "Escape", "Left", "Right", and, in the menus,
    // "Up" and "Down". A dialog
    // that a key opens runs its WhenModalActive script before the next key
    // goes in. The keys must leave every menu closed: a menu still open when
    // they run out fails the test and is closed with Esc.
    virtual void PressKeys(std::string_view keys) = 0;

    virtual void ChooseMenu(Form& form, std::string_view entry) = 0;
    virtual void CloseBox(Form& form) = 0;
    // The desktop session ends, announced the way the window system
    // announces it (N15). Returns once the program has ended; also from
    // inside a modal form's script.
    virtual void EndSession() = 0;
    // The user activates another program's window (one this program does
    // not own: another process, another X client) and then this program's
    // window that was active again. Returns once it is active again.
    virtual void SwitchToAnotherProgramAndBack() = 0;

    // Scripts, consumed in order. The next message box shown is answered with
    // `answer` (after it is recorded). The next modal form, once activated,
    // runs `script` with its live form; the script must close it (or the
    // backend fails the test and closes it).
    virtual void AnswerNextMessage(Answer answer) = 0;
    // In the place of the next answer: the box is left open (after it is
    // recorded), and the desktop session ends while it is up, announced as
    // EndSession announces it. Also during the start-up form's Load.
    virtual void EndSessionAtNextMessage() = 0;
    virtual void WhenModalActive(std::function<void(Form&)> script) = 0;

    // Every message box shown so far, in order.
    virtual const std::vector<ShownMessage>& Messages() const = 0;
    virtual Text ClipboardText() = 0;
    virtual bool ClipboardEmpty() = 0;
    // The address OpenWebAddress was last asked to open ("" if never).
    virtual Text LastOpenedAddress() = 0;
    // The name of the control with the keyboard focus in the active window,
    // "" when none.
    virtual std::string FocusedName() = 0;
    // The active window's name, "" when none.
    virtual std::string ActiveFormName() = 0;
    // Whether `form` is in the always-on-top band.
    virtual bool IsTopMost(Form& form) = 0;
    // The preview's colour as drawn, for the picture box `control`.
    virtual Colour DrawnColour(Form& form, std::string_view control) = 0;
    // What the toolkit's accessibility interface reports for `control`.
    virtual AccessibleView Accessible(Form& form, std::string_view control) = 0;
};

// One toolkit with its test driver. Every test executable (simulation, Qt,
// Win32) defines MakeBackend for its toolkit; the contract tests
// (tests/platform/contract) and the scenario harness (tests/scenario) are
// written against this alone.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Toolkit& toolkit() = 0;
    virtual UserDriver& driver() = 0;
};

// A fresh toolkit whose ProgramFolder() is `programFolderUtf8` (an existing
// folder). Only one Backend lives at a time.
std::unique_ptr<Backend> MakeBackend(const std::string& programFolderUtf8);

}  // namespace prt::forms

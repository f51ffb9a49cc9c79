// The user on Win32, for tests: every action is a real window message posted
// (or, where the control runs its own tracking loop, sent) to a real control,
// then the program's own message handling runs until the queue is empty.
// Nothing here calls the backend's handlers; message boxes and modal forms
// are seen through a CBT hook, as another program would see them.
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/testing/scripted_answers.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_toolkit_impl.h"

namespace prt::win32 {

class Win32Driver final : public forms::UserDriver {
public:
    explicit Win32Driver(Win32Toolkit& toolkit);
    ~Win32Driver() override;

    void Type(forms::TextView characters) override;
    void Press(forms::Key key) override;
    void Paste(const forms::Text& text) override;
    void PressKeys(std::string_view keys) override;
    void Click(forms::Form& form, std::string_view control) override;
    void ClickSliderArrow(forms::Form& form, std::string_view slider, int direction) override;
    void ClickSliderTrack(forms::Form& form, std::string_view slider, int direction) override;
    void DragSliderThumb(forms::Form& form, std::string_view slider, int value) override;
    void ClickListLine(forms::Form& form, std::string_view list, int index) override;
    void ChooseMenu(forms::Form& form, std::string_view entry) override;
    void CloseBox(forms::Form& form) override;
    void EndSession() override;
    void SwitchToAnotherProgramAndBack() override;  // win32_driver_switch.cpp
    void AnswerNextMessage(forms::Answer answer) override;
    void EndSessionAtNextMessage() override;
    void WhenModalActive(std::function<void(forms::Form&)> script) override;
    const std::vector<forms::ShownMessage>& Messages() const override { return scripts_.Messages(); }
    forms::Text ClipboardText() override;
    bool ClipboardEmpty() override;
    forms::Text LastOpenedAddress() override { return lastAddress_; }
    std::string FocusedName() override;
    std::string ActiveFormName() override;
    bool IsTopMost(forms::Form& form) override;
    forms::Colour DrawnColour(forms::Form& form, std::string_view control) override;
    forms::AccessibleView Accessible(forms::Form& form, std::string_view control) override;

    // Runs the program's message handling until nothing is left to do.
    void Pump();
    // One key down and up at the focused control, with the given modifiers
    // held, through the program's loop (TranslateMessage makes its WM_CHAR).
    void Key(WPARAM vk, bool shift = false, bool ctrl = false);
    // The menu bar opened by its access key (Alt+`access`), then `keys`,
    // one each time the menu loop waits, then Enter.
    void MenuByKeys(forms::Form& form, wchar_t access, const std::vector<WPARAM>& keys);
    // The keys the menu loop was given for `entry`, for tests of the driver.
    std::vector<WPARAM> MenuKeys(forms::Form& form, std::string_view entry) const;

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    void OnBoxActivated(HWND box);
    void AnswerBox(HWND box);
    void OnFormActivated(HWND hwnd);
    void RunModalScript(HWND hwnd);

    Win32Form* Target(forms::Form& form, const char* action);
    Win32Control* Reach(forms::Form& form, std::string_view name, const char* action);
    void PostKey(HWND target, WPARAM vk);
    // One PressKeys token as the keyboard driver would queue it for
    // `target`; `inMenu` when the menu loop is reading the keys.
    void PostToken(HWND target, const forms::KeyToken& token, bool inMenu);
    void PressAndRelease(HWND target, POINT down, POINT up, bool viaTrackingLoop, const std::vector<POINT>& moves = {});

    Win32Toolkit& toolkit_;
    HWND window_ = nullptr;  // message-only: runs the modal scripts from the loop
    HHOOK cbt_ = nullptr;
    HHOOK call_ = nullptr;
    forms::ScriptedAnswers scripts_;
    std::set<HWND> boxesSeen_;
    std::set<HWND> modalsSeen_;
    std::deque<WPARAM> menuKeys_;  // given to the menu loop one per WM_ENTERIDLE
    HWND menuOwner_ = nullptr;
    bool menuCancelled_ = false;  // the menu loop was told to close while the driver drove it
    std::deque<forms::KeyToken> tokens_;  // PressKeys' keys still to go
    bool pressing_ = false;               // PressKeys is running
    forms::Text lastAddress_;
};

}  // namespace prt::win32

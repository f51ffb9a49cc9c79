// The user on Qt: real key and mouse events through QTest, delivered to the
// windows as the window system would deliver them (so a modal window blocks
// its owner), and the scripts that answer message boxes and drive modal
// windows once they are up. Test-only.
#pragma once

#include <QObject>
#include <QUrl>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/testing/scripted_answers.h"
#include "platform/qt/qt_toolkit_impl.h"

class QScrollBar;

namespace prt::qtk {

// Catches the addresses the program asks the desktop to open.
class AddressCatcher final : public QObject {
    Q_OBJECT
public:
    forms::Text last;
public slots:
    void open(const QUrl& url);
};

class QtDriver final : public forms::UserDriver, public QtWindowWatcher {
public:
    explicit QtDriver(QtToolkit& toolkit);
    ~QtDriver() override;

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
    void SwitchToAnotherProgramAndBack() override;  // qt_driver_switch.cpp
    void AnswerNextMessage(forms::Answer answer) override;
    void EndSessionAtNextMessage() override;
    void WhenModalActive(std::function<void(forms::Form&)> script) override;
    const std::vector<forms::ShownMessage>& Messages() const override { return scripts_.Messages(); }
    forms::Text ClipboardText() override;
    bool ClipboardEmpty() override;
    forms::Text LastOpenedAddress() override { return catcher_.last; }
    std::string FocusedName() override;
    std::string ActiveFormName() override;
    bool IsTopMost(forms::Form& form) override;
    forms::Colour DrawnColour(forms::Form& form, std::string_view control) override;
    forms::AccessibleView Accessible(forms::Form& form, std::string_view control) override;

    void modalFormActive(QtForm& form) override;
    void messageBoxActive(QMessageBox& box, forms::MessageKind kind) override;

    // Lets pending window-system events in and waits until the window a
    // user would be facing is active.
    void settle();

private:
    // The form as the active window the action targets, or nullptr (and a
    // failed test) when it is not the one in front.
    QtForm* target(forms::Form& form, const char* action);
    QtControl* reach(forms::Form& form, std::string_view name, const char* action);
    QWindow* keyWindow(const char* action);
    // The window that has the keyboard: an open drop-down, else the active
    // window.
    QWindow* keyboardWindow(const char* action);
    // Whether a menu of the program is open or its menu bar highlighted.
    bool inMenus() const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickAt(QWidget* widget, QPoint position);
    void moveSlider(forms::Form& form, std::string_view slider, int direction, bool track, const char* action);

    QtToolkit& toolkit_;
    AddressCatcher catcher_;
    forms::ScriptedAnswers scripts_;
    bool menuFallbackNoted_ = false;
};

}  // namespace prt::qtk

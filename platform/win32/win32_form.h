// A window of the Win32 backend: a top-level window built from its layout
// table, with its controls and menu bar (win32_form.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/win32/win32_control.h"

namespace prt::win32 {

class Win32Toolkit;

// Menu command identifiers start here; control identifiers below them, above
// IDOK/IDCANCEL so that a stray dialog-manager command never names a control.
inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstMenuId = 1000;

class Win32Form final : public forms::Form {
public:
    Win32Form(Win32Toolkit& toolkit, const forms::FormSpec& layout, Win32Form* owner);
    ~Win32Form() override;

    HWND hwnd() const { return hwnd_; }
    Win32Form* owner() const { return owner_; }
    Win32Toolkit& toolkit() const { return toolkit_; }
    int dpi() const { return dpi_; }

    // Builds the hidden window with its controls and menu bar.
    void Create();
    void Destroy();

    forms::Control& control(std::string_view name) override;
    forms::Text caption() const override;
    void setCaption(const forms::Text& caption) override;
    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double twips) override;
    void setTop(double twips) override;
    void setSize(double widthTwips, double heightTwips) override;
    bool visible() const override;

    Win32Control* FindByHwnd(HWND hwnd) const;
    Win32Control* FindByName(std::string_view name) const;
    const std::vector<std::unique_ptr<Win32Control>>& controls() const { return controls_; }

    // Notifications stop once the form is closing: the life cycle is taking
    // it down (its Unload has allowed it), or it is gone.
    bool closing() const;

    // A modal form: the owner's control that had the focus as it opened.
    HWND ownerFocus() const { return ownerFocus_; }
    void setOwnerFocus(HWND hwnd) { ownerFocus_ = hwnd; }

    // SetTopMost's flag still to apply (-1: none), see SetTopMost.
    int pendingTopMost() const { return pendingTopMost_; }
    void setPendingTopMost(int flag) { pendingTopMost_ = flag; }

    // The control that had the focus when the form last lost activation.
    HWND savedFocus() const { return savedFocus_; }
    void setSavedFocus(HWND hwnd) { savedFocus_ = hwnd; }
    // Gives the focus back to the saved control, or to the first control of
    // the tab order (N10).
    void RestoreFocus();
    // The option buttons sharing a container with `option`, in tab order.
    std::vector<Win32Control*> OptionGroup(const Win32Control& option) const;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Layout();
    // The outer size that gives the designed client area below the menu bar.
    void FitFrame();
    int FontPixelsFor(const forms::ControlSpec& c) const;
    void BuildMenu();
    RECT ControlRect(const forms::ControlSpec& layout) const;
    void OnActivate(WPARAM wParam);

    Win32Toolkit& toolkit_;
    Win32Form* owner_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    int dpi_ = 96;
    std::vector<std::unique_ptr<Win32Control>> controls_;
    std::vector<std::string_view> menuNames_;  // index = id - kFirstMenuId
    HWND savedFocus_ = nullptr;
    HWND ownerFocus_ = nullptr;
    int pendingTopMost_ = -1;
    // Geometry as last set, so that a read gives back what was set while the
    // window stands where it was put.
    forms::KeptTwips left_, top_, width_, height_;
};

}  // namespace prt::win32

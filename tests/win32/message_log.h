// A recorder of window messages and forms notifications in one sequence, and
// a comparison with a static expected sequence, after the pattern of Wine's
// user32 message tests (ok_sequence). Entries are short readable strings:
//   "txtA WM_SETFOCUS"               a message sent to a control
//   "frmTest WM_COMMAND EN_CHANGE txtA" a notification arriving at the form
//   "txtA.Change=abc sel=3"          a forms notification, as the rules see it
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_toolkit_impl.h"
#include "platform/win32/win32_wine.h"

namespace prt::win32::test {

enum SeqFlags : unsigned {
    kRequired = 0,
    kOptional = 1,  // may be absent
    kMany = 2,      // may come any number of times, none included
    kWine = 4,      // what Wine does and Windows does not (or not documented): required
                    // under Wine, absent elsewhere (see ExpectSequence)
};

struct Expected {
    const char* entry;
    unsigned flags = kRequired;
};

class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    // The toolkit whose forms and controls are named in the log.
    void Watch(Win32Toolkit& toolkit) { toolkit_ = &toolkit; }
    void Add(std::string entry) {
        if (on_) entries_.push_back(std::move(entry));
    }
    void Clear() { entries_.clear(); }
    void Pause(bool paused) { on_ = !paused; }
    std::vector<std::string> Take();
    const std::vector<std::string>& entries() const { return entries_; }

    static MessageLog* Current();
    std::string NameOf(HWND hwnd) const;

private:
    static LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    void Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted);

    Win32Toolkit* toolkit_ = nullptr;
    HHOOK call_ = nullptr, get_ = nullptr, cbt_ = nullptr;
    std::vector<std::string> entries_;
    bool on_ = true;
};

// Fails the test, printing both sequences, when `actual` does not follow
// `expected`.
void ExpectSequence(const std::vector<std::string>& actual, const std::vector<Expected>& expected,
                    const char* context);

std::string Utf8(std::wstring_view text);

}  // namespace prt::win32::test

// The backend-neutral pieces of the forms layer: unit conversion, the one
// test of a user edit that every backend calls, and the menu handler table.
#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/control_lookup.h"
#include "os/os.h"

namespace prt::forms {

namespace {

// A toolkit that cannot tell its DPI reports 0; the Windows default stands
// in rather than a division by zero.
int UsableDpi(int dpi) { return dpi > 0 ? dpi : 96; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Bytes of one character (a code point, surrogate pair joined) in code page
// 932, or nullopt when the code page cannot store it.
std::optional<std::size_t> Cp932Bytes(TextView character) {
    auto bytes = os::EncodeCp932(character);
    if (!bytes) return std::nullopt;
    return bytes->size();
}

// The length of a text in the box's unit. A text that the program assigned
// may hold characters the code page cannot store; each counts as one byte
// here, which only matters for telling whether an edit made the text shorter.
std::size_t Measure(const ControlSpec& layout, TextView text) {
    if (layout.lengthUnit == LengthUnit::Chars) return text.size();
    if (auto whole = os::EncodeCp932(text)) return whole->size();
    std::size_t total = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
        total += Cp932Bytes(text.substr(i, n)).value_or(1);
        i += n;
    }
    return total;
}

// Whether every character of `text` can be stored in the box.
bool Storable(const ControlSpec& layout, TextView text) {
    if (layout.lengthUnit == LengthUnit::Chars || text.empty()) return true;
    return os::EncodeCp932(text).has_value();
}

// The part of `after` that the edit put in: what is left between the longest
// common prefix and the longest common suffix of the two texts, widened so
// that it never splits a surrogate pair.
TextView InsertedPart(TextView before, TextView after) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    std::size_t begin = prefix;
    std::size_t end = after.size() - suffix;
    if (begin > 0 && begin < after.size() && IsLowSurrogate(after[begin])) --begin;
    if (end < after.size() && end > 0 && IsLowSurrogate(after[end])) ++end;
    if (begin >= end) return {};
    return after.substr(begin, end - begin);
}

}  // namespace

int TwipsToPixels(int twips, int dpi) {
    // MulDiv: the exact quotient rounded half away from zero.
    const long long product = static_cast<long long>(twips) * UsableDpi(dpi);
    const long long half = 720;
    const long long q = product >= 0 ? (product + half) / 1440 : -((-product + half) / 1440);
    return static_cast<int>(std::clamp<long long>(q, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

double PixelsToTwips(int pixels, int dpi) {
    return static_cast<double>(pixels) * 1440.0 / UsableDpi(dpi);
}

int SliderClamp(const ControlSpec& slider, int value) {
    return std::clamp(value, slider.min, std::max(slider.min, slider.max));
}

int SliderValueAfter(const ControlSpec& slider, int value, SliderMove move) {
    switch (move) {
        case SliderMove::LineLess: value -= slider.smallChange; break;
        case SliderMove::LineMore: value += slider.smallChange; break;
        case SliderMove::PageLess: value -= slider.largeChange; break;
        case SliderMove::PageMore: value += slider.largeChange; break;
        case SliderMove::ToMin: value = slider.min; break;
        case SliderMove::ToMax: value = slider.max; break;
    }
    return SliderClamp(slider, value);
}

int KeptTwips::Whole() const { return static_cast<int>(std::lround(twips)); }

double KeptTwips::Read(int pixels, int dpi, bool settling) const {
    if (set && (settling || TwipsToPixels(Whole(), dpi) == pixels)) return twips;
    return PixelsToTwips(pixels, dpi);
}

bool AcceptEdit(const ControlSpec& layout, TextView before, TextView after) {
    if (before == after) return true;
    if (!Storable(layout, InsertedPart(before, after))) return false;
    if (layout.maxLength <= 0) return true;
    const std::size_t limit = static_cast<std::size_t>(layout.maxLength);
    const std::size_t length = Measure(layout, after);
    // An over-long text (assigned by the program) may still be shortened.
    return length <= limit || length < Measure(layout, before);
}

namespace {

// The longest leading part of the paste's first line that fits beside
// `kept` units of the box's text.
Text FitBeside(const ControlSpec& layout, std::size_t kept, TextView pasted) {
    // A text box holds one line: a paste stops at its first line break, as the
    // single-line boxes of the target systems do.
    pasted = pasted.substr(0, std::min(pasted.find(u'\r'), pasted.find(u'\n')));
    if (!Storable(layout, pasted)) return {};
    if (layout.maxLength <= 0) return Text(pasted);
    const std::size_t limit = static_cast<std::size_t>(layout.maxLength);
    if (kept >= limit) return {};
    std::size_t room = limit - kept;
    std::size_t taken = 0;
    while (taken < pasted.size()) {
        std::size_t n = (IsHighSurrogate(pasted[taken]) && taken + 1 < pasted.size() &&
                         IsLowSurrogate(pasted[taken + 1]))
                            ? 2
                            : 1;
        const std::size_t cost = Measure(layout, pasted.substr(taken, n));
        if (cost > room) break;
        room -= cost;
        taken += n;
    }
    return Text(pasted.substr(0, taken));
}

}  // namespace

Text FitPaste(const ControlSpec& layout, TextView before, std::size_t replacedStart, std::size_t replacedLength,
              TextView pasted) {
    if (layout.maxLength <= 0) return FitBeside(layout, 0, pasted);
    replacedStart = std::min(replacedStart, before.size());
    replacedLength = std::min(replacedLength, before.size() - replacedStart);
    const std::size_t kept = Measure(layout, before.substr(0, replacedStart)) +
                             Measure(layout, before.substr(replacedStart + replacedLength));
    return FitBeside(layout, kept, pasted);
}

const ControlSpec* FindControl(const FormSpec& form, std::string_view name) {
    for (const ControlSpec& control : form.controls)
        if (control.name == name) return &control;
    return nullptr;
}

void NoSuchControl(std::string_view form, std::string_view control) {
    std::fprintf(stderr, "PRTintwise: window %.*s has no control %.*s\n", static_cast<int>(form.size()), form.data(),
                 static_cast<int>(control.size()), control.data());
    std::abort();
}

void Form::onMenu(std::string_view entry, Handler handler) {
    for (auto& [name, existing] : menuHandlers_) {
        if (name == entry) {
            existing = std::move(handler);
            return;
        }
    }
    menuHandlers_.emplace_back(std::string(entry), std::move(handler));
}

void Form::raiseMenu(std::string_view entry) {
    for (const auto& [name, handler] : menuHandlers_) {
        if (name == entry) {
            // A copy: the handler may close this form, and the toolkit may
            // destroy it, before the handler returns.
            Handler run = handler;
            if (run) run();
            return;
        }
    }
}

char16_t AccessKey(std::u16string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        const char16_t c = caption[i + 1];
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return 0;
}

}  // namespace prt::forms

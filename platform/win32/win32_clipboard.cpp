// The clipboard as CF_UNICODETEXT; Windows makes CF_TEXT from it for older
// readers. A clipboard held by another program is passed over.
#include <cstring>

#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_text.h"

namespace prt::win32 {

void SetClipboardText(HWND owner, const forms::Text& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    // The extra unit takes in the terminating null that CF_UNICODETEXT requires: three characters
    // make (3 + 1) * 2 = 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(mem)) {
            std::memcpy(p, text.c_str(), bytes);
            GlobalUnlock(mem);
            // Once this succeeds the system owns the block, so it is freed here only on failure.
            if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    CloseClipboard();
}

void ClearClipboard(HWND owner) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    CloseClipboard();
}

forms::Text ClipboardText() {
    forms::Text text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(mem))) {
            // The block may be larger than its text or lack a terminator, so the scan stops at the
            // first null or at the block's end.
            const std::size_t limit = GlobalSize(mem) / sizeof(wchar_t);
            std::size_t n = 0;
            while (n < limit && p[n]) ++n;
            // Copied while the block is still locked; the handle belongs to the clipboard and is
            // not freed here.
            text = FromWide(std::wstring_view(p, n));
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace prt::win32

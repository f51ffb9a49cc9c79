// The saved-colour list in memory and its load and save.
#include "store/color_list.h"

#include "platform/os/os.h"

namespace prt {

const char16_t kListFileName[] = u"PRTintwise.cpr";
const char16_t kListBackupSuffix[] = u".bak";

std::int16_t ColorList::LoadColorList() {
    os::ReadResult file = os::ReadFileForUpdate(ListPath, kMaxListBytes);
    if (file.status != os::ReadStatus::Ok) {
        loadFailed_ = true;
        return 0;
    }
    DecodeList(file.bytes, *this);
    Count = CountNamedSlots(*this);
    loadFailed_ = false;
    return 1;
}

std::int16_t ColorList::SaveColorList() {
    auto image = EncodeList(*this);
    if (!image) return 0;
    // After a failed load the slots do not hold what the file holds, so the
    // save would replace records the user never saw; the earlier file is
    // kept first, and without that copy the file is not touched.
    if (loadFailed_ && os::PathExists(ListPath)) {
        if (!os::CopyFileContents(ListPath, ListPath + kListBackupSuffix)) return 0;
    }
    // One copy is enough: a second save in the same run must not replace it
    // with the file this run has written.
    loadFailed_ = false;
    return os::ReplaceFileHead(ListPath, *image) ? 1 : 0;
}

void ColorList::AddColor(const Text& name, std::int16_t r, std::int16_t g, std::int16_t b) {
    if (Count < 0 || Count >= kListSlots) return;
    ++Count;
    ColorEntry& e = Slot(Count);
    e = ColorEntry{};
    e.Name = name;
    e.R = r;
    e.G = g;
    e.B = b;
}

void ColorList::DeleteColor(std::int16_t k) {
    std::int16_t n = Count;
    if (k < 1 || k > n || n > kListSlots) return;
    for (int i = k; i <= n; ++i) {
        if (i == n) Slot(i) = ColorEntry{};
        else Slot(i) = Slot(i + 1);
    }
    --Count;
}

}  // namespace prt

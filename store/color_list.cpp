// The saved-colour list in memory and its load and save.
#include "store/color_list.h"

#include "os/os.h"

namespace prt {

const char16_t kListBackupSuffix[] = u".bak";

std::int16_t ColorList::LoadColorList() {
    os::ReadResult file = os::ReadFileForUpdate(ListPath, kMaxListBytes);
    if (file.status != os::ReadStatus::Ok) {
        loadFailed_ = true;
        return 0;
    }
    // A damaged file keeps what it held before the damage in the slots, but
    // counts as not read: the user is told, and the save keeps the file.
    if (!DecodeList(file.bytes, *this)) {
        loadFailed_ = true;
        return 0;
    }
    Count = CountNamedSlots(*this);
    loadFailed_ = false;
    return 1;
}

// The first backup name that is free takes the file: a backup left by an
// earlier failed run holds what was there before that run and must stay.
// A name that cannot be told free or taken stops the search, as no copy is
// made.
bool ColorList::KeepEarlierFile() {
    for (int n = 1; n <= kListBackups; ++n) {
        Text name = ListPath + kListBackupSuffix;
        if (n > 1) name += DecimalText(n);
        switch (os::ProbePath(name)) {
        case os::PathStatus::Absent: return os::CopyFileContents(ListPath, name);
        case os::PathStatus::Unknown: return false;
        case os::PathStatus::Present: break;
        }
    }
    return false;
}

std::int16_t ColorList::SaveColorList() {
    auto image = EncodeList(*this);
    if (!image) return 0;
    // After a failed load the slots do not hold what the file holds, so the
    // save would replace records the user never saw; the earlier file is
    // kept first, and without that copy the file is not touched.
    // Only a file that surely is not there needs no copy; a failed look
    // is no such certainty.
    if (loadFailed_) {
        os::PathStatus file = os::ProbePath(ListPath);
        if (file == os::PathStatus::Unknown) return 0;
        if (file == os::PathStatus::Present && !KeepEarlierFile()) return 0;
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

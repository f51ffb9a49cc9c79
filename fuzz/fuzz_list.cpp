// The list-file loader on any bytes: a file is damaged exactly when its end
// cuts a record, 100 complete records come back byte for byte, and edits through AddColor and DeleteColor keep the slots sound.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/color_list.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The length of the leading complete records, when there are 100 of them.
std::size_t HundredRecords(std::string_view bytes) {
    std::size_t at = 0;
    for (int k = 0; k < prt::kListSlots; ++k) {
        if (bytes.size() - at < 2) return 0;
        std::size_t len = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (bytes.size() - at < 8 + len) return 0;
        at += 8 + len;
    }
    return at;
}

// Whether the end of the file cuts one of the first 100 records (a file that
// ends between records is whole).
bool CutByTheEnd(std::string_view bytes) {
    std::size_t at = 0;
    for (int k = 0; k < prt::kListSlots && at < bytes.size(); ++k) {
        if (bytes.size() - at < 2) return true;
        std::size_t len = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (bytes.size() - at < 8 + len) return true;
        at += 8 + len;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    prt::ColorList list;
    Check(prt::DecodeList(bytes, list) == !CutByTheEnd(bytes));
    list.Count = prt::CountNamedSlots(list);
    Check(list.Count >= 0 && list.Count <= prt::kListSlots);

    auto image = prt::EncodeList(list);
    Check(image.has_value());  // every name read from a file can be written back
    if (std::size_t n = HundredRecords(bytes)) Check(*image == bytes.substr(0, n));

    // A few edits steered by the last bytes.
    if (size >= 2) {
        int k = data[size - 1] % 102;
        list.DeleteColor(static_cast<std::int16_t>(k));
        std::u16string name;
        for (std::size_t i = 0; i + 1 < std::min<std::size_t>(size, 18); i += 2)
            name += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        list.AddColor(name, static_cast<std::int16_t>(data[0] << 8 | data[size - 2]), 7, -7);
        Check(list.Count >= 0 && list.Count <= prt::kListSlots);
        if (auto edited = prt::EncodeList(list)) {
            prt::ColorList back;
            Check(prt::DecodeList(*edited, back));
            for (int i = 1; i <= prt::kListSlots; ++i) {
                Check(back.Slot(i).Name == list.Slot(i).Name);
                Check(back.Slot(i).R == list.Slot(i).R && back.Slot(i).G == list.Slot(i).G &&
                      back.Slot(i).B == list.Slot(i).B);
            }
        }
    }
    return 0;
}

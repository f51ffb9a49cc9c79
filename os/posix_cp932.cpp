// Code page 932 through glibc's iconv "CP932". Where glibc and Windows
// disagree, Windows wins, because the list files come from Windows systems:
// the single byte 80 is U+0080 there and refused by glibc.
#include <iconv.h>

#include <cerrno>

#include "os/os_internal.h"

namespace prt::os::detail {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input, or false at the first sequence iconv refuses.
    bool Convert(std::string_view in, std::string& out) {
        if (!ok()) return false;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.assign(in.size() * 2 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        if (::iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        // A stateless code page has nothing to flush, but a pending shift
        // state would show up here.
        if (::iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        out.resize(out.size() - dstLeft);
        return srcLeft == 0;
    }

private:
    iconv_t cd_;
};

// One converter per thread and direction: an iconv descriptor carries state.
Converter& Decoder() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

}  // namespace

bool SystemDecodeCp932(std::string_view bytes, std::u16string& out) {
    if (bytes == "\x80") {
        out.assign(1, u'\u0080');
        return true;
    }
    std::string utf16;
    if (!Decoder().Convert(bytes, utf16)) return false;
    out.clear();
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) |
                                     (static_cast<unsigned char>(utf16[i + 1]) << 8));
    return true;
}

std::optional<std::string> SystemEncodeCp932(std::u16string_view text) {
    std::string out;
    std::size_t start = 0;
    // U+0080 goes out as the byte 80, as on Windows; glibc has no mapping.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\u0080') continue;
        if (i > start) {
            std::string le;
            le.reserve((i - start) * 2);
            for (std::size_t k = start; k < i; ++k) {
                le += static_cast<char>(text[k] & 0xFF);
                le += static_cast<char>(text[k] >> 8);
            }
            std::string piece;
            if (!Encoder().Convert(le, piece)) return std::nullopt;
            out += piece;
        }
        if (i < text.size()) out += '\x80';
        start = i + 1;
    }
    return out;
}

}  // namespace prt::os::detail

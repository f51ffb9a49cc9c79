// The messages and value texts of the settings file.
#include <charconv>
#include <cmath>
#include <limits>

#include "store/settings.h"

namespace prt {

const char16_t kContactLine[] = u"(何度もこのｴﾗｰが表示されるようでしたらPondreedまでご連絡下さい)";
const char16_t kSettingsNotReadLine[] = u"ｴﾗｰが発生しました。初期設定情報が正しく読み込まれていない可能性があります！";
const char16_t kIniBackupSuffix[] = u".bak";

Text ErrorText(TextView firstLine) {
    // Line feed before carriage return, as the message has always been.
    Text t(firstLine);
    t += u"\n\r";
    t += kContactLine;
    return t;
}

Text SingleText(float value) {
    if (!std::isfinite(value)) return u"0";
    if (value == std::trunc(value) && std::fabs(value) < 1e15f) {
        // -0 is written as 0: the file has no negative zero.
        std::string s = value == 0.0f ? std::string("0") : std::to_string(static_cast<long long>(value));
        return Text(s.begin(), s.end());
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc{}) return u"0";
    Text t;
    for (char* p = buffer; p != end; ++p) t += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
    return t;
}

}  // namespace prt

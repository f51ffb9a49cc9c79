// Code page 932 must convert the same way on Linux (glibc iconv) and on
// Windows (the system converter, run here under Wine): every single byte and
// every lead/trail pair is decoded and compared with one checked-in digest
// per lead byte, which both runs must match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "os/os.h"

namespace prt::os {
namespace {

constexpr std::uint32_t kInvalid = 0xFFFFFFFF;

struct Fnv {
    std::uint64_t h = 14695981039346656037ULL;
    void Add(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    }
    void Add(const std::u16string& t) {
        Add(static_cast<std::uint32_t>(t.size()));
        for (char16_t c : t) Add(c);
    }
};

void AddDecoded(Fnv& f, const std::string& bytes) {
    auto text = DecodeCp932Strict(bytes);
    if (text) {
        f.Add(*text);
    } else {
        f.Add(kInvalid);
    }
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The leads in order: 81..9F, E0..FC.
std::vector<int> Leads() {
    std::vector<int> v;
    for (int b = 0; b < 256; ++b)
        if (IsLead(b)) v.push_back(b);
    return v;
}

std::uint64_t LeadDigest(int lead) {
    Fnv f;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        AddDecoded(f, std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    return f.h;
}

std::uint64_t SingleByteDigest() {
    Fnv f;
    for (int b = 0; b < 256; ++b) AddDecoded(f, std::string(1, static_cast<char>(b)));
    return f.h;
}

// Made on Linux with the Windows agreement for byte 80 in place, and matched
// by the Wine run unchanged.
constexpr std::uint64_t kSingleByteDigest = 0xf11ac8fb4ff5f830ULL;
constexpr std::uint64_t kLeadDigests[] = {
    0x6ea064eb5d6e2b37ULL,  // 81
    0xf2b2bcd4c9f46409ULL,  // 82
    0x66b4d9b685cedc4aULL,  // 83
    0x5fa3d0ea89d9033bULL,  // 84
    0x684e2f20905f8cf5ULL,  // 85
    0x684e2f20905f8cf5ULL,  // 86
    0x3249105e790aa55cULL,  // 87
    0x05b56045806f44c7ULL,  // 88
    0x83ebdd4eedb27411ULL,  // 89
    0x73d8982660c22e1cULL,  // 8A
    0x83303deb26ac5ba5ULL,  // 8B
    0xfd393be26279b416ULL,  // 8C
    0x4ff66749dd70e7dbULL,  // 8D
    0x46735f355577b616ULL,  // 8E
    0xeadf6582a541b7f3ULL,  // 8F
    0x1014bb876750ed02ULL,  // 90
    0x60c504c923182800ULL,  // 91
    0x5179e681a21d0b9cULL,  // 92
    0x29ffb33babb490d7ULL,  // 93
    0xf8ae5a631e3e02cfULL,  // 94
    0x7940090bab3deb9aULL,  // 95
    0xe7a2e8cdc9b02e7bULL,  // 96
    0x1aeeb8938f40b3c4ULL,  // 97
    0x3b6114d4cf4cb282ULL,  // 98
    0x2bac7fda12f1fbfbULL,  // 99
    0xcf01d88d671b1f41ULL,  // 9A
    0x019968d4652dcde4ULL,  // 9B
    0xe932f03b37d4dbddULL,  // 9C
    0xca89ed91edffab9bULL,  // 9D
    0x8712da42b828a0e3ULL,  // 9E
    0xdb828df9f8e22cc9ULL,  // 9F
    0x8aaa7a12c9970c32ULL,  // E0
    0xb2c03f05376d0794ULL,  // E1
    0x916584f3b8602b44ULL,  // E2
    0xbfd530b4aac09b9cULL,  // E3
    0x36e2d1720e4bdcfeULL,  // E4
    0xbbc9400c80152debULL,  // E5
    0xb0a900a246621b8cULL,  // E6
    0xf3d1e107ceb82477ULL,  // E7
    0x0e3bd390b2381d90ULL,  // E8
    0x9999bbfca80ae3b2ULL,  // E9
    0x674e54409fa33316ULL,  // EA
    0x684e2f20905f8cf5ULL,  // EB
    0x684e2f20905f8cf5ULL,  // EC
    0x5a5db184654d7e89ULL,  // ED
    0x9a5c3649fe58706bULL,  // EE
    0x684e2f20905f8cf5ULL,  // EF
    0x35cba100dcd57f25ULL,  // F0
    0x29a413c0eaa82addULL,  // F1
    0xafdd0a0b612526ddULL,  // F2
    0x9d945f6d72317bf5ULL,  // F3
    0xe994b53404321511ULL,  // F4
    0x6f7df1c40c7b37d9ULL,  // F5
    0x9c7fdcd58707d5d1ULL,  // F6
    0x55c514f77cc529c9ULL,  // F7
    0x645a9d7691c268edULL,  // F8
    0xd65334ffbd37396dULL,  // F9
    0x0d70980678a83226ULL,  // FA
    0x22ef0d63567ba977ULL,  // FB
    0x2a848d92861ade98ULL,  // FC
};

TEST(Cp932Table, EveryCodeDecodesAsTheCheckedInTableSays) {
    auto leads = Leads();
    ASSERT_EQ(leads.size(), 60u);
    bool printTable = std::getenv("PRT_PRINT_CP932") != nullptr;
    if (printTable) {
        std::printf("constexpr std::uint64_t kSingleByteDigest = 0x%016llxULL;\n",
                    static_cast<unsigned long long>(SingleByteDigest()));
        std::printf("constexpr std::uint64_t kLeadDigests[] = {\n");
        for (int lead : leads) std::printf("    0x%016llxULL,  // %02X\n", static_cast<unsigned long long>(LeadDigest(lead)), lead);
        std::printf("};\n");
    }
    EXPECT_EQ(SingleByteDigest(), kSingleByteDigest) << "single bytes 00..FF";
    ASSERT_EQ(sizeof kLeadDigests / sizeof kLeadDigests[0], leads.size());
    for (std::size_t i = 0; i < leads.size(); ++i)
        EXPECT_EQ(LeadDigest(leads[i]), kLeadDigests[i]) << "pairs of lead byte " << std::hex << leads[i];
}

TEST(Cp932Table, KnownCodesAnchorTheTable) {
    struct Case {
        std::string bytes;
        std::u16string text;  // empty: invalid
    } cases[] = {
        {"A", u"A"},       {"\x5C", u"\\"},     {"\x7E", u"~"},       {"\x80", u"\u0080"},  {"\xA1", u"\uFF61"},
        {"\xDF", u"\uFF9F"}, {"\x81\x40", u"\u3000"}, {"\x90\x46", u"色"}, {"\x82\xA0", u"あ"}, {"\x83\x41", u"ア"},
        {"\x81\x60", u"\uFF5E"}, {"\x81\x5C", u"\u2015"}, {"\x87\x40", u"\u2460"}, {"\xFA\x40", u"\u2170"},
        {"\xA0", u""},     {"\xFD", u""},       {"\xFE", u""},        {"\xFF", u""},        {"\x81", u""},
        {"\x81\x7F", u""}, {"\x81\x20", u""},   {"\x85\x40", u""},
    };
    for (const auto& c : cases) {
        auto text = DecodeCp932Strict(c.bytes);
        int first = static_cast<unsigned char>(c.bytes[0]);
        if (c.text.empty()) {
            EXPECT_FALSE(text.has_value()) << std::hex << first;
        } else {
            EXPECT_EQ(text, c.text) << std::hex << first;
        }
    }
}

TEST(Cp932Decode, AnInvalidByteCostsOneReplacementCharacterAndNothingBehindIt) {
    EXPECT_EQ(DecodeCp932("a\xA0" "b"), u"a\uFFFDb");
    EXPECT_EQ(DecodeCp932("\x81 A"), u"\uFFFD A");  // a lead byte with a trail outside the range
    EXPECT_EQ(DecodeCp932("\x90\x46\x90"), u"色\uFFFD");  // cut through the last character
    EXPECT_EQ(DecodeCp932("\xFF\xFF\x90\x46"), u"\uFFFD\uFFFD色");
    EXPECT_EQ(DecodeCp932(""), u"");
    EXPECT_FALSE(DecodeCp932Strict("ok\xFF").has_value());
    EXPECT_EQ(DecodeCp932Strict(""), u"");
}

TEST(Cp932Encode, GivesBytesOnlyForTextsThatReadBackUnchanged) {
    struct Case {
        std::u16string text;
        std::string bytes;
        bool ok;
    } cases[] = {
        {u"abc", "abc", true},
        {u"色", "\x90\x46", true},
        {u"ｱｲ", "\xB1\xB2", true},
        {u"\u0080", "\x80", true},
        {u"", "", true},
        {u"\\~", "\x5C\x7E", true},
        {u"\u00A9", "", false},  // ©: Windows would write a look-alike "c"
        {u"\u00AB", "", false},
        {u"\u00A5", "", false},  // ¥: glibc writes 5C, which reads back as "\"
        {u"\u2014", "", false},
        {u"\u301C", "", false},
        {u"\uF8F0", "", false},  // Windows writes A0, which a strict read refuses
        {u"\xD800", "", false},  // a lone surrogate
        {u"\U0001F600", "", false},
        {u"é", "", false},
        {u"a\u00A9b", "", false},
    };
    for (const auto& c : cases) {
        auto bytes = EncodeCp932(c.text);
        EXPECT_EQ(bytes.has_value(), c.ok) << std::hex << (c.text.empty() ? 0 : int(c.text[0]));
        if (bytes && c.ok) {
            EXPECT_EQ(*bytes, c.bytes);
        }
    }
}

// The set of storable characters and their bytes, the same on both systems.
TEST(Cp932Encode, EveryBmpCharacterIsAcceptedOrRefusedAlike) {
    Fnv f;
    int accepted = 0;
    for (std::uint32_t c = 0; c <= 0xFFFF; ++c) {
        auto bytes = EncodeCp932(std::u16string(1, static_cast<char16_t>(c)));
        if (!bytes) continue;
        ++accepted;
        f.Add(c);
        f.Add(static_cast<std::uint32_t>(bytes->size()));
        for (char b : *bytes) f.Add(static_cast<unsigned char>(b));
    }
    if (std::getenv("PRT_PRINT_CP932"))
        std::printf("BMP: %d accepted, digest 0x%016llxULL\n", accepted, static_cast<unsigned long long>(f.h));
    EXPECT_EQ(accepted, 9398);
    EXPECT_EQ(f.h, 0x20e5d4e0bed72876ULL);
}

}  // namespace
}  // namespace prt::os

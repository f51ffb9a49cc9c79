// The 100 slots in memory, and their file image.
#include <gtest/gtest.h>

#include <vector>

#include "store/color_list.h"

namespace prt {
namespace {

// An empty slot still takes eight bytes: a zero name length and three zero values of two bytes
// each.
std::string EmptyRecords(int n) { return std::string(8 * static_cast<std::size_t>(n), '\0'); }

// Builds the expected bytes apart from EncodeList: the name's length in bytes, the name, then R, G
// and B, each number as two bytes with the low byte first. Record("abc", 1, 2, 3) is 2 + 3 + 6 =
// 11 bytes.
std::string Record(const std::string& nameBytes, std::int16_t r, std::int16_t g, std::int16_t b) {
    std::string out;
    auto put = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    put(static_cast<std::uint16_t>(nameBytes.size()));
    out += nameBytes;
    // The cast keeps the bits of a negative value, so -1 goes out as FF FF.
    for (std::int16_t v : {r, g, b}) put(static_cast<std::uint16_t>(v));
    return out;
}

TEST(ListImage, WritesRecordsByteForByte) {
    ColorList list;
    list.AddColor(u"abc", 255, 0, 128);
    auto image = EncodeList(list);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 803u);
    // The explicit length 11 is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(image->substr(0, 11), std::string("\x03\x00\x61\x62\x63\xFF\x00\x00\x00\x80\x00", 11));
    EXPECT_EQ(image->substr(11), EmptyRecords(99));

    ColorList kanji;
    kanji.AddColor(u"色", 0, 0, 255);
    // One character, two bytes: the length field counts encoded bytes, so this record takes 10.
    EXPECT_EQ(EncodeList(kanji)->substr(0, 10), std::string("\x02\x00\x90\x46\x00\x00\x00\x00\xFF\x00", 10));
    EXPECT_EQ(*EncodeList(ColorList{}), EmptyRecords(100));
}

TEST(ListImage, TakesEightHundredBytesPlusTheNameBytes) {
    struct Case {
        std::vector<Text> names;
        std::string records;  // the used slots' records
    } cases[] = {
        {{}, ""},
        {{u"abc"}, Record("abc", 1, 2, 3)},
        // A full-width character takes two bytes, a half-width katakana one.
        {{u"abc", u"色", u"ｱｲ"}, Record("abc", 1, 2, 3) + Record("\x90\x46", 1, 2, 3) + Record("\xB1\xB2", 1, 2, 3)},
        {{u" a ", u"\u3000"}, Record(" a ", 1, 2, 3) + Record("\x81\x40", 1, 2, 3)},
    };
    for (const auto& c : cases) {
        ColorList list;
        for (const Text& n : c.names) list.AddColor(n, 1, 2, 3);
        auto image = EncodeList(list);
        ASSERT_TRUE(image);
        // The image holds all hundred slots, so the unused ones follow as zero records: three
        // names leave 97.
        EXPECT_EQ(*image, c.records + EmptyRecords(100 - static_cast<int>(c.names.size())));
    }
    ColorList three;
    for (const char16_t* n : {u"abc", u"色", u"ｱｲ"}) three.AddColor(n, 0, 0, 0);
    // 100 * 8 fixed bytes plus 3 + 2 + 2 name bytes.
    EXPECT_EQ(EncodeList(three)->size(), 807u);
}

TEST(ListImage, AHundredCompleteRecordsSurviveDecodeAndEncodeUnchanged) {
    // Names that do not decode, decode lossily, or come out differently when
    // encoded again, and values outside 0..255.
    const std::string names[] = {
        "plain", "\xFF\xFE", "\x81", "\x80", std::string("\x00\x01", 2), "\xA0",  "  ", "",
        "\x85\x40", "\x87\x40", "\xED\x40",  // NEC-selected twin of an IBM code
        std::string(300, 'x'),
    };
    std::string file;
    for (int k = 0; k < 100; ++k) {
        const std::string& n = names[static_cast<std::size_t>(k) % (sizeof names / sizeof names[0])];
        // R starts at -32768 and climbs by 1000. From k = 66 on the sum passes 32767 and the cast
        // wraps it, 33232 becoming -32304.
        file += Record(n, static_cast<std::int16_t>(k * 1000 - 32768), static_cast<std::int16_t>(-k), 256);
    }
    ColorList list;
    DecodeList(file, list);
    // Slot 2 holds names[1], whose bytes FF FE both decode to the replacement character. That text
    // cannot give the bytes back, so the match below needs them kept beside the name.
    EXPECT_EQ(list.Slot(2).Name, u"\uFFFD\uFFFD");
    EXPECT_EQ(list.Slot(1).R, -32768);
    EXPECT_EQ(list.Slot(100).B, 256);
    auto again = EncodeList(list);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, file);
}

TEST(ListImage, ARecordCutByTheEndOfTheFileLeavesItsSlotEmpty) {
    std::string file = Record("one", 1, 2, 3) + Record("two", 4, 5, 6);
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        ColorList list;
        // This entry must be gone even at cut 0: decoding empties the slots that the bytes do not
        // reach.
        list.AddColor(u"stale", 9, 9, 9);
        bool complete = DecodeList(std::string_view(file).substr(0, cut), list);
        // Both records are 11 bytes long, so only these cuts fall between records. Fewer than a
        // hundred records still count as complete. A cut at 15 does not, and slot 2 stays empty
        // although part of its name was there.
        EXPECT_EQ(complete, cut == 0 || cut == 11 || cut == 22) << cut;
        bool first = cut >= 11, second = cut >= 22;
        EXPECT_EQ(list.Slot(1).Name, first ? u"one" : u"") << cut;
        EXPECT_EQ(list.Slot(1).B, first ? 3 : 0) << cut;
        EXPECT_EQ(list.Slot(2).Name, second ? u"two" : u"") << cut;
        EXPECT_EQ(list.Slot(2).R, second ? 4 : 0) << cut;
        EXPECT_EQ(list.Slot(3).Name, u"");
    }
    // A length that points past the end of the file.
    ColorList list;
    // The length field says 65535 and only three bytes follow.
    EXPECT_FALSE(DecodeList(std::string("\xFF\xFF" "abc", 5), list));
    EXPECT_EQ(list.Slot(1).Name, u"");
}

TEST(ListImage, NamesThatCannotBeWrittenFailTheImage) {
    ColorList list;
    list.AddColor(u"\u00A9", 0, 0, 0);  // no such character in the code page
    EXPECT_FALSE(EncodeList(list));
    ColorList longName;
    // The length field has 16 bits, so 65535 name bytes are the most a record can state.
    longName.AddColor(Text(65536, u'a'), 0, 0, 0);
    EXPECT_FALSE(EncodeList(longName));
    ColorList justFits;
    justFits.AddColor(Text(65535, u'a'), 0, 0, 0);
    EXPECT_EQ(EncodeList(justFits)->size(), 800u + 65535u);
}

TEST(ListImage, AChangedNameIsEncodedAfresh) {
    ColorList list;
    DecodeList(Record("\xFF", 1, 2, 3), list);
    // The name is set directly in the slot, so the byte FF kept from decoding has to give way to
    // the new text when the list is encoded.
    list.Slot(1).Name = u"new";
    EXPECT_EQ(EncodeList(list)->substr(0, 11), Record("new", 1, 2, 3));
}

TEST(CountNamedSlots, StopsAtTheFirstNameThatTrimsToNothing) {
    struct Case {
        std::vector<std::string> names;
        int count;
    } cases[] = {
        {{}, 0},
        {{"a", "b", "c"}, 3},
        {{"", "b"}, 0},
        {{"  ", "b"}, 0},
        {{"a", " ", "c"}, 1},
        {{"\x81\x40", "b"}, 2},  // an ideographic space is a name
        {{" a "}, 1},
    };
    for (const auto& c : cases) {
        std::string file;
        for (const auto& n : c.names) file += Record(n, 1, 1, 1);
        ColorList list;
        DecodeList(file, list);
        // A name behind a gap does not count: "a", " ", "c" gives 1.
        EXPECT_EQ(CountNamedSlots(list), c.count);
    }
}

TEST(AddColor, FillsTheNextSlotAndStopsAtAHundred) {
    ColorList list;
    for (int i = 0; i < 99; ++i) list.AddColor(u"c" + DecimalText(i), 1, 2, 3);
    EXPECT_EQ(list.Count, 99);
    // Takes the last free slot. Values outside 0..255 are stored as passed.
    list.AddColor(u" last ", -1, 300, 7);
    EXPECT_EQ(list.Count, 100);
    EXPECT_EQ(list.Slot(100).Name, u" last ") << "kept exactly as passed, spaces and all";
    EXPECT_EQ(list.Slot(100).R, -1);
    list.AddColor(u"too many", 0, 0, 0);
    EXPECT_EQ(list.Count, 100);
    EXPECT_EQ(list.Slot(100).Name, u" last ");
}

TEST(DeleteColor, MovesTheLaterEntriesDownAndEmptiesTheLastUsedSlot) {
    ColorList list;
    for (int i = 1; i <= 100; ++i) list.AddColor(DecimalText(i), static_cast<std::int16_t>(i), 0, 0);
    list.DeleteColor(1);
    EXPECT_EQ(list.Count, 99);
    // R was set to the entry's first position, so a shift by one shows as slot i holding i + 1.
    for (int i = 1; i <= 99; ++i) EXPECT_EQ(list.Slot(i).R, i + 1);
    EXPECT_EQ(list.Slot(100).Name, u"");
    EXPECT_EQ(list.Slot(100).R, 0);

    // Count is 99 here, so this removes the last used slot and no entry has to move.
    list.DeleteColor(99);
    EXPECT_EQ(list.Count, 98);
    EXPECT_EQ(list.Slot(98).Name, u"99");
    EXPECT_EQ(list.Slot(99).Name, u"");

    // Outside 1..Count nothing changes.
    for (std::int16_t k : {0, -1, 99, 100, 101, 32767}) list.DeleteColor(k);
    // Position 99 was valid until the deletion above; with Count at 98 it lies outside.
    EXPECT_EQ(list.Count, 98);
    EXPECT_EQ(list.Slot(98).Name, u"99");
}

TEST(DeleteColor, StoredNameBytesMoveWithTheirEntry) {
    std::string file = Record("a", 1, 0, 0) + Record("\xFF\x81", 2, 0, 0) + Record("c", 3, 0, 0);
    ColorList list;
    DecodeList(file, list);
    // DeleteColor acts only within 1..Count, so the count has to be taken from the decoded names
    // first.
    list.Count = CountNamedSlots(list);
    list.DeleteColor(1);
    // The 27 bytes are the two moved records, 10 and 9 long, and the 8 of the slot emptied behind
    // them.
    EXPECT_EQ(EncodeList(list)->substr(0, 27), Record("\xFF\x81", 2, 0, 0) + Record("c", 3, 0, 0) + EmptyRecords(1));
}

}  // namespace
}  // namespace prt

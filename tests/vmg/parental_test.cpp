// Tests of the parental management table.
#include <gtest/gtest.h>

#include <functional>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;
using Level = CParentalMgr::tag_PARENTAL_LEVEL;

// A mask that names its country, level and title set (0 for the video manager mask), so that
// every mask of a table is different.
std::uint16_t MaskOf(int country, int level, int vts)
{
    return static_cast<std::uint16_t>(0x1000 * (country + 1) + 0x100 * level + vts);
}

// A table of the given countries, every level holding masks title-set masks, built with the
// entry operations.
CParentalMgrTable Built(int countries, int masks)
{
    CParentalMgrTable table;
    for (int c = 0; c < countries; ++c) {
        tag_PTL_MA_INFO* country = table.AddNode();
        country->CTY_CD = static_cast<std::uint16_t>(('A' + c) << 8 | 'Z');
        for (int v = 0; v < CParentalMgr::LEVEL_COUNT; ++v)
            for (int k = 0; k < masks; ++k)
                *country->PTL_MAI.GetLevel(Level(v)).AddVtsNode() = MaskOf(c, v, k + 1);
    }
    return table;
}

// A table image the way a disc lays it out: header, search pointers, then for each country eight
// level blocks, level 8 first, each the video manager mask and the title-set masks.
Bytes Image(int countries, int masks, unsigned char vtsNsHigh = 0)
{
    const std::size_t block = 2 + 2 * std::size_t(masks);
    const std::size_t country = 8 * block;
    Bytes image(8 + 8 * countries + country * countries, 0);
    PutBE16(image, 0, static_cast<std::uint16_t>(countries));
    image[2] = vtsNsHigh;
    image[3] = static_cast<unsigned char>(masks);
    PutBE32(image, 4, static_cast<std::uint32_t>(image.size() - 1));
    for (int c = 0; c < countries; ++c) {
        const std::size_t sa = 8 + 8 * countries + country * c;
        PutBE16(image, 8 + 8 * c, static_cast<std::uint16_t>(('A' + c) << 8 | 'Z'));
        image[8 + 8 * c + 2] = 0x5A; // reserved bytes, carried
        image[8 + 8 * c + 7] = 0xA5;
        PutBE16(image, 8 + 8 * c + 4, static_cast<std::uint16_t>(sa));
        for (int j = 0; j < 8; ++j) {
            const int v = 7 - j;
            PutBE16(image, sa + block * j, MaskOf(c, v, 0));
            for (int k = 0; k < masks; ++k)
                PutBE16(image, sa + block * j + 2 + 2 * k, MaskOf(c, v, k + 1));
        }
    }
    return image;
}

TEST(ParentalMgrTable, AutoCompleteLaysCountriesOutOneAfterTheOther)
{
    struct Case {
        int countries;
        int masks;
        std::vector<std::uint16_t> offsets;
        std::uint32_t ea;
        std::uint32_t size;
    };
    const Case cases[] = {
        {1, 2, {16}, 63, 2048},
        {2, 2, {24, 72}, 119, 2048},
        {1, 3, {16}, 79, 2048},
        {3, 0, {32, 48, 64}, 79, 2048}, // a level without title-set masks still holds its 2-byte mask
        {16, 7, {}, 8 + 128 + 16 * 128 - 1, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countries << " countries, " << c.masks << " masks");
        CParentalMgrTable table = Built(c.countries, c.masks);
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().PTL_Nlu, c.countries);
        EXPECT_EQ(table.GetHeader().PTL_MAIT_EA, c.ea);
        EXPECT_EQ(table.GetDataSize(), c.size);
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(table.GetNode(int(i))->PTL_MAI_SA, c.offsets[i]);
        // The written table is the disc layout, masks in their blocks, level 8 first.
        Bytes expected = Image(c.countries, c.masks);
        expected[3] = 0; // a table built from nothing has a title set count of 0 ...
        for (int i = 0; i < c.countries; ++i) {
            expected[8 + 8 * i + 2] = 0; // ... and no reserved bytes
            expected[8 + 8 * i + 7] = 0;
        }
        for (int i = 0; i < c.countries; ++i)
            for (int v = 0; v < 8; ++v)
                PutBE16(expected, table.GetNode(i)->PTL_MAI_SA + (2 + 2 * c.masks) * (7 - v), 0); // no video manager masks set
        expected.resize(c.size, 0);
        EXPECT_EQ(Written(table), expected);
    }
}

TEST(ParentalMgrTable, SizesOfLevelsAndCountries)
{
    struct Case {
        int masks;
        std::uint32_t level;
        std::uint32_t country;
    };
    for (const Case& c : {Case{3, 8, 64}, Case{1, 4, 32}, Case{0, 2, 16}}) {
        SCOPED_TRACE(c.masks);
        CParentalMgrTable table = Built(1, c.masks);
        CParentalMgr& levels = table.GetNode(0)->PTL_MAI;
        EXPECT_EQ(levels.GetLevel(CParentalMgr::PTL_LEVEL_5).GetDataSize(), c.level);
        EXPECT_EQ(levels.GetLevel(CParentalMgr::PTL_LEVEL_5).IsEmpty(), c.masks == 0);
        EXPECT_EQ(levels.GetDataSize(), c.country);
    }
}

TEST(ParentalMgrTable, ParseGivesEveryLevelTheCountedMasks)
{
    struct Case {
        int countries;
        int masks;
    };
    for (const Case& c : {Case{1, 3}, Case{3, 2}, Case{2, 0}, Case{2, 99}}) {
        SCOPED_TRACE(testing::Message() << c.countries << " countries, " << c.masks << " masks");
        const Bytes image = Image(c.countries, c.masks, 0x7E);
        CParentalMgrTable table;
        ASSERT_TRUE(table.Parse(image.data(), image.size()));
        ASSERT_EQ(table.GetCount(), c.countries);
        EXPECT_EQ(table.GetHeader().VTS_Ns[0], 0x7E);
        EXPECT_EQ(table.GetHeader().VTS_Ns[1], c.masks);
        for (int i = 0; i < c.countries; ++i) {
            const tag_PTL_MA_INFO* country = table.GetNode(i);
            EXPECT_EQ(country->CTY_CD, ('A' + i) << 8 | 'Z');
            for (int v = 0; v < 8; ++v) {
                const CParentalLevel& level = country->PTL_MAI.GetLevel(Level(v));
                ASSERT_EQ(level.GetVtsCount(), c.masks);
                for (int k = 0; k < c.masks; ++k)
                    EXPECT_EQ(*level.GetVtsNode(k), MaskOf(i, v, k + 1)) << "level " << v + 1 << " mask " << k;
            }
        }
        // Level 8 holds the first block of a country, its video manager mask first.
        const CParentalMgr& first = table.GetNode(0)->PTL_MAI;
        const std::size_t sa = table.GetNode(0)->PTL_MAI_SA;
        if (c.masks > 0) {
            EXPECT_EQ(*first.GetLevel(CParentalMgr::PTL_LEVEL_8).GetVtsNode(0), LoadBE16(&image[sa + 2]));
        }

        Bytes expected = image;
        expected.resize(2048 * ((image.size() + 2047) / 2048), 0);
        EXPECT_EQ(Written(table), expected) << "parsed and written back unchanged, video manager masks included";
        table.AutoComplete();
        EXPECT_EQ(Written(table), expected) << "AutoComplete() of a parsed table changes nothing";
    }
}

// A table parsed again parses into the countries it holds: whatever it held before, it then holds
// exactly what the new image says, also when the new image has fewer or more countries or masks.
TEST(ParentalMgrTable, ParsingAgainGivesTheNewTableWhateverWasThere)
{
    struct Shape {
        int countries;
        int masks;
    };
    const Shape shapes[] = {{3, 4}, {1, 2}, {2, 99}, {4, 0}, {1, 5}};
    for (const Shape& before : shapes)
        for (const Shape& after : shapes) {
            SCOPED_TRACE(testing::Message() << before.countries << "x" << before.masks << " then " << after.countries << "x"
                                            << after.masks);
            const Bytes first = Image(before.countries, before.masks);
            const Bytes second = Image(after.countries, after.masks);
            CParentalMgrTable table;
            ASSERT_TRUE(table.Parse(first.data(), first.size()));
            ASSERT_TRUE(table.Parse(second.data(), second.size()));
            ASSERT_EQ(table.GetCount(), after.countries);
            for (int i = 0; i < after.countries; ++i)
                for (int v = 0; v < 8; ++v)
                    ASSERT_EQ(table.GetNode(i)->PTL_MAI.GetLevel(Level(v)).GetVtsCount(), after.masks);
            Bytes expected = second;
            expected.resize(2048 * ((second.size() + 2047) / 2048), 0);
            EXPECT_EQ(Written(table), expected);
        }
    // A parse that fails leaves an empty table, whatever was there.
    const Bytes full = Image(3, 4);
    CParentalMgrTable table;
    ASSERT_TRUE(table.Parse(full.data(), full.size()));
    EXPECT_FALSE(table.Parse(full.data(), full.size() - 1));
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(ParentalMgrTable, SetVTSCountSetsTheLowByteOnly)
{
    const Bytes image = Image(1, 2, 0x7E);
    CParentalMgrTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    table.SetVTSCount(5);
    EXPECT_EQ(table.GetHeader().VTS_Ns[0], 0x7E);
    EXPECT_EQ(table.GetHeader().VTS_Ns[1], 5);
    table.AutoComplete();
    EXPECT_EQ(table.GetHeader().VTS_Ns[1], 5) << "AutoComplete() does not derive the count";
    table.Clear();
    EXPECT_EQ(table.GetHeader().VTS_Ns[0], 0);
    EXPECT_EQ(table.GetHeader().VTS_Ns[1], 0);
}

// Every block of a country takes the size of level 1: a level holding more masks is cut, one
// holding fewer is padded with zeros, and nothing is written past the country block.
TEST(ParentalMgrTable, LevelsWithOtherMaskCountsTakeTheSizeOfLevelOne)
{
    CParentalMgrTable table;
    CParentalMgr& levels = table.AddNode()->PTL_MAI;
    *levels.GetLevel(CParentalMgr::PTL_LEVEL_1).AddVtsNode() = 0x0101;
    for (int k = 0; k < 40; ++k)
        *levels.GetLevel(CParentalMgr::PTL_LEVEL_2).AddVtsNode() = 0x2222;
    ASSERT_EQ(levels.GetDataSize(), 32u);
    Bytes country(32 + 8, 0xEE);
    levels.GetData(country.data());
    for (int j = 0; j < 8; ++j) {
        const int v = 7 - j;
        SCOPED_TRACE(v + 1);
        EXPECT_EQ(LoadBE16(&country[4 * j]), 0);
        const std::uint16_t mask = v == 0 ? 0x0101 : v == 1 ? 0x2222 : 0;
        EXPECT_EQ(LoadBE16(&country[4 * j + 2]), mask);
    }
    EXPECT_EQ(Bytes(country.begin() + 32, country.end()), Bytes(8, 0xEE));
}

TEST(ParentalMgrTable, BadIndicesAreRefused)
{
    CParentalMgrTable table = Built(2, 2);
    CParentalLevel& level = table.GetNode(0)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_3);
    EXPECT_EQ(table.InsertNode(table.GetCount()), nullptr);
    EXPECT_EQ(table.GetNode(-1), nullptr);
    EXPECT_EQ(table[2], nullptr);
    EXPECT_FALSE(table.DeleteNode(2));
    EXPECT_EQ(level.InsertVtsNode(level.GetVtsCount()), nullptr);
    EXPECT_FALSE(level.DeleteVtsNode(-1));
    EXPECT_EQ(level.GetVtsNode(2), nullptr);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(level.GetVtsCount(), 2);

    unsigned short* inserted = level.InsertVtsNode(0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(*inserted, 0);
    EXPECT_EQ(*level.GetVtsNode(1), MaskOf(0, 2, 1));
    tag_PTL_MA_INFO* country = table.InsertNode(1);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->CTY_CD, 0);
    EXPECT_EQ(country->PTL_MAI_SA, 0);
    EXPECT_TRUE(country->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_8).IsEmpty());
    EXPECT_EQ(table.GetNode(2)->CTY_CD, 'B' << 8 | 'Z');
}

TEST(ParentalMgrTable, CopiesAreIndependent)
{
    const Bytes image = Image(2, 2, 0x11);
    CParentalMgrTable a;
    ASSERT_TRUE(a.Parse(image.data(), image.size()));
    CParentalMgrTable b(a);
    CParentalMgrTable c = Built(3, 1);
    c = a;
    *b.GetNode(1)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_4).GetVtsNode(1) = 0xBEEF;
    c.GetNode(0)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_4).AddVtsNode();
    Bytes expected = image;
    expected.resize(2048, 0);
    EXPECT_EQ(Written(a), expected);
    EXPECT_EQ(*a.GetNode(1)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_4).GetVtsNode(1), MaskOf(1, 3, 2));
    CParentalMgrTable d(a);
    EXPECT_EQ(Written(d), expected);
    EXPECT_EQ(c.GetHeader().VTS_Ns[0], 0x11);
}

// A parse reads the masks of a country's eight levels into one block; a level edited there, or
// copied out and kept after the table is parsed again and gone, holds exactly its own masks.
TEST(ParentalMgrTable, ALevelOfAParsedCountryEditedOrCopiedOutHoldsItsOwnMasks)
{
    const Bytes image = Image(1, 4);
    CParentalLevel copied;
    {
        CParentalMgrTable table;
        ASSERT_TRUE(table.Parse(image.data(), image.size()));
        CParentalMgr& country = table.GetNode(0)->PTL_MAI;
        CParentalLevel& level3 = country.GetLevel(CParentalMgr::PTL_LEVEL_3);
        copied = level3;
        *level3.InsertVtsNode(2) = 0xBEEF;
        ASSERT_TRUE(level3.DeleteVtsNode(0));
        const std::uint16_t edited[] = {MaskOf(0, 2, 2), 0xBEEF, MaskOf(0, 2, 3), MaskOf(0, 2, 4)};
        ASSERT_EQ(level3.GetVtsCount(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(*level3.GetVtsNode(k), edited[k]) << k;
        const CParentalLevel& level4 = country.GetLevel(CParentalMgr::PTL_LEVEL_4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(*level4.GetVtsNode(k), MaskOf(0, 3, k + 1)) << "the next level's masks are untouched";
        const Bytes smaller = Image(1, 2);
        ASSERT_TRUE(table.Parse(smaller.data(), smaller.size()));
        EXPECT_EQ(table.GetNode(0)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_3).GetVtsCount(), 2);
    }
    ASSERT_EQ(copied.GetVtsCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(*copied.GetVtsNode(k), MaskOf(0, 2, k + 1)) << "the copy outlives the table";
}

TEST(ParentalMgrTable, TablesReachingPastTheDataAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"header cut short", [](Bytes& b) { b.resize(7); }},
        {"search pointers past the data", [](Bytes& b) { PutBE16(b, 0, 200); }},
        {"hostile country count", [](Bytes& b) { PutBE16(b, 0, 0xFFFF); }},
        {"end address past the data", [](Bytes& b) { PutBE32(b, 4, static_cast<std::uint32_t>(b.size())); }},
        {"end address far past the data", [](Bytes& b) { PutBE32(b, 4, 0xFFFFFFFF); }},
        {"country block offset past the data", [](Bytes& b) { PutBE16(b, 8 + 8 + 4, static_cast<std::uint16_t>(b.size() + 1)); }},
        {"country block reaching past the data",
         [](Bytes& b) { PutBE16(b, 8 + 8 + 4, static_cast<std::uint16_t>(b.size() - 47)); }},
        {"title set count larger than the blocks", [](Bytes& b) { b[3] = 9; }},
        {"data cut inside the last country",
         [](Bytes& b) {
             b.resize(b.size() - 1);
             PutBE32(b, 4, static_cast<std::uint32_t>(b.size() - 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = Image(2, 2); // each country block is 48 bytes, the table 8 + 16 + 96 bytes
        c.damage(image);
        CParentalMgrTable table = Built(1, 1);
        EXPECT_FALSE(table.Parse(image.data(), image.size()));
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_EQ(table.GetHeader().PTL_Nlu, 0);
        EXPECT_EQ(table.GetHeader().VTS_Ns[1], 0);
        EXPECT_EQ(table.GetHeader().PTL_MAIT_EA, 0u);
    }
    const Bytes image = Image(2, 2);
    CParentalMgrTable table;
    EXPECT_TRUE(table.Parse(image.data(), image.size())) << "the undamaged image ends at its last byte";
}

} // namespace

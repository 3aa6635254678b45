// Tests of the video manager's management table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;

// Gives the header as it lies in memory, not as it lies in the file. Parse turns the sector fields
// and volume numbers into host order, so these bytes may be compared with file bytes only where
// the byte order makes no difference.
const unsigned char* HeaderBytes(const CVMGI_MAT& mat) { return reinterpret_cast<const unsigned char*>(&mat.GetHeader()); }

// 1024 random header bytes without a first-play chain.
Bytes RandomHeader(unsigned seed)
{
    Bytes bytes = RandomBytes(1024, seed);
    // Offset 0x84 holds FP_PGCI_SA, and zero there means no chain. A random value left in place
    // would send Parse looking for a chain that 1024 bytes cannot hold.
    PutBE32(bytes, 0x84, 0);
    return bytes;
}

// A program chain with the given numbers of pre-commands, programs and cells.
CPGCInfo Chain(int commands, int programs, int cells)
{
    // The tables set the size: 236 header bytes, 8 + 8 per command, the program map, and 28 per
    // cell. Chain(2, 1, 1) takes 236 + 24 + 2 + 28 = 290 bytes; its single program byte is padded
    // to two.
    CPGCInfo chain;
    // The values differ in their low bits, so two commands that change places give different
    // bytes.
    for (int i = 0; i < commands; ++i)
        *chain.GetCmdTable().AddNode(PGC_CMD_PRE) = CDVDCommand(std::int64_t(0x7100000000000000) + i);
    for (int i = 0; i < programs; ++i)
        *chain.GetProgramMap().AddNode() = static_cast<unsigned char>(i + 1);
    // The first cell ends at 100, the value later tests look for to tell that this chain was read
    // or copied.
    for (int i = 0; i < cells; ++i)
        chain.GetCellTable().AddNode()->C_LVOBU_EA = static_cast<std::uint32_t>(100 + i);
    // Comes last because it has to see the finished tables.
    chain.AutoComplete();
    return chain;
}

// Takes the chain by value, so the caller's object stays untouched. Bytes that GetData skips keep
// the fill value, so a comparison needs the same fill on both sides.
Bytes ChainBytes(CPGCInfo chain, unsigned char fill = 0)
{
    Bytes out(chain.GetDataSize(), fill);
    chain.GetData(out.data());
    return out;
}

TEST(VMGI_MAT, ParseThenGetDataReproducesTheHeaderAndWritesNothingMore)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const Bytes image = RandomHeader(seed);
        CVMGI_MAT mat;
        ASSERT_TRUE(mat.Parse(image.data(), image.size()));
        EXPECT_FALSE(mat.HasFirstPlayPGC());
        ASSERT_EQ(mat.GetDataSize(), 2048u);
        // The 0xEE fill shows which bytes GetData leaves alone: the size is a full 2048-byte
        // sector, but without a chain only the first 1024 bytes are written.
        const Bytes out = Written(mat, 0xEE);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 1024), image);
        EXPECT_EQ(Bytes(out.begin() + 1024, out.end()), Bytes(1024, 0xEE));
    }
}

TEST(VMGI_MAT, HostOrderCoversExactlyTheSectorFieldsAndVolumeNumbers)
{
    Bytes image = RandomHeader(7);
    CVMGI_MAT mat;
    // No size is passed here. The image holds the complete header and a zero chain offset, so
    // nothing behind byte 1024 is needed.
    ASSERT_TRUE(mat.Parse(image.data()));
    const tag_VMGI_MAT_HEADER& h = mat.GetHeader();
    const std::pair<std::size_t, std::uint32_t> fields32[] = {
        {0x00C, h.VMG_EA},       {0x01C, h.VMGI_EA},     {0x080, h.VMGI_MAT_EA},     {0x084, h.FP_PGCI_SA},
        {0x0C0, h.VMGM_VOBS_SA}, {0x0C4, h.TT_SRPT_SA},  {0x0C8, h.VMGM_PGCI_UT_SA}, {0x0CC, h.PTL_MAIT_SA},
        {0x0D0, h.VTS_ATRT_SA},  {0x0D4, h.TXTDT_MG_SA}, {0x0D8, h.VMGM_C_ADT_SA},   {0x0DC, h.VMGM_VOBU_ADMAP_SA},
    };
    // Collects the offsets of the bytes that belong to numbers; the loop at the end expects the
    // remaining header bytes unchanged.
    std::set<std::size_t> numeric;
    for (const auto& field : fields32) {
        SCOPED_TRACE(field.first);
        EXPECT_EQ(field.second, LoadBE32(&image[field.first]));
        for (std::size_t i = 0; i < 4; ++i)
            numeric.insert(field.first + i);
    }
    EXPECT_EQ(h.VLM_Ns, LoadBE16(&image[0x026]));
    EXPECT_EQ(h.VLM_No, LoadBE16(&image[0x028]));
    numeric.insert({0x026, 0x027, 0x028, 0x029});
    // Twelve 4-byte fields and two 2-byte fields make 52 bytes. A mistyped offset that overlaps
    // another field would shrink the set and fail here, before it could hide a byte from the loop
    // below.
    ASSERT_EQ(numeric.size(), 12u * 4 + 4);
    for (std::size_t i = 0; i < 1024; ++i) {
        if (!numeric.count(i)) {
            EXPECT_EQ(HeaderBytes(mat)[i], image[i]) << "byte 0x" << std::hex << i << " is carried as stored";
        }
    }
}

// Each setter changes its own bytes only, given a header of 0xA5 bytes without a first-play chain.
TEST(VMGI_MAT, SettersChangeOnlyTheirBytes)
{
    // An empty expected list means that the call must leave the header as it was.
    struct Case {
        const char* name;
        std::function<void(CVMGI_MAT&)> apply;
        std::vector<std::pair<std::size_t, unsigned char>> expected; // file offset, byte after
    };
    const tag_VIDEO_ATR video = {{0x11, 0x22}};
    tag_AUDIO_ATR audio;
    // Neighbouring bytes differ, so a swapped or shifted copy of the attribute shows up in the
    // output.
    const unsigned char audioBytes[8] = {1, 2, 0x65, 0x6E, 5, 6, 7, 8};
    std::memcpy(&audio, audioBytes, 8);
    tag_SUB_PICTURE_ATR subPicture;
    const unsigned char subPictureBytes[6] = {1, 2, 0x64, 0x65, 5, 6};
    std::memcpy(&subPicture, subPictureBytes, 6);
    // The text is stored in upper case and the rest of the 32-byte field, up to 0x5F, is zeroed,
    // so none of the old 0xA5 bytes remain.
    std::vector<std::pair<std::size_t, unsigned char>> provider = {{0x40, 'D'}, {0x41, 'V'}, {0x42, 'D'}, {0x43, '-'},
                                                                   {0x44, 'V'}, {0x45, 'R'}, {0x46, '0'}, {0x47, '1'}};
    for (std::size_t i = 0x48; i < 0x60; ++i)
        provider.push_back({i, 0});
    // The longer input "dvdvideo-vmg-and-more" is cut after 12 characters and put in upper case.
    std::vector<std::pair<std::size_t, unsigned char>> id;
    for (std::size_t i = 0; i < 12; ++i)
        id.push_back({i, static_cast<unsigned char>("DVDVIDEO-VMG"[i])});
    std::vector<std::pair<std::size_t, unsigned char>> shortId = {{0, 'A'}, {1, 'B'}};
    for (std::size_t i = 2; i < 12; ++i)
        shortId.push_back({i, 0});
    // File bytes expected for the value 0x0102 in a big-endian 32-bit field: 00 00 01 02. Written
    // without a swap on a little-endian host it would be 02 01 00 00.
    auto sector = [](std::size_t at) {
        return std::vector<std::pair<std::size_t, unsigned char>>{{at, 0}, {at + 1, 0}, {at + 2, 0x01}, {at + 3, 0x02}};
    };

    // Some setters touch only part of a field. SetVersion changes 0x021 and leaves 0x020, and
    // SetVTSCount(3) changes 0x03F and leaves 0x03E. The stream count bytes keep some old bits: at
    // 0x103, 0xA5 becomes 0xA1 with one audio stream and 0xA0 with none; at 0x155, 0xA5 becomes
    // 0x81 or 0x80. NoMenuVobs clears the video attribute and has the effect of removing both
    // streams.
    const Case cases[] = {
        {"SetID", [](CVMGI_MAT& m) { m.SetID("dvdvideo-vmg-and-more"); }, id},
        {"SetID short", [](CVMGI_MAT& m) { m.SetID("ab"); }, shortId},
        {"SetProviderID", [](CVMGI_MAT& m) { m.SetProviderID("dvd-vr01"); }, provider},
        {"SetVMG_EA", [](CVMGI_MAT& m) { m.SetVMG_EA(0x0102); }, sector(0x00C)},
        {"SetVMGI_EA", [](CVMGI_MAT& m) { m.SetVMGI_EA(0x0102); }, sector(0x01C)},
        {"SetVersion", [](CVMGI_MAT& m) { m.SetVersion(0x11); }, {{0x021, 0x11}}},
        {"SetRegion", [](CVMGI_MAT& m) { m.SetRegion(tag_REGION{0xFE}); }, {{0x023, 0xFE}}},
        {"SetVolumeID",
         [](CVMGI_MAT& m) { m.SetVolumeID(1, 1, 0); },
         {{0x026, 0}, {0x027, 1}, {0x028, 0}, {0x029, 1}, {0x02A, 0}}},
        {"SetAdaptID", [](CVMGI_MAT& m) { m.SetAdaptID(0x42); }, {{0x02F, 0x42}}},
        {"SetVTSCount", [](CVMGI_MAT& m) { m.SetVTSCount(3); }, {{0x03F, 3}}},
        {"SetVMGM_VOBS_SA", [](CVMGI_MAT& m) { m.SetVMGM_VOBS_SA(0x0102); }, sector(0x0C0)},
        {"SetTT_SRPT_SA", [](CVMGI_MAT& m) { m.SetTT_SRPT_SA(0x0102); }, sector(0x0C4)},
        {"SetVMGM_PGCI_UT_SA", [](CVMGI_MAT& m) { m.SetVMGM_PGCI_UT_SA(0x0102); }, sector(0x0C8)},
        {"SetPTL_MAIT_SA", [](CVMGI_MAT& m) { m.SetPTL_MAIT_SA(0x0102); }, sector(0x0CC)},
        {"SetVTS_ATRT_SA", [](CVMGI_MAT& m) { m.SetVTS_ATRT_SA(0x0102); }, sector(0x0D0)},
        {"SetTXTDT_MG_SA", [](CVMGI_MAT& m) { m.SetTXTDT_MG_SA(0x0102); }, sector(0x0D4)},
        {"SetVMGM_C_ADT_SA", [](CVMGI_MAT& m) { m.SetVMGM_C_ADT_SA(0x0102); }, sector(0x0D8)},
        {"SetVMGM_VOBU_ADMAP_SA", [](CVMGI_MAT& m) { m.SetVMGM_VOBU_ADMAP_SA(0x0102); }, sector(0x0DC)},
        {"SetMenuVideoAttr", [&](CVMGI_MAT& m) { m.SetMenuVideoAttr(video); }, {{0x100, 0x11}, {0x101, 0x22}}},
        {"SetMenuAudioAttr",
         [&](CVMGI_MAT& m) { m.SetMenuAudioAttr(audio); },
         {{0x103, 0xA1}, {0x104, 1}, {0x105, 2}, {0x106, 0x65}, {0x107, 0x6E}, {0x108, 5}, {0x109, 6}, {0x10A, 7}, {0x10B, 8}}},
        {"DeleteMenuAudioAttr",
         [](CVMGI_MAT& m) { m.DeleteMenuAudioAttr(); },
         {{0x103, 0xA0}, {0x104, 0}, {0x105, 0}, {0x106, 0}, {0x107, 0}, {0x108, 0}, {0x109, 0}, {0x10A, 0}, {0x10B, 0}}},
        {"SetMenuSubPicAttr",
         [&](CVMGI_MAT& m) { m.SetMenuSubPicAttr(subPicture); },
         {{0x155, 0x81}, {0x156, 1}, {0x157, 2}, {0x158, 0x64}, {0x159, 0x65}, {0x15A, 5}, {0x15B, 6}}},
        {"NoMenuVobs",
         [](CVMGI_MAT& m) { m.NoMenuVobs(); },
         {{0x100, 0},
          {0x101, 0},
          {0x103, 0xA0},
          {0x104, 0},
          {0x105, 0},
          {0x106, 0},
          {0x107, 0},
          {0x108, 0},
          {0x109, 0},
          {0x10A, 0},
          {0x10B, 0},
          {0x155, 0x80},
          {0x156, 0},
          {0x157, 0},
          {0x158, 0},
          {0x159, 0},
          {0x15A, 0},
          {0x15B, 0}}},
        {"DeleteFirstPlayPGC", [](CVMGI_MAT& m) { m.DeleteFirstPlayPGC(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A background of 0xA5 reveals stray zeroing as well as stray writes, which a zeroed
        // header would not.
        Bytes image(1024, 0xA5);
        PutBE32(image, 0x84, 0);
        CVMGI_MAT mat;
        ASSERT_TRUE(mat.Parse(image.data(), image.size()));
        c.apply(mat);
        // Parse has already taken its copy of the header, so the image can now be turned into the
        // expected output.
        for (const auto& change : c.expected)
            image[change.first] = change.second;
        const Bytes out = Written(mat);
        for (std::size_t i = 0; i < 1024; ++i)
            EXPECT_EQ(out[i], image[i]) << "byte 0x" << std::hex << i;
    }
    // A new table starts with a zero header, so the high byte must stay 0 and the low byte alone
    // takes the 3.
    CVMGI_MAT mat;
    mat.SetVTSCount(3);
    EXPECT_EQ(mat.GetHeader().VTS_Ns[0], 0);
    EXPECT_EQ(mat.GetHeader().VTS_Ns[1], 3) << "VTS_Ns stays big-endian in memory";
}

// A host may hand over a text that fills the field and has no terminator: the setters read no
// byte past the field's width (the sanitizer build catches a read of the byte behind the
// allocation) and write no byte outside the field.
TEST(VMGI_MAT, TextSettersReadAtMostTheFieldWidth)
{
    struct Case {
        const char* name;
        std::size_t at;
        std::size_t width;
        std::function<void(CVMGI_MAT&, const char*)> set;
    };
    const Case cases[] = {
        {"SetID", 0x000, 12, [](CVMGI_MAT& m, const char* t) { m.SetID(t); }},
        {"SetProviderID", 0x040, 32, [](CVMGI_MAT& m, const char* t) { m.SetProviderID(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<char[]> text(new char[c.width]); // exactly the field, no terminator
        Bytes expected(1024, 0xA5);
        PutBE32(expected, 0x84, 0);
        for (std::size_t i = 0; i < c.width; ++i) {
            // The index runs over the 11 characters and never reaches the literal's terminator, so
            // no zero gets into the text. With width 12 the text is "dvd-vr01xyzd".
            text[i] = static_cast<char>("dvd-vr01xyz"[i % 11]);
            expected[c.at + i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[i])));
        }
        CVMGI_MAT mat;
        ASSERT_TRUE(mat.Parse(expected.data(), expected.size()));
        c.set(mat, text.get());
        // Memory can be compared with file bytes here because the numeric fields are either 0xA5
        // repeated or zero, which read the same in both byte orders.
        EXPECT_EQ(Bytes(HeaderBytes(mat), HeaderBytes(mat) + 1024), expected);
        EXPECT_EQ(text[0], 'd') << "the given text is not changed";
    }
}

TEST(VMGI_MAT, AutoCompleteLocatesTheFirstPlayChain)
{
    struct Case {
        const char* name;
        std::function<void(CPGCInfo&)> build;
        std::uint32_t chainSize;
        std::uint32_t ea;
        std::uint32_t sa;
        std::uint32_t size;
    };
    // VMGI_MAT_EA is the last byte used, 1023 + chain size, and the table size is 1024 + chain
    // size rounded up to 2048. For 298 bytes that gives 1321 and 2048. A chain of 1024 bytes
    // exactly fills the sector; with 1028 the end is 2051 and the size 4096. A chain with a
    // playback time but no tables has size 0 and counts as none.
    const Case cases[] = {
        {"none", [](CPGCInfo&) {}, 0, 1023, 0, 2048},
        {"header without tables", [](CPGCInfo& c) { c.SetPlayBackTime(FPS_25, 5000); }, 0, 1023, 0, 2048},
        {"DVD+VR placeholder", [](CPGCInfo& c) { c.AsEmptyVRPGC(0, CDVDCommand(std::int64_t(0x3002000000010000))); }, 298, 1321,
         1024, 2048},
        {"1024 bytes", [](CPGCInfo& c) { c = Chain(97, 4, 0); }, 1024, 2047, 1024, 2048},
        {"1028 bytes", [](CPGCInfo& c) { c = Chain(98, 0, 0); }, 1028, 2051, 1024, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGI_MAT mat;
        c.build(mat.GetFirstPlayPGC());
        // Must follow the building of the chain, since both addresses depend on its size.
        mat.AutoComplete();
        EXPECT_EQ(mat.GetFirstPlayPGC().GetDataSize(), c.chainSize);
        EXPECT_EQ(mat.HasFirstPlayPGC(), c.chainSize != 0);
        EXPECT_EQ(mat.GetHeader().VMGI_MAT_EA, c.ea);
        EXPECT_EQ(mat.GetHeader().FP_PGCI_SA, c.sa);
        ASSERT_EQ(mat.GetDataSize(), c.size);
        const Bytes out = Written(mat, 0xEE);
        EXPECT_EQ(LoadBE32(&out[0x80]), c.ea);
        EXPECT_EQ(LoadBE32(&out[0x84]), c.sa);
        Bytes expected(c.size - 1024, 0xEE);
        if (c.chainSize) {
            // Uses the same 0xEE fill as the written table, so bytes that the chain does not write
            // match on both sides.
            const Bytes chain = ChainBytes(mat.GetFirstPlayPGC(), 0xEE);
            std::copy(chain.begin(), chain.end(), expected.begin());
        }
        EXPECT_EQ(Bytes(out.begin() + 1024, out.end()), expected);
    }
}

TEST(VMGI_MAT, FirstPlayChainIsReadFromItsByteOffset)
{
    const Bytes chain = ChainBytes(Chain(2, 1, 1));
    // 1024 is where GetData puts a chain; 1500 proves that Parse follows the stored offset instead
    // of assuming that place.
    for (std::uint32_t offset : {1024u, 1500u}) {
        SCOPED_TRACE(offset);
        Bytes image = RandomHeader(4);
        image.resize(offset + chain.size(), 0);
        PutBE32(image, 0x84, offset);
        std::copy(chain.begin(), chain.end(), image.begin() + offset);
        CVMGI_MAT mat;
        ASSERT_TRUE(mat.Parse(image.data(), image.size()));
        ASSERT_TRUE(mat.HasFirstPlayPGC());
        EXPECT_EQ(mat.GetFirstPlayPGC().GetCellTable().GetNode(0)->C_LVOBU_EA, 100u);
        const Bytes out = Written(mat);
        // Parse keeps the stored offset and GetData does not recompute it. With 1500 the header
        // still says 1500 while the chain is written at 1024, so AutoComplete has to run before
        // writing if the two are to agree.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 1024), Bytes(image.begin(), image.begin() + 1024)) << "FP_PGCI_SA as stored";
        EXPECT_EQ(Bytes(out.begin() + 1024, out.begin() + 1024 + chain.size()), chain) << "the chain goes to byte 1024";

        mat.DeleteFirstPlayPGC();
        EXPECT_FALSE(mat.HasFirstPlayPGC());
        // With the chain gone, the offset returns to 0 and the end address to 1023, the last
        // header byte.
        mat.AutoComplete();
        EXPECT_EQ(mat.GetHeader().FP_PGCI_SA, 0u);
        EXPECT_EQ(mat.GetHeader().VMGI_MAT_EA, 1023u);
    }
}

TEST(VMGI_MAT, ShortDataAndFirstPlayChainsPastTheDataAreRefused)
{
    const Bytes chain = ChainBytes(Chain(2, 1, 1)); // 236 + 24 + 2 + 28 bytes
    // Builds an image of exactly the given size and copies in as much of the chain as fits behind
    // the offset, so a case can cut it at a chosen byte.
    auto withChain = [&](std::uint32_t offset, std::size_t size) {
        Bytes image = RandomHeader(5);
        PutBE32(image, 0x84, offset);
        image.resize(size, 0);
        for (std::size_t i = 0; i < chain.size() && offset + i < size; ++i)
            image[offset + i] = chain[i];
        return image;
    };
    struct Case {
        const char* name;
        Bytes image;
    };
    // The limits are tested one byte short: 1023 of 1024 header bytes, 235 of 236 chain header
    // bytes, 289 of 290 chain bytes. The offset 0xFFFFFF00 plus 290 would wrap to 0x22 in 32 bits,
    // so a bounds check on such a sum would wrongly pass.
    const Case cases[] = {
        {"no bytes", Bytes{}},
        {"header cut short", Bytes(1023, 0)},
        {"first-play offset past the data", withChain(2048, 2047)},
        {"first-play offset far past the data", withChain(0xFFFFFF00, 2048)},
        {"first-play header cut short", withChain(1024, 1024 + 235)},
        {"first-play cells cut short", withChain(1024, 1024 + chain.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGI_MAT mat;
        // Gives the table a version and a chain first, so that the checks below can tell a cleared
        // table from one that was merely left alone.
        mat.SetVersion(1);
        mat.GetFirstPlayPGC() = Chain(1, 1, 1);
        EXPECT_FALSE(mat.Parse(c.image.data(), c.image.size()));
        EXPECT_FALSE(mat.HasFirstPlayPGC());
        EXPECT_EQ(Written(mat), Bytes(2048, 0)) << "the table is cleared";
    }
    // The counterpart to the refused cases: a chain that ends on the last byte of the data is
    // accepted.
    const Bytes exact = withChain(1024, 1024 + chain.size());
    CVMGI_MAT mat;
    EXPECT_TRUE(mat.Parse(exact.data(), exact.size()));
    EXPECT_TRUE(mat.HasFirstPlayPGC());
}

TEST(VMGI_MAT, CopiesAreIndependent)
{
    CVMGI_MAT a;
    a.SetVMG_EA(5);
    a.GetFirstPlayPGC() = Chain(1, 1, 1);
    a.AutoComplete();
    CVMGI_MAT b(a);
    CVMGI_MAT c;
    // The target of the assignment already holds a different value, so the test covers overwriting
    // old contents, not only filling an empty table.
    c.SetVMG_EA(9);
    c = a;
    b.SetVMG_EA(6);
    // Changes a cell inside b's chain. The value 100 expected in a below shows that the copy owns
    // its cell table and does not share it.
    b.GetFirstPlayPGC().GetCellTable().GetNode(0)->C_LVOBU_EA = 7;
    c.DeleteFirstPlayPGC();
    EXPECT_EQ(a.GetHeader().VMG_EA, 5u);
    EXPECT_EQ(c.GetHeader().VMG_EA, 5u);
    EXPECT_EQ(a.GetFirstPlayPGC().GetCellTable().GetNode(0)->C_LVOBU_EA, 100u);
    EXPECT_TRUE(a.HasFirstPlayPGC());
    EXPECT_EQ(Written(b).size(), 2048u);
    // Clear drops the chain together with the header, so the written size falls back to one sector
    // of zeros.
    a.Clear();
    EXPECT_FALSE(a.HasFirstPlayPGC());
    EXPECT_EQ(Written(a), Bytes(2048, 0));
}

} // namespace

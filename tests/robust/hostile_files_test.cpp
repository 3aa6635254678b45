// Hostile input: counts, offsets and end addresses that a crafted or damaged file can hold. Each
// input must either be refused or load within bounds: no read or write outside the buffers (the
// sanitizer build checks reads; guard bytes check writes here), an allocation of at most a small
// multiple of the input, and a completed result that loads again to the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "robust/allocation_counter.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// Differs from the zero filling of the buffer proper. An overrun of up to kGuardSize bytes lands
// inside the vector, where it is found and reported.
const unsigned char kGuard = 0xA5;
const std::size_t kGuardSize = 4096;

// GetData into a buffer of GetDataSize() bytes followed by guard bytes that must stay untouched.
template <class T> Bytes WriteGuarded(T& object)
{
    const std::size_t size = object.GetDataSize();
    Bytes buffer(size + kGuardSize, kGuard);
    // Bytes that GetData leaves alone, such as the pad byte of a program map, thus read as 0 in
    // each image, which keeps two images comparable.
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);
    object.GetData(buffer.data());
    for (std::size_t i = size; i < buffer.size(); ++i) {
        if (buffer[i] != kGuard) {
            ADD_FAILURE() << "GetData wrote byte " << i << " of a " << size << "-byte buffer";
            break;
        }
    }
    buffer.resize(size);
    return buffer;
}

// Loads input into a fresh T with load(object, data, size) and checks the bounds; when the load
// succeeds, the completed object must write inside its size and load again to the same bytes.
template <class T>
void ExpectBoundedLoad(const Bytes& input, bool expectLoaded,
                       const std::function<bool(T&, const unsigned char*, std::size_t)>& load)
{
    T first;
    bool loaded = false;
    std::size_t allocated = 0;
    {
        // The count spans the load alone: building the object before it and the test framework's
        // own strings after it stay out of the total.
        AllocationCount count;
        loaded = load(first, input.data(), input.size());
        allocated = count.Bytes();
    }
    EXPECT_EQ(loaded, expectLoaded);
    // For a 100-byte input the limit is 32 * 100 + 262144 = 265344 bytes.
    EXPECT_LE(allocated, AllocationAllowance(input.size())) << "for " << input.size() << " input bytes";
    // Done after a refused load too: whatever state the failure leaves, the object must still
    // write within the size it reports.
    WriteGuarded(first); // the stored sizes and positions, uncompleted
    if (!loaded)
        return;
    first.AutoComplete();
    const Bytes image = WriteGuarded(first);
    if (image.empty())
        return;
    T second;
    ASSERT_TRUE(load(second, image.data(), image.size())) << "the completed bytes do not load again";
    second.AutoComplete();
    // The input itself is not the yardstick, since completing may lay a table out differently.
    // Completing must reach a fixed point: the image, loaded and completed once more, gives the
    // image.
    EXPECT_EQ(WriteGuarded(second), image);
}

// Wraps Parse in the load signature that ExpectBoundedLoad takes, for tables that need only bytes
// and a size.
template <class Table> std::function<bool(Table&, const unsigned char*, std::size_t)> TableParse()
{
    return [](Table& table, const unsigned char* data, std::size_t size) { return table.Parse(data, size); };
}

// The bytes of a fixture file from the start sector stored at sectorField to the end.
Bytes FixtureTable(const std::string& file, std::size_t sectorField)
{
    const Bytes whole = ReadFileBytes(FixturePath(file));
    // Failures return no bytes, which the test running the cases reports as missing input.
    if (whole.size() < sectorField + 4)
        return {};
    // Big-endian: bytes 00 00 00 02 give sector 2, which starts at byte 4096. The shifted bytes
    // are widened first, so the shift by 24 cannot overflow an int.
    const std::size_t sector = (std::size_t{whole[sectorField]} << 24) | (std::size_t{whole[sectorField + 1]} << 16) |
                               (std::size_t{whole[sectorField + 2]} << 8) | whole[sectorField + 3];
    if (sector == 0 || sector * 2048 >= whole.size())
        return {};
    // Runs to the end of the file, not of the table, so Parse has to find the table's extent from
    // its own fields.
    return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(sector * 2048), whole.end());
}

// Byte positions of start-sector fields in the management table. A position is tied to a kind of
// file: 0x0D0 is VTS_ATRT_SA in VIDEO_TS.IFO but VTSM_PGCI_UT_SA in a title set's file, and 0x0C8
// is shared in the same way.
const std::size_t TT_SRPT_SA = 0x0C4;
const std::size_t VTS_ATRT_SA = 0x0D0;

// A parental management table of `countries` countries with `vts` title-set masks per level;
// each country has its own block, or all of them point at the first one.
Bytes ParentalTable(int countries, int vts, bool shareOneBlock)
{
    // Eight levels, each of 1 + vts masks of 2 bytes: 3 title sets give 64 bytes. With two
    // countries the blocks start at 24, the table is 152 bytes long and its end address is 151.
    const std::size_t block = 8 * (2 + 2 * static_cast<std::size_t>(vts));
    const std::size_t first = 8 + 8 * static_cast<std::size_t>(countries);
    // Sharing keeps the input small while the claimed content grows: 200 countries with 40 title
    // sets take 2264 bytes here, but a block each in memory would take 200 * 656 = 131200.
    const std::size_t size = first + block * (shareOneBlock ? 1 : static_cast<std::size_t>(countries));
    Bytes b(size, 0);
    PutBE16(b, 0, static_cast<std::uint16_t>(countries));
    PutBE16(b, 2, static_cast<std::uint16_t>(vts));
    PutBE32(b, 4, static_cast<std::uint32_t>(size - 1));
    for (int i = 0; i < countries; ++i) {
        const std::size_t pointer = 8 + 8 * static_cast<std::size_t>(i);
        PutBE16(b, pointer, static_cast<std::uint16_t>(0x6465 + i)); // "de", "df", ...
        // The offset is a 16-bit field, so with separate blocks first + block * (countries - 1)
        // has to stay below 65536.
        PutBE16(b, pointer + 4, static_cast<std::uint16_t>(first + (shareOneBlock ? 0 : block * static_cast<std::size_t>(i))));
    }
    for (std::size_t i = first; i < size; ++i)
        b[i] = static_cast<unsigned char>(i);
    return b;
}

// The input of a fuzz target kept under tests/data/crashes, without its first (selector) byte.
Bytes CrashInput(const std::string& name)
{
    Bytes b = ReadFileBytes(FixturePath("crashes/" + name));
    if (!b.empty())
        b.erase(b.begin());
    return b;
}

Bytes Patched(Bytes b, const std::function<void(Bytes&)>& patch)
{
    patch(b);
    return b;
}

// One case for a table. input is a function so that bytes are made only when the case runs, under
// its trace; check hides the table type, so tables of unrelated classes can share one list.
struct HostileTable {
    const char* name;
    std::function<Bytes()> input;
    bool loads;
    std::function<void(const Bytes&, bool)> check;
};

template <class Table> std::function<void(const Bytes&, bool)> Check()
{
    return [](const Bytes& input, bool loads) { ExpectBoundedLoad<Table>(input, loads, TableParse<Table>()); };
}

// A time map table of `maps` maps of `entries` entries each; each map has bytes of its own, or
// every offset names the first map.
Bytes TimeMapTable(int maps, int entries, bool shareOneMap)
{
    // Two maps of 10 entries: 44 bytes a map, the first at 16, the second at 60, 104 bytes in all.
    // When 500 offsets share one map of 500 entries, the input is 4012 bytes; a copy for each
    // offset would hold 1000000 bytes of entries, above the allowance of 390528.
    const std::size_t map = 4 + 4 * static_cast<std::size_t>(entries);
    const std::size_t first = 8 + 4 * static_cast<std::size_t>(maps);
    const std::size_t size = first + map * (shareOneMap ? 1 : static_cast<std::size_t>(maps));
    Bytes b(size, 0);
    PutBE16(b, 0, static_cast<std::uint16_t>(maps));
    PutBE32(b, 4, static_cast<std::uint32_t>(size - 1));
    for (int i = 0; i < maps; ++i) {
        const std::size_t at = first + (shareOneMap ? 0 : map * static_cast<std::size_t>(i));
        PutBE32(b, 8 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(at));
        b[at] = 1; // time unit
        PutBE16(b, at + 2, static_cast<std::uint16_t>(entries));
        for (int e = 0; e < entries; ++e)
            PutBE32(b, at + 4 + 4 * static_cast<std::size_t>(e), 0x100u * static_cast<std::uint32_t>(e + 1));
    }
    return b;
}

TEST(HostileTables, AreRefusedOrLoadWithinBounds)
{
    // Lambdas below hold a reference to this string, so it has to outlive the list.
    const std::string vmg = "menus/VIDEO_TS/VIDEO_TS.IFO";
    // The patched end address is the 32-bit field at byte 4. The value 0xFFFFFFFF probes the
    // length end + 1, which is 0 in 32-bit arithmetic. Byte 8 + 8 + 4 is the block offset in the
    // second country's pointer, and 0xFFF0 there lies far past the table's 152 bytes.
    const std::vector<HostileTable> cases = {
        {"TT_SRPT of the fixture", [&] { return FixtureTable(vmg, TT_SRPT_SA); }, true, Check<CVMGTitleSRPTable>()},
        {"TT_SRPT claiming 65535 titles",
         [&] { return Patched(FixtureTable(vmg, TT_SRPT_SA), [](Bytes& b) { PutBE16(b, 0, 0xFFFF); }); }, false,
         Check<CVMGTitleSRPTable>()},
        {"TT_SRPT with end address 0xFFFFFFFF",
         [&] { return Patched(FixtureTable(vmg, TT_SRPT_SA), [](Bytes& b) { PutBE32(b, 4, 0xFFFFFFFF); }); }, false,
         Check<CVMGTitleSRPTable>()},
        {"PTL_MAIT with two countries, a block each", [] { return ParentalTable(2, 3, false); }, true,
         Check<CParentalMgrTable>()},
        {"PTL_MAIT whose 200 countries share one block", [] { return ParentalTable(200, 40, true); }, false,
         Check<CParentalMgrTable>()},
        {"PTL_MAIT found by fuzzing: 83 countries on one block",
         [] { return CrashInput("tables_fuzzer/ptl_mait-countries-share-one-block"); }, false, Check<CParentalMgrTable>()},
        {"PTL_MAIT with a country block past the table",
         [] { return Patched(ParentalTable(2, 3, false), [](Bytes& b) { PutBE16(b, 8 + 8 + 4, 0xFFF0); }); }, false,
         Check<CParentalMgrTable>()},
        {"PTL_MAIT claiming 65535 countries",
         [] { return Patched(ParentalTable(2, 3, false), [](Bytes& b) { PutBE16(b, 0, 0xFFFF); }); }, false,
         Check<CParentalMgrTable>()},
        {"PTL_MAIT with end address 0xFFFFFFFF",
         [] { return Patched(ParentalTable(2, 3, false), [](Bytes& b) { PutBE32(b, 4, 0xFFFFFFFF); }); }, false,
         Check<CParentalMgrTable>()},
        {"VTS_TMAPT with two maps, bytes each", [] { return TimeMapTable(2, 10, false); }, true, Check<CVTSTimeMapTable>()},
        {"VTS_TMAPT whose 500 offsets name one map of 500 entries", [] { return TimeMapTable(500, 500, true); }, false,
         Check<CVTSTimeMapTable>()},
        {"VTS_TMAPT found by fuzzing: 161 offsets on shared maps",
         [] { return CrashInput("tables_fuzzer/vts_tmapt-offsets-share-one-map"); }, false, Check<CVTSTimeMapTable>()},
        // Found by fuzzing: a chain with only its header, and a language unit without chains,
        // once wrote nothing, so the completed table named bytes it did not hold.
        {"VTS_PGCIT naming a chain with only its header",
         [] { return CrashInput("tables_fuzzer/pgcit-chain-with-only-its-header"); }, true, Check<CPGCInfoTable>()},
        {"VTSM_PGCI_UT naming a language unit without chains",
         [] { return CrashInput("tables_fuzzer/pgci_ut-language-unit-without-chains"); }, true, Check<CMenuPGCIUnitTable>()},
        {"VTS_ATRT of the fixture", [&] { return FixtureTable(vmg, VTS_ATRT_SA); }, true, Check<CVTSAttrTable>()},
        {"VTS_ATRT claiming 255 title sets",
         [&] { return Patched(FixtureTable(vmg, VTS_ATRT_SA), [](Bytes& b) { b[1] = 0xFF; }); }, false, Check<CVTSAttrTable>()},
        {"VTS_ATRT with end address 0xFFFFFFFF",
         [&] { return Patched(FixtureTable(vmg, VTS_ATRT_SA), [](Bytes& b) { PutBE32(b, 4, 0xFFFFFFFF); }); }, false,
         Check<CVTSAttrTable>()},
    };
    for (const HostileTable& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = c.input();
        // Without this, a case that expects a refusal could pass on an empty input and test
        // nothing.
        ASSERT_FALSE(input.empty()) << "no input";
        c.check(input, c.loads);
    }
}

// ---------------------------------------------------------------------------------------------
// Whole files: a fixture with a few bytes changed. A refused file names the table it failed on.

struct HostileFile {
    const char* name;
    std::function<Bytes()> input;
    // Selects by its bits the tables to load: 0xFD clears bit 1, which leaves a bad VTS_PGCIT of a
    // title-set file unread.
    unsigned char mask;
    const char* failure; // the message of a refused file; null when the file loads
};

// Runs each case through ExpectBoundedLoad with the case's mask bound into the load, so the second
// load of the completed bytes uses the same mask, and then checks the messages.
template <class Info>
void ExpectFiles(const std::vector<HostileFile>& cases,
                 const std::function<bool(Info&, const unsigned char*, std::size_t, unsigned char)>& load)
{
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = c.input();
        // Alive through both loads of the case, so a message from the reload of the completed
        // bytes fails a loading case as well.
        DebugCapture debug;
        const unsigned char mask = c.mask;
        ExpectBoundedLoad<Info>(input, c.failure == nullptr, [&](Info& info, const unsigned char* data, std::size_t size) {
            return load(info, data, size, mask);
        });
        // Only the first three messages count, the report of the failure itself; with fewer
        // messages the range is shortened to what there is.
        const std::vector<std::string> first3(debug.Get().begin(),
                                              debug.Get().begin() + std::min<std::size_t>(3, debug.Get().size()));
        if (c.failure)
            EXPECT_EQ(first3, DebugCapture::Report(c.failure));
        else
            EXPECT_TRUE(debug.Get().empty());
    }
}

// Needs four bytes from position at on. They are widened to unsigned 32 bits before shifting, as a
// top byte of 0x80 or more shifted by 24 would not fit an int.
std::uint32_t BE32At(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The fixture with patch applied to it; patch gets the bytes and the byte offset of the table
// whose start sector is at sectorField.
std::function<Bytes()> Fixture(const std::string& file, std::size_t sectorField = 0,
                               const std::function<void(Bytes&, std::size_t)>& patch = nullptr)
{
    // Captures by value, since the function runs after the arguments of Fixture are gone.
    return [=] {
        Bytes b = ReadFileBytes(FixturePath(file));
        // With sectorField 0 the patch gets 0 and works with fixed file positions. The sector is
        // widened to size_t before the multiplication, so the product is not cut to 32 bits where
        // size_t is wider.
        if (patch)
            patch(b, sectorField ? std::size_t{BE32At(b, sectorField)} * 2048 : 0);
        return b;
    };
}

const std::size_t VTS_PTT_SRPT_SA = 0x0C8;
const std::size_t VTS_PGCIT_SA = 0x0CC;
const std::size_t VTSM_PGCI_UT_SA = 0x0D0;
const std::size_t VTS_TMAPT_SA = 0x0D4;
const std::size_t VTS_C_ADT_SA = 0x0E0;
const std::size_t VTS_VOBU_ADMAP_SA = 0x0E4;

TEST(HostileTitleSetFiles, AreRefusedOrLoadWithinBounds)
{
    const std::string vts = "menus/VIDEO_TS/VTS_01_0.IFO";
    // Changes the start-sector field in the management table, not the table it leads to, so the
    // second argument goes unused.
    const auto sector = [](std::size_t field, std::uint32_t value) {
        return [=](Bytes& b, std::size_t) { PutBE32(b, field, value); };
    };
    // Position at + 12 is the chain offset in the first search pointer: 8 bytes of header, then 4
    // into the pointer. The value 4 there points into the header, as does 2 in the first language
    // unit's offset. Start sector 0x200001 times 2048 is 2^32 + 2048, which 32 bits would turn
    // into sector 1. With mask 0xFD the bad VTS_PGCIT sector does not matter, as the table is not
    // selected.
    const std::vector<HostileFile> cases = {
        {"the fixture", Fixture(vts), 0xFF, nullptr},
        {"shorter than the management table", [] { return Bytes(100, 0); }, 0xFF,
         "Exception raised: Parse MAT in CVTSInfo::LoadFromFile."},
        {"PTT_SRPT start sector just past the file", Fixture(vts, 0, sector(VTS_PTT_SRPT_SA, 9)), 0xFF,
         "Exception raised: Parse PTT_SRPT in CVTSInfo::LoadFromFile."},
        {"VTS_PGCIT start sector 0xFFFFFFFF", Fixture(vts, 0, sector(VTS_PGCIT_SA, 0xFFFFFFFF)), 0xFF,
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        // 0x200000 sectors are 2^32 bytes: a 32-bit product would wrap to the management table.
        {"VTS_PGCIT start sector 0x200000", Fixture(vts, 0, sector(VTS_PGCIT_SA, 0x200000)), 0xFF,
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"VTS_TMAPT start sector 0x200001", Fixture(vts, 0, sector(VTS_TMAPT_SA, 0x200001)), 0xFF,
         "Exception raised: Parse VTS_TMAPT in CVTSInfo::LoadFromFile."},
        {"the same sectors, not selected by the mask", Fixture(vts, 0, sector(VTS_PGCIT_SA, 0xFFFFFFFF)), 0xFD, nullptr},
        {"VTS_PGCIT claiming 65535 chains", Fixture(vts, VTS_PGCIT_SA, [](Bytes& b, std::size_t at) { PutBE16(b, at, 0xFFFF); }),
         0xFF, "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"VTS_PGCIT with end address 0xFFFFFFFF",
         Fixture(vts, VTS_PGCIT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 4, 0xFFFFFFFF); }), 0xFF,
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"a chain offset pointing back into the VTS_PGCIT header",
         Fixture(vts, VTS_PGCIT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 12, 4); }), 0xFF,
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"a chain offset past the file",
         Fixture(vts, VTS_PGCIT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 12, 0x7FFFFFF0); }), 0xFF,
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"VTSM_PGCI_UT claiming 65535 languages",
         Fixture(vts, VTSM_PGCI_UT_SA, [](Bytes& b, std::size_t at) { PutBE16(b, at, 0xFFFF); }), 0xFF,
         "Exception raised: Parse VTSM_PGCI_UT in CVTSInfo::LoadFromFile."},
        {"a language unit offset pointing back into the VTSM_PGCI_UT header",
         Fixture(vts, VTSM_PGCI_UT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 8 + 4, 2); }), 0xFF,
         "Exception raised: Parse VTSM_PGCI_UT in CVTSInfo::LoadFromFile."},
        {"PTT_SRPT claiming 65535 titles",
         Fixture(vts, VTS_PTT_SRPT_SA, [](Bytes& b, std::size_t at) { PutBE16(b, at, 0xFFFF); }), 0xFF,
         "Exception raised: Parse PTT_SRPT in CVTSInfo::LoadFromFile."},
        {"VTS_TMAPT claiming 65535 maps", Fixture(vts, VTS_TMAPT_SA, [](Bytes& b, std::size_t at) { PutBE16(b, at, 0xFFFF); }),
         0xFF, "Exception raised: Parse VTS_TMAPT in CVTSInfo::LoadFromFile."},
        {"VTS_C_ADT with end address 0xFFFFFFFF",
         Fixture(vts, VTS_C_ADT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 4, 0xFFFFFFFF); }), 0xFF,
         "Exception raised: Parse VTS_C_ADT in CVTSInfo::LoadFromFile."},
        {"VTS_VOBU_ADMAP with end address 0xFFFFFFFF",
         Fixture(vts, VTS_VOBU_ADMAP_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at, 0xFFFFFFFF); }), 0xFF,
         "Exception raised: Parse VTS_VOBU_ADMAP in CVTSInfo::LoadFromFile."},
        {"the file cut after its third sector",
         [vts] {
             Bytes b = ReadFileBytes(FixturePath(vts));
             b.resize(3 * 2048);
             return b;
         },
         0xFF, "Exception raised: Parse VTSM_PGCI_UT in CVTSInfo::LoadFromFile."},
    };
    ExpectFiles<CVTSInfo>(cases, [](CVTSInfo& info, const unsigned char* data, std::size_t size, unsigned char mask) {
        return info.LoadFromBuffer(data, size, mask);
    });
}

// A DVD+VR manager file with chapters and recordings, made through the library.
Bytes VRFile(int chapters, int recordings)
{
    CVRMInfo info;
    for (int i = 0; i < chapters; ++i)
        info.GetChapterTable().AddNode()->CHP_NUMBER = static_cast<std::uint32_t>(i + 1);
    for (int i = 0; i < recordings; ++i) {
        CVRMRecording* recording = info.GetRecInfoTable().AddNode();
        recording->SetStatus(CVRMRecording::REC_VALID);
        recording->SetEndAddress(0x1000u * static_cast<std::uint32_t>(i + 1));
    }
    // Completing comes before the size is asked for, so that the buffer matches what GetData
    // writes.
    info.AutoComplete();
    Bytes b(info.GetDataSize());
    info.GetData(b.data());
    return b;
}

TEST(HostileVRFiles, AreRefusedOrLoadWithinBounds)
{
    // The chapter table starts here with a one-byte count. It has a 32-byte head and 254 slots of
    // 16 bytes, 2048 + 32 + 16 * 254 = 6144, which is where the recording table begins; a 255th
    // chapter would run into it.
    const std::size_t chapterTable = 2048;
    // The cuts: 2048 + 32 + 16 * 100 = 3680 leaves 100 of 200 chapters, 6144 + 512 + 100 = 6756
    // ends 612 bytes into the recording table, and 6000 ends before it starts. Mask 0x01 selects
    // the chapters and 0x02 the recordings; the management table is parsed even with mask 0x00.
    const std::vector<HostileFile> cases = {
        {"two chapters, three recordings", [] { return VRFile(2, 3); }, 0x03, nullptr},
        {"every slot used: 254 chapters, 49 recordings", [] { return VRFile(254, 49); }, 0x03, nullptr},
        {"a chapter count of 255",
         [=] {
             Bytes b = VRFile(254, 1);
             b[chapterTable] = 255;
             return b;
         },
         0x03, "Exception raised: Parse ChapterTable in CVRMInfo::LoadFromFile."},
        {"a chapter count of 255 with the chapter table not selected",
         [=] {
             Bytes b = VRFile(254, 1);
             // Mask 0x02 leaves the chapter table out, so the bad count must not stop the load.
             b[chapterTable] = 255;
             return b;
         },
         0x02, nullptr},
        {"cut inside the management table", [] { return Bytes(1000, 0); }, 0x00,
         "Exception raised: Parse MAT in CVRMInfo::LoadFromFile."},
        {"cut inside the chapters",
         [] {
             Bytes b = VRFile(200, 1);
             b.resize(2048 + 32 + 16 * 100);
             return b;
         },
         0x01, "Exception raised: Parse ChapterTable in CVRMInfo::LoadFromFile."},
        {"cut inside a recording",
         [] {
             Bytes b = VRFile(2, 3);
             b.resize(6144 + 512 + 100);
             return b;
         },
         0x02, "Exception raised: Parse RecordingTable in CVRMInfo::LoadFromFile."},
        {"cut before the recording table",
         [] {
             Bytes b = VRFile(2, 3);
             b.resize(6000);
             return b;
         },
         0x03, "Exception raised: Parse RecordingTable in CVRMInfo::LoadFromFile."},
    };
    ExpectFiles<CVRMInfo>(cases, [](CVRMInfo& info, const unsigned char* data, std::size_t size, unsigned char mask) {
        return info.LoadFromBuffer(data, size, mask);
    });
}

// A byte offset into the file, unlike the start sectors below, which count units of 2048 bytes.
const std::size_t FP_PGCI_SA = 0x084;
const std::size_t VMGM_PGCI_UT_SA = 0x0C8;
const std::size_t VMGM_C_ADT_SA = 0x0D8;

// A load of VIDEO_TS.IFO expecting one kind; the mask of the case selects the tables.
std::function<bool(CVMGInfo&, const unsigned char*, std::size_t, unsigned char)> LoadVMG(CVMGInfo::tag_VMG_TYPE kind)
{
    return [kind](CVMGInfo& info, const unsigned char* data, std::size_t size, unsigned char mask) {
        return info.LoadFromBuffer(data, size, kind, mask);
    };
}

TEST(HostileVideoManagerFiles, AreRefusedOrLoadWithinBounds)
{
    const std::string vmg = "menus/VIDEO_TS/VIDEO_TS.IFO";
    const auto field = [](std::size_t at, std::uint32_t value) { return [=](Bytes& b, std::size_t) { PutBE32(b, at, value); }; };
    // The file is 6 sectors, 12288 bytes, so offset 12288 and sector 6 are both the first position
    // outside. Offset 12188 lies inside but leaves 100 bytes, too few for the chain. The
    // first-play cases use mask 0x00 and still expect a refusal, because that chain is read with
    // the management table, whatever the mask selects.
    const std::vector<HostileFile> cases = {
        {"the fixture", Fixture(vmg), 0xFF, nullptr},
        {"shorter than the management table", [] { return Bytes(1000, 0); }, 0xFF,
         "Exception raised: Parse MAT in CVMGInfo::LoadFromFile."},
        {"a first-play offset just past the file", Fixture(vmg, 0, field(FP_PGCI_SA, 12288)), 0x00,
         "Exception raised: Parse MAT in CVMGInfo::LoadFromFile."},
        {"a first-play offset of 0xFFFFFFFF", Fixture(vmg, 0, field(FP_PGCI_SA, 0xFFFFFFFF)), 0x00,
         "Exception raised: Parse MAT in CVMGInfo::LoadFromFile."},
        {"a first-play chain reaching past the file", Fixture(vmg, 0, field(FP_PGCI_SA, 12288 - 100)), 0x00,
         "Exception raised: Parse MAT in CVMGInfo::LoadFromFile."},
        {"TT_SRPT claiming 65535 titles", Fixture(vmg, TT_SRPT_SA, [](Bytes& b, std::size_t at) { PutBE16(b, at, 0xFFFF); }),
         0xFF, "Exception raised: Parse TT_SRPT in CVMGInfo::LoadFromFile."},
        {"TT_SRPT start sector 0x200000", Fixture(vmg, 0, field(TT_SRPT_SA, 0x200000)), 0xFF,
         "Exception raised: Parse TT_SRPT in CVMGInfo::LoadFromFile."},
        {"VMGM_PGCI_UT start sector past the file", Fixture(vmg, 0, field(VMGM_PGCI_UT_SA, 6)), 0xFF,
         "Exception raised: Parse VMGM_PGCI_UT in CVMGInfo::LoadFromFile."},
        {"VMGM_PGCI_UT with end address 0xFFFFFFFF",
         Fixture(vmg, VMGM_PGCI_UT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 4, 0xFFFFFFFF); }), 0xFF,
         "Exception raised: Parse VMGM_PGCI_UT in CVMGInfo::LoadFromFile."},
        {"VTS_ATRT claiming 255 title sets", Fixture(vmg, VTS_ATRT_SA, [](Bytes& b, std::size_t at) { b[at + 1] = 0xFF; }), 0xFF,
         "Exception raised: Parse VTS_ATRT in CVMGInfo::LoadFromFile."},
        {"VMGM_C_ADT with end address 0xFFFFFFFF",
         Fixture(vmg, VMGM_C_ADT_SA, [](Bytes& b, std::size_t at) { PutBE32(b, at + 4, 0xFFFFFFFF); }), 0xFF,
         "Exception raised: Parse VMGM_C_ADT in CVMGInfo::LoadFromFile."},
        {"the damaged tables, not selected by the mask",
         Fixture(vmg, VMGM_C_ADT_SA,
                 [](Bytes& b, std::size_t at) {
                     // Two tables are damaged here: VMGM_C_ADT in its own end address, and
                     // VMGM_PGCI_UT through its start sector in the management table. With mask
                     // 0xFF either one refuses the load, as the cases above show.
                     PutBE32(b, at + 4, 0xFFFFFFFF);
                     PutBE32(b, VMGM_PGCI_UT_SA, 6);
                 }),
         0x00, nullptr},
    };
    ExpectFiles<CVMGInfo>(cases, LoadVMG(CVMGInfo::VMG_DVD_VIDEO));
}

// The kind check comes before any table is read, and refuses a file of the other kind.
TEST(HostileVideoManagerFiles, TheKindCheckRefusesTheOtherKind)
{
    const std::string vmg = "menus/VIDEO_TS/VIDEO_TS.IFO";
    // A DVD+VR video manager: region mask 0, one title set, provider DVD-VR01.
    const auto asVR = [](Bytes& b, std::size_t) {
        b[0x023] = 0;
        b[0x03F] = 1;
        std::memcpy(&b[0x040], "DVD-VR01", 8);
    };
    // One wrong byte at the start makes the file fail the DVD-Video check, while VMG_NONE asks for
    // no kind and loads it.
    const auto notAVideoManager = [](Bytes& b, std::size_t) { b[0x000] = 'X'; };
    struct Case {
        const char* name;
        CVMGInfo::tag_VMG_TYPE kind;
        std::function<Bytes()> input;
        const char* failure;
    };
    const Case cases[] = {
        {"DVD-Video expected as DVD+VR", CVMGInfo::VMG_DVD_VR, Fixture(vmg),
         "Exception raised: this file is not DVD+VR format in CVMGInfo::LoadFromFile."},
        {"DVD+VR expected as DVD-Video", CVMGInfo::VMG_DVD_VIDEO, Fixture(vmg, 0, asVR),
         "Exception raised: this file is not DVD-VIDEO format in CVMGInfo::LoadFromFile."},
        {"DVD+VR expected as DVD+VR", CVMGInfo::VMG_DVD_VR, Fixture(vmg, 0, asVR), nullptr},
        {"no video manager, expected as DVD-Video", CVMGInfo::VMG_DVD_VIDEO, Fixture(vmg, 0, notAVideoManager),
         "Exception raised: this file is not DVD-VIDEO format in CVMGInfo::LoadFromFile."},
        {"no video manager, any kind", CVMGInfo::VMG_NONE, Fixture(vmg, 0, notAVideoManager), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LoadVMG binds one kind for a whole list, so each case becomes a list of its own. The
        // reload uses the same kind, so a completed DVD+VR file has to pass the kind check again.
        ExpectFiles<CVMGInfo>({{c.name, c.input, 0xFF, c.failure}}, LoadVMG(c.kind));
    }
}

} // namespace

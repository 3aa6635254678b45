// What the scanned video says the address tables, cell sectors, playback times and time maps of a
// disc should hold, checked against the information files or written into them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "disc/disc_jumps.h"
#include "disc/disc_source.h"
#include "zerlin/disc.h"
#include "zerlin/maps.h"
#include "zerlin/pgc.h"
#include "zerlin/video.h"

namespace ZERLIN {

namespace {

// Bits 5-4 of the first video attribute byte: 1 for 625/50 (25 frames a second), 0 for 525/60.
const unsigned char VIDEO_FORMAT_MASK = 0x30;
const unsigned char VIDEO_FORMAT_625_50 = 0x10;
// A time map has at most this many entries before its time unit grows, as dvdauthor lays maps out.
const std::uint32_t MAX_TIME_MAP_ENTRIES = 2040;
const std::uint32_t CLOCK = 90000; // presentation times count at 90 kHz

// The timing of a set's frame rate: 90 kHz ticks per frame, and per "second" of a time map, which
// at 30 frames a second is 30 frames of 1/29.97 s.
struct SRate {
    VIDEO_FPS fps;
    std::uint32_t ticksPerFrame;
    std::uint32_t ticksPerSecond;
};

SRate RateOf(const tag_VIDEO_ATR& video)
{
    if ((video.ATTR[0] & VIDEO_FORMAT_MASK) == VIDEO_FORMAT_625_50)
        return {FPS_25, CLOCK / 25, CLOCK};
    // Each format value other than the 625/50 one is taken as 30 frames a second. A frame of 3003
    // ticks makes the time map's second 90090 ticks, 90 more than a second of the clock.
    return {FPS_30, 3003, 30 * 3003};
}

// Packs the last two decimal digits into one byte, so 59 becomes 0x59. Hundreds are dropped, and
// TimeOf therefore keeps what it passes below 100.
unsigned char BCD(std::uint32_t value) { return static_cast<unsigned char>(((value / 10) % 10) << 4 | (value % 10)); }

// A playback time of ticks at the rate, whole frames counted down.
tag_PRESENT_TIME TimeOf(std::uint64_t ticks, const SRate& rate)
{
    // Division drops a started frame. At 25 frames a second, 273600 ticks are 76 frames, which
    // gives 3 seconds and frame 1.
    const std::uint64_t frames = ticks / rate.ticksPerFrame;
    const std::uint32_t perSecond = rate.fps == FPS_25 ? 25 : 30;
    const std::uint64_t seconds = frames / perSecond;
    const std::uint32_t frame = static_cast<std::uint32_t>(frames % perSecond);
    tag_PRESENT_TIME time;
    // Hours stop at 99, the largest value two BCD digits hold; minutes and seconds go on counting
    // from the true length.
    time.HOUR = BCD(static_cast<std::uint32_t>(std::min<std::uint64_t>(seconds / 3600, 99)));
    time.MINUTE = BCD(static_cast<std::uint32_t>(seconds / 60 % 60));
    time.SECOND = BCD(static_cast<std::uint32_t>(seconds % 60));
    // The rate goes into the top two bits and the frame into the lower six. The frame is at most
    // 29, so its BCD form 0x29 leaves the rate bits alone.
    time.FRAME = static_cast<unsigned char>((static_cast<unsigned>(rate.fps) << 6) | BCD(frame));
    return time;
}

std::string TimeText(const tag_PRESENT_TIME& time)
{
    char text[24];
    // The fields are BCD, so hexadecimal output shows their decimal digits. The mask removes the
    // rate bits: a FRAME of 0x52 prints as 12.
    std::snprintf(text, sizeof text, "%02x:%02x:%02x.%02x", time.HOUR, time.MINUTE, time.SECOND, time.FRAME & 0x3F);
    return text;
}

bool SameTime(const tag_PRESENT_TIME& a, const tag_PRESENT_TIME& b)
{
    // FRAME is compared whole, rate bits included. Two times with equal digits but different rates
    // differ here even though TimeText prints them alike.
    return a.HOUR == b.HOUR && a.MINUTE == b.MINUTE && a.SECOND == b.SECOND && a.FRAME == b.FRAME;
}

// The VOBUs of one cell of the video, in order, and its length.
struct SVideoCell {
    std::uint16_t vob;
    unsigned char cell;
    std::vector<std::size_t> vobus; // indices into the set's VOBUs
    std::uint64_t ticks = 0;
};

// What the video of one set gives.
struct SVideo {
    // Borrowed, not owned: the scan must outlive this object, because the indices in cells refer
    // to its VOBUs.
    const tag_VOB_SET_SCAN* scan;
    // One entry for each unbroken run of VOBUs with the same VOB and cell number. A cell whose
    // units are split by those of another has several pieces but one entry in cells.
    std::vector<tag_CPI> pieces;
    std::vector<SVideoCell> cells;
    int vobCount = 0;

    // Returns null when the video has no such cell. The pointer leads into cells, so adding a cell
    // can invalidate it.
    const SVideoCell* Find(std::uint16_t vob, unsigned char cell) const
    {
        for (const SVideoCell& c : cells)
            if (c.vob == vob && c.cell == cell)
                return &c;
        return nullptr;
    }
};

SVideo Describe(const tag_VOB_SET_SCAN& scan)
{
    SVideo video;
    video.scan = &scan;
    std::vector<std::uint16_t> vobs;
    for (std::size_t i = 0; i < scan.vobus.size(); ++i) {
        const tag_VOBU_SCAN& vobu = scan.vobus[i];
        // A change of either number from the unit before starts a piece. Units of VOB/cell 1/1,
        // 1/1, 2/1, 1/1 give three pieces, two cells and a VOB count of 2.
        const bool newPiece = i == 0 || vobu.VOB_IDN != scan.vobus[i - 1].VOB_IDN || vobu.C_IDN != scan.vobus[i - 1].C_IDN;
        if (newPiece) {
            tag_CPI piece{};
            piece.VOB_IDN = vobu.VOB_IDN;
            piece.C_IDN = vobu.C_IDN;
            piece.C_SA = vobu.SECTOR;
            video.pieces.push_back(piece);
        }
        // Overwritten by each unit of the run, so the piece ends where its last unit ends.
        video.pieces.back().C_EA = vobu.LAST;
        if (std::find(vobs.begin(), vobs.end(), vobu.VOB_IDN) == vobs.end())
            vobs.push_back(vobu.VOB_IDN);
        // The cast only restores write access: Find is const, but video is a local object that is
        // not. When a cell is added, the pointer is taken after push_back, which may move the
        // cells.
        SVideoCell* cell = const_cast<SVideoCell*>(video.Find(vobu.VOB_IDN, vobu.C_IDN));
        if (cell == nullptr) {
            video.cells.push_back(SVideoCell{vobu.VOB_IDN, vobu.C_IDN, {}, 0});
            cell = &video.cells.back();
        }
        cell->vobus.push_back(i);
        // A unit whose end lies before its start (a damaged pack) adds nothing.
        if (vobu.E_PTM > vobu.S_PTM)
            cell->ticks += vobu.E_PTM - vobu.S_PTM;
    }
    video.vobCount = static_cast<int>(vobs.size());
    return video;
}

// The cell fields the video gives one cell of a chain.
tag_C_INFO CellFromVideo(const tag_C_INFO& cell, const SVideo& video, const SVideoCell& found, const SRate& rate)
{
    // Starting from the stored cell keeps the fields the video does not give, such as C_CAT and
    // the VOB and cell numbers. Describe gives each cell at least one unit, so front() and back()
    // exist.
    tag_C_INFO out = cell;
    const tag_VOBU_SCAN& first = video.scan->vobus[found.vobus.front()];
    const tag_VOBU_SCAN& last = video.scan->vobus[found.vobus.back()];
    out.C_FVOBU_SA = first.SECTOR;
    out.C_LVOBU_SA = last.SECTOR;
    out.C_LVOBU_EA = last.LAST;
    // ILVU_EA counts from the unit's own sector: a first unit at 5000 with ILVU_EA 299 gives 5299.
    // A cell not marked interleaved keeps its stored value, so Compare finds no difference there.
    if ((cell.C_CAT[0] & C_CAT_INTERLEAVED) != 0)
        out.C_FILVU_EA = first.INTERLEAVED ? first.SECTOR + first.ILVU_EA : cell.C_FILVU_EA;
    out.C_PBTM = TimeOf(found.ticks, rate);
    return out;
}

// A cell of an angle block other than the block's first plays instead of it, not after it.
bool IsLaterAngle(const tag_C_INFO& cell)
{
    const unsigned char mode = cell.C_CAT[0] & C_CAT_BLOCK_MODE;
    return (cell.C_CAT[0] & C_CAT_BLOCK_TYPE) == C_CAT_BLOCK_TYPE_ANGLE && mode != C_CAT_BLOCK_MODE_NONE &&
           mode != C_CAT_BLOCK_MODE_FIRST;
}

// The time map of a chain: the VOBU playing at every unit seconds of it.
void TimeMapFromVideo(const CPGCInfo& chain, const SVideo& video, const SRate& rate, unsigned char keptUnit, unsigned char& unit,
                      std::vector<std::uint32_t>& entries)
{
    entries.clear();
    std::vector<const SVideoCell*> timeline;
    std::uint64_t total = 0;
    const CPGCCellTable& cells = chain.GetCellTable();
    for (int c = 0; c < cells.GetCount(); ++c) {
        const tag_C_INFO& cell = *cells.GetNode(c);
        // A cell the video lacks adds no time, so entries for the cells after it are placed as if
        // it were not in the chain. Later angles are left out because they run beside the first
        // one.
        const SVideoCell* found = video.Find(cell.C_VOB_IDN, cell.C_CELL_IDN);
        if (found == nullptr || IsLaterAngle(cell))
            continue;
        timeline.push_back(found);
        total += found->ticks;
    }
    // Entries stand at every whole time unit that the chain plays past: a chain of exactly three
    // seconds has entries at one and two, as dvdauthor lays its maps out.
    const std::uint64_t seconds = total == 0 ? 0 : (total - 1) / rate.ticksPerSecond;
    // A unit already set is kept. Otherwise it is the seconds divided by 2040, rounded up and held
    // between 1 and 255: 2040 seconds give 1, 2041 give 2.
    unit = keptUnit != 0 ? keptUnit
                         : static_cast<unsigned char>(std::min<std::uint64_t>(
                               255, std::max<std::uint64_t>(1, (seconds + MAX_TIME_MAP_ENTRIES - 1) / MAX_TIME_MAP_ENTRIES)));
    // A started unit gets no entry: 5000 seconds with a unit of 3 give 1666 entries. The same
    // bound, 65535, holds however long the chain is.
    const std::uint64_t count = std::min<std::uint64_t>(seconds / unit, 0xFFFF);
    std::vector<std::pair<std::uint32_t, const SVideoCell*>> found;
    // Counting begins at 1 because the chain's start has no entry. With a count above zero the
    // total is above zero too, so timeline holds a cell.
    for (std::uint64_t j = 1; j <= count; ++j) {
        std::uint64_t at = j * unit * rate.ticksPerSecond;
        std::size_t k = 0;
        // Takes whole cells off the time until the rest falls inside one. A time equal to a cell's
        // length moves on to the next cell: with cells of 180000 and 270000 ticks, 180000 becomes
        // 0 in the second. The last cell is kept whatever remains, which bounds k.
        while (k + 1 < timeline.size() && at >= timeline[k]->ticks) {
            at -= timeline[k]->ticks;
            ++k;
        }
        const SVideoCell& cell = *timeline[k];
        const std::uint32_t start = video.scan->vobus[cell.vobus.front()].S_PTM;
        std::size_t chosen = cell.vobus.front();
        // Keeps the last unit that starts at or before the wanted time, measured from the cell's
        // first unit. With starts at 0, 45000 and 90000, a time of 100000 selects the third.
        for (std::size_t index : cell.vobus)
            if (video.scan->vobus[index].S_PTM - start <= at)
                chosen = index;
        found.emplace_back(video.scan->vobus[chosen].SECTOR, &cell);
    }
    // An entry is marked when the entry after it lies in another cell, and the last one always.
    for (std::size_t j = 0; j < found.size(); ++j) {
        // The cell pointers are compared, not the sectors. For four entries in cells A, B, B, B
        // the first and the fourth are marked.
        const bool cellEnds = j + 1 == found.size() || found[j + 1].second != found[j].second;
        // Sector and mark share one 32-bit value, which is why Compare masks with MAP_EN_VOBU_SA
        // before it prints a sector.
        entries.push_back(found[j].first | (cellEnds ? MAP_EN_DISCON : 0));
    }
}

// The tables of one set in the information files.
struct STables {
    std::string file;   // "VTS_01_0.IFO"
    std::string prefix; // "VTS", "VTSM", "VMGM"
    // This and the pointers below are borrowed from the scan and the disc. They hold as long as
    // both live and the disc's chains and tables are not moved or removed.
    const tag_VOB_SET_SCAN* scan = nullptr;
    CVOBUAddrMap* map = nullptr;
    CCellAddrTable* addresses = nullptr;
    std::vector<std::pair<std::string, CPGCInfo*>> chains;
    // Stays null for menu sets, which makes Compare stop before the time maps.
    CVTSTimeMapTable* timeMaps = nullptr;
    SRate rate{FPS_25, CLOCK / 25, CLOCK};
};

void AddMenuChains(STables& tables, CMenuPGCIUnitTable& units)
{
    for (int u = 0; u < units.GetCount(); ++u) {
        CLanguageUnit& unit = units.GetNode(u)->languageUnit;
        // The chains of each language unit go into one list; the names carry the language code and
        // a number counted from 1, so findings can tell them apart.
        for (int p = 0; p < unit.GetPGCCount(); ++p)
            tables.chains.emplace_back(MenuChainName(units.GetNode(u)->LANG_CD, p + 1), unit.GetPGC(p));
    }
}

// The tables of every scanned set. The disc is not changed; the pointers are non-const so that a
// rebuild can write through them.
std::vector<STables> TablesOf(CDiscInfo& disc, const CVideoScan& scan)
{
    std::vector<STables> all;
    for (const tag_VOB_SET_SCAN& set : scan.GetSets()) {
        STables tables;
        tables.scan = &set;
        // Set number 0 stands for the video manager, whose video here is its menus, so the menus
        // flag is not consulted.
        if (set.vts == 0) {
            CVMGInfo& vmg = disc.GetVMG();
            tables.file = InfoFileName(0, false);
            tables.prefix = "VMGM";
            tables.map = &vmg.GetMenuVOBUAddrMap();
            tables.addresses = &vmg.GetMenuCellAddrTable();
            tables.rate = RateOf(vmg.GetMAT().GetHeader().VMGM_V_ATR);
            AddMenuChains(tables, vmg.GetMenuPGCIUnitTable());
        } else {
            CVTSInfo* vts = disc.GetVTS(set.vts);
            // A scanned set that the disc has no title set for is passed over, since there are no
            // tables to compare or write.
            if (vts == nullptr)
                continue;
            tables.file = InfoFileName(set.vts, false);
            if (set.menus) {
                tables.prefix = "VTSM";
                tables.map = &vts->GetMenuVOBUAddrMap();
                tables.addresses = &vts->GetMenuCellAddrTable();
                tables.rate = RateOf(vts->GetMAT().GetHeader().VTSM_V_ATR);
                AddMenuChains(tables, vts->GetMenuPGCIUnitTable());
            } else {
                tables.prefix = "VTS";
                tables.map = &vts->GetVOBUAddrMap();
                tables.addresses = &vts->GetCellAddrTable();
                tables.timeMaps = &vts->GetTimeMapTable();
                tables.rate = RateOf(vts->GetMAT().GetHeader().VTS_V_ATR);
                CPGCInfoTable& chains = vts->GetPGCTable();
                // The order matters: Compare pairs the chain at position p with the time map at
                // position p.
                for (int p = 0; p < chains.GetPGCCount(); ++p)
                    tables.chains.emplace_back(TitleChainName(p + 1), chains.GetPGC(p));
            }
        }
        all.push_back(tables);
    }
    return all;
}

// Walks the tables of one set beside what its video gives: with rebuild, writes the video's values
// into them; without, appends a text to out for each difference.
void Compare(STables& tables, const SVideo& video, bool rebuild, std::vector<std::string>& out)
{
    const std::string at = tables.file + ": ";
    const tag_VOB_SET_SCAN& scan = *tables.scan;

    // VOBU address map.
    bool mapDiffers = tables.map->GetCount() != static_cast<int>(scan.vobus.size());
    // Runs only when the counts agree, which keeps the index inside scan.vobus.
    for (int i = 0; !mapDiffers && i < tables.map->GetCount(); ++i)
        mapDiffers = *tables.map->GetNode(i) != scan.vobus[static_cast<std::size_t>(i)].SECTOR;
    if (mapDiffers) {
        if (rebuild) {
            tables.map->Clear();
            for (const tag_VOBU_SCAN& vobu : scan.vobus)
                *tables.map->AddNode() = vobu.SECTOR;
        } else {
            int i = 0;
            // Finds the first entry that differs, bounded by both counts. Five entries against
            // four VOBUs that match them stop at i = 4, reported as entry 5 past the last VOBU; a
            // map that is merely too short stops at its own end and has no entry named.
            while (i < tables.map->GetCount() && i < static_cast<int>(scan.vobus.size()) &&
                   *tables.map->GetNode(i) == scan.vobus[static_cast<std::size_t>(i)].SECTOR)
                ++i;
            std::string text = at + tables.prefix + "_VOBU_ADMAP holds " + std::to_string(tables.map->GetCount()) + " entries, " +
                               scan.name + " has " + std::to_string(scan.vobus.size()) + " VOBUs";
            if (i < tables.map->GetCount())
                text += "; entry " + std::to_string(i + 1) + " names sector " + std::to_string(*tables.map->GetNode(i)) +
                        (i < static_cast<int>(scan.vobus.size())
                             ? ", where the video's VOBU " + std::to_string(i + 1) + " starts at " +
                                   std::to_string(scan.vobus[static_cast<std::size_t>(i)].SECTOR)
                             : std::string(", past the video's last VOBU"));
            out.push_back(text);
        }
    }

    // Cell address table.
    bool piecesDiffer = tables.addresses->GetCount() != static_cast<int>(video.pieces.size());
    // Skipped when the counts differ, and ended by the first differing entry. A check thus reports
    // at most one finding for this table: that entry, or else the two counts.
    for (int i = 0; !piecesDiffer && i < tables.addresses->GetCount(); ++i) {
        const tag_CPI& have = *tables.addresses->GetNode(i);
        const tag_CPI& want = video.pieces[static_cast<std::size_t>(i)];
        piecesDiffer =
            have.VOB_IDN != want.VOB_IDN || have.C_IDN != want.C_IDN || have.C_SA != want.C_SA || have.C_EA != want.C_EA;
        if (piecesDiffer && !rebuild)
            out.push_back(at + tables.prefix + "_C_ADT entry " + std::to_string(i + 1) + ": VOB " + std::to_string(have.VOB_IDN) +
                          " cell " + std::to_string(have.C_IDN) + " sectors " + std::to_string(have.C_SA) + "-" +
                          std::to_string(have.C_EA) + ", the video has VOB " + std::to_string(want.VOB_IDN) + " cell " +
                          std::to_string(want.C_IDN) + " at " + std::to_string(want.C_SA) + "-" + std::to_string(want.C_EA));
    }
    if (piecesDiffer && !rebuild && tables.addresses->GetCount() != static_cast<int>(video.pieces.size()))
        out.push_back(at + tables.prefix + "_C_ADT holds " + std::to_string(tables.addresses->GetCount()) + " cell pieces, " +
                      scan.name + " has " + std::to_string(video.pieces.size()));
    // The VOB count is kept apart from the entries, so equal pieces with a different count still
    // lead to a refill.
    if (rebuild && (piecesDiffer || tables.addresses->GetVOBCount() != video.vobCount)) {
        tables.addresses->Clear();
        for (const tag_CPI& piece : video.pieces)
            *tables.addresses->AddNode() = piece;
        tables.addresses->SetVOBCount(static_cast<unsigned short>(video.vobCount));
    }

    // Cells and chains.
    for (auto& named : tables.chains) {
        CPGCInfo& chain = *named.second;
        CPGCCellTable& cells = chain.GetCellTable();
        std::uint64_t chainTicks = 0;
        // Says whether the chain's length can be worked out. A chain with no cells, or with one
        // the video lacks, keeps its playback time in a rebuild and gets no finding about it in a
        // check.
        bool chainKnown = cells.GetCount() > 0;
        for (int c = 0; c < cells.GetCount(); ++c) {
            tag_C_INFO& cell = *cells.GetNode(c);
            const std::string where = at + named.first + " cell " + std::to_string(c + 1);
            const SVideoCell* found = video.Find(cell.C_VOB_IDN, cell.C_CELL_IDN);
            if (found == nullptr) {
                // This is the one finding that a rebuild adds as well: with no video for the cell
                // there is nothing to write, so the caller is told it was left.
                out.push_back(where + ": " + scan.name + " holds no VOB " + std::to_string(cell.C_VOB_IDN) + " cell " +
                              std::to_string(cell.C_CELL_IDN) + (rebuild ? "; left as it is" : ""));
                chainKnown = false;
                continue;
            }
            // Two angles of 10 seconds each lengthen the chain by 10 seconds, not 20. The later
            // angle's own sectors and time are still handled below.
            if (!IsLaterAngle(cell))
                chainTicks += found->ticks;
            const tag_C_INFO want = CellFromVideo(cell, video, *found, tables.rate);
            if (rebuild) {
                // The whole record can be replaced because want began as a copy of this cell.
                cell = want;
                continue;
            }
            const struct {
                const char* name;
                std::uint32_t have, want;
            } fields[] = {{"C_FVOBU_SA", cell.C_FVOBU_SA, want.C_FVOBU_SA},
                          {"C_FILVU_EA", cell.C_FILVU_EA, want.C_FILVU_EA},
                          {"C_LVOBU_SA", cell.C_LVOBU_SA, want.C_LVOBU_SA},
                          {"C_LVOBU_EA", cell.C_LVOBU_EA, want.C_LVOBU_EA}};
            for (const auto& field : fields)
                if (field.have != field.want)
                    out.push_back(where + ": " + field.name + " is " + std::to_string(field.have) + ", the video gives " +
                                  std::to_string(field.want));
            if (!SameTime(cell.C_PBTM, want.C_PBTM))
                out.push_back(where + ": C_PBTM is " + TimeText(cell.C_PBTM) + ", the video gives " + TimeText(want.C_PBTM));
        }
        if (!chainKnown)
            continue;
        // Computed from the summed ticks, not from the cells' rounded times. At 25 frames a
        // second, two cells of 5400 ticks count as 1 frame each, but their sum of 10800 is 3
        // frames.
        const tag_PRESENT_TIME want = TimeOf(chainTicks, tables.rate);
        if (SameTime(chain.GetHeader().PGC_PB_TM, want))
            continue;
        if (rebuild)
            chain.SetPlayBackTime(want);
        else
            out.push_back(at + named.first + ": PGC_PB_TM is " + TimeText(chain.GetHeader().PGC_PB_TM) + ", the video gives " +
                          TimeText(want));
    }

    // Time maps, one per title chain.
    if (tables.timeMaps == nullptr)
        return;
    CVTSTimeMapTable& maps = *tables.timeMaps;
    // A rebuild adds maps until each title chain has one; maps beyond the last chain are not
    // touched. A check leaves the number alone and reports a shortage at the end.
    if (rebuild)
        while (maps.GetCount() < static_cast<int>(tables.chains.size()))
            maps.AddNode();
    for (std::size_t p = 0; p < tables.chains.size() && static_cast<int>(p) < maps.GetCount(); ++p) {
        CVTSTimeMap& map = *maps.GetNode(static_cast<int>(p));
        unsigned char unit = 0;
        std::vector<std::uint32_t> entries;
        // The map's unit has to be read before the Clear() below. In a rebuild the cells are
        // already rewritten here, which does no harm: this call reads their numbers and C_CAT, and
        // CellFromVideo keeps those.
        TimeMapFromVideo(*tables.chains[p].second, video, tables.rate, map.GetTimeUnit(), unit, entries);
        const std::string where = at + "VTS_TMAPT map " + std::to_string(p + 1);
        if (rebuild) {
            map.Clear();
            map.SetTimeUnit(unit);
            for (std::uint32_t value : entries)
                map.AddNode()->VALUE = value;
            continue;
        }
        // With unequal counts the entries are not compared one by one, so the map yields a single
        // finding.
        if (map.GetCount() != static_cast<int>(entries.size())) {
            out.push_back(where + " holds " + std::to_string(map.GetCount()) + " entries, the video gives " +
                          std::to_string(entries.size()));
            continue;
        }
        // Reports the first differing entry and stops. The XOR equals MAP_EN_DISCON exactly when
        // that mark is the sole difference; the two sectors printed are then the same, and the
        // added words explain why the entry is listed.
        for (int e = 0; e < map.GetCount(); ++e)
            if (map.GetNode(e)->VALUE != entries[static_cast<std::size_t>(e)]) {
                out.push_back(where + " entry " + std::to_string(e + 1) + " names sector " +
                              std::to_string(map.GetNode(e)->VALUE & MAP_EN_VOBU_SA) + ", the video gives " +
                              std::to_string(entries[static_cast<std::size_t>(e)] & MAP_EN_VOBU_SA) +
                              ((map.GetNode(e)->VALUE ^ entries[static_cast<std::size_t>(e)]) == MAP_EN_DISCON
                                   ? " (only the discontinuity mark differs)"
                                   : ""));
                break;
            }
    }
    if (!rebuild && maps.GetCount() < static_cast<int>(tables.chains.size()))
        out.push_back(at + "VTS_TMAPT holds " + std::to_string(maps.GetCount()) + " maps for " +
                      std::to_string(tables.chains.size()) + " title chains");
}

} // namespace

bool CheckAgainstVideo(const CDiscInfo& disc, const CVideoScan& scan, std::vector<std::string>& findings)
{
    // Findings already in the vector do not affect the result: true means that neither the scan
    // nor the comparison added one.
    const std::size_t before = findings.size();
    findings.insert(findings.end(), scan.GetFindings().begin(), scan.GetFindings().end());
    // The tables are only read: Compare writes through them only when asked to rebuild.
    CDiscInfo& tables = const_cast<CDiscInfo&>(disc);
    for (STables& set : TablesOf(tables, scan))
        Compare(set, Describe(*set.scan), false, findings);
    return findings.size() == before;
}

void RebuildFromVideo(CDiscInfo& disc, const CVideoScan& scan, std::vector<std::string>& findings)
{
    // The scan's own findings are not copied here, unlike in CheckAgainstVideo; the caller gets
    // just the cells that could not be rebuilt.
    for (STables& set : TablesOf(disc, scan))
        Compare(set, Describe(*set.scan), true, findings);
    // Comes after the last table is written, because completing works from what the tables then
    // hold. Run earlier, it would leave values that describe the old entries.
    disc.AutoComplete();
}

} // namespace ZERLIN

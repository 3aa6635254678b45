// Generated title set files at the largest sizes the format allows, built through the library.
#include "generate.h"
#include "generate_parts.h"

namespace zerlin_bench {

using namespace parts;

// Builds a title set in memory and returns its bytes with the counts a reader must find. Titles
// and menus each draw their cells from a sector run of their own, and the totals of both runs
// later place the video behind the information file. The object is completed twice, because the
// sector addresses in its header depend on the size that the first pass works out.
Generated GenerateTitleSet(const TitleSetShape& s)
{
    Generated g;
    CVTSInfo vts;
    CVTSI_MAT& mat = vts.GetMAT();
    mat.SetID("DVDVIDEO-VTS");
    mat.SetVersion(0x11);
    tag_VIDEO_ATR video{};
    video.ATTR[0] = 0x40; // MPEG-2, PAL
    mat.SetVideoAttr(video);
    mat.SetMenuVideoAttr(video);
    tag_AUDIO_ATR audio{};
    audio.LANG_CODE = 0x656E;
    mat.SetAudioAttr(0, audio);
    mat.SetAudioStreamCount(1);

    // Only the chapters are capped: 125 programs give 99 chapters, and the chain still holds all
    // 125.
    const int chapters = s.programs < 99 ? s.programs : 99;
    CVTSTitleSRPTable& parts = vts.GetTitleSRPTable();
    CPGCInfoTable& chains = vts.GetPGCTable();
    // Shared by the chains of all titles, so that no two cells get the same sectors.
    SectorRun titleSectors;
    for (int t = 0; t < s.titles; ++t) {
        CTitleUnit* unit = parts.AddNode();
        for (int c = 0; c < chapters; ++c) {
            tag_PTT_SRP* part = unit->AddNode();
            part->PGCN = static_cast<std::uint16_t>(t + 1);
            part->PGN = static_cast<unsigned char>(c + 1);
        }
        tag_VTS_PGC_CAT* pointer = chains.AddSRP();
        pointer->PGC_CAT[0] = static_cast<unsigned char>(0x80 | (t + 1));
        g.entries += 1 + chapters + 1 +
                     FillChain(*chains.AddPGC(), s.programs, s.cells, static_cast<std::uint16_t>(t + 1), titleSectors,
                               &vts.GetCellAddrTable());
        // Pointer t and chain t were both added in this turn, so their indexes agree.
        chains.SetPGCIndexOfSRP(t, t);
    }
    // Each title's chain used video object t + 1, so the highest number equals the title count.
    vts.GetCellAddrTable().SetVOBCount(static_cast<unsigned short>(s.titles));

    SectorRun menuSectors;
    g.entries += FillMenus(vts.GetMenuPGCIUnitTable(), s.languages, s.menusPerLanguage, s.menuCells, 3,
                           vts.GetMenuCellAddrTable(), menuSectors);
    // A cell takes 16 sectors and holds two VOBUs of 8: 32 menu cells take 512 sectors and give 64
    // entries.
    g.entries += FillVOBUMap(vts.GetMenuVOBUAddrMap(), static_cast<int>(menuSectors.next / 8));
    g.entries += FillVOBUMap(vts.GetVOBUAddrMap(), s.vobus);

    CVTSTimeMapTable& timeMaps = vts.GetTimeMapTable();
    for (int t = 0; t < s.titles; ++t) {
        CVTSTimeMap* map = timeMaps.AddNode();
        // The first maps take the remainder, so the sum is exact: 10 entries over 4 titles give 3,
        // 3, 2, 2.
        const int entries = s.tmapEntries / s.titles + (t < s.tmapEntries % s.titles ? 1 : 0);
        map->SetTimeUnit(1);
        for (int e = 0; e < entries; ++e)
            map->AddNode()->VALUE = 16u * static_cast<std::uint32_t>(e);
        g.entries += 1 + entries;
    }

    vts.AutoComplete();
    const std::uint32_t infoSectors = vts.GetMAT().GetHeader().VTSI_EA + 1;
    mat.SetVTSM_VOBS_SA(infoSectors);
    mat.SetVTSTT_VOBS_SA(infoSectors + menuSectors.next);
    // Last sector of the set: information file, menus, titles, backup. With 10, 512 and 16000
    // sectors, the titles start at 522, the backup at 16522, and the end is 16531.
    mat.SetVTS_EA(2 * infoSectors + menuSectors.next + titleSectors.next - 1);
    vts.AutoComplete();
    g.bytes = Image(vts);

    const long menuCells = static_cast<long>(s.languages) * s.menusPerLanguage * s.menuCells;
    const long titleCells = static_cast<long>(s.titles) * s.cells;
    g.expected = {{"PTT_SRPT titles", s.titles},
                  {"PTT_SRPT parts", static_cast<long>(s.titles) * chapters},
                  {"PGCIT search pointers", s.titles},
                  {"PGCIT cells", titleCells},
                  {"PGCIT programs", static_cast<long>(s.titles) * s.programs},
                  {"PGCI_UT languages", s.languages},
                  {"PGCI_UT cells", menuCells},
                  {"TMAPT maps", s.titles},
                  {"TMAPT entries", s.tmapEntries},
                  {"menu C_ADT entries", menuCells},
                  {"menu VOBU_ADMAP entries", static_cast<long>(menuSectors.next / 8)},
                  {"C_ADT entries", titleCells},
                  {"VOBU_ADMAP entries", s.vobus}};
    g.shape = Plural(s.titles, "title", "titles") + " of " + std::to_string(s.cells) + " cells and " +
              std::to_string(s.programs) + " programs (" + std::to_string(chapters) + " chapters), menus in " +
              Plural(s.languages, "language", "languages") + " (" + std::to_string(s.menusPerLanguage) + " menus of " +
              std::to_string(s.menuCells) + " cells), VOBU map of " + std::to_string(s.vobus) + " entries, " +
              std::to_string(s.titles) + " time maps of " + std::to_string(s.tmapEntries) + " entries in all";
    return g;
}

} // namespace zerlin_bench

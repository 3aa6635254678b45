// Generated video manager files at the largest sizes the format allows, built through the library.
#include "generate.h"
#include "generate_parts.h"

namespace zerlin_bench {

using namespace parts;

Generated GenerateManager(const ManagerShape& s)
{
    Generated g;
    CVMGInfo vmg;
    CVMGI_MAT& mat = vmg.GetMAT();
    mat.SetID("DVDVIDEO-VMG");
    mat.SetProviderID("ZERLIN BENCH");
    mat.SetVersion(0x11);
    mat.SetVolumeID(1, 1, 1);
    // The number of titles has to fit in one byte: it is narrowed here, in the parental table and
    // in the title set number of each search pointer.
    mat.SetVTSCount(static_cast<unsigned char>(s.titles));
    tag_AUDIO_ATR audio{};
    mat.SetMenuAudioAttr(audio);

    CPGCCmdTable& firstPlay = mat.GetFirstPlayPGC().GetCmdTable();
    *firstPlay.AddNode(PGC_CMD_PRE) = CDVDCommand(Command(0x30, 0x02, 1)); // jump to title 1
    g.entries += 1;

    CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    for (int t = 0; t < s.titles; ++t) {
        tag_TT_SRP* title = titles.AddNode();
        title->TT_PB_TY = 0x3C;
        title->AGL_Ns = 1;
        title->PTT_Ns = 99;
        // Each title is title 1 of a title set of its own, and the sets start 100000 sectors
        // apart.
        title->VTSN = static_cast<unsigned char>(t + 1);
        title->VTS_TTN = 1;
        title->VTS_SA = 100000u * static_cast<std::uint32_t>(t + 1);
    }
    g.entries += s.titles;

    SectorRun menuSectors;
    g.entries += FillMenus(vmg.GetMenuPGCIUnitTable(), s.languages, s.menusPerLanguage, s.menuCells, 2,
                           vmg.GetMenuCellAddrTable(), menuSectors);
    // A menu cell takes 16 sectors and a VOBU 8, so each cell yields two entries: 6 cells take 96
    // sectors and give 12.
    g.entries += FillVOBUMap(vmg.GetMenuVOBUAddrMap(), static_cast<int>(menuSectors.next / 8));

    CParentalMgrTable& parental = vmg.GetParentalMgrTable();
    parental.SetVTSCount(static_cast<unsigned char>(s.titles));
    for (int c = 0; c < s.countries; ++c) {
        tag_PTL_MA_INFO* country = parental.AddNode();
        // The high byte moves on after 26 countries: c = 27 adds 0x0100 and 1, giving 0x4242,
        // "BB".
        country->CTY_CD = static_cast<std::uint16_t>(0x4141 + ((c / 26) << 8) + c % 26); // "AA", "AB", ...
        for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level) {
            CParentalLevel& masks = country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level));
            // Level index 0 gets 0x7FFF, and each further index clears one more high bit.
            for (int t = 0; t < s.titles; ++t)
                *masks.AddVtsNode() = static_cast<unsigned short>(0xFFFF >> (level + 1));
        }
        // One record for the country, and on each level one mask more than the loop adds, the same
        // titles + 1 that countryBlock uses below.
        g.entries += 1 + CParentalMgr::LEVEL_COUNT * (s.titles + 1);
    }

    CVTSAttrTable& attributes = vmg.GetVTSAttrTable();
    for (int t = 0; t < s.titles; ++t) {
        tag_VTS_ATR_DETAIL* detail = attributes.AddNode();
        // The block copies bytes 0x100-0x3FF of the title set's management table.
        detail->ATR_BLOCK[0x200 - 0x100] = 0x40; // title video: MPEG-2, PAL
        detail->ATR_BLOCK[0x203 - 0x100] = 1;    // one title audio stream
    }
    g.entries += s.titles;

    // VMGI_EA is read right after this pass; the addresses set from it then go through the second
    // pass before the image is taken.
    vmg.AutoComplete();
    // The information file, its menu video objects and its backup copy make up the video
    // manager: the menus start right behind the information file.
    const std::uint32_t infoSectors = vmg.GetMAT().GetHeader().VMGI_EA + 1;
    const std::uint32_t menuVobSectors = menuSectors.next;
    mat.SetVMGM_VOBS_SA(infoSectors);
    // The last sector, counted from 0: an information file of 10 sectors, its backup and 96 menu
    // sectors make 116, so the value is 115.
    mat.SetVMG_EA(2 * infoSectors + menuVobSectors - 1);
    vmg.AutoComplete();
    g.bytes = Image(vmg);

    long menuCells = static_cast<long>(s.languages) * s.menusPerLanguage * s.menuCells;
    g.expected = {{"TT_SRPT titles", s.titles},       {"PTL_MAIT countries", s.countries},
                  {"PTL_MAIT title sets", s.titles},  {"VTS_ATRT title sets", s.titles},
                  {"PGCI_UT languages", s.languages}, {"PGCI_UT cells", menuCells},
                  {"menu C_ADT entries", menuCells},  {"menu VOBU_ADMAP entries", static_cast<long>(menuSectors.next / 8)}};
    // The country blocks are placed with 16-bit offsets: with 99 title sets, 40 countries are the
    // most whose table ends within 65536 bytes.
    const long countryBlock = 8L * 2 * (s.titles + 1);
    // Tests whether one country more would still fit. With 99 titles a block is 1600 bytes: 41
    // countries need 8 + 328 + 65600 = 65936, so 40 is marked as the most, while a shape of 39
    // tests 64328 and is not.
    const bool most = 8 + 8L * (s.countries + 1) + countryBlock * (s.countries + 1) > 65536;
    g.shape = Plural(s.titles, "title", "titles") + " in as many title sets (search pointers, attributes), " +
              Plural(s.countries, "country", "countries") + (most ? " (the most the 16-bit offsets reach)" : "") +
              " × 8 parental levels × " + std::to_string(s.titles + 1) + " masks, menus in " +
              Plural(s.languages, "language", "languages") + " (" + std::to_string(s.menusPerLanguage) + " menus of " +
              std::to_string(s.menuCells) + " cells each)";
    return g;
}

} // namespace zerlin_bench

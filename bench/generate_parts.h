// The pieces the generators share: program chains, menus and VOBU maps filled with the API.
#ifndef ZERLIN_BENCH_GENERATE_PARTS_H
#define ZERLIN_BENCH_GENERATE_PARTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "zerlin/zerlin.h"

namespace zerlin_bench {
namespace parts {

using namespace ZERLIN;

// ISO 639 codes of the menu languages, the first letter in the high byte.
inline const std::uint16_t LANGUAGES[] = {0x656E, 0x6672, 0x6465, 0x6573, 0x6974, 0x6E6C, 0x6A61, 0x7A68,
                                          0x7275, 0x7074, 0x7376, 0x706C, 0x6B6F, 0x6172, 0x6869, 0x6373};

// A command word from its type byte, its second byte and byte 5.

inline tag_NV_CMD Command(unsigned char b0, unsigned char b1, unsigned char b5)
{
    tag_NV_CMD word{};
    word.bytes[0] = b0;
    word.bytes[1] = b1;
    word.bytes[5] = b5;
    return word;
}

// The sectors of the video objects that the cells of a generated file describe, handed out one
// cell after another.
struct SectorRun {
    std::uint32_t next = 0;
    std::uint32_t Take(std::uint32_t length)
    {
        const std::uint32_t first = next;
        next += length;
        return first;
    }
};

// One program chain: cells cells of video object vob (cell i is cell i + 1 of that object),
// programs programs whose entry cells are spread over the cells, a few pre-, post- and cell
// commands, a playback time, the first audio and sub-picture streams and a palette. The cell
// pieces are added to addresses when it is given. Returns the records it holds.
inline long FillChain(CPGCInfo& pgc, int programs, int cells, std::uint16_t vob, SectorRun& sectors, CCellAddrTable* addresses)
{
    long records = 0;
    pgc.SetPlayBackTime(FPS_25, 2000u * static_cast<std::uint32_t>(cells));
    pgc.SetAudioStreamState(0, true, 0);
    pgc.SetSubPicStreamState(0, true, 0, 0, 0, 0);
    for (int i = 0; i < 16; ++i) {
        const unsigned char y = static_cast<unsigned char>(16 + 14 * i), c = 128;
        pgc.SetSubPicPalette(i, &y, &c, &c);
    }
    CPGCCmdTable& commands = pgc.GetCmdTable();
    const int cellCommands = cells < 4 ? cells : 4;
    for (int i = 0; i < 4; ++i)
        *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(Command(0x71, 0x00, static_cast<unsigned char>(i))); // set gprm
    *commands.AddNode(PGC_CMD_POST) = CDVDCommand(Command(0x30, 0x02, 1));                                // jump to title 1
    *commands.AddNode(PGC_CMD_POST) = CDVDCommand(Command(0x20, 0x01, 0));                                // exit
    for (int i = 0; i < cellCommands; ++i)
        *commands.AddNode(PGC_CMD_CELL) = CDVDCommand(Command(0x20, 0x04, static_cast<unsigned char>(i + 1)));
    records += 6 + cellCommands;

    CPGCProgramMap& map = pgc.GetProgramMap();
    for (int p = 0; p < programs; ++p)
        *map.AddNode() = static_cast<unsigned char>(1 + p * cells / programs);
    records += programs;

    CPGCCellTable& table = pgc.GetCellTable();
    for (int i = 0; i < cells; ++i) {
        tag_C_INFO* cell = table.AddNode();
        cell->C_CAT[3] = static_cast<unsigned char>(i < cellCommands ? i + 1 : 0);
        SetPresentTime(cell->C_PBTM, FPS_25, 2000);
        const std::uint32_t first = sectors.Take(16);
        cell->C_FVOBU_SA = first;
        cell->C_LVOBU_SA = first + 8;
        cell->C_LVOBU_EA = first + 15;
        cell->C_VOB_IDN = vob;
        cell->C_CELL_IDN = static_cast<unsigned char>(i + 1);
        if (addresses) {
            tag_CPI* piece = addresses->AddNode();
            piece->VOB_IDN = vob;
            piece->C_IDN = static_cast<unsigned char>(i + 1);
            piece->C_SA = first;
            piece->C_EA = first + 15;
            ++records;
        }
    }
    records += cells;
    return records;
}

// Menus in languages languages, menus menu chains each, every chain of cells cells in a video
// object of its own. The first chain of each language is its entry chain of menu type menuType
// (2: title menu of a video manager, 3: root menu of a title set).
inline long FillMenus(CMenuPGCIUnitTable& table, int languages, int menus, int cells, unsigned char menuType,
                      CCellAddrTable& addresses, SectorRun& sectors)
{
    long records = 0;
    for (int l = 0; l < languages; ++l) {
        tag_MENU_LU_INFO* unit = table.AddNode();
        unit->LANG_CD = LANGUAGES[l % 16];
        unit->MENU_EXIST_FLAG = 0x80;
        for (int m = 0; m < menus; ++m) {
            tag_MENU_PGC_CAT* pointer = unit->languageUnit.AddSRP();
            pointer->PGC_CAT[0] = static_cast<unsigned char>((m == 0 ? 0x80 : 0x00) | (m == 0 ? menuType : 0));
            CPGCInfo* chain = unit->languageUnit.AddPGC();
            const int vob = l * menus + m + 1;
            records += 2 + FillChain(*chain, 1, cells, static_cast<std::uint16_t>(vob), sectors, &addresses);
            unit->languageUnit.SetPGCIndexOfSRP(m, m);
        }
        ++records;
    }
    addresses.SetVOBCount(static_cast<unsigned short>(languages * menus));
    return records;
}

// A VOBU map of count entries, 8 sectors apart.
inline long FillVOBUMap(CVOBUAddrMap& map, int count)
{
    for (int i = 0; i < count; ++i)
        *map.AddNode() = 8u * static_cast<std::uint32_t>(i);
    return count;
}

// The file image of a completed file object.
template <class Info> std::vector<unsigned char> Image(Info& info)
{
    std::vector<unsigned char> bytes(info.GetDataSize(), 0);
    info.GetData(bytes.data());
    return bytes;
}

inline std::string Plural(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

} // namespace parts
} // namespace zerlin_bench

#endif

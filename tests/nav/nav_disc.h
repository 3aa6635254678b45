// Hand-made discs for the navigation machine, built in memory through the library's API: chains
// with commands written as text, cells with playback times, stills and cell commands, titles and
// menus. Nothing is saved; the machine needs the loaded model only.
#ifndef ZERLIN_TEST_NAV_DISC_H
#define ZERLIN_TEST_NAV_DISC_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zerlin/command_decode.h"
#include "zerlin/disc.h"
#include "zerlin/nav_machine.h"
#include "zerlin/user_operations.h"

namespace navtest {

using namespace ZERLIN;

inline tag_NV_CMD Word(const std::string& text)
{
    tag_NV_CMD word{};
    std::string error;
    EXPECT_TRUE(Assemble(text.c_str(), word, &error)) << text << ": " << error;
    return word;
}

// One cell: seconds of playback, its still (255 waits), its cell command number, its block bits.
struct CellSpec {
    int seconds = 1;
    int still = 0;
    int command = 0;
    unsigned char block = 0; // C_CAT[0]: block mode and type
};

// A chain: commands as text, cells, and the first cell of each program (one program per cell
// when empty).
struct ChainSpec {
    std::vector<std::string> pre, post, cell;
    std::vector<CellSpec> cells;
    std::vector<int> programs;
    std::uint16_t next = 0, prev = 0, goUp = 0;
    unsigned char mode = 0, still = 0;
    std::uint32_t prohibited = 0;
};

inline void Fill(CPGCInfo& chain, const ChainSpec& shape)
{
    const std::vector<std::string>* lists[3] = {&shape.pre, &shape.post, &shape.cell};
    for (unsigned char kind = 0; kind < 3; ++kind) {
        for (const std::string& text : *lists[kind])
            *chain.GetCmdTable().AddNode(kind) = CDVDCommand(Word(text));
    }
    for (const CellSpec& c : shape.cells) {
        tag_C_INFO* cell = chain.GetCellTable().AddNode();
        *cell = tag_C_INFO{};
        cell->C_CAT[0] = c.block;
        cell->C_CAT[2] = static_cast<unsigned char>(c.still);
        cell->C_CAT[3] = static_cast<unsigned char>(c.command);
        SetPresentTime(cell->C_PBTM, FPS_25, static_cast<std::uint32_t>(c.seconds * 1000));
        cell->C_VOB_IDN = 1;
        cell->C_CELL_IDN = 1;
    }
    std::vector<int> programs = shape.programs;
    if (programs.empty()) {
        for (int i = 1; i <= static_cast<int>(shape.cells.size()); ++i)
            programs.push_back(i);
    }
    for (int p : programs)
        *chain.GetProgramMap().AddNode() = static_cast<unsigned char>(p);
    chain.SetNVCtrl(&shape.next, &shape.prev, &shape.goUp, &shape.mode, &shape.still);
    chain.SetUserOPCtrl(MakeUserOperations(shape.prohibited));
}

// A disc under construction. Menus go into one English language unit per domain.
class NavDisc {
public:
    NavDisc() { m_Disc.GetVMG().GetMenuPGCIUnitTable(); }

    CDiscInfo& Disc() { return m_Disc; }

    void FirstPlay(const ChainSpec& shape) { Fill(m_Disc.GetVMG().GetMAT().GetFirstPlayPGC(), shape); }
    // A first-play chain that only jumps to title, as most of the test discs start.
    void FirstPlayJumpsTo(int title)
    {
        ChainSpec shape;
        shape.pre = {"JumpTT " + std::to_string(title)};
        FirstPlay(shape);
    }

    // Appends a video manager menu chain (menu 2 marks it the title menu, 0 no entry); returns its number.
    int VMGMenu(int menu, const ChainSpec& shape) { return AddMenu(m_Disc.GetVMG().GetMenuPGCIUnitTable(), menu, shape); }

    int AddVTS()
    {
        m_Disc.AddVTS();
        return m_Disc.GetVTSCount();
    }

    int VTSMenu(int vts, int menu, const ChainSpec& shape)
    {
        return AddMenu(m_Disc.GetVTS(vts)->GetMenuPGCIUnitTable(), menu, shape);
    }

    // Appends a title chain of title vtsTitle (0: no title in its category); returns its number.
    int TitleChain(int vts, int vtsTitle, const ChainSpec& shape)
    {
        CPGCInfoTable& table = m_Disc.GetVTS(vts)->GetPGCTable();
        CPGCInfo* chain = table.AddPGC();
        Fill(*chain, shape);
        tag_VTS_PGC_CAT* srp = table.AddSRP();
        *srp = tag_VTS_PGC_CAT{};
        srp->PGC_CAT[0] = static_cast<unsigned char>((vtsTitle != 0 ? PGC_CAT_ENTRY : 0) | vtsTitle);
        table.SetPGCIndexOfSRP(table.GetSRPCount() - 1, table.GetPGCCount() - 1);
        return table.GetSRPCount();
    }

    // Appends title number (disc) of title set vts, title vtsTitle, with its chapters as (chain,
    // program) pairs; returns the disc's title number.
    int Title(int vts, int vtsTitle, const std::vector<std::pair<int, int>>& parts)
    {
        CVTSTitleSRPTable& ptt = m_Disc.GetVTS(vts)->GetTitleSRPTable();
        while (ptt.GetCount() < vtsTitle)
            ptt.AddNode();
        CTitleUnit* unit = ptt.GetNode(vtsTitle - 1);
        for (const auto& part : parts) {
            tag_PTT_SRP* p = unit->AddNode();
            p->PGCN = static_cast<std::uint16_t>(part.first);
            p->RESERVED = 0;
            p->PGN = static_cast<unsigned char>(part.second);
        }
        tag_TT_SRP* title = m_Disc.GetVMG().GetTitleSRPTable().AddNode();
        *title = tag_TT_SRP{};
        title->AGL_Ns = 1;
        title->PTT_Ns = static_cast<std::uint16_t>(parts.size());
        title->VTSN = static_cast<unsigned char>(vts);
        title->VTS_TTN = static_cast<unsigned char>(vtsTitle);
        return m_Disc.GetVMG().GetTitleSRPTable().GetCount();
    }

private:
    int AddMenu(CMenuPGCIUnitTable& table, int menu, const ChainSpec& shape)
    {
        if (table.GetCount() == 0) {
            tag_MENU_LU_INFO* lu = table.AddNode();
            lu->LANG_CD = ('e' << 8) | 'n';
            lu->LANG_CD_EXT = 0;
            lu->MENU_EXIST_FLAG = 0;
        }
        CLanguageUnit& unit = table.GetNode(0)->languageUnit;
        Fill(*unit.AddPGC(), shape);
        tag_MENU_PGC_CAT* srp = unit.AddSRP();
        *srp = tag_MENU_PGC_CAT{};
        srp->PGC_CAT[0] = static_cast<unsigned char>(menu != 0 ? (PGC_CAT_ENTRY | menu) : 0);
        unit.SetPGCIndexOfSRP(unit.GetSRPCount() - 1, unit.GetPGCCount() - 1);
        return unit.GetSRPCount();
    }

    CDiscInfo m_Disc;
};

// One played cell as a short text: "title 1/1 pgc 2 cell 3", "vmgm pgc 1 cell 1".
inline std::string Where(const tag_NAV_POSITION& p)
{
    std::string s = NavDomainName(p.Domain);
    if (p.Domain == TT_DOM)
        s += " " + std::to_string(p.Title) + "/" + std::to_string(p.Part);
    else if (p.Domain == VTSM_DOM)
        s += " " + std::to_string(p.VTS);
    if (p.Domain != FP_DOM)
        s += " pgc " + std::to_string(p.PGC);
    return s + " cell " + std::to_string(p.Cell);
}

// The lines as one text, each ending in a newline, for a failure message that shows them all.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The cells played, errors and the stop, in order, one text each.
inline std::vector<std::string> Played(const std::vector<tag_NAV_EVENT>& events)
{
    std::vector<std::string> out;
    for (const tag_NAV_EVENT& e : events) {
        if (e.Kind == NAV_EVENT_CELL_START)
            out.push_back(Where(e.Position));
        else if (e.Kind == NAV_EVENT_ERROR)
            out.push_back("error: " + e.Message);
        else if (e.Kind == NAV_EVENT_STOP)
            out.push_back("stop");
    }
    return out;
}

} // namespace navtest

#endif

// The checks of a disc's buttons: their commands read as the chains' commands are (targets the
// disc lacks, instructions a button may not hold), and the highlights that cannot be used.
#include <string>
#include <vector>

#include "buttons/disc_buttons_state.h"
#include "disc/disc_jumps.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"

namespace ZERLIN {

namespace {

// The chains a link of a command in cell can name: those of its language unit, or the title set's.
int ChainCount(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell)
{
    if (cell.domain == BUTTON_DOMAIN_TITLE)
        return disc.GetVTS(cell.vts)->GetPGCTable().GetPGCCount();
    const CMenuPGCIUnitTable& menus =
        cell.vts == 0 ? disc.GetVMG().GetMenuPGCIUnitTable() : disc.GetVTS(cell.vts)->GetMenuPGCIUnitTable();
    // Languages count from 1 and nodes from 0, so language 1 reads node 0. A unit that is not
    // found counts as 0 chains, which makes every LinkPGCN of the cell a finding.
    const tag_MENU_LU_INFO* unit = menus.GetNode(cell.language - 1);
    return unit ? unit->languageUnit.GetPGCCount() : 0;
}

// Gives the chain that holds the cell, picked by the same domain and language choice as
// ChainCount. The result can be null, for one when the language unit is not found, so callers must
// test it.
const CPGCInfo* Chain(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell)
{
    // Chain numbers are one-based and the table index is zero-based: chain 3 is read at index 2.
    if (cell.domain == BUTTON_DOMAIN_TITLE)
        return disc.GetVTS(cell.vts)->GetPGCTable().GetPGC(cell.pgc - 1);
    const CMenuPGCIUnitTable& menus =
        cell.vts == 0 ? disc.GetVMG().GetMenuPGCIUnitTable() : disc.GetVTS(cell.vts)->GetMenuPGCIUnitTable();
    const tag_MENU_LU_INFO* unit = menus.GetNode(cell.language - 1);
    return unit ? unit->languageUnit.GetPGC(cell.pgc - 1) : nullptr;
}

// Builds the tail of a finding: "LinkPGN", 7, 5 and "programs" give "LinkPGN 7, but there are 5
// programs".
std::string Beyond(const char* what, unsigned number, int count, const char* things)
{
    return std::string(what) + " " + std::to_string(number) + ", but there are " + std::to_string(count) + " " + things;
}

// The links and button numbers of one button's command that name what its chain does not have.
void CheckTargets(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell, const CPCIInfo& pci,
                  const tag_CMD_DESCRIPTION& description, const std::string& where, std::vector<std::string>& findings)
{
    const int buttons = pci.GetButtonCount();
    // The button number can be compared only when the command holds it as a plain value; other
    // kinds of operand are passed over. There is no return after this test, because the link of
    // the same command is still to be checked.
    if (description.Group == CMD_SET_SYSTEM && description.SetSystem.Option == CSetSystemObj::SETSYS_HL_BTNN &&
        description.SetSystem.Value.Kind == CCommandOBJ::PARAM_VALUE) {
        const unsigned button = description.SetSystem.Value.Value;
        if (button < 1 || int(button) > buttons)
            findings.push_back(where + ": " + Beyond("SetHL_BTNN button", button, buttons, "buttons"));
    }
    const tag_CMD_LINK& link = description.Link;
    if (link.Option == 0)
        return;
    // Null when the chain was not found; the program and cell cases then make no finding, since
    // there is no count to compare with.
    const CPGCInfo* chain = Chain(disc, cell);
    switch (link.Option) {
    case CLinkObj::LINK_SUBINS:
        // A link within the chain that plays keeps this highlight: its button must be one of it.
        if (link.Button != 0 && int(link.Button) > buttons)
            findings.push_back(where + ": " + Beyond("link to button", link.Button, buttons, "buttons"));
        break;
    // The target is held against the chains of the cell's own unit or title set: with 4 chains, 4
    // passes while 0 and 5 are reported.
    case CLinkObj::LINK_PGCN:
        if (link.Target < 1 || int(link.Target) > ChainCount(disc, cell))
            findings.push_back(where + ": " + Beyond("LinkPGCN", link.Target, ChainCount(disc, cell), "chains"));
        break;
    case CLinkObj::LINK_PGN:
        if (chain && (link.Target < 1 || int(link.Target) > chain->GetProgramMap().GetCount()))
            findings.push_back(where + ": " + Beyond("LinkPGN", link.Target, chain->GetProgramMap().GetCount(), "programs"));
        break;
    case CLinkObj::LINK_CN:
        if (chain && (link.Target < 1 || int(link.Target) > chain->GetCellTable().GetCount()))
            findings.push_back(where + ": " + Beyond("LinkCN", link.Target, chain->GetCellTable().GetCount(), "cells"));
        break;
    // Other link options add no finding here.
    default: break;
    }
}

} // namespace

// Appends to findings without clearing it: first what the state already recorded, then the
// mismatches, then the results for each button in cell, set and button order.
void CDiscButtons::Check(const CDiscInfo& disc, std::vector<std::string>& findings) const
{
    const CState& state = *m_State;
    findings.insert(findings.end(), state.findings.begin(), state.findings.end());
    findings.insert(findings.end(), state.mismatches.begin(), state.mismatches.end());
    for (const tag_CELL_BUTTONS& cell : state.cells) {
        // CheckJump takes a NAV_DOMAIN, so the cell's domain is translated; whatever is neither of
        // the two menu domains counts as the title domain.
        const NAV_DOMAIN domain = cell.domain == BUTTON_DOMAIN_VMGM   ? VMGM_DOM
                                  : cell.domain == BUTTON_DOMAIN_VTSM ? VTSM_DOM
                                                                      : TT_DOM;
        for (std::size_t s = 0; s < cell.sets.size(); ++s) {
            const tag_HIGHLIGHT_SET& set = cell.sets[s];
            const CPCIInfo& pci = set.pci;
            // Buttons are numbered from 1, so the last number is the count itself. No group is
            // passed to GetButton, so one command is checked for each button number.
            for (int b = 1; b <= pci.GetButtonCount(); ++b) {
                const tag_NV_CMD& command = pci.GetButton(b)->BTN_CMD;
                // The set index is printed plus one, which makes it the same number that
                // EditButton takes as its set.
                const std::string where = set.where + " (highlight " + std::to_string(s + 1) + " of " +
                                          (cell.domain == BUTTON_DOMAIN_TITLE ? "title chain " : "menu chain ") +
                                          std::to_string(cell.pgc) + " cell " + std::to_string(cell.cell) + ") button " +
                                          std::to_string(b);
                // The jump check sees the raw command and runs even for one that DecodeCommand
                // rejects; the targets are checked only from a successful decode.
                CheckJump(disc, where, command, domain, PLACE_BUTTON, cell.vts, findings);
                tag_CMD_DESCRIPTION description;
                if (DecodeCommand(command, description))
                    CheckTargets(disc, cell, pci, description, where, findings);
            }
        }
    }
}

} // namespace ZERLIN

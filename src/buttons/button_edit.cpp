// A button edit written in place into the navigation packs that carry its highlight: every pack is
// read again and checked, and the changed bytes of all of them planned, before the first is written.
#include <cstring>

#include "buttons/disc_buttons_state.h"
#include "buttons/vob_set.h"
#include "common/exception.h"
#include "common/info_file.h"
#include "disc/disc_source.h"
#include "zerlin/buttons.h"
#include "zerlin/common.h"
#include "zerlin/disc.h"

namespace ZERLIN {

namespace {

// Reports the text and always returns false, so a check can report and leave in one return
// statement.
bool Refuse(const std::string& text)
{
    CBaseException(text.c_str()).Report();
    return false;
}

// The edit applied to button number of every button group of pci.
void ApplyEdit(CPCIInfo& pci, int number, const tag_BUTTON_EDIT& edit)
{
    // All groups get the same edit, so a button keeps one behaviour whichever group is used.
    // EditButton applies this function to a trial copy, to each pack read and to the state in
    // memory, which keeps the three in step.
    for (int group = 0; group < pci.GetButtonGroupCount(); ++group) {
        tag_BTNIT& button = *pci.GetButton(number, group);
        if (edit.setCommand)
            button.BTN_CMD = edit.command;
        // A negative neighbour leaves that direction as it is, while 0 is a value and is written.
        for (int d = BUTTON_UP; d <= BUTTON_RIGHT; ++d) {
            if (edit.neighbour[d] >= 0)
                SetButtonNeighbour(button, static_cast<tag_BUTTON_DIRECTION>(d), edit.neighbour[d]);
        }
        if (edit.autoAction >= 0) {
            // The position is read, changed in one field and set back, so its other fields keep
            // their values.
            tag_BUTTON_POSITION position = GetButtonPosition(button);
            position.autoAction = edit.autoAction;
            SetButtonPosition(button, position);
        }
    }
    // Example: a byte of 0xC5 with a forced button of 3 becomes 0xC0 \| 3 = 0xC3. The new number
    // is not masked, so it must fit the low six bits; EditButton first holds it to the button
    // count.
    tag_HL_GI& gi = pci.GetHL_GI();
    // Bits 7-6 of the forced buttons are reserved and stay as they are.
    if (edit.forcedSelect >= 0)
        gi.FOSL_BTNN = static_cast<std::uint8_t>((gi.FOSL_BTNN & 0xC0) | edit.forcedSelect);
    if (edit.forcedActivate >= 0)
        gi.FOAC_BTNN = static_cast<std::uint8_t>((gi.FOAC_BTNN & 0xC0) | edit.forcedActivate);
}

// One run of changed bytes of one pack.
struct tag_PATCH {
    std::uint32_t sector;
    std::size_t offset; // in the sector
    std::vector<unsigned char> bytes;
};

} // namespace

// Works in stages: check the request, try it on a copy, plan the patches of every pack, write
// them, then update memory. Both set and button are one-based. The cell must be the entry of this
// object's own state, not a copy of it, for the last stage to find it.
bool CDiscButtons::EditButton(const CDiscInfo& disc, const char* folder, const tag_CELL_BUTTONS& cell, int set, int button,
                              const tag_BUTTON_EDIT& edit, bool dryRun, int& changedBytes)
{
    return RunRecorded("CDiscButtons", "EditButton", tag_LOAD_FAILURE::OPERATION_EDIT, folder, m_Failure, [&]() -> bool {
        changedBytes = 0;
        const tag_HIGHLIGHT_SET* highlight = cell.GetSet(set);
        if (highlight == nullptr)
            return Refuse("the cell has no highlight set " + std::to_string(set));
        // A damaged pack may hold the highlight too: the edit could not reach every copy of it.
        if (!cell.damaged.empty())
            return Refuse("the cell has a damaged navigation pack at sector " + std::to_string(cell.damaged.front()) +
                          " of its video objects; nothing written");
        const int count = highlight->pci.GetButtonCount();
        if (button < 1 || button > count)
            return Refuse("button " + std::to_string(button) + ", but the highlight has " + std::to_string(count) + " buttons");
        // Negative values mean no change and pass, as does 0. With 6 buttons, 6 is accepted and 7
        // refused.
        for (int value : {edit.neighbour[0], edit.neighbour[1], edit.neighbour[2], edit.neighbour[3], edit.forcedSelect,
                          edit.forcedActivate}) {
            if (value > count)
                return Refuse("button " + std::to_string(value) + ", but the highlight has " + std::to_string(count) +
                              " buttons");
        }
        if (edit.autoAction > 1)
            return Refuse("auto action " + std::to_string(edit.autoAction) + ": only 0 (no) and 1 (yes) are defined");
        // The trial runs on a copy, so an edit refused here leaves the highlight in memory and the
        // disc files untouched.
        CPCIInfo changed = highlight->pci;
        ApplyEdit(changed, button, edit);
        const std::vector<std::string> errors = changed.FindHighlightErrors();
        if (!errors.empty())
            return Refuse("the edit leaves the highlight unusable: " + errors.front());

        CVOBSet files;
        std::string error;
        if (!files.Open(disc, folder, cell.vts, cell.domain == BUTTON_DOMAIN_TITLE, !dryRun, error))
            return Refuse(error);
        std::vector<tag_PATCH> patches;
        unsigned char sector[DVD_SECTOR_SIZE];
        // Nothing is written in this loop: a pack that fails its checks ends the edit while all
        // packs still hold their old bytes.
        for (std::uint32_t number : highlight->sectors) {
            CPCIInfo pci;
            std::size_t offset = 0;
            const char* reason = nullptr;
            if (!files.ReadSector(number, sector))
                return Refuse(files.Where(number) + ": cannot read");
            if ((reason = pci.ParseSector(sector, offset)) != nullptr)
                return Refuse(files.Where(number) + ": not a navigation pack, " + reason + "; nothing written");
            // This must come before ApplyEdit changes pci. It refuses packs that changed since the
            // highlight was read, whose bytes the edit was not checked against.
            if (!pci.SameHighlight(highlight->pci))
                return Refuse(files.Where(number) + ": the pack no longer holds the highlight that was read; nothing written");
            // Both images come from this pack's own data, not from the highlight in memory, so the
            // comparison yields just the bytes the edit changes and the rest of the pack is left
            // alone.
            unsigned char before[CPCIInfo::PCI_SIZE];
            unsigned char after[CPCIInfo::PCI_SIZE];
            pci.GetData(before, sizeof before);
            ApplyEdit(pci, button, edit);
            pci.GetData(after, sizeof after);
            // Each run of differing bytes becomes one patch: if bytes 10, 11 and 14 differ, the
            // patches are 10 to 11 and 14 alone. The loop header has no step because both branches
            // of the body advance k.
            for (std::size_t k = 0; k < sizeof before;) {
                if (before[k] == after[k]) {
                    ++k;
                    continue;
                }
                tag_PATCH patch;
                patch.sector = number;
                // k counts within the PCI data, and offset, filled by ParseSector, moves it to a
                // position in the sector.
                patch.offset = offset + k;
                for (; k < sizeof before && before[k] != after[k]; ++k)
                    patch.bytes.push_back(after[k]);
                changedBytes += static_cast<int>(patch.bytes.size());
                patches.push_back(std::move(patch));
            }
        }
        // A dry run has passed every check and counted changedBytes by now, and leaves before the
        // first write.
        if (dryRun)
            return files.Close();
        for (const tag_PATCH& patch : patches) {
            if (!files.Write(patch.sector, patch.offset, patch.bytes.data(), patch.bytes.size())) {
                files.Close();
                return Refuse(files.Where(patch.sector) + ": cannot write the navigation pack");
            }
        }
        // The result of closing counts too, and memory is updated only after it succeeds.
        if (!files.Close())
            return Refuse("cannot write the navigation packs of " + SetName(cell.vts));
        // What was read now holds the edit.
        for (tag_CELL_BUTTONS& entry : m_State->cells) {
            // Entries are compared by address, since cell is const and the edit needs the
            // modifiable entry. Without this update, the next edit of the highlight would fail the
            // SameHighlight test against the packs just written.
            if (&entry == &cell)
                ApplyEdit(entry.sets[set - 1].pci, button, edit);
        }
        return true;
    });
}

} // namespace ZERLIN

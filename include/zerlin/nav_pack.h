// zerlin: the prohibited user operations in the navigation packs of a disc's video objects. Every
// video object unit (VOBU) begins with a navigation pack whose presentation control information
// repeats the unit's prohibited operations (VOBU_UOP_CTL); a player obeys them as it obeys the
// program chain's. The VOBU address maps of the information files give the sector of every unit.
#ifndef ZERLIN_NAV_PACK_EDIT_H
#define ZERLIN_NAV_PACK_EDIT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zerlin/export.h"
#include "zerlin/load_failure.h"
#include "zerlin/maps.h"

namespace ZERLIN {

class CDiscInfo;

// Clears prohibited operations in the navigation packs of a disc's VOB files, in place: only the
// four operation bytes of each pack change, every other byte of the files stays as it is. Plan()
// reads and checks every pack first, so that a disc whose VOB files do not match their maps is
// refused before anything is written; Apply() then writes.
class ZERLIN_API CNavPackEdit {
public:
    CNavPackEdit();
    CNavPackEdit(const CNavPackEdit&) = delete;
    CNavPackEdit& operator=(const CNavPackEdit&) = delete;
    virtual ~CNavPackEdit();

    // Reads the sector that each VOBU address map of the disc names from the VOB files in folder
    // (the disc's folder as given to LoadFromFolder): the video manager menus in VIDEO_TS.VOB,
    // each title set's menus in VTS_nn_0.VOB and its titles in VTS_nn_1.VOB onwards, one run of
    // sectors. Notes, for each navigation pack, its operation bytes without the
    // operations in mask. A sector that is no navigation pack is a finding and is left alone.
    // With writable, every VOB file with a change is kept open for writing until Apply(). False,
    // with the reason on the debug output and nothing planned, when a VOB file that a map needs
    // cannot be opened or read (or, with writable, written) or is shorter than its map says.
    // For a disc loaded from an image (LoadFromImage), the VOB files are those inside the image,
    // each read and written only in the sectors it occupies there, and folder is not used.
    bool Plan(const CDiscInfo& disc, const char* folder, std::uint32_t mask, bool writable);
    // One video object set whose VOBUs the map gives, held by files one after the other; name
    // says which set it is in findings and messages. The same checks and results as Plan().
    bool PlanSet(const char* name, const CVOBUAddrMap& map, const std::vector<std::string>& files, std::uint32_t mask,
                 bool writable);

    // Navigation packs read, and of them those whose operation bytes change.
    int GetPackCount() const;
    int GetChangeCount() const;
    // One line for each sector that a map names and that is no navigation pack.
    const std::vector<std::string>& GetFindings() const;

    // Writes the planned bytes into the files Plan() opened for writing, and closes them. False,
    // with the file on the debug output, when a write or the final flush fails.
    bool Apply();
    // Forgets the plan and closes every file.
    void Clear();

    // Why the last Plan, PlanSet (OPERATION_SCAN, the folder or set it was given) or Apply
    // (OPERATION_SAVE, the file it could not write) failed, with the reports; empty after one
    // that succeeded. Clear() leaves it.
    const tag_LOAD_FAILURE& GetLastFailure() const { return m_Failure; }

private:
    struct CPlan;
    // Plans the set of the files m_Plan holds from firstFile on, which are not open yet.
    bool PlanOpened(const char* name, const CVOBUAddrMap& map, std::size_t firstFile, std::uint32_t mask, bool writable);

    std::unique_ptr<CPlan> m_Plan;
    tag_LOAD_FAILURE m_Failure{};
};

} // namespace ZERLIN

#endif

// zerlin: removing what users remove from a disc: a title, a whole title set, or a title set's
// menus, with everything on the disc that names them renumbered or neutralised.
#ifndef ZERLIN_DISC_REMOVE_H
#define ZERLIN_DISC_REMOVE_H

#include <memory>
#include <string>
#include <vector>

#include "zerlin/export.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

class CDiscInfo;

// The removals of one disc, made on its loaded model and then saved into its folder. Each removal
// renumbers what comes after what it removes (titles in TT_SRPT, titles within their title set,
// title sets, program chains of a title set) in every table and navigation command that counts
// them: JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS to a title set menu, LinkPGCN and SetNVTMR in
// titles, the chains' next, previous and go-up links and the part-of-title pointers. A command
// whose target is gone becomes harmless: a jump or a link alone becomes the no-operation command,
// the link of a compound command becomes no link and its other part stays; the buttons of the
// menus (RenumberButtons) are renumbered by the same rules. Each change to a command is listed in
// GetChanges(), so that a dry run can show them.
//
// The model is changed at once; SaveToFolder() then writes the disc with its files renamed. The
// removals number title sets and titles as they are after the removals made before.
class ZERLIN_API CDiscRemoval {
public:
    explicit CDiscRemoval(CDiscInfo& disc);
    CDiscRemoval(const CDiscRemoval&) = delete;
    CDiscRemoval& operator=(const CDiscRemoval&) = delete;
    virtual ~CDiscRemoval();

    // Removes title title of TT_SRPT (from 1): its part-of-title pointers and the program chains
    // of its title set that belong to it (by the title number of their category), with their time
    // maps. A title set left without titles is removed whole. False, with the reason on the debug
    // output and nothing changed, when the disc has no such title or the title's set is missing.
    bool RemoveTitle(int title);
    // Removes title set vts (from 1) and every title of it; the later title sets move down one
    // number. False for a title set the disc does not have.
    bool RemoveTitleSet(int vts);
    // Removes the menus of title set vts: its menu language units, menu cell and VOBU address
    // tables, and its menu VOB file. False for a title set the disc does not have or one without
    // menus.
    bool RemoveMenus(int vts);

    // Reads the buttons of the disc as it was loaded from the navigation packs of its VOB files in
    // folder (as given to LoadFromFolder), and plans the new command of every button that the
    // removals made so far renumber or make harmless, listing each in GetChanges(); SaveToFolder()
    // then writes them into the packs, only their command bytes, before any file is renamed.
    // Buttons of removed title sets and menus are not planned: their video goes. Call it after
    // the last removal. False, with the reason on the debug output, when a VOB file cannot be
    // read.
    bool RenumberButtons(const char* folder);

    // One line for each title, title set, menu, command or button the removals changed, in order.
    const std::vector<std::string>& GetChanges() const;

    // Completes the disc (CDiscInfo::AutoComplete) and writes it into folder, the folder it was
    // loaded from: the new IFO and BUP files are written into a folder of their own inside VIDEO_TS
    // first; then the VOB files of removed title sets and menus are deleted, the files of the
    // later title sets renamed to their new numbers, the new information files moved into place
    // and the files of numbers no title set has any more deleted. Fails before anything in
    // VIDEO_TS changes when the new files cannot be written. A failure later, once files were
    // renamed, leaves the disc partly renamed; the message says which step failed.
    bool SaveToFolder(const char* folder);

    // Why the last call of the five above failed: OPERATION_EDIT for a removal or RenumberButtons,
    // OPERATION_SAVE for SaveToFolder, the folder it was given ("" for a removal) and the reports;
    // empty after one that succeeded.
    const tag_LOAD_FAILURE& GetLastFailure() const { return m_Failure; }

private:
    struct CState;
    std::unique_ptr<CState> m_State;
    tag_LOAD_FAILURE m_Failure{};
};

} // namespace ZERLIN

#endif

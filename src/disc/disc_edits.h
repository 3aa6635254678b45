// The everyday edits of a disc, on its file objects: the prohibited user operations of every
// program chain, the first-play command and the default streams of a title. CDiscInfo finds the
// files and chains they apply to and checks that the targets exist.
#ifndef ZERLIN_DISC_EDITS_H
#define ZERLIN_DISC_EDITS_H

#include <cstdint>
#include <string>

#include "zerlin/command.h"
#include "zerlin/pgc.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace ZERLIN {

// Clears the operations in mask from the first-play chain and every menu chain of the video
// manager, and UOP_TITLE_OR_TIME_PLAY / UOP_CHAPTER_SEARCH_OR_PLAY from TT_PB_TY of every title.
// On a DVD+VR video manager bit 1 of TT_PB_TY marks free space instead, and a free-space title
// keeps it.
void RemoveUserOperations(CVMGInfo& vmg, std::uint32_t mask);
// Clears the operations in mask from every title and menu chain of a title set.
void RemoveUserOperations(CVTSInfo& vts, std::uint32_t mask);

// What SetFirstPlayCommand kept and replaced (see CDiscInfo::tag_FIRST_PLAY_CHANGE).
struct tag_FIRST_PLAY_COMMANDS {
    int kept = 0;
    int unlinked = 0;
    int replaced = 0;
};

// The first-play chain's pre-commands that set registers stay (a set that links loses its link),
// the others and its post-commands go, and command follows the kept ones, so that the disc starts
// with it once its registers are set; everything else of the chain stays. Cell commands stay while
// the chain has cells that may name them; a first-play chain without any gets one made of the
// command. False, with the chain unchanged, when the kept commands and the cell commands leave no
// room for one more of the 128 a chain holds.
bool SetFirstPlayCommand(CVMGInfo& vmg, const CDVDCommand& command, tag_FIRST_PLAY_COMMANDS& done);

// Puts a SetSTN of audio stream audio and sub-picture stream subpicture (display on), or of no
// sub-picture (subpicture < 0: display off), in front of the chain's pre-commands, or changes the
// SetSTN that is already the first pre-command (keeping an immediate angle it sets). With audio
// < 0 the SetSTN sets no audio stream, or keeps the immediate one the existing SetSTN sets. Go-to
// commands among the pre-commands are renumbered to keep their targets; words with a reserved
// bit or code are neither changed nor renumbered. False, with the chain unchanged and reason
// saying what of the chain stops the edit ("holds 128 commands, no room for one more"), when
// the chain already holds the 128 commands a chain can hold and there is no SetSTN to change, or
// when a go-to names line 255, which cannot move down.
bool SetStreamsCommand(CPGCInfo& chain, int audio, int subpicture, std::string& reason);

} // namespace ZERLIN

#endif

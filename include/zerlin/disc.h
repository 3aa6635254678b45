// zerlin: a whole DVD-Video disc, the VIDEO_TS folder as one object.
#ifndef ZERLIN_DISC_H
#define ZERLIN_DISC_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zerlin/export.h"
#include "zerlin/load_failure.h"
#include "zerlin/pgc.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace ZERLIN {

class CDiscSource;
class CUDFImage;
class CVOBSet;
class CNavPackEdit;
struct tag_DISC_FILE;

// ---------------------------------------------------------------------------------------------
// A DVD-Video disc: the video manager (VIDEO_TS.IFO) and one title set (VTS_nn_0.IFO) per set,
// with the sizes of the VOB files beside them. The information files are edited through GetVMG()
// and GetVTS(); AutoComplete() then completes each file and the fields that tie the files
// together, the way the files lie on a disc: VIDEO_TS.IFO, VIDEO_TS.VOB, VIDEO_TS.BUP, then for
// each title set in turn VTS_nn_0.IFO, VTS_nn_0.VOB (menus), VTS_nn_1.VOB .. VTS_nn_9.VOB
// (titles) and VTS_nn_0.BUP. A video manager or title set keeps room the disc already gives it
// beyond what its files need (dvdauthor gives a video manager at least 32 sectors), so that an
// edit moves nothing that need not move.
//
// The VOB files are only sized, never read or written: saving writes IFO and BUP
// files only, also when it saves to another folder.
class ZERLIN_API CDiscInfo {
public:
    // The VOB files of one title set: number 0 is VTS_nn_0.VOB (menus), 1 .. 9 VTS_nn_n.VOB.
    static constexpr int VOB_FILES_PER_SET = 10;

    // What LoadFromFolder found of one VOB file.
    enum tag_VOB_STATE {
        VOB_ABSENT = 0,    // no such file
        VOB_PRESENT = 1,   // a file of a known size
        VOB_UNREADABLE = 2 // a file whose size cannot be read: the fields that need it are unknown
    };

    CDiscInfo();
    CDiscInfo(const CDiscInfo& other);
    CDiscInfo& operator=(const CDiscInfo& other);
    virtual ~CDiscInfo();

    // path is a VIDEO_TS folder or the folder that holds one; file names may be upper or lower
    // case. Loads VIDEO_TS.IFO and VTS_nn_0.IFO for nn = 1 .. VTS_Ns, every table of each. An
    // information file that is missing, unreadable, refused by a table or without its identifier
    // is replaced by its .BUP, and the fallback is reported on the debug output; when the backup
    // fails too, the load fails, reporting both files' messages and then
    // "Exception raised: Load <name> in CDiscInfo::LoadFromFolder.". Records the size of every
    // VOB file. A failed load leaves the disc empty.
    // When an IFO and its BUP both load but differ, each is held against the rest of the disc
    // (see GetBackupState): the BUP is loaded in place of an IFO that disagrees with the disc
    // where the BUP agrees, and the choice is reported on the debug output.
    // Temporary files that saves of ended processes left in the folder are removed first; Check
    // names them.
    bool LoadFromFolder(const char* path);
    // Writes every information file and a byte-identical .BUP beside it into path (a VIDEO_TS
    // folder, or a folder that holds one or is to hold a new one), as the files stand: no
    // AutoComplete(). Every new file is written and flushed first and only then moved into place,
    // so a failure before the first move leaves every file as it was, and no file is ever partly
    // written. Existing files keep their names (lower case stays lower case). VOB files are not
    // written, also when path is another folder than the one the disc came from.
    // Each file is laid out and loaded again first: one that would not load, or would load as
    // another, fails the save before anything is written ("GetData of <table> of <file> would not
    // load again"). After the moves the folder is flushed ("FlushFileBuffers() of the folder").
    bool SaveToFolder(const char* path);

    // path is a DVD-Video disc image: an ISO file with a UDF file system, read with libudfread.
    // Loads its VIDEO_TS files as LoadFromFolder loads a folder, and records the size of each file
    // of VIDEO_TS and the sector where it starts in the image (VOB files included). Fails with a
    // message, reading nothing past the end of the image, when path is no image, is truncated, has
    // no VIDEO_TS folder or files whose sectors lie past its end, or when this build of the library
    // has no libudfread.
    bool LoadFromImage(const char* path);
    // How the image a disc is loaded from is held. The disc keeps the image open from the load
    // on, and reads the VOB files and saves through that one handle: IMAGE_READ opens it for
    // reading, so that a save or a patch of the navigation packs opens it once more, for
    // writing; IMAGE_WRITE opens it for writing as well (and fails for an image that cannot be
    // written), for a host that is to save into it.
    enum tag_IMAGE_ACCESS { IMAGE_READ = 0, IMAGE_WRITE = 1 };
    bool LoadFromImage(const char* path, tag_IMAGE_ACCESS access);
    // Writes every information file and its backup back into the image LoadFromImage read, in
    // place, into the sectors each file occupies, through the handle the disc holds; the image
    // must still be the file the load listed, with the same listing: for each file its .BUP first, flushed, then its
    // .IFO, so that a failure between the two leaves one whole copy that players read. The UDF and
    // ISO 9660 directory records are not written; every file keeps its size and its sectors. Fails
    // before anything is written when the disc was not loaded from an image, the image cannot be
    // written, its files are no longer where the load found them, a file is not in the image, or a
    // file would need more (or fewer) sectors than it occupies there: the message names the file
    // and the sectors. No AutoComplete().
    // Every file is proved before anything is written, as SaveToFolder proves them.
    bool SaveToImage();
    // The image LoadFromImage read; empty when the disc came from a folder.
    const std::string& GetImagePath() const { return m_ImagePath; }
    // The size in bytes of a file of VIDEO_TS in the image and the image sector its first byte
    // lies in, as LoadFromImage found them; false when the disc was not loaded from an image or
    // the image has no such file. name is upper or lower case.
    bool GetImageFile(const char* name, std::uint64_t& size, std::uint32_t& sector) const;
    // Reads a file of VIDEO_TS (an IFO or BUP, at most 4 GiB) whole from the image the disc was
    // loaded from, as it is in the image now; false, with the reason on the debug output, when
    // the disc did not come from an image or the file cannot be read.
    bool ReadImageFile(const char* name, std::vector<unsigned char>& bytes) const;
    // Reads an information file of VIDEO_TS from the image as a load reads it: as far as its end
    // address (VMGI_EA, VTSI_EA) says, so that a file padded far past it costs what its tables
    // take. False as ReadImageFile, and for a file that claims more than a load reads.
    bool ReadImageInfoFile(const char* name, std::vector<unsigned char>& bytes) const;

    // Why the last load (LoadFromFolder, LoadFromImage) or save (SaveToFolder, SaveToImage)
    // failed: the file, folder or image at fault as the user knows it ("disc/VIDEO_TS/VTS_01_0.IFO",
    // "disc.iso"), the system's words when a call failed, and the cause; for an information file
    // that neither it nor its backup loads, the information file's own record (the table, the bytes
    // claimed and held). CAUSE_NONE after one that succeeded.
    const tag_LOAD_FAILURE& GetLoadFailure() const { return m_LoadFailure; }
    const tag_SAVE_FAILURE& GetSaveFailure() const { return m_SaveFailure; }
    // Why the last everyday edit (SetRegions, RemoveUserOperations, SetFirstPlay,
    // SetDefaultStreams) failed: OPERATION_EDIT, the image the disc came from ("" for a folder)
    // and the reports; empty after one that succeeded.
    const tag_LOAD_FAILURE& GetEditFailure() const { return m_EditFailure; }

    int GetVTSCount() const { return static_cast<int>(m_VTS.size()); }
    CVMGInfo& GetVMG() { return m_VMG; }
    const CVMGInfo& GetVMG() const { return m_VMG; }
    // Title set n = 1 .. GetVTSCount(); null otherwise. Valid until the disc is loaded, cleared,
    // assigned or destroyed.
    CVTSInfo* GetVTS(int n);
    const CVTSInfo* GetVTS(int n) const;
    // Appends an empty title set and returns it (its files are new: no VOB file, no backup).
    CVTSInfo* AddVTS();
    // Removes title set n (1 .. GetVTSCount()) with the record of its VOB files; the title sets
    // after it move down one number. Nothing else changes: the titles and commands that name title
    // sets are CDiscRemoval's (zerlin/disc_remove.h). False for a title set the disc does not have.
    bool RemoveVTS(int n);

    // The VOB files as LoadFromFolder found them. vts 0 is the video manager, whose only VOB file
    // is number 0, VIDEO_TS.VOB; vts 1 .. GetVTSCount() the title sets, number 0 .. 9. Any other
    // file is VOB_ABSENT with 0 sectors.
    tag_VOB_STATE GetVOBState(int vts, int number) const;
    // Size in whole sectors (a partial last sector counts); 0 unless VOB_PRESENT.
    std::uint32_t GetVOBSectors(int vts, int number) const;
    // Records a VOB file the disc has (or no longer has); false for a file outside the ranges
    // above. A host that removes, adds or re-encodes a VOB file tells the disc here.
    bool SetVOBFile(int vts, int number, tag_VOB_STATE state, std::uint32_t sectors);

    // Completes every information file, then the fields that tie them together:
    // - in the video manager: VTS_Ns; one VTS_ATRT entry per title set, a copy of its category
    //   and attributes; for every title of TT_SRPT whose title set and title exist, PTT_Ns from
    //   the title set's chapter table and VTS_SA, the set's first sector; VMGM_VOBS_SA (0 without
    //   VIDEO_TS.VOB) and VMG_EA;
    // - in each title set: VTSM_VOBS_SA (0 without a menu VOB), VTSTT_VOBS_SA and VTS_EA.
    // A field that needs the size of an unreadable VOB file is left as it is; so are the fields
    // that need the video itself (cell sectors, VOBU and time maps).
    void AutoComplete();
    // What loading learnt of an information file and its backup: vts 0 is the video manager,
    // 1 .. GetVTSCount() the title sets.
    enum tag_BACKUP_STATE {
        BACKUP_SAME,      // the BUP is byte-identical to the IFO
        BACKUP_DIFFERS,   // both load and differ; the IFO agrees with the disc and is the one held
        BACKUP_MISSING,   // no BUP, or one that cannot be read
        BACKUP_LOADED,    // the IFO does not load: the BUP is the one held
        BACKUP_CHOSEN,    // both load and differ; the IFO disagrees with the disc where the BUP
                          // agrees: the BUP is the one held
        BACKUP_UNRESOLVED // they differ, the IFO disagrees with the disc and the BUP does not load
                          // or disagrees too: the IFO is held
    };
    // BACKUP_MISSING for a file the disc does not have. A save makes every file BACKUP_SAME.
    tag_BACKUP_STATE GetBackupState(int vts) const;
    // Where the copies disagree with the disc, "; " between disagreements: for BACKUP_CHOSEN the
    // IFO's ("VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318"), for BACKUP_UNRESOLVED both
    // copies', each naming its file ("VTS_01_0.BUP: title chain 1 cell 1 ends at sector 40, past
    // the 27 sectors of the title VOB files"); empty for the other states. The
    // fields compared are those no completion repairs: the stream layout of a title set against
    // its VTS_ATRT entry (video attributes, stream counts, audio coding), the titles TT_SRPT
    // places in it, cells against the sizes of the VOB files, and the room the end addresses
    // leave for the video.
    std::string GetBackupNote(int vts) const;

    // Appends one text per disagreement between the files, each beginning with the name of the
    // file it is about: a title whose chapter count or start sector disagrees with its title set,
    // a VTS_ATRT entry that differs from its set, a title set no title reaches or a title in a set
    // that is missing, a jump to a title, title set or menu that does not exist, a command whose
    // instruction its domain or place does not allow (IsCommandAllowed), menu video that
    // starts inside its information file, a start sector or end address the file sizes do not
    // give, a cell past the end of its VOB files, a VOB file of unknown size, an information file
    // loaded from its backup, an information file whose backup differs or is missing, and one
    // whose backup was held in its place or of which neither copy agrees with the disc (see
    // GetBackupState). True when nothing was found.
    bool Check(std::vector<std::string>& findings) const;
    // The findings of Check() that saving the disc as it stands leaves: all of them except those
    // about a backup that differs, is missing or was loaded in place of its IFO, which a save
    // repairs by writing every IFO with a byte-identical BUP. After AutoComplete(), what a
    // save cannot repair. True when nothing was found.
    bool CheckUnrepaired(std::vector<std::string>& findings) const;
    // No title set, an empty video manager, no VOB file. The title set objects are kept, out of
    // sight, for the next load to parse into, so that a disc loaded again and again reuses their
    // memory; they go with the disc.
    void Clear();

    // The everyday edits. Each changes the loaded information files only (the navigation packs
    // excepted, see RemoveUserOperations); AutoComplete() and SaveToFolder() then write them. An
    // edit whose target does not exist changes nothing, reports why on the debug output and
    // returns false. Memory that runs out during an edit, a load or a save is reported as
    // "Exception raised: out of memory in CDiscInfo::<operation>." and gives false.

    // The disc plays in every region: a region mask of 0.
    void SetRegionFree();
    // The disc plays in the regions whose bits are set (bit 0 region 1 .. bit 7 region 8) and in
    // no other: the region mask is the complement, a set bit forbidding its region. False for 0,
    // a disc that plays nowhere.
    bool SetRegions(unsigned char allowed);
    // Clears the user operations in mask (UOP_ALL, or any UOP_ bits) from every program chain of
    // every domain (first play, video manager and title set menus, titles) and from the two
    // title bits of TT_PB_TY of every title. With vobFolder, the disc's folder as given to
    // LoadFromFolder, also from the navigation pack of every video object unit of its VOB files,
    // which are changed in place at once (see CNavPackEdit); a VOB shorter than its map, or one
    // that cannot be read or written, fails the edit before anything changes. True also when some
    // sectors of the maps are no navigation packs: those are left alone (CNavPackEdit lists them).
    // For a disc loaded from an image, pass the image's path: the packs are patched inside the
    // image, in the sectors of its VOB files.
    bool RemoveUserOperations(std::uint32_t mask = UOP_ALL, const char* vobFolder = nullptr);

    enum tag_FIRST_PLAY {
        FIRST_PLAY_TITLE = 0,      // title number of the disc: JumpTT number
        FIRST_PLAY_TITLE_MENU = 1, // the video manager's title menu: JumpSS VMGM menu 2
        FIRST_PLAY_ROOT_MENU = 2   // root menu of title set number: JumpSS VTSM vts number, menu 3
    };
    // The first-play chain starts the disc at target: its pre-commands that set registers (the
    // disc's register set-up: SetGPRM, SetSTN, SetHL_BTN ..., compared or not) stay, in their
    // order; a set that also links keeps its set and loses its link; every jump, link, call, go-to
    // and post-command makes way for the one jump to target, after the kept commands. Cell
    // commands and the rest of the chain do not change. False when the title, the title menu, the
    // title set or its root menu does not exist, or when the kept commands leave no room for the
    // jump.
    bool SetFirstPlay(tag_FIRST_PLAY target, int number = 0);
    // What SetFirstPlay did with the chain's commands.
    struct tag_FIRST_PLAY_CHANGE {
        int kept;     // pre-commands that set registers, kept
        int unlinked; // of them, sets that lost the link they held
        int replaced; // jumps, links, calls, go-tos and post-commands that made way for the jump
    };
    bool SetFirstPlay(tag_FIRST_PLAY target, int number, tag_FIRST_PLAY_CHANGE& change);

    static const int NO_SUBPICTURE = -1;
    // For audio: the title's audio stream is left as it is (the SetSTN sets the sub-pictures only,
    // or keeps the audio stream an existing SetSTN sets).
    static const int KEEP_AUDIO = -1;
    // Title title (of the disc, from 1) starts with audio stream audio (its own for KEEP_AUDIO)
    // and sub-picture stream subpicture, or with sub-pictures off for NO_SUBPICTURE (streams
    // numbered from 0, the title's as GetTitleStreams gives them): a SetSTN
    // pre-command in front of the title's first chain, or its existing first SetSTN changed;
    // go-to commands among the pre-commands keep their targets. False when the title does not
    // exist, when the title set does not have the stream or the chain does not mark it
    // available, when the chain has no room for one more command, or when a go-to names line 255,
    // the last line a command can name, which cannot move down.
    bool SetDefaultStreams(int title, int audio, int subpicture);

    // The streams of title title (of the disc, from 1), numbered from 0: what each audio stream
    // (audio[0..7]) and sub-picture stream (subpictures[0..31]) is to the title's first program
    // chain, the one its first chapter starts in, with the counts its title set describes
    // (VTS_AST_Ns, VTS_SPST_Ns). The title's streams are those that are STREAM_USED; the one rule
    // SetDefaultStreams and a host's listing of a title share. False, with both lists empty, when
    // the title, its title set or that chain does not exist.
    bool GetTitleStreams(int title, std::vector<tag_STREAM_USE>& audio, std::vector<tag_STREAM_USE>& subpictures) const;

    // The cells that chapter `chapter` (from 1) of title `title` (of the disc, from 1) plays, whose
    // playback times (C_PBTM) add up to the chapter's length: from the entry cell of the program
    // where the chapter begins to the cell before the next chapter's entry cell when the next
    // chapter begins in the same chain, else to the chain's last cell. pgc is that chain's index
    // in the title set's VTS_PGCIT (GetPGC), -1 when its search pointer or chain is missing;
    // firstCell .. lastCell count from 1 and are empty (lastCell < firstCell) when the chain or
    // the program is missing. False when the disc has no such title or chapter.
    bool GetChapterCells(int title, int chapter, int& pgc, int& firstCell, int& lastCell) const;

private:
    struct tag_SET_FILES {
        tag_BACKUP_STATE backup;
        std::string backupNote; // see GetBackupNote
        tag_VOB_STATE vobState[VOB_FILES_PER_SET];
        std::uint32_t vobSectors[VOB_FILES_PER_SET];
    };

    void Assign(const CDiscInfo& other);
    // Check() and CheckUnrepaired(): backups tells whether the findings a save repairs are given.
    bool Findings(std::vector<std::string>& findings, bool backups) const;
    // Loads the disc from the files of source; raises the failure, naming operation (the public
    // operation that loads, "LoadFromFolder") in its messages.
    void LoadFiles(CDiscSource& source, const char* operation);
    // The name and bytes of every IFO and BUP file of the disc, in disc order.
    void MakeFiles(std::vector<tag_DISC_FILE>& files, const char* operation);
    tag_SET_FILES* Files(int vts);
    const tag_SET_FILES* Files(int vts) const;

    CVMGInfo m_VMG;
    std::vector<std::unique_ptr<CVTSInfo>> m_VTS;
    std::vector<tag_SET_FILES> m_Files; // [0] the video manager, [n] title set n

    // Where the files of VIDEO_TS lay in the image the disc was loaded from.
    struct tag_IMAGE_FILE {
        std::string name; // upper case
        std::uint64_t size;
        std::uint32_t sector;
    };
    std::string m_ImagePath;
    std::vector<tag_IMAGE_FILE> m_ImageFiles;
    // The image's listing as the load read it and the handle it was read through, shared by
    // copies of the disc: a save and the readers of its VOB files go through them instead of
    // opening and listing the image again.
    std::shared_ptr<CUDFImage> m_Image;
    friend class CVOBSet;
    friend class CNavPackEdit;
    tag_LOAD_FAILURE m_LoadFailure{};
    tag_SAVE_FAILURE m_SaveFailure{};
    tag_LOAD_FAILURE m_EditFailure{};
    // The temporary files of interrupted saves that the last load or save of a folder removed.
    std::vector<std::string> m_RemovedTemporaries;
    // What one load keeps for the next (disc_info.cpp): the buffer its files are read into and
    // the title set objects Clear() put aside. Not copied with the disc.
    struct tag_LOAD_SCRATCH;
    std::unique_ptr<tag_LOAD_SCRATCH> m_Scratch;
};

// The names of a disc's files, and where a folder holds them. A folder may spell its names in
// any case: names compare in upper case.
ZERLIN_API std::string UpperCase(std::string text);
// "VIDEO_TS.IFO" for vts 0, "VTS_nn_0.IFO" for title set nn; with backup ".BUP" for ".IFO".
ZERLIN_API std::string InfoFileName(int vts, bool backup);
// An extension where whether it is the backup belongs would turn into true: refused.
std::string InfoFileName(int vts, const char* extension) = delete;
// The VIDEO_TS folder of path: its VIDEO_TS subfolder (any case) when it has one, else path.
ZERLIN_API std::string VideoTSFolder(const std::string& path);
// The path of the file name (upper case: "VTS_01_0.IFO") in the VIDEO_TS folder of path, as the
// folder spells it ("disc/video_ts/vts_01_0.ifo"); empty when the folder has no such file.
ZERLIN_API std::string FindDiscFile(const std::string& path, const std::string& name);

} // namespace ZERLIN

#endif

// Loading a whole disc, from a folder or a disc image, and completing and saving it for the
// subcommands that change it (sync, region, puops, first-play, streams, set-command). What a save changes is listed one way for
// all of them: each field of each information file's object model that differs, then each IFO and BUP file whose bytes the save
// writes anew. A save that would leave findings it cannot repair is refused the same way for all of them.
#ifndef IFOTOOL_DISC_EDIT_H
#define IFOTOOL_DISC_EDIT_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "decode.h"
#include "info_file.h"
#include "zerlin/disc.h"
#include "zerlin/disc_lock.h"

namespace ifotool {

// Whether path names a disc image: a file with ISO 9660 or UDF volume descriptors at sector 16.
bool IsDiscImage(const std::string& path);
// Whether path is to be read as a disc image: one that is (IsDiscImage), or anything but a folder
// whose name ends in ".iso", so that a file which only claims to be an image is told it is not.
bool NamesDiscImage(const std::string& path);
// Splits path, an IFO file inside a disc image as `ifotool check` names it
// ("disc.iso/VIDEO_TS/VTS_01_0.IFO"), into the image and the file's name; false when path names
// no file of an image.
bool SplitImagePath(const std::string& path, std::string& image, std::string& name);

// Says on standard error that writing into the image at path needs --in-place; returns the exit
// status of a usage error.
int NeedsInPlace(const std::string& path);

// The files of a loaded disc by upper-case name, as the library finds them: in its folder (a
// VIDEO_TS folder or the folder that holds one), or in the image it came from.
class DiscFolder {
public:
    DiscFolder(const std::string& path, const ZERLIN::CDiscInfo& disc);
    bool InImage() const { return !m_Disc.GetImagePath().empty(); }
    // The path of an upper-case file name (image/VIDEO_TS/name for a file in an image); empty
    // when the disc has no such file.
    std::string Find(const std::string& name) const;
    // The bytes of a file as they are now; empty when it cannot be read.
    std::vector<unsigned char> Read(const std::string& name) const;
    // The size of a file in bytes: in the folder now, or in the image as the load found it; false
    // when the disc has no such file.
    bool Size(const std::string& name, std::uint64_t& size) const;

private:
    std::string m_Folder;
    const ZERLIN::CDiscInfo& m_Disc;
};

// Writes "ifotool: where: message" to standard error and returns the exit status of a failure.
int Failed(const std::string& where, const std::string& message);

// Loads the disc in folder, or the disc image it names. What the library reports goes to standard error: why a load failed,
// and also the notes of a load that succeeded (an IFO replaced by its BUP); after a failed load, the line of its failure
// record ("disc/VIDEO_TS/VIDEO_TS.IFO: No such file or directory").
bool LoadDisc(ZERLIN::CDiscInfo& disc, const std::string& folder);
// The same for a command that is to write into an image: the image is opened for writing once,
// at the load, and every later read and write goes through that handle. An image that cannot be
// opened for writing is loaded for reading, so that a dry run still works and a save says why.
bool LoadDisc(ZERLIN::CDiscInfo& disc, const std::string& folder, bool forWriting);

// Whether a save of the completed disc may go ahead: true when nothing remains that the save
// cannot repair. Otherwise lists what remains on standard error and, without force, says that
// folder is not written (dryRun: would not be); with force, that it is written all the same.
bool MaySave(const ZERLIN::CDiscInfo& disc, const std::string& folder, bool dryRun, bool force);

// Reads the information file name ("VTS_01_0.IFO") of the disc image at image into file, labelled
// image/VIDEO_TS/name; false, with the reason on standard error, when the image does not load or
// has no such file.
bool OpenInImage(InfoFile& file, const std::string& image, const std::string& name);

// An edit of a disc folder or image, from load to save.
class DiscEdit {
public:
    // Loads the disc and keeps the object model of each information file, to compare against.
    // A disc image is written only when inPlace is true.
    bool Load(const std::string& folder, bool inPlace);
    ZERLIN::CDiscInfo& Disc() { return m_Disc; }
    // False, with the reason on standard error, when the edit would write into an image without
    // --in-place.
    bool MayWrite(bool dryRun) const;
    // With --force, a save that leaves findings it cannot repair writes all the same.
    void SetForce(bool force) { m_Force = force; }

    // Completes the disc (AutoComplete), then lists, file by file, each field of the model that
    // differs from the disc as loaded, then each IFO and BUP file whose bytes differ from the
    // file on the disc. With dryRun it writes nothing and says so; otherwise it saves the disc
    // in place (into the image's own sectors for an image, which needs --in-place) and lists the
    // changes once it is saved. When no byte of any file would change,
    // it says so and writes nothing. When the completed disc still has findings that a save
    // cannot repair (CheckUnrepaired), it lists them and refuses, writing nothing, unless
    // SetForce(true); a dry run says that it would refuse. Returns the exit status.
    int Finish(bool dryRun);

private:
    // The lines that list what saving the completed disc changes.
    std::vector<std::string> Changes();

    std::string m_Folder;
    bool m_InPlace = false;
    bool m_Force = false;
    // Held from the load to the end of the edit, so that another ifotool changing the same disc
    // waits for this one.
    ZERLIN::CDiscLock m_Lock;
    ZERLIN::CDiscInfo m_Disc;
    std::vector<Json> m_Before; // [0] the video manager, [n] title set n, as loaded
};

} // namespace ifotool

#endif

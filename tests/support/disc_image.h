// Disc images for tests, made from fixture folders with genisoimage, and what isoinfo says of them;
// both are programs of the machine the tests run on (support/host_shell.h).
#ifndef ZERLIN_TEST_DISC_IMAGE_H
#define ZERLIN_TEST_DISC_IMAGE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/host_shell.h"

// Copies the VIDEO_TS folder of a fixture disc to folder/VIDEO_TS, with a BUP beside every IFO
// that has none, as discs have.
inline void CopyDiscFolder(const std::string& fixture, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path to = fs::path(folder) / "VIDEO_TS";
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(fixture) / "VIDEO_TS"))
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    for (const fs::directory_entry& entry : fs::directory_iterator(to)) {
        if (entry.path().extension() != ".IFO")
            continue;
        fs::path bup = entry.path();
        bup.replace_extension(".BUP");
        if (!fs::exists(bup))
            fs::copy_file(entry.path(), bup);
    }
}

// Makes image from folder with the machine's genisoimage: a DVD-Video layout (VIDEO_TS first, each
// title set's files in order) with dvdVideo, else a plain UDF and ISO 9660 image. The output goes
// through cp --sparse=always, so that an image of zeros takes no room on the disk.
inline bool MakeImage(const std::string& folder, const std::string& image, bool dvdVideo = true)
{
    const std::string command = std::string("genisoimage -quiet ") + (dvdVideo ? "-dvd-video " : "") + "-udf -o /dev/stdout '" +
                                HostPath(folder) + "' | cp --sparse=always /dev/stdin '" + HostPath(image) + "'";
    if (RunOnHost(command).status != 0)
        return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(image, error);
    return !error && size > 0;
}

// A file of the ISO 9660 directory of VIDEO_TS as isoinfo -l lists it.
struct IsoEntry {
    std::string name;
    std::uint64_t size;
    std::uint64_t extent;
    bool operator==(const IsoEntry& other) const { return name == other.name && size == other.size && extent == other.extent; }
};

inline std::vector<IsoEntry> IsoListing(const std::string& image)
{
    // Lines look like "----------   0    0    0           12288 Dec 25 2026 [    273 00]  VIDEO_TS.IFO;1 ".
    std::istringstream lines(RunOnHost("isoinfo -l -i '" + HostPath(image) + "' 2>/dev/null").out);
    std::vector<IsoEntry> entries;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '-')
            continue;
        std::istringstream fields(line);
        std::string mode, month, day, year, bracket, name, flags;
        int uid, gid, links;
        IsoEntry entry{};
        fields >> mode >> uid >> gid >> links >> entry.size >> month >> day >> year >> bracket;
        if (bracket == "[")
            fields >> entry.extent;
        else
            entry.extent = std::stoull(bracket.substr(1));
        fields >> flags >> name;
        entry.name = name.substr(0, name.find(';'));
        entries.push_back(entry);
    }
    return entries;
}

// The offsets at which two files differ, as cmp -l lists them (0-based), and every offset past the
// end of the shorter one.
inline std::vector<std::uint64_t> DifferingOffsets(const std::string& a, const std::string& b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<std::uint64_t> offsets;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    std::uint64_t at = 0;
    while (fa || fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        const std::size_t na = static_cast<std::size_t>(fa.gcount()), nb = static_cast<std::size_t>(fb.gcount());
        if (na == 0 && nb == 0)
            break;
        for (std::size_t i = 0; i < std::max(na, nb); ++i) {
            if (i >= na || i >= nb || ba[i] != bb[i])
                offsets.push_back(at + i);
        }
        at += std::max(na, nb);
    }
    return offsets;
}

#endif

// Builds information files with the library's own API, at the largest sizes the format allows
// and below: what the benchmarks load, write and compare with libdvdread.
#ifndef ZERLIN_BENCH_GENERATE_H
#define ZERLIN_BENCH_GENERATE_H

#include <map>
#include <string>
#include <vector>

namespace zerlin_bench {

// What one generated file holds: its bytes, the number of records in all its tables, and what
// libdvdread must count when it reads the file.
struct Generated {
    std::vector<unsigned char> bytes;
    long entries = 0;
    std::map<std::string, long> expected;
    std::string shape; // in words, for the report
};

// A title set: titles title program chains of cells cells and programs programs each (chapters:
// up to 99 of the programs), menus in languages languages, a title VOBU map of vobus entries and
// time maps holding tmapEntries entries in all.
struct TitleSetShape {
    int titles;
    int cells;
    int programs;
    int languages;
    int menusPerLanguage;
    int menuCells;
    int vobus;
    int tmapEntries;
};
Generated GenerateTitleSet(const TitleSetShape& shape);

// A video manager: titles titles in as many title sets (a search pointer and an attribute entry
// each), a parental table of countries countries with a mask for every title set on each level,
// menus in languages languages.
struct ManagerShape {
    int titles;
    int countries;
    int languages;
    int menusPerLanguage;
    int menuCells;
};
Generated GenerateManager(const ManagerShape& shape);

// A DVD+VR manager file with recordings recordings and chapters chapter records.
struct RecorderShape {
    int recordings;
    int chapters;
};
Generated GenerateRecorder(const RecorderShape& shape);

// A whole disc in folder/VIDEO_TS: titles titles spread over sets title sets in turn, each set
// made as GenerateTitleSet makes it (vobus map entries, tmapEntries time map entries), beside a
// sparse title VOB file and a menu VOB file of its own; completed with CDiscInfo::AutoComplete()
// and saved with SaveToFolder. Returns the map entries of all its files (0 when it cannot be made).
struct DiscShape {
    int titles;
    int sets;
    int vobus;
    int tmapEntries;
};
long GenerateDisc(const DiscShape& shape, const std::string& folder);

} // namespace zerlin_bench

#endif

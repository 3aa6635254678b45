// The inputs of the benchmarks: the test fixtures and the generated files, read and written to disk.
#include "inputs.h"

#include "generate.h"
#include "zerlin/zerlin.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zerlin_bench {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The committed dvdauthor discs: every information file of each, read where it lies.
void AddFixtures(CaseList& cases)
{
    for (const char* disc : {"simple", "menus", "twosets"}) {
        const std::string folder = std::string(ZERLIN_BENCH_FIXTURE_DIR) + "/" + disc;
        std::vector<std::string> names;
        // The comparison is case-sensitive and keeps the .IFO files only, so backups and video
        // objects in the folder are passed over.
        for (const auto& entry : fs::directory_iterator(folder + "/VIDEO_TS"))
            if (entry.path().extension() == ".IFO")
                names.push_back(entry.path().filename().string());
        // Directory iteration has no set order; sorting keeps the order of the cases the same from
        // run to run and puts VIDEO_TS before the VTS files.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            auto c = std::make_shared<FileCase>();
            const std::string stem = name.substr(0, name.size() - 4);
            c->key = std::string("fixture-") + disc + "-" + stem;
            c->family = "dvdauthor fixtures (tests/data)";
            c->column = std::string(disc) + " " + stem;
            c->folder = folder;
            c->path = folder + "/VIDEO_TS/" + name;
            c->bytes = ReadBytes(c->path);
            const bool manager = stem == "VIDEO_TS";
            // Characters 4 and 5 of the stem are the title set number: VTS_01_0 gives 1. Zero
            // stands for the manager, and MakeCases picks the kind by it.
            c->dvdreadTitle = manager ? 0 : std::stoi(stem.substr(4, 2));
            c->shape = manager ? "video manager" : "title set";
            cases.push_back(c);
        }
    }
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A generated file saved as name in a disc folder of its own.
std::shared_ptr<FileCase> Saved(const std::string& work, const std::string& key, const std::string& name, Generated generated)
{
    auto c = std::make_shared<FileCase>();
    c->key = key;
    // The key must be unique among the cases, since many generated files share the name
    // VTS_01_0.IFO and would overwrite each other in one folder.
    c->folder = work + "/" + key;
    fs::create_directories(c->folder + "/VIDEO_TS");
    c->path = c->folder + "/VIDEO_TS/" + name;
    c->bytes = std::move(generated.bytes);
    // Writes from c->bytes because generated.bytes has already been moved from.
    WriteBytes(c->path, c->bytes);
    c->entries = generated.entries;
    c->expected = std::move(generated.expected);
    c->shape = generated.shape;
    c->generated = true;
    return c;
}

// Both functions pass the same arguments after the source, so a load from memory and a load from a
// file ask for the same work. The other two Load structs keep to this as well.
struct LoadManager {
    static bool FromBuffer(ZERLIN::CVMGInfo& info, const unsigned char* data, std::size_t size)
    {
        return info.LoadFromBuffer(data, size, ZERLIN::CVMGInfo::VMG_DVD_VIDEO, 0xFF);
    }
    static bool FromFile(ZERLIN::CVMGInfo& info, const char* path)
    {
        return info.LoadFromFile(path, ZERLIN::CVMGInfo::VMG_DVD_VIDEO, 0xFF);
    }
};

// Each call makes a new model, so a case can store the function itself as its factory.
std::unique_ptr<FileModel> NewManager() { return std::make_unique<FileModelOf<ZERLIN::CVMGInfo, LoadManager>>(); }

struct LoadRecorder {
    static bool FromBuffer(ZERLIN::CVRMInfo& info, const unsigned char* data, std::size_t size)
    {
        return info.LoadFromBuffer(data, size, 0x03);
    }
    static bool FromFile(ZERLIN::CVRMInfo& info, const char* path) { return info.LoadFromFile(path, 0x03); }
};

std::unique_ptr<FileModel> NewRecorder() { return std::make_unique<FileModelOf<ZERLIN::CVRMInfo, LoadRecorder>>(); }

// The DVD+VR manager file always takes 32768 bytes; its recordings and chapters fill it.
void AddRecorders(const std::string& work, CaseList& cases)
{
    // The recording count goes into the key, so it must differ from row to row, and
    // GenerateRecorder stores it in one byte, so it must stay below 256.
    const RecorderShape shapes[] = {{6, 31}, {12, 63}, {24, 127}, {49, 254}};
    for (const RecorderShape& shape : shapes) {
        auto c = Saved(work, "vrm-" + std::to_string(shape.recordings), "VR_MANGR.IFO", GenerateRecorder(shape));
        c->family = "DVD+VR manager file, generated (libdvdread does not read it)";
        c->column = std::to_string(shape.recordings) + " recordings";
        c->kind = "vrm";
        c->newModel = NewRecorder;
        cases.push_back(c);
    }
}

struct LoadTitleSet {
    static bool FromBuffer(ZERLIN::CVTSInfo& info, const unsigned char* data, std::size_t size)
    {
        return info.LoadFromBuffer(data, size, ZERLIN::CVTSInfo::LOAD_ALL);
    }
    static bool FromFile(ZERLIN::CVTSInfo& info, const char* path) { return info.LoadFromFile(path, ZERLIN::CVTSInfo::LOAD_ALL); }
};

std::unique_ptr<FileModel> NewTitleSet() { return std::make_unique<FileModelOf<ZERLIN::CVTSInfo, LoadTitleSet>>(); }

// The title set at the largest sizes the format allows (99 titles, 255 cells and 127 programs per
// chain, VOBU map of 65535 entries) and at halves of them.
void AddTitleSets(const std::string& work, CaseList& cases)
{
    // The first value is the title count and names the case. The last row makes 99 chains of 255
    // cells, 25245 in all, and its 127 programs per chain still give only 99 chapters.
    const TitleSetShape shapes[] = {{12, 32, 16, 1, 4, 8, 8192, 8192},
                                    {25, 64, 32, 2, 4, 8, 16384, 16384},
                                    {50, 128, 64, 4, 4, 8, 32768, 32768},
                                    {99, 255, 127, 8, 4, 8, 65535, 65535}};
    for (const TitleSetShape& shape : shapes) {
        auto c = Saved(work, "vts-" + std::to_string(shape.titles), "VTS_01_0.IFO", GenerateTitleSet(shape));
        c->family = "Title set (VTS_01_0.IFO), generated";
        c->column = std::to_string(shape.titles) + " titles";
        c->dvdreadTitle = 1;
        c->kind = "vts";
        c->newModel = NewTitleSet;
        cases.push_back(c);
    }
}

// The title set of a feature film, dominated by its address and time maps: one title chain per
// 250 cells (a chain holds at most 255), each in a video object of its own, the time map entries
// shared among the chains, menus in one language. From a short film to the most VOBUs a map holds.
void AddFilms(const std::string& work, CaseList& cases)
{
    struct Film {
        int vobus;
        int tmapEntries;
        int cells;
    };
    const Film films[] = {{2000, 200, 40}, {15000, 1500, 300}, {40000, 4000, 1000}, {65535, 8000, 4000}};
    for (const Film& film : films) {
        // Rounds up, so no chain passes 250 cells: 40 cells give 1 title, 300 give 2 of 150 cells,
        // 4000 give 16 of 250.
        const int titles = (film.cells + 249) / 250;
        // The division drops a remainder, so a new row should have a cell count that divides
        // evenly among its titles, as these four do.
        const int cellsPerTitle = film.cells / titles;
        // Half as many programs as cells: at most 125, which stays within the 127 a chain can
        // hold.
        const TitleSetShape shape{titles, cellsPerTitle, cellsPerTitle / 2, 1, 4, 8, film.vobus, film.tmapEntries};
        auto c = Saved(work, "film-" + std::to_string(film.vobus), "VTS_01_0.IFO", GenerateTitleSet(shape));
        c->family = "Title set of a feature film (VTS_01_0.IFO), generated";
        c->column = std::to_string(film.vobus) + " VOBUs";
        c->dvdreadTitle = 1;
        c->kind = "vts";
        c->newModel = NewTitleSet;
        cases.push_back(c);
    }
}

const char* const MANAGER_FAMILY = "Video manager (VIDEO_TS.IFO), generated";

void AddManagers(const std::string& work, CaseList& cases)
{
    const ManagerShape shapes[] = {{12, 5, 1, 8, 16}, {25, 10, 2, 8, 16}, {50, 20, 4, 8, 16}, {99, 40, 8, 8, 16}};
    for (const ManagerShape& shape : shapes) {
        auto c = Saved(work, "vmg-" + std::to_string(shape.titles), "VIDEO_TS.IFO", GenerateManager(shape));
        c->family = MANAGER_FAMILY;
        c->column = std::to_string(shape.titles) + " titles";
        c->dvdreadTitle = 0;
        c->kind = "vmg";
        c->newModel = NewManager;
        cases.push_back(c);
    }
}

} // namespace

CaseList MakeCases(const std::string& work)
{
    CaseList cases;
    AddFixtures(cases);
    // Runs while the list holds only fixtures. The generated cases set their own kind and factory,
    // and a recorder case, which sets no dvdreadTitle, would be given the wrong kind here.
    for (const auto& c : cases) {
        c->kind = c->dvdreadTitle == 0 ? "vmg" : "vts";
        c->newModel = ModelOfKind(c->kind);
    }
    AddFilms(work, cases);
    AddTitleSets(work, cases);
    AddManagers(work, cases);
    AddRecorders(work, cases);
    return cases;
}

// The strings must match the kinds set by the Add functions above.
std::function<std::unique_ptr<FileModel>()> ModelOfKind(const std::string& kind)
{
    if (kind == "vts")
        return NewTitleSet;
    if (kind == "vmg")
        return NewManager;
    if (kind == "vrm")
        return NewRecorder;
    // Calling an empty function throws std::bad_function_call, so a caller with an unknown kind
    // has to test the result first.
    return {};
}

} // namespace zerlin_bench

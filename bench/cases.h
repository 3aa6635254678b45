// The inputs of the file benchmarks: one information file each, saved in a disc folder that
// libdvdread can open, with the library's file object that loads it.
#ifndef ZERLIN_BENCH_CASES_H
#define ZERLIN_BENCH_CASES_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zerlin_bench {

// One file object of the library (CVTSInfo, CVMGInfo or CVRMInfo) behind one interface, loading
// every table.
class FileModel {
public:
    virtual ~FileModel() = default;
    virtual bool LoadFromBuffer(const std::vector<unsigned char>& bytes) = 0;
    virtual bool LoadFromFile(const std::string& path) = 0;
    virtual bool SaveToFile(const std::string& path) = 0;
    virtual void AutoComplete() = 0;
    virtual std::uint32_t GetDataSize() const = 0;
    virtual void GetData(unsigned char* out) = 0;
    // A deep copy through the file object's copy constructor.
    virtual std::unique_ptr<FileModel> Copy() const = 0;
};

template <class Info, class Load> class FileModelOf : public FileModel {
public:
    FileModelOf() = default;
    explicit FileModelOf(const Info& info) : m_Info(info) {}
    bool LoadFromBuffer(const std::vector<unsigned char>& bytes) override
    {
        return Load::FromBuffer(m_Info, bytes.data(), bytes.size());
    }
    bool LoadFromFile(const std::string& path) override { return Load::FromFile(m_Info, path.c_str()); }
    bool SaveToFile(const std::string& path) override { return m_Info.SaveToFile(path.c_str()); }
    void AutoComplete() override { m_Info.AutoComplete(); }
    std::uint32_t GetDataSize() const override { return m_Info.GetDataSize(); }
    void GetData(unsigned char* out) override { m_Info.GetData(out); }
    std::unique_ptr<FileModel> Copy() const override { return std::make_unique<FileModelOf>(m_Info); }
    Info& Get() { return m_Info; }

private:
    Info m_Info;
};

struct FileCase {
    std::string key;        // the names of its benchmarks begin with it
    std::string family;     // the report section it belongs to
    std::string column;     // its column in that section ("99 titles")
    std::string shape;      // what it holds, in words
    std::string folder;     // disc folder, holds VIDEO_TS/
    std::string path;       // the information file in it
    std::string kind;       // "vts", "vmg" or "vrm": which file object loads it
    int dvdreadTitle = -1;  // ifoOpen's title number (0: video manager); -1: libdvdread cannot read it
    long entries = 0;       // records in all its tables; 0 when not counted
    bool generated = false; // made by the benchmark (its round trip must be exact)
    std::vector<unsigned char> bytes;
    std::function<std::unique_ptr<FileModel>()> newModel; // empty: the library has no loader yet
    std::map<std::string, long> expected;                 // what libdvdread must count in it

    // Filled by CheckFileCase before anything is timed.
    bool usable = false;         // every check passed: its benchmarks are registered
    bool roundTripExact = false; // load, complete and write gave back the same bytes
    bool dvdreadRead = false;    // ifoOpen read it without a message
    long loadAllocations = 0;    // heap allocations of one LoadFromBuffer into a new object
    long heldBytes = 0;          // heap bytes the loaded object holds

    // One load in a fresh process, by measurement name: the median of the page faults (minor
    // faults) that the timed part of each sample took.
    std::map<std::string, long> freshFaults;
    std::string problems; // what failed, for the report
};

} // namespace zerlin_bench

#endif

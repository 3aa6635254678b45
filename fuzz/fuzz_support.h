// What every file-loader target checks besides the sanitizers: a load allocates no more than a
// small multiple of the bytes it was given, a loaded file writes its layout inside its buffer
// with or without completion, a copy writes the same bytes, and a completed file loads again and
// completes to the same bytes.
#ifndef ZERLIN_FUZZ_SUPPORT_H
#define ZERLIN_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/allocator_interface.h>
#include <string>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

#include "zerlin/zerlin.h"

namespace zerlin_fuzz {

using namespace ZERLIN;

// A load may allocate this many bytes per byte of its input, plus a fixed allowance for the
// objects of an empty file. Entries of one byte in the file (program map entries) take a pointer
// and a slot each in memory, and growing vectors copy, so the factor is generous but finite.
constexpr std::size_t kBytesPerInputByte = 32;
constexpr std::size_t kFixedBytes = 256 * 1024;

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "zerlin fuzz check failed: %s\n", what);
    std::abort();
}

// Counts the bytes allocated between Start() and Stop() through the sanitizer's allocator hooks,
// which see malloc and operator new alike.
class AllocationMeter {
public:
    static void Install()
    {
        static bool installed = false;
        if (!installed)
            __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        installed = true;
    }
    static void Start()
    {
        Bytes() = 0;
        Running() = true;
    }
    static std::size_t Stop()
    {
        Running() = false;
        return Bytes();
    }
    // Fails when more than the allowance for input bytes was allocated since Start().
    static void StopAndCheck(std::size_t input, const char* what)
    {
        const std::size_t used = Stop();
        if (used > kBytesPerInputByte * input + kFixedBytes) {
            std::fprintf(stderr, "%zu bytes allocated for %zu input bytes\n", used, input);
            Fail(what);
        }
    }

private:
    static std::size_t& Bytes()
    {
        static std::size_t bytes = 0;
        return bytes;
    }
    static bool& Running()
    {
        static bool running = false;
        return running;
    }
    static void OnMalloc(const volatile void*, std::size_t size)
    {
        if (Running())
            Bytes() += size;
    }
    static void OnFree(const volatile void*) {}
};

// The debug output of a save, kept while CheckSaveAsLoaded runs one (only then, so that the texts
// of loads do not count as their allocations).
inline std::string& DebugText()
{
    static std::string text;
    return text;
}
inline bool& CollectingDebugText()
{
    static bool collecting = false;
    return collecting;
}

inline void Silence()
{
    ZERLIN::SetDebugOutput([](const char* text) {
        if (CollectingDebugText())
            DebugText() += text;
    });
    AllocationMeter::Install();
}

// A menu PGCI unit table gives each search record that names an offset its own copy of the
// language unit there (up to 64 times the table's bytes in all), so records sharing one unit cost
// a copy each: those copies count as input bytes.
inline std::size_t SharedUnitCopies(CMenuPGCIUnitTable& table)
{
    std::size_t bytes = 0;
    for (int i = 0; i < table.GetCount(); ++i) {
        for (int j = 0; j < i; ++j) {
            if (table.GetNode(j)->PGCI_LU_SA == table.GetNode(i)->PGCI_LU_SA) {
                bytes += table.GetNode(i)->languageUnit.GetDataSize();
                break;
            }
        }
    }
    return bytes;
}

// What GetData writes, into a buffer of exactly GetDataSize() bytes so that a write past its end
// is caught.
template <class T> std::vector<unsigned char> Image(T& object)
{
    std::vector<unsigned char> image(object.GetDataSize());
    object.GetData(image.data());
    return image;
}

inline std::size_t NoCopies(const void*) { return 0; }

// The three file objects, which save themselves, as opposed to the tables, which do not.
template <class T, class = void> struct IsFileObject : std::false_type {
};
template <class T> struct IsFileObject<T, std::void_t<decltype(std::declval<T&>().SaveToFile(""))>> : std::true_type {
};

inline bool LoadSaved(CVTSInfo& info, const char* path) { return info.LoadFromFile(path, CVTSInfo::LOAD_ALL); }
inline bool LoadSaved(CVMGInfo& info, const char* path) { return info.LoadFromFile(path, CVMGInfo::VMG_NONE, 0xFF); }
inline bool LoadSaved(CVRMInfo& info, const char* path) { return info.LoadFromFile(path, 0xFF); }

// A file object saved just as it was loaded: the loader and the writer agree on every input the
// loader accepts, so the save's proof never refuses it. Either the layout leaves a table without
// sectors of its own (the save refuses it before any proof, "WriteFile()"), or the save writes
// the bytes GetData gives, and they load again.
template <class T> void CheckSaveAsLoaded(T& loaded, const std::vector<unsigned char>& asLoaded)
{
    static const std::string path = "/dev/shm/zerlin-fuzz-" + std::to_string(getpid()) + ".IFO";
    DebugText().clear();
    CollectingDebugText() = true;
    const bool saved = loaded.SaveToFile(path.c_str());
    CollectingDebugText() = false;
    if (DebugText().find("would not load again") != std::string::npos) {
        std::fprintf(stderr, "%s", DebugText().c_str());
        Fail("an object saved as it was loaded would not load again");
    }
    if (saved) {
        T again;
        if (!LoadSaved(again, path.c_str()))
            Fail("a saved file does not load");
        if (Image(again) != asLoaded)
            Fail("a saved file loads as another object");
    }
    std::remove(path.c_str());
}

// Loads the input with load(object, data, size) and checks the object: the load and every later
// step allocate within the allowance for the input (plus copies(object) bytes, see above), the
// object writes inside its size before and after AutoComplete(), one loaded with every table
// (everyTable) saves as it was loaded (see CheckSaveAsLoaded), a copy writes the same bytes, a
// load into an object that held a file gives what a load into a new one gives, and a loaded
// object, completed, loads again from its own bytes and completes to the same bytes.
template <class T, class Load, class Copies>
void CheckLoad(const unsigned char* data, std::size_t size, const Load& load, const Copies& copies, bool everyTable = true)
{
    T first;
    AllocationMeter::Start();
    const bool loaded = load(first, data, size);
    const std::size_t used = AllocationMeter::Stop();
    const std::size_t input = size + copies(&first);
    if (used > kBytesPerInputByte * input + kFixedBytes) {
        std::fprintf(stderr, "%zu bytes allocated for %zu input bytes\n", used, size);
        Fail("a load allocated more than its input allows");
    }

    // The stored sizes and positions as loaded (or as far as a failed load got): the layout must
    // stay inside the buffer whatever they say.
    AllocationMeter::Start();
    const std::vector<unsigned char> asLoaded = Image(first);
    AllocationMeter::StopAndCheck(input, "writing a loaded object allocated more than its input allows");
    if constexpr (IsFileObject<T>::value) {
        // A load that left tables out keeps their start sectors: its save is refused.
        if (loaded && everyTable)
            CheckSaveAsLoaded(first, asLoaded);
    }

    AllocationMeter::Start();
    first.AutoComplete();
    const std::vector<unsigned char> image = Image(first);
    AllocationMeter::StopAndCheck(input, "completing a loaded object allocated more than its input allows");

    T copy(first);
    if (Image(copy) != image)
        Fail("a copy writes other bytes than its original");

    // Tables parse into the entries they hold: an object that holds a file and loads the input
    // must hold what a new object holds after that load, also when the load fails.
    T fresh;
    const bool freshLoaded = load(fresh, data, size);
    if (load(copy, data, size) != freshLoaded || Image(copy) != Image(fresh))
        Fail("a load into an object that held a file gives other contents than a load into a new one");
    if (!loaded || image.empty())
        return;

    T second;
    if (!load(second, image.data(), image.size()))
        Fail("a completed object does not load again from its own bytes");
    second.AutoComplete();
    if (Image(second) != image)
        Fail("completing a reloaded object changed its bytes");
}

// AllocData() of a file object gives GetDataSize() zero bytes.
template <class Info> void CheckAllocData(Info& info)
{
    const std::size_t size = info.GetDataSize();
    unsigned char* buffer = info.AllocData();
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] != 0)
            Fail("AllocData() gave a buffer that is not zero-filled");
    }
    info.FreeData(buffer);
}

} // namespace zerlin_fuzz

#endif

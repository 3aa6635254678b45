// Memory that runs out in the middle of a load or a save: the file object or disc reports "out of
// memory" on the debug output, returns false and leaks nothing (the sanitizer build checks
// leaks), whichever allocation is the one refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "disc/disc_edits.h"
#include "disc/disc_test_support.h"
#include "robust/allocation_counter.h"
#include "support/bytes.h"
#include "support/tables_of.h"
#include "support/written.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// A debug output that needs no memory of its own: a refused allocation inside the sink would
// be the test's fault, not the library's.
char g_Output[1024];

void CollectWithoutAllocating(const char* text)
{
    const std::size_t used = std::strlen(g_Output);
    std::strncat(g_Output, text, sizeof g_Output - used - 1);
}

class OutOfMemory : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        g_Output[0] = '\0';
        SetDebugOutput(&CollectWithoutAllocating);
    }
    void TearDown() override
    {
        SetDebugOutput(nullptr);
        DiscTest::TearDown();
    }
};

// The reports of g_Output, one per "[ZERLIN.DLL]<message>\n".
std::vector<std::string> Reports()
{
    std::vector<std::string> reports;
    const std::string prefix = "[ZERLIN.DLL]";
    std::string output = g_Output;
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        if (output.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos) {
            reports.push_back("unframed: " + output);
            break;
        }
        reports.push_back(output.substr(prefix.size(), end - prefix.size()));
        output.erase(0, end + 1);
    }
    return reports;
}

struct Operation {
    const char* name;
    std::string message;
    // What may be reported before message: the out-of-memory message of a file object that the
    // operation loads through. Nothing else may come first.
    std::vector<std::string> earlier;
    // Runs the load or save with the file object it makes beforehand; true when it succeeded.
    std::function<bool(const std::function<bool(const std::function<bool()>&)>& refusing)> run;
};

// run(refusing) builds its object, then lets refusing() call the operation under the failing
// heap, and checks the object's state afterwards.
TEST_F(OutOfMemory, EveryRefusedAllocationOfALoadOrSaveGivesFalseAndTheMessage)
{
    const std::string vtsPath = FixturePath("menus/VIDEO_TS/VTS_01_0.IFO");
    const std::string vmgPath = FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO");
    const std::string target = Path("OUT.IFO");
    const std::string twosets = DiscFixture("twosets");
    const std::string savedDisc = CopyDisc("twosets");
    using Refusing = std::function<bool(const std::function<bool()>&)>;
    const std::vector<Operation> operations = {
        {"CVTSInfo::LoadFromFile",
         "Exception raised: out of memory in CVTSInfo::LoadFromFile.",
         {},
         [&](const Refusing& refusing) {
             CVTSInfo info;
             const bool loaded = refusing([&] { return info.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL); });
             if (!loaded) {
                 EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY);
             }
             return loaded;
         }},
        {"CVMGInfo::LoadFromFile",
         "Exception raised: out of memory in CVMGInfo::LoadFromFile.",
         {},
         [&](const Refusing& refusing) {
             CVMGInfo info;
             const bool loaded = refusing([&] { return info.LoadFromFile(vmgPath.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF); });
             if (!loaded) {
                 EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY);
             }
             return loaded;
         }},
        {"CVTSInfo::LoadFromFile into an object that holds another file",
         "Exception raised: out of memory in CVTSInfo::LoadFromFile.",
         {},
         [&](const Refusing& refusing) {
             CVTSInfo expected;
             EXPECT_TRUE(expected.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL));
             const std::vector<Bytes> full = TablesOf(expected);
             expected.Clear();
             const std::vector<Bytes> empty = TablesOf(expected);
             CVTSInfo info;
             EXPECT_TRUE(info.LoadFromFile(FixturePath("twosets/VIDEO_TS/VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
             const bool loaded = refusing([&] { return info.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL); });
             // Each table holds the new file's or nothing: none keeps any of the file before.
             const std::vector<Bytes> tables = TablesOf(info);
             for (std::size_t t = 0; t < tables.size(); ++t) {
                 EXPECT_TRUE(tables[t] == full[t] || (!loaded && tables[t] == empty[t])) << "table " << t;
             }
             return loaded;
         }},
        {"CVMGInfo::LoadFromFile into an object that holds another file",
         "Exception raised: out of memory in CVMGInfo::LoadFromFile.",
         {},
         [&](const Refusing& refusing) {
             CVMGInfo expected;
             EXPECT_TRUE(expected.LoadFromFile(vmgPath.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
             const std::vector<Bytes> full = TablesOf(expected);
             expected.Clear();
             const std::vector<Bytes> empty = TablesOf(expected);
             CVMGInfo info;
             EXPECT_TRUE(info.LoadFromFile(FixturePath("twosets/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
             const bool loaded = refusing([&] { return info.LoadFromFile(vmgPath.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF); });
             const std::vector<Bytes> tables = TablesOf(info);
             for (std::size_t t = 0; t < tables.size(); ++t) {
                 EXPECT_TRUE(tables[t] == full[t] || (!loaded && tables[t] == empty[t])) << "table " << t;
             }
             return loaded;
         }},
        {"CVRMInfo::LoadFromBuffer",
         "Exception raised: out of memory in CVRMInfo::LoadFromFile.",
         {},
         [&](const Refusing& refusing) {
             CVRMInfo source;
             for (int i = 0; i < 3; ++i)
                 source.GetChapterTable().AddNode()->CHP_NUMBER = static_cast<std::uint32_t>(i + 1);
             source.AutoComplete();
             std::vector<unsigned char> file(source.GetDataSize());
             source.GetData(file.data());
             CVRMInfo info;
             return refusing([&] { return info.LoadFromBuffer(file.data(), file.size(), 0x03); });
         }},
        // A save loads its bytes again before it writes them.
        {"CVTSInfo::SaveToFile",
         "Exception raised: out of memory in CVTSInfo::SaveToFile.",
         {"Exception raised: out of memory in CVTSInfo::LoadFromFile."},
         [&](const Refusing& refusing) {
             CVTSInfo info;
             EXPECT_TRUE(info.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL));
             info.AutoComplete();
             return refusing([&] { return info.SaveToFile(target.c_str()); });
         }},
        {"CDiscInfo::LoadFromFolder",
         "Exception raised: out of memory in CDiscInfo::LoadFromFolder.",
         {"Exception raised: out of memory in CVMGInfo::LoadFromFile.",
          "Exception raised: out of memory in CVTSInfo::LoadFromFile."},
         [&](const Refusing& refusing) {
             CDiscInfo disc;
             const bool loaded = refusing([&] { return disc.LoadFromFolder(twosets.c_str()); });
             // A failed load leaves the disc empty; a load that succeeds has both title sets.
             EXPECT_EQ(disc.GetVTSCount(), loaded ? 2 : 0);
             if (!loaded) {
                 EXPECT_EQ(disc.GetVMG().GetType(), CVMGInfo::VMG_NONE);
             }
             return loaded;
         }},
        {"CDiscInfo::SaveToFolder",
         "Exception raised: out of memory in CDiscInfo::SaveToFolder.",
         {"Exception raised: out of memory in CVMGInfo::LoadFromFile.",
          "Exception raised: out of memory in CVTSInfo::LoadFromFile."},
         [&](const Refusing& refusing) {
             CDiscInfo disc;
             EXPECT_TRUE(disc.LoadFromFolder(savedDisc.c_str()));
             // The saved files differ from the ones in the folder, so a partial save would show.
             EXPECT_TRUE(disc.SetRegions(0x01));
             const auto before = FolderFiles(savedDisc + "/VIDEO_TS");
             const bool saved = refusing([&] { return disc.SaveToFolder(savedDisc.c_str()); });
             const auto after = FolderFiles(savedDisc + "/VIDEO_TS");
             if (saved) {
                 EXPECT_NE(after.at("VIDEO_TS.IFO"), before.at("VIDEO_TS.IFO"));
                 EXPECT_EQ(after.at("VIDEO_TS.BUP"), after.at("VIDEO_TS.IFO"));
             } else {
                 // Every file as it was, and no new file left beside them.
                 std::string names;
                 for (const auto& file : after)
                     names += " " + file.first + (before.count(file.first) && before.at(file.first) == file.second ? "" : "*");
                 EXPECT_TRUE(after == before) << "the folder holds" << names;
             }
             return saved;
         }},
        {"CDiscInfo::SetFirstPlay",
         "Exception raised: out of memory in CDiscInfo::SetFirstPlay.",
         {},
         [&](const Refusing& refusing) {
             CDiscInfo disc;
             EXPECT_TRUE(disc.LoadFromFolder(twosets.c_str()));
             return refusing([&] { return disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 2); });
         }},
        {"CDiscInfo::SetDefaultStreams",
         "Exception raised: out of memory in CDiscInfo::SetDefaultStreams.",
         {},
         [&](const Refusing& refusing) {
             CDiscInfo disc;
             EXPECT_TRUE(disc.LoadFromFolder(twosets.c_str()));
             std::vector<std::vector<Bytes>> before;
             for (int n = 1; n <= disc.GetVTSCount(); ++n)
                 before.push_back(TablesOf(*disc.GetVTS(n)));
             const bool set = refusing([&] { return disc.SetDefaultStreams(1, 0, CDiscInfo::NO_SUBPICTURE); });
             // A failed edit leaves every program chain as it was: no command half inserted, no
             // go-to line renumbered.
             if (!set) {
                 for (int n = 1; n <= disc.GetVTSCount(); ++n)
                     EXPECT_TRUE(TablesOf(*disc.GetVTS(n)) == before[static_cast<std::size_t>(n - 1)]) << "title set " << n;
             }
             return set;
         }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        // Refuse the first allocation, then the second, and so on, until the operation needs no
        // more than it is allowed and succeeds.
        bool succeeded = false;
        std::size_t allowed = 0;
        for (; !succeeded && allowed < 20000; ++allowed) {
            g_Output[0] = '\0';
            bool refused = false;
            succeeded = operation.run([&](const std::function<bool()>& call) {
                AllocationFailure failure(allowed);
                const bool result = call();
                refused = failure.Refused();
                return result;
            });
            if (!succeeded) {
                ASSERT_TRUE(refused) << "only a refused allocation makes it fail, after " << allowed;
                const std::vector<std::string> reports = Reports();
                ASSERT_FALSE(reports.empty()) << "after " << allowed;
                ASSERT_EQ(reports.back(), operation.message) << "after " << allowed;
                for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
                    ASSERT_NE(std::find(operation.earlier.begin(), operation.earlier.end(), reports[i]), operation.earlier.end())
                        << reports[i] << ", after " << allowed;
                }
            }
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GT(allowed, 1u) << "the operation allocates, so some of its allocations were refused";
        EXPECT_STREQ(g_Output, "");
    }
}

// The SetSTN edit of one chain with go-to lines in its pre-commands: whichever allocation is
// refused, the chain keeps its commands as they were; none of its go-to lines is renumbered
// unless the new command went in.
TEST(OutOfMemoryOfAnEdit, ARefusedSetStreamsLeavesTheGoToLinesAsTheyWere)
{
    auto word = [](std::initializer_list<unsigned char> bytes) {
        tag_NV_CMD w{};
        std::copy(bytes.begin(), bytes.end(), w.bytes);
        return CDVDCommand(w);
    };
    CPGCInfo original;
    *original.GetCmdTable().AddNode(PGC_CMD_POST) = word({0x30, 0x01, 0, 0, 0, 0, 0, 0});
    *original.GetCmdTable().AddNode(PGC_CMD_PRE) = word({0x00, 0x01, 0, 0, 0, 0, 0, 0x02}); // goto line 2
    *original.GetCmdTable().AddNode(PGC_CMD_PRE) = word({0x71, 0, 0, 1, 0, 5, 0, 0});
    const Bytes before = [&] {
        CPGCInfo copy(original);
        copy.AutoComplete();
        return Written(copy);
    }();
    bool succeeded = false;
    for (std::size_t allowed = 0; !succeeded && allowed < 1000; ++allowed) {
        SCOPED_TRACE(allowed);
        CPGCInfo chain(original);
        std::string reason;
        bool refused = false;
        try {
            AllocationFailure failure(allowed);
            succeeded = SetStreamsCommand(chain, 0, 0, reason);
            refused = failure.Refused();
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        if (!succeeded) {
            ASSERT_TRUE(refused) << reason;
            chain.AutoComplete();
            ASSERT_EQ(Written(chain), before);
        }
    }
    EXPECT_TRUE(succeeded);
}

} // namespace

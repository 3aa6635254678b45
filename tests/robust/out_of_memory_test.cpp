// Memory that runs out in the middle of a load or a save: the file object reports "out of
// memory" on the debug output, returns false and leaks nothing (the sanitizer build checks
// leaks), whichever allocation is the one refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "robust/allocation_counter.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// A debug output that needs no memory of its own: a refused allocation inside the sink would
// be the test's fault, not the library's.
char g_Output[512];

void CollectWithoutAllocating(const char* text)
{
    const std::size_t used = std::strlen(g_Output);
    std::strncat(g_Output, text, sizeof g_Output - used - 1);
}

class OutOfMemory : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        g_Output[0] = '\0';
        SetDebugOutput(&CollectWithoutAllocating);
    }
    void TearDown() override
    {
        SetDebugOutput(nullptr);
        TempDirTest::TearDown();
    }
};

struct Operation {
    const char* name;
    std::string message;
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
    using Refusing = std::function<bool(const std::function<bool()>&)>;
    const std::vector<Operation> operations = {
        {"CVTSInfo::LoadFromFile", "Exception raised: out of memory in CVTSInfo::LoadFromFile.",
         [&](const Refusing& refusing) {
             CVTSInfo info;
             const bool loaded = refusing([&] { return info.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL); });
             if (!loaded) {
                 EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY);
             }
             return loaded;
         }},
        {"CVMGInfo::LoadFromFile", "Exception raised: out of memory in CVMGInfo::LoadFromFile.",
         [&](const Refusing& refusing) {
             CVMGInfo info;
             const bool loaded =
                 refusing([&] { return info.LoadFromFile(vmgPath.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF); });
             if (!loaded) {
                 EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY);
             }
             return loaded;
         }},
        {"CVRMInfo::LoadFromBuffer", "Exception raised: out of memory in CVRMInfo::LoadFromFile.",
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
        {"CVTSInfo::SaveToFile", "Exception raised: out of memory in CVTSInfo::SaveToFile.",
         [&](const Refusing& refusing) {
             CVTSInfo info;
             EXPECT_TRUE(info.LoadFromFile(vtsPath.c_str(), CVTSInfo::LOAD_ALL));
             info.AutoComplete();
             return refusing([&] { return info.SaveToFile(target.c_str()); });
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
                ASSERT_EQ(std::string(g_Output), "[ZERLIN.DLL]" + operation.message + "\n") << "after " << allowed;
            }
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GT(allowed, 1u) << "the operation allocates, so some of its allocations were refused";
        EXPECT_STREQ(g_Output, "");
    }
}

} // namespace

// GetData never changes the object it writes, so two threads may write the same loaded file at
// once and both get the file's bytes. A table that turned its own fields to disc order and back
// while writing would hand one of them half-swapped numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

template <class Info> void ExpectTwoWritersAgree(Info& info)
{
    Bytes expected(info.GetDataSize(), 0);
    info.GetData(expected.data());
    int mismatches[2] = {0, 0};
    auto writer = [&info, &expected](int* mismatched) {
        Bytes out(info.GetDataSize(), 0);
        for (int round = 0; round < 300; ++round) {
            info.GetData(out.data());
            if (out != expected)
                ++*mismatched;
        }
    };
    std::thread first(writer, &mismatches[0]);
    std::thread second(writer, &mismatches[1]);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

TEST(ConcurrentWrites, TwoThreadsWritingOneFileObjectBothGetItsBytes)
{
    for (const char* name : {"menus/VIDEO_TS/VTS_01_0.IFO", "twosets/VIDEO_TS/VTS_02_0.IFO"}) {
        SCOPED_TRACE(name);
        CVTSInfo info;
        ASSERT_TRUE(info.LoadFromFile(FixturePath(name).c_str(), CVTSInfo::LOAD_ALL));
        ExpectTwoWritersAgree(info);
    }
    {
        SCOPED_TRACE("menus/VIDEO_TS/VIDEO_TS.IFO");
        CVMGInfo info;
        ASSERT_TRUE(info.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
        ExpectTwoWritersAgree(info);
    }
    {
        SCOPED_TRACE("a VR manager file");
        CVRMInfo info;
        for (int i = 0; i < 3; ++i) {
            info.GetChapterTable().AddNode()->CHP_NUMBER = static_cast<std::uint32_t>(i + 1);
            CVRMRecording* recording = info.GetRecInfoTable().AddNode();
            recording->SetStatus(CVRMRecording::REC_VALID);
            recording->SetName("recording");
        }
        info.AutoComplete();
        ExpectTwoWritersAgree(info);
    }
}

} // namespace

// Edits a title set: loads VTS_nn_0.IFO, merges chapter 2 of title 1 into chapter 1 (the
// program that began chapter 2 is removed, so its cells play on as part of chapter 1), lays the
// file out again and saves it.
//
//   edit_title_set IN/VTS_01_0.IFO OUT.IFO
//
// The video manager's title table (VIDEO_TS.IFO) keeps its own chapter count of each title
// (PTT_Ns); a host that edits chapters updates it there too.
#include <cstdio>

#include "zerlin/zerlin.h"

using namespace ZERLIN;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN/VTS_01_0.IFO OUT.IFO\n", argv[0]);
        return 2;
    }
    CVTSInfo vts;
    if (!vts.LoadFromFile(argv[1], 0xFF))
        return 1;   // the library has said why on standard error

    CTitleUnit* title = vts.GetTitleSRPTable().GetNode(0);
    if (title == nullptr || title->GetCount() < 2) {
        std::fprintf(stderr, "%s: title 1 has no second chapter\n", argv[1]);
        return 1;
    }
    // Chapter 2 starts at a program of a chain; chapters after it in the same chain move one
    // program down.
    const tag_PTT_SRP chapter = *title->GetNode(1);
    int chain = -1;
    vts.GetPGCTable().GetSRP(chapter.PGCN - 1, &chain);
    CPGCInfo* pgc = vts.GetPGCTable().GetPGC(chain);
    if (pgc == nullptr || chapter.PGN < 2 || !pgc->GetProgramMap().DeleteNode(chapter.PGN - 1)) {
        std::fprintf(stderr, "%s: chapter 2 does not start a later program of its chain\n", argv[1]);
        return 1;
    }
    title->DeleteNode(1);
    for (int c = 1; c < title->GetCount(); ++c) {
        tag_PTT_SRP* later = title->GetNode(c);
        if (later->PGCN == chapter.PGCN && later->PGN > chapter.PGN)
            --later->PGN;
    }

    vts.AutoComplete();   // program count, offsets, end addresses and start sectors
    if (!vts.SaveToFile(argv[2]))
        return 1;
    std::printf("%s: title 1 now has %d chapters; PGC %u has %d programs over %d cells\n", argv[2], title->GetCount(),
                chapter.PGCN, pgc->GetProgramMap().GetCount(), pgc->GetCellTable().GetCount());
    return 0;
}

// Edits a disc: loads the VIDEO_TS folder, merges chapter 2 of title 1 into chapter 1 (the
// program that began chapter 2 is removed, so its cells play on as part of chapter 1), completes
// the disc and saves its information files and their backups in place.
//
//   edit_title_set DISC
//
// DISC is a VIDEO_TS folder or the folder that holds one. Completing the disc, not only the title
// set, matters: the video manager's title table keeps its own chapter count of every title
// (PTT_Ns), which follows the edit only through CDiscInfo::AutoComplete().
#include <cstdio>

#include "zerlin/zerlin.h"

using namespace ZERLIN;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DISC\n", argv[0]);
        return 2;
    }
    CDiscInfo disc;
    if (!disc.LoadFromFolder(argv[1]))
        return 1; // the library has said why on standard error

    // Title 1 of the disc, wherever its title set keeps it.
    const tag_TT_SRP* entry = disc.GetVMG().GetTitleSRPTable().GetNode(0);
    CVTSInfo* vts = entry ? disc.GetVTS(entry->VTSN) : nullptr;
    CTitleUnit* title = vts ? vts->GetTitleSRPTable().GetNode(entry->VTS_TTN - 1) : nullptr;
    if (title == nullptr || title->GetCount() < 2) {
        std::fprintf(stderr, "%s: title 1 has no second chapter\n", argv[1]);
        return 1;
    }
    // Chapter 2 starts at a program of a chain; chapters after it in the same chain move one
    // program down.
    const tag_PTT_SRP chapter = *title->GetNode(1);
    int chain = -1;
    vts->GetPGCTable().GetSRP(chapter.PGCN - 1, &chain);
    CPGCInfo* pgc = vts->GetPGCTable().GetPGC(chain);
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

    // Every file's counts, offsets and start sectors, then the video manager's chapter count of
    // title 1 and the other fields that tie the files together.
    disc.AutoComplete();
    if (!disc.SaveToFolder(argv[1]))
        return 1;
    std::printf("%s: title 1 now has %d chapters (%u in the video manager); PGC %u has %d programs over %d cells\n", argv[1],
                title->GetCount(), disc.GetVMG().GetTitleSRPTable().GetNode(0)->PTT_Ns, chapter.PGCN,
                pgc->GetProgramMap().GetCount(), pgc->GetCellTable().GetCount());
    return 0;
}

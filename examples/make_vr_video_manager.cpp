// Builds the video manager information file (VIDEO_TS.IFO) of a DVD+VR disc from nothing: one
// title set whose single title stands for the disc's free space, a first-play chain that starts
// it, and the title set's attributes. The library tells it from a DVD-Video video manager by its
// region mask of 0, its one to three title sets and its provider "DVD-VR01". The placeholder
// first-play chain jumps to title 1 first; its later calls go to video manager menu chain 2, which
// a recorder adds with its menus (`ifotool check` names them while there is none).
//
//   make_vr_video_manager OUT/VIDEO_TS.IFO
#include <cstdio>

#include "zerlin/zerlin.h"

using namespace ZERLIN;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT/VIDEO_TS.IFO\n", argv[0]);
        return 2;
    }
    CVMGInfo vmg;
    CVMGI_MAT& mat = vmg.GetMAT();
    mat.SetID("DVDVIDEO-VMG");
    mat.SetProviderID("DVD-VR01");
    mat.SetVersion(0x11);
    mat.SetRegion(tag_REGION{0});
    mat.SetVolumeID(1, 1, 1);
    mat.SetVTSCount(1);
    mat.SetVMG_EA(63);
    const tag_VIDEO_ATR menuVideo = {{0x40, 0x00}}; // MPEG-2 NTSC 4:3
    mat.SetMenuVideoAttr(menuVideo);

    // First play: jump to title 1, through the placeholder chain of a DVD+VR disc.
    CJumpObj jump(CJumpObj::JUMP_TT, 1, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
    CDVDCommand toTitle;
    if (!toTitle.COMM_Jump(jump))
        return 1;
    mat.GetFirstPlayPGC().AsEmptyVRPGC(0, toTitle);

    // One title: the free space of title set 1, which starts at sector 64.
    CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    titles.AddNode();
    titles.AsFreeSpaceTitle(0, 1, 64);

    // The attributes of title set 1: a category of 0 and MPEG-2 NTSC 4:3 video for its titles.
    tag_VTS_ATR_DETAIL* attributes = vmg.GetVTSAttrTable().AddNode();
    attributes->ATR_BLOCK[0x100] = 0x40;

    vmg.AutoComplete();
    if (vmg.GetType() != CVMGInfo::VMG_DVD_VR) {
        std::fprintf(stderr, "the video manager built is not recognised as DVD+VR\n");
        return 1;
    }
    if (!vmg.SaveToFile(argv[1]))
        return 1;
    std::printf("%s: DVD+VR video manager, %u bytes, %d title, first-play chain of %u bytes\n", argv[1],
                static_cast<unsigned>(vmg.GetDataSize()), titles.GetCount(),
                static_cast<unsigned>(mat.GetFirstPlayPGC().GetDataSize()));
    return 0;
}

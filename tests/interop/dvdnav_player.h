// libdvdnav as an independent player of the discs the library writes: it plays a disc folder
// from its first-play chain, as a player does when the disc goes in, and tells what it played.
#ifndef ZERLIN_TEST_DVDNAV_PLAYER_H
#define ZERLIN_TEST_DVDNAV_PLAYER_H

#ifdef ZERLIN_HAVE_DVDNAV

#include <string>

// What libdvdnav played of a disc.
struct DvdNavPlayback {
    std::string failure;      // libdvdnav's error and the event it came at; empty when none
    int blocks = 0;           // blocks of video played
    int firstTitle = -1;      // the title of the first block: 0 in a menu, -1 without any block
    int titleOneBlocks = 0;   // blocks played in title 1
    bool restricted = false;  // some block played under a prohibited user operation
};

// Plays the disc at root (a VIDEO_TS folder or the folder that holds one) for at most maxEvents
// events, skipping still frames and waits. Stops at the end of the disc, at the first
// DVDNAV_STATUS_ERR, or once untilTitleOneBlocks blocks of title 1 have played (0: no such stop).
DvdNavPlayback PlayWithDvdNav(const std::string& root, int maxEvents, int untilTitleOneBlocks = 0);

#endif

#endif

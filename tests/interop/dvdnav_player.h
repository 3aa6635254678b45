// libdvdnav as an independent player of the discs the library writes: it plays a disc folder or
// image from its first-play chain, as a player does when the disc goes in, and tells what it played.
#ifndef ZERLIN_TEST_DVDNAV_PLAYER_H
#define ZERLIN_TEST_DVDNAV_PLAYER_H

#ifdef ZERLIN_HAVE_DVDNAV

#include <string>
#include <vector>

// What libdvdnav played of a disc.
struct DvdNavPlayback {
    std::string failure;             // libdvdnav's error and the event it came at; empty when none
    int blocks = 0;                  // blocks of video played
    int firstTitle = -1;             // the title of the first block: 0 in a menu, -1 without any block
    int titlePlayed = 0;             // the first title (not a menu) a block played in; 0 without one
    int titleOneBlocks = 0;          // blocks played in title 1
    std::vector<int> titles;         // the titles (not menus) blocks played in, in order, each run once
    bool restricted = false;         // some block played under a prohibited user operation
    std::vector<std::string> logged; // what libdvdnav logged as errors or warnings
};

// Plays the disc at root (a VIDEO_TS folder, the folder that holds one, or a disc image) for at
// most maxEvents events, skipping still frames and waits. Stops at the end of the disc, at the first
// DVDNAV_STATUS_ERR, once untilTitleOneBlocks blocks of title 1 have played (0: no such stop), or
// with untilATitlePlays at the first block of any title.
DvdNavPlayback PlayWithDvdNav(const std::string& root, int maxEvents, int untilTitleOneBlocks = 0, bool untilATitlePlays = false);

#endif

#endif

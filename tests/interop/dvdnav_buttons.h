// libdvdnav as an independent reader of a disc's menu buttons: it plays the disc from its
// first-play chain to the first navigation pack with buttons, reports them, and can press one.
#ifndef ZERLIN_TEST_DVDNAV_BUTTONS_H
#define ZERLIN_TEST_DVDNAV_BUTTONS_H

#ifdef ZERLIN_HAVE_DVDNAV

#include <string>
#include <vector>

struct DvdNavButton {
    int xStart, xEnd, yStart, yEnd;
    int up, down, left, right;
    unsigned char command[8];
};

struct DvdNavMenu {
    std::string failure;               // empty when a pack with buttons was reached
    std::vector<DvdNavButton> buttons; // of the first pack with buttons
    int titleAfterPress = 0;           // with press: the first title a block played in afterwards
    std::vector<DvdNavButton> next;    // with press: the buttons of the next menu it reaches instead
};

// Plays root (a folder or an image) for at most maxEvents events until a navigation pack has
// buttons; with press > 0 then activates that button and plays on until a title's block plays or
// a navigation pack of another menu has buttons.
DvdNavMenu FirstMenuWithDvdNav(const std::string& root, int maxEvents, int press);

#endif

#endif

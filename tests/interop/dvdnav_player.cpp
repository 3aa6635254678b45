#include "interop/dvdnav_player.h"

#ifdef ZERLIN_HAVE_DVDNAV

#include <cstdint>
#include <cstring>
#include <vector>

#include <dvdnav/dvdnav.h>

DvdNavPlayback PlayWithDvdNav(const std::string& root, int maxEvents, int untilTitleOneBlocks)
{
    DvdNavPlayback played;
    dvdnav_t* nav = nullptr;
    if (dvdnav_open(&nav, root.c_str()) != DVDNAV_STATUS_OK) {
        played.failure = "dvdnav_open failed";
        return played;
    }
    // Every block is read when it is played, not ahead of it.
    dvdnav_set_readahead_flag(nav, 0);
    std::vector<std::uint8_t> block(DVD_VIDEO_LB_LEN);
    for (int i = 0; i < maxEvents; ++i) {
        if (untilTitleOneBlocks > 0 && played.titleOneBlocks >= untilTitleOneBlocks)
            break;
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav, block.data(), &event, &length) == DVDNAV_STATUS_ERR) {
            played.failure = "event " + std::to_string(i) + ": " + dvdnav_err_to_string(nav);
            break;
        }
        if (event == DVDNAV_BLOCK_OK) {
            ++played.blocks;
            int32_t title = 0, part = 0;
            if (dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK) {
                if (played.firstTitle < 0)
                    played.firstTitle = title;
                if (title == 1)
                    ++played.titleOneBlocks;
            }
            const user_ops_t operations = dvdnav_get_restrictions(nav);
            const user_ops_t none = {};
            played.restricted = played.restricted || std::memcmp(&operations, &none, sizeof operations) != 0;
        } else if (event == DVDNAV_STILL_FRAME) {
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_STOP) {
            break;
        }
    }
    dvdnav_close(nav);
    return played;
}

#endif

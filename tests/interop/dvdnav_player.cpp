// libdvdnav as an independent player of the discs the library writes.
#include "interop/dvdnav_player.h"

#ifdef ZERLIN_HAVE_DVDNAV

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dvdnav/dvdnav.h>

namespace {

// Keeps what libdvdnav (and libdvdread under it) logs as errors and warnings.
void Collect(void* self, dvdnav_logger_level_t level, const char* format, va_list args)
{
    if (level != DVDNAV_LOGGER_LEVEL_ERROR && level != DVDNAV_LOGGER_LEVEL_WARN)
        return;
    char line[1024];
    // vsnprintf cuts a message at 1023 characters and still ends it with a null, so line is a
    // proper string when it is pushed.
    std::vsnprintf(line, sizeof line, format, args);
    static_cast<DvdNavPlayback*>(self)->logged.push_back(line);
}

} // namespace

DvdNavPlayback PlayWithDvdNav(const std::string& root, int maxEvents, int untilTitleOneBlocks, bool untilATitlePlays)
{
    DvdNavPlayback played;
    static const dvdnav_logger_cb logger = {&Collect};
    dvdnav_t* nav = nullptr;
    // &played is the private pointer that Collect casts back, so messages logged while opening are
    // kept too. It must stay valid until dvdnav_close.
    if (dvdnav_open2(&nav, &played, &logger, root.c_str()) != DVDNAV_STATUS_OK || nav == nullptr) {
        played.failure = "dvdnav_open2 failed";
        return played;
    }
    // Every block is read when it is played, not ahead of it.
    dvdnav_set_readahead_flag(nav, 0);
    std::vector<std::uint8_t> block(DVD_VIDEO_LB_LEN);
    for (int i = 0; i < maxEvents; ++i) {
        // Both stops are tested before the next event is fetched, so the block that met the
        // condition is already counted and nothing after it is read.
        if (untilTitleOneBlocks > 0 && played.titleOneBlocks >= untilTitleOneBlocks)
            break;
        if (untilATitlePlays && played.titlePlayed > 0)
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
                // -1 marks "not set yet", because 0 is a real answer here: the first block played
                // in a menu.
                if (played.firstTitle < 0)
                    played.firstTitle = title;
                if (played.titlePlayed == 0 && title > 0)
                    played.titlePlayed = title;
                if (title == 1)
                    ++played.titleOneBlocks;
                // Only a change from the last entry is added: blocks in titles 1, 1, 2, 1 give {1,
                // 2, 1}. Menu blocks in between add nothing, so title 1, menu, title 1 stays one
                // entry.
                if (title > 0 && (played.titles.empty() || played.titles.back() != title))
                    played.titles.push_back(title);
            }
            const user_ops_t operations = dvdnav_get_restrictions(nav);
            const user_ops_t none = {};
            // Any set bit counts, reserved ones included, and once true the flag stays true.
            played.restricted = played.restricted || std::memcmp(&operations, &none, sizeof operations) != 0;
        } else if (event == DVDNAV_STILL_FRAME) {
            // libdvdnav reports the same still again until it is skipped, which would use up
            // maxEvents.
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

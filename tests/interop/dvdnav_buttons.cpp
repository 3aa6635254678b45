// The first menu's buttons of a disc as libdvdnav reads them, and where pressing one goes.
#include "interop/dvdnav_buttons.h"

#ifdef ZERLIN_HAVE_DVDNAV

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <dvdnav/dvdnav.h>

namespace {

// libdvdnav's notes on a disc folder (no device name, no CSS library) say nothing about buttons.
void Quiet(void*, dvdnav_logger_level_t, const char*, va_list) {}

} // namespace

DvdNavMenu FirstMenuWithDvdNav(const std::string& root, int maxEvents, int press)
{
    DvdNavMenu menu;
    dvdnav_t* nav = nullptr;
    static const dvdnav_logger_cb logger = {&Quiet};
    if (dvdnav_open2(&nav, nullptr, &logger, root.c_str()) != DVDNAV_STATUS_OK || nav == nullptr) {
        menu.failure = "dvdnav_open2 failed";
        return menu;
    }
    dvdnav_set_readahead_flag(nav, 0);
    std::vector<std::uint8_t> block(DVD_VIDEO_LB_LEN);
    bool pressed = false;
    int i = 0;
    for (; i < maxEvents; ++i) {
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav, block.data(), &event, &length) == DVDNAV_STATUS_ERR) {
            menu.failure = "event " + std::to_string(i) + ": " + dvdnav_err_to_string(nav);
            break;
        }
        int32_t title = 0, part = 0;
        const bool inTitle = dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0;
        if (pressed && inTitle && (event == DVDNAV_NAV_PACKET || event == DVDNAV_BLOCK_OK)) {
            menu.titleAfterPress = title;
            break;
        }
        if (event == DVDNAV_NAV_PACKET) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            if (pci == nullptr || pci->hli.hl_gi.btn_ns == 0)
                continue;
            // The menu pressed in shows its buttons again until the jump is taken.
            if (pressed && pci->hli.hl_gi.btn_ns == menu.buttons.size() &&
                std::memcmp(pci->hli.btnit[0].cmd.bytes, menu.buttons[0].command, 8) == 0)
                continue;
            std::vector<DvdNavButton>& into = pressed ? menu.next : menu.buttons;
            for (unsigned b = 0; b < pci->hli.hl_gi.btn_ns; ++b) {
                const btni_t& button = pci->hli.btnit[b];
                DvdNavButton mine = {int(button.x_start), int(button.x_end), int(button.y_start),
                                     int(button.y_end),   int(button.up),    int(button.down),
                                     int(button.left),    int(button.right), {}};
                std::memcpy(mine.command, button.cmd.bytes, 8);
                into.push_back(mine);
            }
            if (press <= 0 || pressed)
                break;
            if (dvdnav_button_select_and_activate(nav, pci, press) != DVDNAV_STATUS_OK) {
                menu.failure = std::string("activate: ") + dvdnav_err_to_string(nav);
                break;
            }
            pressed = true;
        } else if (event == DVDNAV_STILL_FRAME) {
            // A menu waits for a press; before it is found, a still means no buttons were seen.
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_STOP) {
            break;
        }
    }
    if (i == maxEvents && menu.failure.empty())
        menu.failure = "no end after " + std::to_string(maxEvents) + " events";
    dvdnav_close(nav);
    return menu;
}

#endif

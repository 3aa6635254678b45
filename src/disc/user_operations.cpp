// The prohibited user operations by name, for program chains and navigation packs.
#include "zerlin/user_operations.h"

#include <cstring>

#include "common/byte_order.h"

namespace ZERLIN {

namespace {

// Indexed by bit number.
const char* const OPERATION_NAMES[UOP_COUNT] = {
    "title_or_time_play",
    "chapter_search_or_play",
    "title_play",
    "stop",
    "go_up",
    "time_or_chapter_search",
    "prev_or_top_pg_search",
    "next_pg_search",
    "forward_scan",
    "backward_scan",
    "title_menu_call",
    "root_menu_call",
    "subpic_menu_call",
    "audio_menu_call",
    "angle_menu_call",
    "chapter_menu_call",
    "resume",
    "button_select_or_activate",
    "still_off",
    "pause_on",
    "audio_stream_change",
    "subpic_stream_change",
    "angle_change",
    "karaoke_audio_pres_mode_change",
    "video_pres_mode_change",
};

} // namespace

const char* GetUserOperationName(int bit) { return bit >= 0 && bit < UOP_COUNT ? OPERATION_NAMES[bit] : nullptr; }

std::uint32_t FindUserOperation(const char* name)
{
    for (int bit = 0; name != nullptr && bit < UOP_COUNT; ++bit) {
        if (std::strcmp(name, OPERATION_NAMES[bit]) == 0)
            return 1u << bit;
    }
    return 0;
}

std::uint32_t GetUserOperations(const tag_PGC_UOP_CTL& control) { return LoadBE32(control.bytes); }

tag_PGC_UOP_CTL MakeUserOperations(std::uint32_t operations)
{
    tag_PGC_UOP_CTL control;
    StoreBE32(control.bytes, operations);
    return control;
}

} // namespace ZERLIN

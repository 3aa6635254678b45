// The everyday edits of a disc folder: region, prohibited user operations, first play and default
// streams (`ifotool region`, `puops`, `first-play`, `streams`). Each loads the disc, edits it, and
// saves every information file with its backup, or with --dry-run lists what would change, field
// by field, and writes nothing.
#ifndef IFOTOOL_EVERYDAY_H
#define IFOTOOL_EVERYDAY_H

#include "cli.h"

namespace ifotool {

extern const Subcommand REGION_COMMAND;
extern const Subcommand PUOPS_COMMAND;
extern const Subcommand FIRST_PLAY_COMMAND;
extern const Subcommand STREAMS_COMMAND;

} // namespace ifotool

#endif

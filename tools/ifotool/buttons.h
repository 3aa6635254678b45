// ifotool's menu buttons: the `buttons` and `set-button` subcommands, and what info, check and
// dump of a disc say about its buttons.
#ifndef IFOTOOL_BUTTONS_H
#define IFOTOOL_BUTTONS_H

#include <string>
#include <vector>

#include "cli.h"
#include "decode.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"

namespace ifotool {

extern const Subcommand BUTTONS_COMMAND;
extern const Subcommand SET_BUTTON_COMMAND;

// The buttons of a loaded disc as `buttons --json` writes them.
Json ButtonsJson(const ZERLIN::CDiscInfo& disc, const ZERLIN::CDiscButtons& buttons);
// One line per cell with buttons: "Buttons of VIDEO_TS menu en chain 1 cell 1: 3".
std::vector<std::string> ButtonCountLines(const ZERLIN::CDiscInfo& disc, const std::string& path);
// What CDiscButtons::Check finds on the disc at path.
std::vector<std::string> ButtonFindings(const ZERLIN::CDiscInfo& disc, const std::string& path);
// `dump DISC [--json]`: the buttons of the disc, as text lines or JSON.
int DiscDump(const std::string& path, bool json);

} // namespace ifotool

#endif

// Readable text of a JSON tree, one field a line:
//   key: value                     a number, text or flag
//   key: a, b, c                   a list of values ("none" when empty)
//   key:                           an object, its fields indented below
//   key:                           a list of objects, each numbered from 1: on one line when all
//     1: field: value, field: value    its fields are values, else with its fields indented below
// A command (an object of its bytes and its text) is one line: "1: 71 00 00 00 00 00 00 00  GPRM0 = 0".
#ifndef IFOTOOL_TEXT_H
#define IFOTOOL_TEXT_H

#include <ostream>

#include "decode.h"

namespace ifotool {

void WriteText(std::ostream& out, const Json& json, int indent = 0);

} // namespace ifotool

#endif

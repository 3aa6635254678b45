// Readable text of a JSON tree, one field a line:
//   key: value                     a number, text or flag; "absent" for null; the hexadecimal
//                                  string of a "bytes" field with a space between bytes
//   key: a, b, c                   a list of values ("none" when empty)
//   key:                           an object, its fields indented below
//   key:                           a list of objects, each numbered from 1 (or by its "stream"
//     1: field: value, field: value    field, streams being numbered from 0): on one line when all
//                                  its fields are values, else with its fields indented below
// Some small objects of the tree read as one value:
//   a command {bytes, text}            "1: 71 00 00 00 00 00 00 00  GPRM0 = 0"
//   a time {hours, ..., fps, ms}       "00:00:18:01 (18.040 s, 25 fps)"
//   flags {raw, names}                 "stop, go_up (0x18)", "none (0x00)"
//   regions {raw, allowed_regions}     "regions 1-8 allowed (0x00)"
//   a language {code, name}            "fr (French)"
#ifndef IFOTOOL_TEXT_H
#define IFOTOOL_TEXT_H

#include <ostream>
#include <string>

#include "decode.h"

namespace ifotool {

void WriteText(std::ostream& out, const Json& json, int indent = 0);

// True for what the text shows as one value: a number, text, flag or null, a command, or one of
// the small objects above.
bool IsOneValue(const Json& value);
// That value's text ("absent" for null, "30 02 00 00 00 01 00 00  JumpTT 1" for a command).
std::string ValueText(const Json& value);
// The text of a field's value: the bytes of a "bytes" field spaced ("53 18"), else ValueText.
std::string FieldText(const std::string& key, const Json& value);

} // namespace ifotool

#endif

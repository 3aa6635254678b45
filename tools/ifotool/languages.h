// English names of the two-letter ISO 639 language codes, from Debian's iso-codes data; the
// table is generated when the tool is built, so the tool needs no data files when it runs.
#ifndef IFOTOOL_LANGUAGES_H
#define IFOTOOL_LANGUAGES_H

#include <string>

namespace ifotool {

// "French" for "fr"; upper-case letters are taken as lower-case. Null for a code the list does not hold.
const char* LanguageName(const std::string& code);

} // namespace ifotool

#endif

// The version of the library, as numbers and as text.
#include "zerlin/version.h"

#define ZERLIN_TEXT(x) #x
// The extra macro level expands the version macros to their numbers before # makes text of them.
#define ZERLIN_VERSION_TEXT(major, minor, patch) ZERLIN_TEXT(major) "." ZERLIN_TEXT(minor) "." ZERLIN_TEXT(patch)

namespace ZERLIN {

int GetVersionNumber() { return ZERLIN_VERSION_NUMBER; }

const char* GetVersionString() { return ZERLIN_VERSION_TEXT(ZERLIN_VERSION_MAJOR, ZERLIN_VERSION_MINOR, ZERLIN_VERSION_PATCH); }

} // namespace ZERLIN

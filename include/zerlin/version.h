// zerlin: the version of the library. The numbers below are the one place the version is set;
// the build reads them from here.
#ifndef ZERLIN_VERSION_H
#define ZERLIN_VERSION_H

#include "zerlin/export.h"

#define ZERLIN_VERSION_MAJOR 0
#define ZERLIN_VERSION_MINOR 1
#define ZERLIN_VERSION_PATCH 0

// 10000 × major + 100 × minor + patch: 100 for 0.1.0, comparable with GetVersionNumber().
#define ZERLIN_VERSION_NUMBER (ZERLIN_VERSION_MAJOR * 10000 + ZERLIN_VERSION_MINOR * 100 + ZERLIN_VERSION_PATCH)

namespace ZERLIN {

// The version of the library the program runs with, which can differ from the one it was
// compiled against (the macros above): the number as ZERLIN_VERSION_NUMBER forms it, and the
// text "0.1.0".
ZERLIN_API int GetVersionNumber();
ZERLIN_API const char* GetVersionString();

} // namespace ZERLIN

#endif

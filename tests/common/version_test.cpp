// Tests of the version query against the macros and the build.
#include <gtest/gtest.h>

#include <string>

#include "zerlin/version.h"

// The run-time query, the macros and the version the build gives the package and the shared
// library all name one version.
TEST(Version, RunTimeQueryMatchesTheMacrosAndTheBuild)
{
    const std::string fromMacros = std::to_string(ZERLIN_VERSION_MAJOR) + "." + std::to_string(ZERLIN_VERSION_MINOR) + "." +
                                   std::to_string(ZERLIN_VERSION_PATCH);
    EXPECT_EQ(ZERLIN::GetVersionString(), fromMacros);
    EXPECT_EQ(fromMacros, ZERLIN_PROJECT_VERSION);
    EXPECT_EQ(ZERLIN::GetVersionNumber(), ZERLIN_VERSION_NUMBER);
    EXPECT_EQ(ZERLIN::GetVersionNumber(), ZERLIN_VERSION_MAJOR * 10000 + ZERLIN_VERSION_MINOR * 100 + ZERLIN_VERSION_PATCH);
}

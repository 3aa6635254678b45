// What every ifotool subcommand shares on its command line: the exit statuses, the report of a
// usage error and the help option.
#ifndef IFOTOOL_CLI_H
#define IFOTOOL_CLI_H

#include <iostream>
#include <string>
#include <vector>

namespace ifotool {

const int EXIT_FINE = 0;
const int EXIT_FAILED = 1;
const int EXIT_USAGE = 2;

// Writes "ifotool: <problem>" and the subcommand's help to standard error; returns EXIT_USAGE.
inline int Usage(const char* help, const std::string& problem)
{
    std::cerr << "ifotool: " << problem << "\n" << help;
    return EXIT_USAGE;
}

// True when the arguments ask for the help text.
inline bool WantsHelp(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

} // namespace ifotool

#endif

// What every ifotool subcommand shares on its command line: the exit statuses, the entry of a
// subcommand in the tool's table, its options on the one CLI11 parser, and the report of a usage
// error.
#ifndef IFOTOOL_CLI_H
#define IFOTOOL_CLI_H

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace ifotool {

const int EXIT_FINE = 0;
const int EXIT_FAILED = 1; // a failure, or findings
const int EXIT_USAGE = 2;

// Writes "ifotool: <problem>" and the subcommand's help to standard error; returns EXIT_USAGE.
inline int Usage(const std::string& help, const std::string& problem)
{
    std::cerr << "ifotool: " << problem << "\n" << help;
    return EXIT_USAGE;
}

// What runs a subcommand once its command line is read; returns the exit status.
using Run = std::function<int()>;

// One subcommand of the tool: its name, its help (which begins with its usage line), and what
// declares its options and arguments on its parser and gives back what runs it. The values are
// read as text: each subcommand checks them and says what is wrong in its own words.
struct Subcommand {
    const char* name;
    std::string (*help)();
    Run (*declare)(CLI::App& command);
};

// An option that takes a value; takes says what, for the message of an option given without
// one ("--title takes a number"). Given again, its last value counts.
inline CLI::Option* AddValue(CLI::App& command, const char* name, std::string& value, const char* takes = "a value")
{
    return command.add_option(name, value)->type_name(takes)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The arguments that are not options, in their order.
inline CLI::Option* AddArguments(CLI::App& command, std::vector<std::string>& arguments)
{
    return command.add_option("arguments", arguments);
}

} // namespace ifotool

#endif

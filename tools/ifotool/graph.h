// ifotool graph: a disc's navigation as a Graphviz DOT graph, from the library's edge list and
// reach search.
#ifndef IFOTOOL_GRAPH_H
#define IFOTOOL_GRAPH_H

#include <string>
#include <vector>

namespace ifotool {

extern const char* const GRAPH_HELP;

// Returns the exit status: 0 written, 1 failure, 2 usage.
int GraphCommand(const std::vector<std::string>& args);

} // namespace ifotool

#endif

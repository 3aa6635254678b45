// ifotool graph: a disc's navigation as a Graphviz DOT graph, from the library's edge list and
// reach search.
#ifndef IFOTOOL_GRAPH_H
#define IFOTOOL_GRAPH_H

#include "cli.h"

namespace ifotool {

// Its run returns the exit status: 0 written, 1 failure, 2 usage.
extern const Subcommand GRAPH_COMMAND;

} // namespace ifotool

#endif

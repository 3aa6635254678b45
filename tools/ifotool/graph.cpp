// ifotool graph: chains as nodes, links, jumps, calls and buttons as edges, in DOT.
#include "graph.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"
#include "zerlin/nav_reach.h"

namespace ifotool {

using namespace ZERLIN;

const char* const GRAPH_HELP =
    "usage: ifotool graph DISC\n"
    "\n"
    "Writes the navigation of DISC (a VIDEO_TS folder, the folder that holds one, or an image)\n"
    "as a Graphviz DOT graph on standard output: one node per chain (first play, the menus of\n"
    "the English language unit, the titles' chains), one edge per link, jump or call of their\n"
    "commands, per menu button (read from the navigation packs) and per next-chain link, named\n"
    "by its command, and one dotted edge per menu key a title chain allows (\"key: title menu\",\n"
    "\"key: root menu\", ...) to the menu it calls. Chains no path from first play reaches are\n"
    "drawn dashed and red.\n"
    "'ifotool graph DISC | dot -Tsvg > nav.svg' draws it.\n";

namespace {

// Makes a DOT string of the text. A line break becomes the two characters \n, which DOT draws as a
// new line, and quotes and backslashes get a backslash in front, so a label such as say "hi"
// cannot end the string early.
std::string Quoted(const std::string& text)
{
    std::string q = "\"";
    for (char c : text) {
        if (c == '\n') {
            q += "\\n";
            continue;
        }
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

int Graph(const std::vector<std::string>& args)
{
    // The count is tested first, so args[0] is read only when it exists.
    if (args.size() != 1 || !IsDisc(args[0]))
        return Usage(GRAPH_HELP, "graph takes one disc folder or image");
    CDiscInfo disc;
    if (!LoadDisc(disc, args[0]))
        return EXIT_FAILED;
    CDiscButtons buttons;
    bool haveButtons = false;
    {
        QuietLibrary quiet;
        haveButtons = buttons.Load(disc, args[0].c_str());
    }
    CNavDiscButtons source(buttons);
    tag_NAV_REACH_OPTIONS options;
    // Buttons that cannot be loaded do not stop the graph. A null pointer goes to the reach search
    // here and to ListNavEdges() below, so both work from the same knowledge and a chain is not
    // drawn as reached by a button that has no edge.
    options.Buttons = haveButtons ? &source : nullptr;
    tag_NAV_REACH reach;
    ReachDisc(disc, options, reach);
    std::cout << "digraph navigation {\n  rankdir=LR;\n  node [shape=box, fontname=\"sans\"];\n  edge [fontname=\"sans\", "
                 "fontsize=10];\n";
    for (const tag_NAV_CHAIN_ID& c : ListNavChains(disc)) {
        // The search lists the chains it did not reach, so a chain absent from that list counts as
        // reached.
        const bool reached =
            std::find(reach.ChainsNotReached.begin(), reach.ChainsNotReached.end(), c) == reach.ChainsNotReached.end();
        // The chain's name is the node's identity, and the edges below refer to nodes by the same
        // name. That is why "(never reached)" goes into a separate label: added to the name
        // itself, it would leave the edges pointing at another node.
        std::cout << "  " << Quoted(NavChainName(c));
        if (!reached)
            std::cout << " [style=dashed, color=red, label=" << Quoted(NavChainName(c) + "\n(never reached)") << "]";
        std::cout << ";\n";
    }
    for (const tag_NAV_EDGE& e : ListNavEdges(disc, haveButtons ? &buttons : nullptr))
        std::cout << "  " << Quoted(NavChainName(e.From)) << " -> " << Quoted(NavChainName(e.To)) << " [label=" << Quoted(e.Label)
                  << "];\n";
    for (const tag_NAV_EDGE& e : ListNavMenuKeyEdges(disc))
        std::cout << "  " << Quoted(NavChainName(e.From)) << " -> " << Quoted(NavChainName(e.To)) << " [label=" << Quoted(e.Label)
                  << ", style=dotted, color=gray40];\n";
    std::cout << "}\n";
    return EXIT_FINE;
}

Run DeclareGraph(CLI::App& command)
{
    // Shared with the returned lambda, which runs after parsing has filled the list and this
    // function has long returned.
    auto discs = std::make_shared<std::vector<std::string>>();
    AddArguments(command, *discs);
    return [discs] { return Graph(*discs); };
}

} // namespace

const Subcommand GRAPH_COMMAND = {"graph", [] { return std::string(GRAPH_HELP); }, DeclareGraph};

} // namespace ifotool

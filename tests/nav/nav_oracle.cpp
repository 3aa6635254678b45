// Plays a disc with the navigation machine and with libdvdnav (in a child process, under a time
// limit) and writes down the cells each plays.
#include "nav/nav_oracle.h"

#include <string>

#ifdef ZERLIN_HAVE_DVDNAV
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <dvdnav/dvdnav.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace navtest {

using namespace ZERLIN;

// Unknown values act as wildcards, so equality is not transitive: title 0 matches titles 1 and 2,
// which differ from each other. Domain and cell must match exactly.
bool PlayedCell::operator==(const PlayedCell& o) const
{
    if (domain != o.domain || cell != o.cell)
        return false;
    // The child sends the number from the last VTS change event with each cell, whatever the
    // domain, so vts is compared only in these two.
    if ((domain == VTSM_DOM || domain == TT_DOM) && vts != o.vts)
        return false;
    // libdvdnav names no title (0, and no chain: an error) where its chapter search finds none:
    // navigation.c dvdnav_current_title_program asks vmget.c vm_get_current_title_part (see
    // LibdvdnavChapter in the generated programs' test).
    if (domain == TT_DOM && title != o.title && title != 0 && o.title != 0)
        return false;
    // A chain of -1 matches every chain: 3 equals -1, but 3 and 4 differ.
    return pgc == -1 || o.pgc == -1 || pgc == o.pgc;
}

std::string Describe(const PlayedCell& c)
{
    std::string s = NavDomainName(static_cast<NAV_DOMAIN>(c.domain));
    if (c.domain == VTSM_DOM || c.domain == TT_DOM)
        s += " vts " + std::to_string(c.vts);
    if (c.domain == TT_DOM)
        s += " title " + std::to_string(c.title);
    return s + " pgc " + (c.pgc < 0 ? std::string("?") : std::to_string(c.pgc)) + " cell " + std::to_string(c.cell);
}

// Each cell's line ends in a newline, so a caller can print a heading straight after the list; an
// empty list gives an empty string.
std::string Describe(const std::vector<PlayedCell>& cells)
{
    std::string s;
    for (const PlayedCell& c : cells)
        s += "  " + Describe(c) + "\n";
    return s;
}

const char* EndingName(Ending ending)
{
    switch (ending) {
    case Ending::Stopped: return "stopped";
    case Ending::NoPresses: return "no presses left";
    case Ending::Error: return "error";
    case Ending::Aborted: return "aborted";
    case Ending::TimedOut: return "timed out";
    case Ending::Loop: return "command loop";
    case Ending::Illegal: return "illegal command";
    }
    return "?";
}

// Alternates Run with an answer to whatever made it return. The ending keeps its default, Stopped,
// unless a branch sets it, so reaching maxCells and a disc that stops look the same, as with the
// child's "E 0".
Playback PlayWithMachine(const CDiscInfo& disc, CNavButtonSource* buttons, const std::vector<int>& presses, int maxCells,
                         std::vector<tag_NAV_EVENT>* trace)
{
    Playback played;
    CNavMachine machine(disc);
    machine.SetButtonSource(buttons);
    machine.SetTraceCommands(trace != nullptr);
    std::size_t press = 0;
    for (int round = 0; round < 10000; ++round) {
        const NAV_RUN_RESULT result = machine.Run();
        for (const tag_NAV_EVENT& e : machine.TakeEvents()) {
            // One Run can start several cells, so the limit is checked per event. The trace still
            // receives the cell start that fills the list, but nothing after it.
            if (trace != nullptr && static_cast<int>(played.cells.size()) < maxCells)
                trace->push_back(e);
            if (e.Kind == NAV_EVENT_CELL_START && static_cast<int>(played.cells.size()) < maxCells) {
                const tag_NAV_POSITION& p = e.Position;
                played.cells.push_back(PlayedCell{p.Domain, p.VTS, p.Title, p.PGC, p.Cell});
            } else if (e.Kind == NAV_EVENT_ERROR) {
                // Kept for the NAV_RUN_ERROR case below, which reads it to choose the ending, so
                // the events must be taken before the switch.
                played.message = e.Message;
            }
        }
        // Comes before the switch so that a button wait or error after the last wanted cell does
        // not change the ending; the child also leaves its loop at that count, before pressing
        // anything.
        if (static_cast<int>(played.cells.size()) >= maxCells)
            return played;
        switch (result) {
        case NAV_RUN_WAIT_BUTTON: {
            if (press >= presses.size()) {
                played.ending = Ending::NoPresses;
                return played;
            }
            // A press counts round the buttons the menu has, as the libdvdnav driver counts them.
            const int count = static_cast<int>(machine.GetMenu().Buttons.size());
            // Presses count from 1 and wrap: with 2 buttons, press 3 gives 1 + 2 % 2 = 1. The
            // index has moved on by the time the message is built, hence press - 1 there.
            if (!machine.ActivateButton(1 + (presses[press++] - 1) % count)) {
                played.ending = Ending::Error;
                played.message = "button " + std::to_string(presses[press - 1]) + " refused";
                return played;
            }
            break;
        }
        case NAV_RUN_STILL: machine.SkipStill(); break;
        case NAV_RUN_STEP_LIMIT: break;
        case NAV_RUN_STOPPED: return played;
        case NAV_RUN_ERROR:
            // The ending depends on words in the machine's message, so rewording those messages
            // can turn Loop or Illegal into plain Error.
            played.ending = played.message.find("runaway") != std::string::npos   ? Ending::Loop
                            : played.message.find("illegal") != std::string::npos ? Ending::Illegal
                                                                                  : Ending::Error;
            return played;
        }
    }
    return played;
}

#ifdef ZERLIN_HAVE_DVDNAV

namespace {

void Quiet(void*, dvdnav_logger_level_t, const char*, va_list) {}

// The child: plays and writes one line per cell ("C domain vts title pgc cell") and a last line
// ("E ending message") to fd.
[[noreturn]] void PlayChild(int fd, const std::string& root, const std::vector<int>& presses, int maxCells)
{
    // Output the library prints would mix with the test's own; results travel only through fd.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    // _exit skips the exit handlers and stdio buffers inherited from the parent through fork. A
    // failed write leaves no end line, which the parent reports as Aborted.
    auto line = [fd](const std::string& text) {
        const std::string l = text + "\n";
        if (write(fd, l.data(), l.size()) < 0)
            _exit(3);
    };
    static const dvdnav_logger_cb logger = {&Quiet};
    dvdnav_t* nav = nullptr;
    if (dvdnav_open2(&nav, nullptr, &logger, root.c_str()) != DVDNAV_STATUS_OK || nav == nullptr) {
        line("E 2 dvdnav_open2 failed");
        _exit(0);
    }
    dvdnav_set_readahead_flag(nav, 0);
    // Holds either a disc block or the event structure, depending on the event returned, hence the
    // casts below.
    std::vector<std::uint8_t> block(DVD_VIDEO_LB_LEN);
    int vts = 0, cells = 0;
    std::size_t press = 0;
    bool firstPack = false;
    for (int i = 0; i < 200000; ++i) {
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav, block.data(), &event, &length) == DVDNAV_STATUS_ERR) {
            line(std::string("E 2 ") + dvdnav_err_to_string(nav));
            _exit(0);
        }
        if (event == DVDNAV_VTS_CHANGE) {
            vts = reinterpret_cast<dvdnav_vts_change_event_t*>(block.data())->new_vtsN;
        } else if (event == DVDNAV_CELL_CHANGE) {
            const int cellN = reinterpret_cast<dvdnav_cell_change_event_t*>(block.data())->cellN;
            const int domain = dvdnav_is_domain_fp(nav)     ? FP_DOM
                               : dvdnav_is_domain_vmgm(nav) ? VMGM_DOM
                               : dvdnav_is_domain_vtsm(nav) ? VTSM_DOM
                                                            : TT_DOM;
            // If the call fails, the chain goes out as -1, which operator== accepts against any
            // chain.
            int32_t title = 0, pgcn = -1, pgn = 0;
            if (dvdnav_current_title_program(nav, &title, &pgcn, &pgn) != DVDNAV_STATUS_OK)
                pgcn = -1;
            // The field order must match the sscanf in PlayWithDvdNavChild.
            line("C " + std::to_string(domain) + " " + std::to_string(vts) + " " + std::to_string(title) + " " +
                 std::to_string(pgcn) + " " + std::to_string(cellN));
            if (++cells >= maxCells)
                break;
            // Set at each cell change and cleared by the next navigation pack, so a cell start
            // gets at most one press.
            firstPack = true;
        } else if (event == DVDNAV_NAV_PACKET && firstPack) {
            // A menu's buttons are pressed at the first navigation pack of its cell: for a cell
            // without a still, libdvdnav runs the post-commands before it reports a wait.
            firstPack = false;
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            // The low two bits of hli_ss are zero when the pack has no highlight information; the
            // low six bits of btn_ns are the button count. Requiring a nonzero count also keeps
            // the modulo below from dividing by zero.
            if (pci != nullptr && (pci->hli.hl_gi.hli_ss & 3) != 0 && (pci->hli.hl_gi.btn_ns & 0x3F) != 0) {
                if (press >= presses.size()) {
                    line("E 1");
                    _exit(0);
                }
                dvdnav_button_select_and_activate(nav, pci, 1 + (presses[press++] - 1) % (pci->hli.hl_gi.btn_ns & 0x3F));
            }
        } else if (event == DVDNAV_STILL_FRAME) {
            // libdvdnav keeps returning a still or a wait until it is skipped, so without these
            // calls the loop would make no progress.
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_STOP) {
            break;
        }
    }
    line("E 0");
    _exit(0);
}

} // namespace

// Collects the child's whole output until end of file or the deadline, reaps the child, and only
// then parses. The separate process keeps an assertion or endless loop in libdvdnav from taking
// the test down.
Playback PlayWithDvdNavChild(const std::string& root, const std::vector<int>& presses, int maxCells, int timeoutMs)
{
    Playback played;
    int fds[2];
    if (pipe(fds) != 0) {
        played.ending = Ending::Error;
        played.message = "pipe failed";
        return played;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PlayChild(fds[1], root, presses, maxCells);
    }
    // While the parent held this write end open, read would never report end of file and every run
    // would last until the deadline.
    close(fds[1]);
    std::string text;
    bool timedOut = false;
    // One deadline covers the whole playback: with 10000 ms allowed and 4000 spent, the next poll
    // waits at most 6000.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        // Zero bytes means the child has ended, normally or not; the end line and wait status tell
        // which.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Must precede waitpid, which would otherwise block on a child that is still running.
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    bool ended = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // A last line without its newline was cut off and is dropped.
        if (end == std::string::npos)
            break;
        const std::string l = text.substr(at, end - at);
        at = end + 1;
        if (l.size() > 1 && l[0] == 'C') {
            PlayedCell c;
            if (std::sscanf(l.c_str(), "C %d %d %d %d %d", &c.domain, &c.vts, &c.title, &c.pgc, &c.cell) == 5)
                played.cells.push_back(c);
        } else if (l.size() > 1 && l[0] == 'E') {
            ended = true;
            // In "E 2 text" the code starts at index 2 and the message at index 4; "E 0" is too
            // short to carry a message.
            const int code = std::atoi(l.c_str() + 2);
            played.ending = code == 0 ? Ending::Stopped : code == 1 ? Ending::NoPresses : Ending::Error;
            if (l.size() > 4)
                played.message = l.substr(4);
        }
    }
    if (timedOut) {
        // A timeout overrides an end line already received, but the cells read so far are kept.
        played.ending = Ending::TimedOut;
    } else if (!ended) {
        // A failed assertion raises SIGABRT, so on Linux the message reads "signal 6".
        played.ending = Ending::Aborted;
        played.message = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "no end line";
    }
    return played;
}

#endif

} // namespace navtest

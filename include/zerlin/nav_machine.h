// zerlin: a player's navigation without its video. CNavMachine runs the commands, chains and cells
// of a loaded disc as a DVD-Video player does, from first play, and reports what it plays.
#ifndef ZERLIN_NAV_MACHINE_H
#define ZERLIN_NAV_MACHINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "zerlin/command.h"
#include "zerlin/command_rules.h"
#include "zerlin/export.h"

namespace ZERLIN {

class CDiscButtons;
class CDiscInfo;
class CLanguageUnit;
class CPGCInfo;

// The short name of a domain (NAV_DOMAIN of command_rules.h): "first-play", "vmgm", "vtsm", "title".
ZERLIN_API const char* NavDomainName(NAV_DOMAIN domain);

// What the player is set to, as its system registers start. Languages are ISO 639 codes with the
// first letter in the high byte ('e' << 8 | 'n' for English).
struct tag_NAV_SETTINGS {
    std::uint16_t MenuLanguage;       // SPRM 0
    std::uint16_t AudioLanguage;      // SPRM 16
    std::uint16_t SubpictureLanguage; // SPRM 18
    std::uint16_t Country;            // SPRM 12, ISO 3166 letters as the languages
    std::uint8_t ParentalLevel;       // SPRM 13: 1 .. 8, 15 for no limit
    std::uint8_t Region;              // 1 .. 8; SPRM 20 holds its bit
    std::uint16_t VideoConfig;        // SPRM 14: bits 11-10 aspect (0 4:3, 3 16:9), bits 9-8 display mode
    std::uint16_t AudioCapabilities;  // SPRM 15
    std::uint8_t Angle;               // SPRM 3 at the start, 1 .. 9
    std::uint32_t Seed;               // random register values and random or shuffled chains
};

// The settings of a common player: English menus, audio and sub-pictures, the United States,
// no parental limit, region 1, a 16:9 display that also letterboxes, angle 1, seed 1.
ZERLIN_API tag_NAV_SETTINGS DefaultNavSettings();

// A position of the player; a menu chain is numbered within the language unit the menu language
// selects. Title is the disc's title number (SPRM 4) in the title domain and 0
// elsewhere; Part the chapter (SPRM 7) in the title domain, the menu type in a menu (0 for a
// chain that is no menu entry). Numbers count from 1; 0 is none.
struct tag_NAV_POSITION {
    NAV_DOMAIN Domain;
    int VTS;      // title set of VTSM and VTS, 0 otherwise
    int Title;    // disc title
    int Part;     // chapter or menu type
    int Language; // menu language unit (from 1) of VMGM and VTSM, 0 otherwise
    int PGC;      // chain within its table
    int Program;  // program of the chain
    int Cell;     // cell of the chain
};

// What CallSS saves and RSM restores: the title chain and the cell to resume at, and SPRMs 4-8.
struct tag_NAV_RESUME {
    bool Valid;
    int VTS;
    int PGC;
    int Cell;
    std::uint16_t SPRM[5]; // SPRM 4 .. 8
};

// One button of a menu cell, as its highlight information gives it.
struct tag_NAV_BUTTON {
    int Number;         // from 1
    tag_NV_CMD Command; // run when the button is activated
    bool AutoAction;    // activated as soon as it is selected
};

// The buttons a cell shows; empty when the cell has no highlight information.
struct tag_NAV_MENU {
    std::vector<tag_NAV_BUTTON> Buttons;
    int ForcedSelect;   // button selected when the menu appears, 0 for none
    int ForcedActivate; // button activated when the menu appears, 0 for none
};

// Tells the machine which buttons a cell carries; the highlight information lives in the video
// objects, which the information files do not hold. Without a source no cell has buttons.
class ZERLIN_API CNavButtonSource {
public:
    virtual ~CNavButtonSource();
    // Fills menu for the cell now starting at position; false when the cell has no buttons.
    virtual bool GetCellButtons(const tag_NAV_POSITION& position, tag_NAV_MENU& menu) = 0;
};

// A button source held in memory, one entry per cell: for hand-made discs, tests and hosts that
// read the highlight information themselves.
class ZERLIN_API CNavButtonTable : public CNavButtonSource {
public:
    CNavButtonTable();
    ~CNavButtonTable() override;
    // The cell of chain pgc of a domain (and title set vts for VTSM and VTS) shows menu.
    void Add(NAV_DOMAIN domain, int vts, int pgc, int cell, const tag_NAV_MENU& menu);
    bool GetCellButtons(const tag_NAV_POSITION& position, tag_NAV_MENU& menu) override;

private:
    struct tag_ENTRY {
        NAV_DOMAIN Domain;
        int VTS;
        int PGC;
        int Cell;
        tag_NAV_MENU Menu;
    };
    std::vector<tag_ENTRY> m_Entries;
};

// The buttons of a disc's navigation packs as CDiscButtons read them: the first highlight of each
// cell, its first button group.
class ZERLIN_API CNavDiscButtons : public CNavButtonSource {
public:
    explicit CNavDiscButtons(const CDiscButtons& buttons);
    ~CNavDiscButtons() override;
    bool GetCellButtons(const tag_NAV_POSITION& position, tag_NAV_MENU& menu) override;

private:
    const CDiscButtons* m_Buttons;
};

enum NAV_EVENT_KIND : std::int32_t {
    NAV_EVENT_CHAIN_START = 0, // a chain starts: its pre-commands run next
    NAV_EVENT_CELL_START = 1,  // a cell plays; Time is its playback time
    NAV_EVENT_STILL = 2,       // a still: Still seconds, 255 for one that waits
    NAV_EVENT_WAIT_BUTTON = 3, // a menu cell waits for a button; Buttons lists them
    NAV_EVENT_REGISTER = 4,    // a register changed: Register, Old, New
    NAV_EVENT_COMMAND = 5,     // a command runs: Command, Line (from 1), Place
    NAV_EVENT_ERROR = 6,       // Message says what
    NAV_EVENT_STOP = 7,        // playback ended (Exit, or a chain with nowhere to go)
};

struct tag_NAV_EVENT {
    NAV_EVENT_KIND Kind;
    tag_NAV_POSITION Position;
    std::uint32_t Time;                  // CELL_START: milliseconds the cell plays
    int Still;                           // STILL: seconds, 255 waits
    int Register;                        // REGISTER: 0 .. 15 general, 16 + n system register n
    std::uint16_t Old;                   // REGISTER
    std::uint16_t New;                   // REGISTER
    tag_NV_CMD Command;                  // COMMAND
    int Line;                            // COMMAND
    CMD_PLACE Place;                     // COMMAND
    std::vector<tag_NAV_BUTTON> Buttons; // WAIT_BUTTON
    std::string Message;                 // ERROR
};

// Why Run() returned.
enum NAV_RUN_RESULT : std::int32_t {
    NAV_RUN_WAIT_BUTTON = 0, // a menu waits: SelectButton / ActivateButton, or a user operation
    NAV_RUN_STILL = 1,       // a still without end: SkipStill, or a user operation
    NAV_RUN_STOPPED = 2,     // playback ended
    NAV_RUN_ERROR = 3,       // an error event ended playback
    NAV_RUN_STEP_LIMIT = 4,  // the step limit was reached; Run() again goes on
};

// The menus a user can call (the keys of a remote); each is a prohibited operation of its own.
enum NAV_MENU_CALL : std::int32_t {
    NAV_CALL_TITLE = 2, // the video manager's title menu
    NAV_CALL_ROOT = 3,  // the title set's root menu
    NAV_CALL_SUBPICTURE = 4,
    NAV_CALL_AUDIO = 5,
    NAV_CALL_ANGLE = 6,
    NAV_CALL_CHAPTER = 7,
};

// The navigation machine over one loaded disc, which must outlive it and stay unchanged while it
// runs. The constructor and Start() set it at the first-play chain; Run() then plays until the disc needs an input,
// stops, fails, or the step limit is reached. Every step (a command run, a cell played) counts
// against the limit, so no disc can keep Run() from returning. The machine follows the DVD-Video
// rules for each instruction: additions and multiplications saturate at 65535, subtractions at
// 0, division and remainder by 0 give 65535; a general register in counter mode counts the
// seconds played since it was set, in every domain and across JumpSS and CallSS; the navigation
// timer counts down only while a title plays, pauses in first play and the menus, and when it
// runs out inside a title cell or a finite still ends it at that second for the chain SPRM 10
// names. A still that waits for the user holds the clock, as every wait does.
class ZERLIN_API CNavMachine {
public:
    explicit CNavMachine(const CDiscInfo& disc, const tag_NAV_SETTINGS& settings = DefaultNavSettings());
    CNavMachine(const CNavMachine& other);
    CNavMachine& operator=(const CNavMachine& other);
    virtual ~CNavMachine();

    // The machine does not own the source; null for none.
    void SetButtonSource(CNavButtonSource* source) { m_Buttons = source; }
    // Steps each Run() may take (default 1,000,000), and commands that may run one after another
    // without a cell played before that is a runaway loop (default 100,000).
    void SetStepLimit(std::uint64_t steps) { m_StepLimit = steps; }
    void SetLoopLimit(std::uint64_t commands) { m_LoopLimit = commands; }
    // Whether NAV_EVENT_COMMAND and NAV_EVENT_REGISTER are recorded (default off).
    void SetTraceCommands(bool trace) { m_TraceCommands = trace; }

    // Resets every register to the settings and starts at the first-play chain (at the title menu
    // of the video manager when the disc has no first-play chain).
    void Start();
    NAV_RUN_RESULT Run();

    // Inputs, each false (and nothing changed, an error event recorded for none) when the player
    // refuses it: not waiting for it, a button the menu does not have, an operation the chain or
    // the title forbids. After a true result, Run() goes on.
    bool SelectButton(int button);
    bool ActivateButton(int button);
    bool SkipStill();
    bool MenuCall(NAV_MENU_CALL menu);
    bool Resume();
    bool NextChapter();
    bool PreviousChapter();

    // The events since the last TakeEvents(), oldest first.
    std::vector<tag_NAV_EVENT> TakeEvents();
    const std::vector<tag_NAV_EVENT>& GetEvents() const { return m_Events; }

    // Where the machine is; after a stop, where it was when it stopped.
    tag_NAV_POSITION GetPosition() const;
    bool IsStopped() const { return m_Stopped; }
    // General register n (0 .. 15) as a command reads it: a counter counts up with the time played.
    std::uint16_t GetGPRM(int n) const;
    bool IsCounter(int n) const { return n >= 0 && n < 16 && m_Counter[n]; }
    std::uint16_t GetSPRM(int n) const;
    const tag_NAV_RESUME& GetResume() const { return m_Resume; }
    // The button SPRM 8 selects (bits 15-10).
    int GetSelectedButton() const { return m_SPRM[8] >> 10; }
    // The buttons of the cell the machine waits in; empty otherwise.
    const tag_NAV_MENU& GetMenu() const { return m_Menu; }
    // Everything that decides what the machine does next, as bytes: two machines with equal keys
    // play on alike. The clock counts only while a counter or the navigation timer runs.
    std::string GetStateKey() const;
    // Commands run and milliseconds played since Start().
    std::uint64_t GetCommandCount() const { return m_Commands; }
    std::uint64_t GetClock() const { return m_Clock; }

private:
    enum tag_ACTION : std::int32_t {
        ACT_NONE,      // waiting, stopped or failed
        ACT_PLAY_PGC,  // pre-commands, then the first program
        ACT_PLAY_PG,   // the program m_PG
        ACT_PLAY_CELL, // the cell m_Cell
        ACT_CELL_END,  // the cell has played: its still
        ACT_CELL_CMD,  // its cell command, then the next cell
        ACT_PGC_END,   // the chain's still
        ACT_PGC_POST,  // its post-commands, then its next chain
    };
    // The result of running a command: go on with the next line, or what a link asks for.
    struct tag_LINK;

    void Assign(const CNavMachine& other);
    void Step();
    void Fail(const std::string& message);
    void Stop();
    void Emit(NAV_EVENT_KIND kind);
    void SetGPRM(int n, std::uint16_t value);
    void SetSPRM(int n, std::uint16_t value);
    std::uint16_t Read(int kind, std::uint16_t value) const;
    std::uint16_t Random(std::uint16_t range);
    void Advance(std::uint64_t milliseconds);
    bool TimerRunsOut(std::uint64_t milliseconds);

    // Runs the count commands of a place from line 1 (one, when not null, is the only command);
    // true when a link, jump or call ended them.
    bool RunCommands(CMD_PLACE place, int count, const CDVDCommand* one, tag_LINK& link);
    // Runs one command; 0 next line, a line to go to, -1 for Break or a failure, -2 for a link in
    // link.
    int Execute(const tag_NV_CMD& word, CMD_PLACE place, tag_LINK& link);
    bool Condition(const tag_CMD_CONDITION& condition) const;
    void SetRegister(const tag_CMD_SET& set);
    void SetSystem(const tag_CMD_SET_SYSTEM& set);
    bool LinkFrom(const tag_CMD_LINK& source, tag_LINK& link) const;
    void Follow(const tag_LINK& link);
    void HighlightButton(int button);

    bool EnterPGC(NAV_DOMAIN domain, int vts, int pgc);
    bool EnterMenu(NAV_DOMAIN domain, int vts, int menu);
    bool EnterTitle(int title, int part);
    bool EnterVTSPart(int vts, int vtsTitle, int part);
    bool ParentalAllows(int vts, std::uint16_t field) const;
    int ParentalChain(int vts, int pgc);
    int ParentalMenuChain(const CLanguageUnit& unit, int vts, int pgc);
    void SetTitleRegisters();
    bool ProgramOfCell();
    int NextCellAfter(int cell) const;
    int ChooseProgram();
    bool CellButtons();
    const CPGCInfo* CurrentPGC() const;
    bool Prohibited(std::uint32_t operation) const;

    const CDiscInfo* m_Disc;
    tag_NAV_SETTINGS m_Settings;
    CNavButtonSource* m_Buttons;
    std::uint64_t m_StepLimit;
    std::uint64_t m_LoopLimit;
    bool m_TraceCommands;

    NAV_DOMAIN m_Domain;
    bool m_Stopped; // after an Exit, or a chain with nowhere to go
    int m_VTS;
    int m_PGC;
    int m_PG;
    int m_Cell;
    int m_MenuLU; // language unit of the menus of m_Domain, -1 none
    const CPGCInfo* m_Chain;
    tag_ACTION m_Action;
    tag_ACTION m_AfterWait;   // what an input that ends a wait goes on with
    int m_EntryPG;            // program a chain starts at after its pre-commands
    NAV_RUN_RESULT m_Waiting; // what Run() reports while m_Action is ACT_NONE
    int m_ProgramsPlayed;     // random and shuffle chains: programs played so far
    std::vector<int> m_Shuffle;

    std::uint16_t m_GPRM[16];
    bool m_Counter[16];
    std::uint64_t m_CounterStart[16]; // m_Clock when the counter was set
    std::uint16_t m_SPRM[24];
    std::uint64_t m_TimerStart; // m_Clock when SPRM 9 was set
    tag_NAV_RESUME m_Resume;
    tag_NAV_MENU m_Menu;
    std::uint32_t m_Random;
    std::uint64_t m_Clock;
    std::uint64_t m_Commands;
    std::uint64_t m_SinceCell; // commands since the last cell played
    bool m_ParentalRefused;    // the last title or chain was refused by the parental level, not missing
    std::vector<tag_NAV_EVENT> m_Events;
};

} // namespace ZERLIN

#endif

// The navigation machine: registers, the execution of each instruction, and the playback of chains,
// programs and cells without their video.
#include "zerlin/nav_machine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "zerlin/buttons.h"
#include "nav/menu_language.h"
#include "zerlin/command_decode.h"
#include "zerlin/command_rules.h"
#include "zerlin/disc.h"
#include "zerlin/user_operations.h"

namespace ZERLIN {

namespace {

// Ceiling for register arithmetic in SetRegister(), and also the result it stores for a division
// or modulo by zero.
const std::uint16_t MAX_VALUE = 0xFFFF;
// A still of this value has no end of its own: Step() parks the machine in NAV_RUN_STILL until
// SkipStill() or another input moves it on. Smaller values are seconds and pass on the clock by
// themselves.
const int STILL_WAITS = 255;

// Two decimal digits packed in one byte, high digit first: 0x59 gives 5 * 10 + 9 = 59.
int Bcd(unsigned char b) { return (b >> 4) * 10 + (b & 0x0F); }

// A playback time in milliseconds; the frame-rate code picks 25 or 30 frames a second.
std::uint64_t Milliseconds(const tag_PRESENT_TIME& t)
{
    const std::uint64_t seconds = Bcd(t.HOUR) * 3600u + Bcd(t.MINUTE) * 60u + Bcd(t.SECOND);
    // The top two bits of FRAME hold the rate code and the low six the frame count in BCD, so both
    // are masked apart before use. With the 30-frame code and frame digits 0x15, the part below a
    // second is 15 * 1000 / 30 = 500 ms; any other code counts as 25.
    const unsigned rate = (t.FRAME >> 6) == FPS_30 ? 30 : 25;
    return seconds * 1000 + Bcd(t.FRAME & 0x3F) * 1000u / rate;
}

// Packs two letters as the registers hold them, the first in the high byte: 'e', 'n' gives 0x656E.
std::uint16_t Language(char a, char b) { return static_cast<std::uint16_t>((a << 8) | b); }

// Any domain other than VMGM_DOM is taken as a title set's menus, so callers pass only the two
// menu domains. Null means that title set vts does not exist, which callers must test before they
// look for a language unit.
const CMenuPGCIUnitTable* MenuTable(const CDiscInfo& disc, NAV_DOMAIN domain, int vts)
{
    if (domain == VMGM_DOM)
        return &disc.GetVMG().GetMenuPGCIUnitTable();
    const CVTSInfo* set = disc.GetVTS(vts);
    return set != nullptr ? &set->GetMenuPGCIUnitTable() : nullptr;
}

// The video manager's mask of a parental level, which the level gives only with its data.
std::uint16_t VmgMask(const CParentalLevel& level)
{
    // A copy is made because the level comes in as const and is written out through the copy. Its
    // first two bytes are the mask, high byte first. Data shorter than that yields 0, a mask that
    // allows no chain with a parental field.
    CParentalLevel copy(level);
    std::vector<unsigned char> data(copy.GetDataSize());
    if (data.size() < 2)
        return 0;
    copy.GetData(data.data());
    return static_cast<std::uint16_t>((data[0] << 8) | data[1]);
}

bool IsAngleBlock(const tag_C_INFO& cell) { return (cell.C_CAT[0] & C_CAT_BLOCK_TYPE) == C_CAT_BLOCK_TYPE_ANGLE; }

} // namespace

// Carries the outcome of a command list from Execute() to Follow(). It is filled only when
// Execute() returns -2, so callers hand it to Follow() only after RunCommands() has returned true.
struct CNavMachine::tag_LINK {
    bool Jump; // Target holds a jump or call; otherwise Link holds a link
    tag_CMD_LINK Link;
    tag_CMD_JUMP Target;
};

const char* NavDomainName(NAV_DOMAIN domain)
{
    switch (domain) {
    case FP_DOM: return "first-play";
    case VMGM_DOM: return "vmgm";
    case VTSM_DOM: return "vtsm";
    case TT_DOM: return "title";
    }
    return "?";
}

// The player a machine imitates when the caller sets nothing else. The level of 15 lies above the
// parental levels, so ParentalAllows() hides nothing; the fixed seed makes random and shuffled
// playback repeat exactly from run to run.
tag_NAV_SETTINGS DefaultNavSettings()
{
    tag_NAV_SETTINGS s{};
    s.MenuLanguage = Language('e', 'n');
    s.AudioLanguage = Language('e', 'n');
    s.SubpictureLanguage = Language('e', 'n');
    s.Country = Language('U', 'S');
    s.ParentalLevel = 15;
    s.Region = 1;
    s.VideoConfig = 0x0C00 | 0x0100; // 16:9, letterbox allowed
    s.AudioCapabilities = 0x4000;    // AC-3 and PCM downmix, no DTS
    s.Angle = 1;
    s.Seed = 1;
    return s;
}

CNavButtonSource::~CNavButtonSource() {}

CNavButtonTable::CNavButtonTable() {}

CNavButtonTable::~CNavButtonTable() {}

// Entries are kept in the order they are added, and GetCellButtons() takes the first that matches,
// so a second entry for the same cell has no effect.
void CNavButtonTable::Add(NAV_DOMAIN domain, int vts, int pgc, int cell, const tag_NAV_MENU& menu)
{
    m_Entries.push_back(tag_ENTRY{domain, vts, pgc, cell, menu});
}

// The language of the position is not compared: one entry serves a menu cell in every language
// unit. An entry without buttons still ends the search and reports that the cell has none.
bool CNavButtonTable::GetCellButtons(const tag_NAV_POSITION& position, tag_NAV_MENU& menu)
{
    for (const tag_ENTRY& e : m_Entries) {
        if (e.Domain == position.Domain && e.VTS == position.VTS && e.PGC == position.PGC && e.Cell == position.Cell) {
            menu = e.Menu;
            return !menu.Buttons.empty();
        }
    }
    return false;
}

// Keeps only a pointer, so the buttons must outlive this object.
CNavDiscButtons::CNavDiscButtons(const CDiscButtons& buttons) : m_Buttons(&buttons) {}

CNavDiscButtons::~CNavDiscButtons() {}

bool CNavDiscButtons::GetCellButtons(const tag_NAV_POSITION& position, tag_NAV_MENU& menu)
{
    // Translates the machine's domain to the one the button index uses. First play has no
    // counterpart there, so it reports no buttons.
    tag_BUTTON_DOMAIN domain = BUTTON_DOMAIN_VMGM;
    if (position.Domain == VTSM_DOM)
        domain = BUTTON_DOMAIN_VTSM;
    else if (position.Domain == TT_DOM)
        domain = BUTTON_DOMAIN_TITLE;
    else if (position.Domain != VMGM_DOM)
        return false;
    const tag_CELL_BUTTONS* cell = m_Buttons->Find(domain, position.VTS, position.Language, position.PGC, position.Cell);
    if (cell == nullptr || cell->sets.empty())
        return false;
    // Only the first button set of the cell counts. The machine plays a cell as one step, so it
    // has no moment inside the cell at which a later set could take over.
    const CPCIInfo& pci = cell->sets.front().pci;
    menu = tag_NAV_MENU{};
    for (int b = 1; b <= pci.GetButtonCount(); ++b) {
        const tag_BTNIT* button = pci.GetButton(b);
        // The button keeps its number b from the disc even when a missing one before it is
        // skipped, because selection, SPRM 8 and the forced buttons all refer to that number and
        // not to a place in the list.
        if (button != nullptr)
            menu.Buttons.push_back(tag_NAV_BUTTON{b, button->BTN_CMD, GetButtonPosition(*button).autoAction == 1});
    }
    // The low six bits hold the button number; 0 stands for no forced button, which is how Step()
    // reads both fields.
    menu.ForcedSelect = pci.GetHL_GI().FOSL_BTNN & 0x3F;
    menu.ForcedActivate = pci.GetHL_GI().FOAC_BTNN & 0x3F;
    return !menu.Buttons.empty();
}

// ---------------------------------------------------------------------------------------------

CNavMachine::CNavMachine(const CDiscInfo& disc, const tag_NAV_SETTINGS& settings)
    : m_Disc(&disc), m_Settings(settings), m_Buttons(nullptr), m_StepLimit(1000000), m_LoopLimit(100000), m_TraceCommands(false)
{
    Start();
}

CNavMachine::CNavMachine(const CNavMachine& other) { Assign(other); }

CNavMachine& CNavMachine::operator=(const CNavMachine& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CNavMachine::~CNavMachine() {}

// Copies each field by hand. MenuCall() relies on such a copy to undo a failed call, so a new
// member must be added here too, or it would survive the undo and be missing in copied machines.
// Disc, chain and button source are shared, not duplicated.
void CNavMachine::Assign(const CNavMachine& o)
{
    m_Disc = o.m_Disc;
    m_Settings = o.m_Settings;
    m_Buttons = o.m_Buttons;
    m_StepLimit = o.m_StepLimit;
    m_LoopLimit = o.m_LoopLimit;
    m_TraceCommands = o.m_TraceCommands;
    m_Domain = o.m_Domain;
    m_Stopped = o.m_Stopped;
    m_VTS = o.m_VTS;
    m_PGC = o.m_PGC;
    m_PG = o.m_PG;
    m_Cell = o.m_Cell;
    m_MenuLU = o.m_MenuLU;
    m_Chain = o.m_Chain;
    m_Action = o.m_Action;
    m_AfterWait = o.m_AfterWait;
    m_EntryPG = o.m_EntryPG;
    m_Waiting = o.m_Waiting;
    m_ProgramsPlayed = o.m_ProgramsPlayed;
    m_Shuffle = o.m_Shuffle;
    std::copy(o.m_GPRM, o.m_GPRM + 16, m_GPRM);
    std::copy(o.m_Counter, o.m_Counter + 16, m_Counter);
    std::copy(o.m_CounterStart, o.m_CounterStart + 16, m_CounterStart);
    std::copy(o.m_SPRM, o.m_SPRM + 24, m_SPRM);
    m_TimerStart = o.m_TimerStart;
    m_Resume = o.m_Resume;
    m_Menu = o.m_Menu;
    m_Random = o.m_Random;
    m_Clock = o.m_Clock;
    m_Commands = o.m_Commands;
    m_SinceCell = o.m_SinceCell;
    m_ParentalRefused = o.m_ParentalRefused;
    m_Events = o.m_Events;
}

// Puts the machine back to power-on and sets the first action; nothing plays until Run(). The
// registers must be filled before a chain is entered, since EnterMenu() picks the language unit
// from SPRM 0 and the parental check reads SPRM 12 and 13.
void CNavMachine::Start()
{
    m_Domain = FP_DOM;
    m_Stopped = false;
    m_VTS = 0;
    m_PGC = 0;
    m_PG = 0;
    m_Cell = 0;
    m_MenuLU = -1;
    m_Chain = nullptr;
    m_Action = ACT_NONE;
    m_AfterWait = ACT_NONE;
    m_EntryPG = 1;
    m_Waiting = NAV_RUN_STOPPED;
    m_ProgramsPlayed = 0;
    m_Shuffle.clear();
    for (int i = 0; i < 16; ++i) {
        m_GPRM[i] = 0;
        m_Counter[i] = false;
        m_CounterStart[i] = 0;
    }
    for (std::uint16_t& r : m_SPRM)
        r = 0;
    m_SPRM[0] = m_Settings.MenuLanguage;
    m_SPRM[1] = 15; // no audio stream chosen yet
    m_SPRM[2] = 62; // no sub-picture stream, display off
    m_SPRM[3] = m_Settings.Angle;
    m_SPRM[4] = 1;
    m_SPRM[5] = 1;
    m_SPRM[7] = 1;
    // Button 1, held as SPRM 8 holds every button, in bits 15-10.
    m_SPRM[8] = 1 << 10;
    m_SPRM[12] = m_Settings.Country;
    m_SPRM[13] = m_Settings.ParentalLevel;
    m_SPRM[14] = m_Settings.VideoConfig;
    m_SPRM[15] = m_Settings.AudioCapabilities;
    m_SPRM[16] = m_Settings.AudioLanguage;
    m_SPRM[18] = m_Settings.SubpictureLanguage;
    // SPRM 20 is a mask with one bit for each region: region 3 gives 1 << 2 = 4. A setting outside
    // 1 to 8 falls back to region 1, which also keeps the shift in range.
    m_SPRM[20] = m_Settings.Region >= 1 && m_Settings.Region <= 8 ? static_cast<std::uint16_t>(1u << (m_Settings.Region - 1)) : 1;
    m_TimerStart = 0;
    m_Resume = tag_NAV_RESUME{};
    m_Menu = tag_NAV_MENU{};
    // A xorshift generator that starts at 0 stays at 0, so a zero seed becomes 1.
    m_Random = m_Settings.Seed != 0 ? m_Settings.Seed : 1;
    m_Clock = 0;
    m_Commands = 0;
    m_SinceCell = 0;
    m_ParentalRefused = false;
    m_Events.clear();

    // The first-play chain goes first; a disc without one starts in the title menu, and only when
    // that is missing too does the machine begin in the error state.
    const CPGCInfo& fp = m_Disc->GetVMG().GetMAT().GetFirstPlayPGC();
    if (!fp.IsEmpty()) {
        m_Domain = FP_DOM;
        m_Chain = &fp;
        m_Action = ACT_PLAY_PGC;
    } else if (EnterMenu(VMGM_DOM, 0, CJumpObj::MENU_TITLE)) {
        m_Action = ACT_PLAY_PGC;
    } else {
        Fail("the disc has neither a first-play chain nor a title menu");
    }
}

// ---------------------------------------------------------------------------------------------
// Registers.

std::uint16_t CNavMachine::GetGPRM(int n) const
{
    if (n < 0 || n > 15)
        return 0;
    if (!m_Counter[n])
        return m_GPRM[n];
    // A counter is never ticked: its value is worked out from the clock at each read. Set to 5 at
    // clock 2000 and read at 9500, it gives 5 + 7500 / 1000 = 12. The cast wraps the sum at 65536.
    return static_cast<std::uint16_t>(m_GPRM[n] + (m_Clock - m_CounterStart[n]) / 1000);
}

std::uint16_t CNavMachine::GetSPRM(int n) const
{
    if (n < 0 || n > 23)
        return 0;
    // m_SPRM[9] keeps the value the timer was set to, and what remains is worked out here: set to
    // 10 with 3500 ms gone, it reads 10 - 3 = 7. Code that needs the expiry moment uses the stored
    // value instead, with m_TimerStart.
    if (n == 9) {
        const std::uint64_t elapsed = (m_Clock - m_TimerStart) / 1000;
        return elapsed >= m_SPRM[9] ? 0 : static_cast<std::uint16_t>(m_SPRM[9] - elapsed);
    }
    return m_SPRM[n];
}

void CNavMachine::SetGPRM(int n, std::uint16_t value)
{
    // Read before the write, as a counter register's old value depends on the clock. Restarting
    // m_CounterStart makes a counter go on from the new value rather than add the time already
    // gone. The counter mode itself is left as it is.
    const std::uint16_t old = GetGPRM(n);
    m_GPRM[n] = value;
    m_CounterStart[n] = m_Clock;
    if (m_TraceCommands && old != value) {
        Emit(NAV_EVENT_REGISTER);
        m_Events.back().Register = n;
        m_Events.back().Old = old;
        m_Events.back().New = value;
    }
}

void CNavMachine::SetSPRM(int n, std::uint16_t value)
{
    if (n < 0 || n > 23)
        return;
    const std::uint16_t old = GetSPRM(n);
    // The remainder changes nothing after the guard; it keeps GCC from misreading the range.
    m_SPRM[static_cast<unsigned>(n) % 24u] = value;
    // Each write to the timer starts its countdown afresh from the present clock; a write of 0
    // stops it, as TimerRunsOut() and Step() take 0 for no timer.
    if (n == 9)
        m_TimerStart = m_Clock;
    if (m_TraceCommands && old != value) {
        Emit(NAV_EVENT_REGISTER);
        // Events number the system registers after the 16 general ones, so SPRM 4 is reported as
        // 20.
        m_Events.back().Register = 16 + n;
        m_Events.back().Old = old;
        m_Events.back().New = value;
    }
}

// Resolves an operand: a register number is replaced by what the register holds now, anything else
// is the value itself. Going through the getters makes running counters and the timer read
// correctly in conditions and sets.
std::uint16_t CNavMachine::Read(int kind, std::uint16_t value) const
{
    switch (kind) {
    case CCommandOBJ::PARAM_GPRM: return GetGPRM(value);
    case CCommandOBJ::PARAM_SPRM: return GetSPRM(value);
    default: return value;
    }
}

// A value from 1 to range (0 for a range of 0), from a xorshift generator the settings seed.
std::uint16_t CNavMachine::Random(std::uint16_t range)
{
    // The generator steps even for a range of 0, so the sequence depends only on how many draws
    // were made and not on their ranges.
    m_Random ^= m_Random << 13;
    m_Random ^= m_Random >> 17;
    m_Random ^= m_Random << 5;
    return range == 0 ? 0 : static_cast<std::uint16_t>(1 + m_Random % range);
}

// The clock of played time. Counter registers count all of it, in every domain and across JumpSS
// and CallSS: the command references describe a counter as counting every elapsed second and name
// no instruction or domain that stops it, and libdvdnav, the observable practice, counts the time
// since the register was set whatever plays (decoder.c get_GPRM); its notes at the JumpSS cases
// of vm.c process_command ask to stop "any GPRM counters", but no code does, so no disc can rely on
// it. The navigation timer pauses outside the title domain, in first play and the menus, and
// counts on when a title plays again.
void CNavMachine::Advance(std::uint64_t milliseconds)
{
    m_Clock += milliseconds;
    if (m_Domain != TT_DOM)
        m_TimerStart += milliseconds;
}

// Packs the state into bytes so that a caller can compare two machines or notice a place it has
// been before. Numbers have fixed widths, low byte first; the parts that vary in length are the
// shuffle list, closed by 0xFF, and the resume point, announced by its flag.
std::string CNavMachine::GetStateKey() const
{
    std::string key;
    auto put = [&key](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            key.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(static_cast<std::uint64_t>(m_Domain), 1);
    put(m_Stopped, 1);
    put(static_cast<std::uint64_t>(m_VTS), 1);
    put(static_cast<std::uint64_t>(m_PGC), 2);
    put(static_cast<std::uint64_t>(m_PG), 1);
    put(static_cast<std::uint64_t>(m_Cell), 1);
    // Shifted by one so that -1, no language unit, becomes 0.
    put(static_cast<std::uint64_t>(m_MenuLU + 1), 1);
    put(static_cast<std::uint64_t>(m_Action), 1);
    put(static_cast<std::uint64_t>(m_AfterWait), 1);
    put(static_cast<std::uint64_t>(m_Waiting), 1);
    put(static_cast<std::uint64_t>(m_EntryPG), 1);
    put(static_cast<std::uint64_t>(m_ProgramsPlayed), 1);
    for (int pg : m_Shuffle)
        put(static_cast<std::uint64_t>(pg), 1);
    put(0xFF, 1);
    bool clocked = GetSPRM(9) != 0;
    for (int i = 0; i < 16; ++i) {
        put(GetGPRM(i), 2);
        put(m_Counter[i], 1);
        clocked = clocked || m_Counter[i];
    }
    for (int i = 0; i < 24; ++i)
        put(GetSPRM(i), 2);
    put(m_Resume.Valid, 1);
    if (m_Resume.Valid) {
        put(static_cast<std::uint64_t>(m_Resume.VTS), 1);
        put(static_cast<std::uint64_t>(m_Resume.PGC), 2);
        put(static_cast<std::uint64_t>(m_Resume.Cell), 1);
        for (std::uint16_t r : m_Resume.SPRM)
            put(r, 2);
    }
    put(m_Random, 4);
    // The clock counts only while a timer or a counter depends on it. Were it always included, a
    // menu that loops would give a new key on each round, although nothing in it differs.
    if (clocked)
        put(m_Clock, 8);
    return key;
}

// ---------------------------------------------------------------------------------------------
// Events and state.

void CNavMachine::Emit(NAV_EVENT_KIND kind)
{
    tag_NAV_EVENT e{};
    e.Kind = kind;
    e.Position = GetPosition();
    m_Events.push_back(e);
}

// Ends the run with an error: clearing m_Action stops the loop in Run(), which then returns
// m_Waiting. The parental note is added when the last attempt to enter a chain was refused for its
// level, and the flag is cleared so that it cannot colour a later message.
void CNavMachine::Fail(const std::string& message)
{
    Emit(NAV_EVENT_ERROR);
    m_Events.back().Message = message;
    if (m_ParentalRefused)
        m_Events.back().Message += " (not allowed at parental level " + std::to_string(m_SPRM[13]) + ")";
    m_ParentalRefused = false;
    m_Action = ACT_NONE;
    m_Waiting = NAV_RUN_ERROR;
}

void CNavMachine::Stop()
{
    Emit(NAV_EVENT_STOP);
    m_Stopped = true;
    m_Action = ACT_NONE;
    m_Waiting = NAV_RUN_STOPPED;
}

// Hands over the events gathered so far and leaves the list empty, so each event is delivered
// once.
std::vector<tag_NAV_EVENT> CNavMachine::TakeEvents()
{
    std::vector<tag_NAV_EVENT> events;
    events.swap(m_Events);
    return events;
}

// Fields that mean nothing in the present domain are 0. Language is the number of the unit counted
// from 1, not the language code. In a menu, Part holds the menu type, and only if the chain is an
// entry chain; in a title it is the chapter from SPRM 7.
tag_NAV_POSITION CNavMachine::GetPosition() const
{
    tag_NAV_POSITION p{};
    p.Domain = m_Domain;
    p.VTS = (m_Domain == TT_DOM || m_Domain == VTSM_DOM) ? m_VTS : 0;
    p.PGC = m_Domain == FP_DOM ? 0 : m_PGC;
    p.Language = m_Domain == VMGM_DOM || m_Domain == VTSM_DOM ? m_MenuLU + 1 : 0;
    p.Program = m_PG;
    p.Cell = m_Cell;
    if (m_Domain == TT_DOM) {
        p.Title = m_SPRM[4];
        p.Part = m_SPRM[7];
    } else if ((m_Domain == VMGM_DOM || m_Domain == VTSM_DOM) && m_MenuLU >= 0) {
        const CMenuPGCIUnitTable* table = MenuTable(*m_Disc, m_Domain, m_VTS);
        const tag_MENU_PGC_CAT* srp =
            table != nullptr && m_MenuLU < table->GetCount() ? table->GetNode(m_MenuLU)->languageUnit.GetSRP(m_PGC - 1) : nullptr;
        if (srp != nullptr && (srp->PGC_CAT[0] & PGC_CAT_ENTRY))
            p.Part = srp->PGC_CAT[0] & PGC_CAT_MENU_TYPE;
    }
    return p;
}

const CPGCInfo* CNavMachine::CurrentPGC() const { return m_Chain; }

// Looks only at the current chain's own operation bits; a set bit forbids. Without a chain nothing
// is forbidden.
bool CNavMachine::Prohibited(std::uint32_t operation) const
{
    return m_Chain != nullptr && (GetUserOperations(m_Chain->GetHeader().PGC_UOP_CTL) & operation) != 0;
}

// ---------------------------------------------------------------------------------------------
// Chains, titles and menus.

bool CNavMachine::EnterPGC(NAV_DOMAIN domain, int vts, int pgc)
{
    m_ParentalRefused = false;
    const CPGCInfo* chain = nullptr;
    int lu = -1;
    std::uint8_t category = 0;
    if (domain == FP_DOM) {
        chain = &m_Disc->GetVMG().GetMAT().GetFirstPlayPGC();
    } else if (domain == TT_DOM) {
        const CVTSInfo* set = m_Disc->GetVTS(vts);
        int index = -1;
        // A missing title set turns pgc into 0, which keeps the next line from using the null set.
        pgc = set != nullptr ? ParentalChain(vts, pgc) : 0;
        const tag_VTS_PGC_CAT* srp = pgc >= 1 ? set->GetPGCTable().GetSRP(pgc - 1, &index) : nullptr;
        if (srp != nullptr) {
            chain = set->GetPGCTable().GetPGC(index);
            category = srp->PGC_CAT[0];
        }
    } else {
        const CMenuPGCIUnitTable* table = MenuTable(*m_Disc, domain, vts);
        lu = table != nullptr ? MenuLanguageUnit(*table, m_SPRM[0]) : -1;
        if (lu >= 0 && pgc >= 1) {
            const CLanguageUnit& unit = table->GetNode(lu)->languageUnit;
            int index = -1;
            pgc = ParentalMenuChain(unit, domain == VTSM_DOM ? vts : 0, pgc);
            if (pgc >= 1 && unit.GetSRP(pgc - 1, &index) != nullptr)
                chain = unit.GetPGC(index);
        }
    }
    if (chain == nullptr)
        return false;
    m_Domain = domain;
    // The video manager's menus and first play keep the last title set, because later menu calls,
    // JumpSS and CallSS that name no title set go back to m_VTS.
    m_VTS = domain == TT_DOM || domain == VTSM_DOM ? vts : m_VTS;
    m_PGC = domain == FP_DOM ? 0 : pgc;
    m_MenuLU = lu;
    m_Chain = chain;
    m_EntryPG = 1;
    m_PG = 1;
    m_Cell = 0;
    if (domain == TT_DOM) {
        const int vtsTitle = category & PGC_CAT_TITLE_NUMBER;
        if (vtsTitle != 0 && vtsTitle != m_SPRM[5]) {
            SetSPRM(5, static_cast<std::uint16_t>(vtsTitle));
            const CVMGTitleSRPTable& titles = m_Disc->GetVMG().GetTitleSRPTable();
            for (int t = 0; t < titles.GetCount(); ++t) {
                if (titles.GetNode(t)->VTSN == vts && titles.GetNode(t)->VTS_TTN == vtsTitle)
                    SetSPRM(4, static_cast<std::uint16_t>(t + 1));
            }
        }
        // SPRM 6 takes the number of the chain that really plays, after any parental replacement.
        SetSPRM(6, static_cast<std::uint16_t>(pgc));
    }
    return true;
}

// Finds the entry chain of the given menu type in the player's language unit. Search pointer s
// belongs to chain s + 1, as chains are numbered from 1. Only the first entry chain of that type
// is tried.
bool CNavMachine::EnterMenu(NAV_DOMAIN domain, int vts, int menu)
{
    const CMenuPGCIUnitTable* table = MenuTable(*m_Disc, domain, vts);
    const int lu = table != nullptr ? MenuLanguageUnit(*table, m_SPRM[0]) : -1;
    if (lu < 0)
        return false;
    const CLanguageUnit& unit = table->GetNode(lu)->languageUnit;
    for (int s = 0; s < unit.GetSRPCount(); ++s) {
        const tag_MENU_PGC_CAT* srp = unit.GetSRP(s);
        if ((srp->PGC_CAT[0] & PGC_CAT_ENTRY) && (srp->PGC_CAT[0] & PGC_CAT_MENU_TYPE) == menu)
            return EnterPGC(domain, vts, s + 1);
    }
    return false;
}

// Goes to a chapter through the title's chapter list, which gives a chain and a program. The
// program is left in m_EntryPG: callers that want the chain from its beginning set it back to 1,
// the others start there. Title and part count from 1.
bool CNavMachine::EnterVTSPart(int vts, int vtsTitle, int part)
{
    const CVTSInfo* set = m_Disc->GetVTS(vts);
    const CTitleUnit* unit = set != nullptr && vtsTitle >= 1 ? set->GetTitleSRPTable().GetNode(vtsTitle - 1) : nullptr;
    const tag_PTT_SRP* ptt = unit != nullptr && part >= 1 ? unit->GetNode(part - 1) : nullptr;
    if (ptt == nullptr)
        return false;
    const std::uint16_t oldTitle = m_SPRM[5];
    m_SPRM[5] = static_cast<std::uint16_t>(vtsTitle); // keeps EnterPGC from taking the title of the chain's category
    if (!EnterPGC(TT_DOM, vts, ptt->PGCN)) {
        m_SPRM[5] = oldTitle;
        return false;
    }
    // The old value goes back for a moment so that SetSPRM() sees the change and can report it
    // when commands are traced.
    m_SPRM[5] = oldTitle;
    SetSPRM(5, static_cast<std::uint16_t>(vtsTitle));
    const CVMGTitleSRPTable& titles = m_Disc->GetVMG().GetTitleSRPTable();
    for (int t = 0; t < titles.GetCount(); ++t) {
        if (titles.GetNode(t)->VTSN == vts && titles.GetNode(t)->VTS_TTN == vtsTitle) {
            SetSPRM(4, static_cast<std::uint16_t>(t + 1));
            break;
        }
    }
    SetSPRM(7, static_cast<std::uint16_t>(part));
    // Has to follow EnterPGC(), which sets the entry program to 1.
    m_EntryPG = ptt->PGN;
    return true;
}

bool CNavMachine::EnterTitle(int title, int part)
{
    m_ParentalRefused = false;
    const tag_TT_SRP* srp = title >= 1 ? m_Disc->GetVMG().GetTitleSRPTable().GetNode(title - 1) : nullptr;
    if (srp == nullptr)
        return false;
    // The title's field holds the identifiers of all its versions: none allowed, none plays.
    if (!ParentalAllows(srp->VTSN, static_cast<std::uint16_t>((srp->TT_PTL_ID_FLD[0] << 8) | srp->TT_PTL_ID_FLD[1]))) {
        m_ParentalRefused = true;
        return false;
    }
    if (!EnterVTSPart(srp->VTSN, srp->VTS_TTN, part))
        return false;
    // Several entries of the title table may lead to the same title of a title set. EnterVTSPart()
    // settles for the first of them, so the number that was asked for is written last.
    SetSPRM(4, static_cast<std::uint16_t>(title));
    return true;
}

// Whether a chain or title with the parental identifiers field plays at the player's country
// (SPRM 12) and level (SPRM 13), by the masks of title set vts (0: the video manager's, for its
// menus). A field of 0 is outside every parental block; level 15 is no
// limit; a disc without masks for the country limits nothing, as it cannot say what to hide.
bool CNavMachine::ParentalAllows(int vts, std::uint16_t field) const
{
    const int level = m_SPRM[13];
    if (field == 0 || level < 1 || level > CParentalMgr::LEVEL_COUNT)
        return true;
    const CParentalMgrTable& table = m_Disc->GetVMG().GetParentalMgrTable();
    for (int i = 0; i < table.GetCount(); ++i) {
        const tag_PTL_MA_INFO* country = table.GetNode(i);
        if (country->CTY_CD != m_SPRM[12])
            continue;
        // Levels count from 1 and the index from 0. One shared bit between the level's mask and
        // the field is enough to play: mask 0x0006 allows field 0x0002 but not 0x0001.
        const CParentalLevel& masks = country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level - 1));
        if (vts == 0)
            return (VmgMask(masks) & field) != 0;
        const unsigned short* mask = masks.GetVtsNode(vts - 1);
        return mask != nullptr && (*mask & field) != 0;
    }
    return true;
}

// The chain that plays for chain pgc of title set vts (which exists): itself when the parental level allows it,
// otherwise the first allowed chain of the parental block it stands in (the run of search
// pointers around it of the same title, each with a parental field); 0 when none is allowed.
int CNavMachine::ParentalChain(int vts, int pgc)
{
    const CPGCInfoTable& table = m_Disc->GetVTS(vts)->GetPGCTable();
    const tag_VTS_PGC_CAT* srp = pgc >= 1 ? table.GetSRP(pgc - 1) : nullptr;
    if (srp == nullptr || ParentalAllows(vts, srp->PTL_ID_FLD))
        return pgc;
    const int title = srp->PGC_CAT[0] & PGC_CAT_TITLE_NUMBER;
    const auto inBlock = [&](int n) {
        const tag_VTS_PGC_CAT* other = table.GetSRP(n - 1);
        return other != nullptr && (other->PGC_CAT[0] & PGC_CAT_TITLE_NUMBER) == title && other->PTL_ID_FLD != 0;
    };
    // First walks back to the start of the block, then tries its chains in order. With chains 4, 5
    // and 6 in one block and 5 asked for but refused, 4 is tried first, then 5 again, then 6. The
    // walk forward ends where a pointer is missing or belongs to no such block.
    int first = pgc;
    while (first > 1 && inBlock(first - 1))
        --first;
    for (int n = first; inBlock(n); ++n) {
        if (ParentalAllows(vts, table.GetSRP(n - 1)->PTL_ID_FLD))
            return n;
    }
    // Leaves a note for Fail(), which can then tell a refused chain from a missing one. EnterPGC()
    // clears it at the start of each attempt.
    m_ParentalRefused = true;
    return 0;
}

// The menu chain that plays for chain pgc of a language unit (which exists) of title set vts (0
// for the video manager), as ParentalChain() chooses a title's: a menu's parental block is the run
// of search pointers around it that each have a parental field.
int CNavMachine::ParentalMenuChain(const CLanguageUnit& unit, int vts, int pgc)
{
    const tag_MENU_PGC_CAT* srp = unit.GetSRP(pgc - 1);
    if (srp == nullptr || ParentalAllows(vts, srp->PTL_ID_FLD))
        return pgc;
    const auto inBlock = [&](int n) {
        const tag_MENU_PGC_CAT* other = unit.GetSRP(n - 1);
        return other != nullptr && other->PTL_ID_FLD != 0;
    };
    // The block is tried from its first chain, not from the one asked for, just as in a title.
    int first = pgc;
    while (first > 1 && inBlock(first - 1))
        --first;
    for (int n = first; inBlock(n); ++n) {
        if (ParentalAllows(vts, unit.GetSRP(n - 1)->PTL_ID_FLD))
            return n;
    }
    m_ParentalRefused = true;
    return 0;
}

// SPRM 7 in a title: the last chapter of the title that begins at or before the program playing.
void CNavMachine::SetTitleRegisters()
{
    if (m_Domain != TT_DOM)
        return;
    const CVTSInfo* set = m_Disc->GetVTS(m_VTS);
    const CTitleUnit* unit = set != nullptr && m_SPRM[5] >= 1 ? set->GetTitleSRPTable().GetNode(m_SPRM[5] - 1) : nullptr;
    if (unit == nullptr)
        return;
    // Later matches overwrite earlier ones, so the last wins. With chapters at programs 1, 4 and 7
    // of this chain and program 5 playing, the result is chapter 2. When no chapter matches, SPRM
    // 7 keeps its value.
    int chapter = 0;
    for (int i = 0; i < unit->GetCount(); ++i) {
        const tag_PTT_SRP* ptt = unit->GetNode(i);
        if (ptt->PGCN == m_PGC && ptt->PGN <= m_PG)
            chapter = i + 1;
    }
    if (chapter != 0)
        SetSPRM(7, static_cast<std::uint16_t>(chapter));
}

// The program of m_Cell: the last program whose entry cell is at or before it.
bool CNavMachine::ProgramOfCell()
{
    const CPGCProgramMap& map = m_Chain->GetProgramMap();
    int pg = 0;
    for (int i = 0; i < map.GetCount(); ++i) {
        if (*map.GetNode(i) <= m_Cell)
            pg = i + 1;
    }
    if (pg == 0)
        return false;
    m_PG = pg;
    return true;
}

// The cell after cell, past the other angles of an angle block.
int CNavMachine::NextCellAfter(int cell) const
{
    const CPGCCellTable& cells = m_Chain->GetCellTable();
    int next = cell + 1;
    const tag_C_INFO* c = cells.GetNode(cell - 1);
    if (c != nullptr && IsAngleBlock(*c)) {
        // Steps over the cells marked as inside or last of an angle block. With angles in cells 3,
        // 4 and 5, the cell after any of them is 6. The mode test ends the walk at the first cell
        // of another angle block that follows directly, so that block is not swallowed.
        while (next <= cells.GetCount() && (cells.GetNode(next - 1)->C_CAT[0] & C_CAT_BLOCK_MODE) >= C_CAT_BLOCK_MODE_INSIDE &&
               IsAngleBlock(*cells.GetNode(next - 1)))
            ++next;
    }
    return next;
}

// The next program of a random or shuffle chain, or 0 once it has played as many as it says.
int CNavMachine::ChooseProgram()
{
    const unsigned char mode = m_Chain->GetHeader().PG_PB_MODE;
    const int programs = m_Chain->GetProgramMap().GetCount();
    // The low seven bits hold one less than the number of programs to play, and the top bit
    // selects shuffle: 0x03 plays 4 programs at random, 0x83 plays 4 shuffled.
    const int count = (mode & 0x7F) + 1;
    if (programs == 0 || m_ProgramsPlayed >= count)
        return 0;
    ++m_ProgramsPlayed;
    if ((mode & 0x80) == 0)
        return Random(static_cast<std::uint16_t>(programs));
    // Shuffle draws from a list without putting back, so no program repeats until all have played.
    // When more are to play than exist, the list is filled again: with 3 programs and 5 to play,
    // the fourth draw starts a new round and may equal the third.
    if (m_Shuffle.empty()) {
        for (int i = 1; i <= programs; ++i)
            m_Shuffle.push_back(i);
    }
    const int pick = Random(static_cast<std::uint16_t>(m_Shuffle.size())) - 1;
    const int pg = m_Shuffle[pick];
    m_Shuffle.erase(m_Shuffle.begin() + pick);
    return pg;
}

// The old menu is dropped first, so a cell without buttons cannot leave those of an earlier cell
// to be activated.
bool CNavMachine::CellButtons()
{
    m_Menu = tag_NAV_MENU{};
    return m_Buttons != nullptr && m_Buttons->GetCellButtons(GetPosition(), m_Menu) && !m_Menu.Buttons.empty();
}

// ---------------------------------------------------------------------------------------------
// Commands.

bool CNavMachine::Condition(const tag_CMD_CONDITION& c) const
{
    // A command without a comparison always runs, and its operands are not read.
    if (c.Op == CCompareObj::CMP_NONE)
        return true;
    const std::uint16_t a = Read(c.Left.Kind, c.Left.Value);
    const std::uint16_t b = Read(c.Right.Kind, c.Right.Value);
    switch (c.Op) {
    case CCompareObj::CMP_BC: return (a & b) != 0;
    case CCompareObj::CMP_EQ: return a == b;
    case CCompareObj::CMP_NE: return a != b;
    case CCompareObj::CMP_GE: return a >= b;
    case CCompareObj::CMP_GT: return a > b;
    case CCompareObj::CMP_LE: return a <= b;
    case CCompareObj::CMP_LT: return a < b;
    default: return false;
    }
}

void CNavMachine::SetRegister(const tag_CMD_SET& set)
{
    const int d = set.Destination & 0x0F;
    // Both operands are read before anything is written, so a swap sees the old values, and a
    // counter is taken at its present count. The 32-bit arithmetic leaves room for the limit: even
    // 65535 * 65535 fits before it is cut to 65535.
    const std::uint32_t a = GetGPRM(d);
    const std::uint32_t b = Read(set.Source.Kind, set.Source.Value);
    std::uint32_t r = a;
    switch (set.Op) {
    case CSetObj::SET_NONE: return;
    case CSetObj::SET_MOV: r = b; break;
    case CSetObj::SET_SWP:
        if (set.Source.Kind == CCommandOBJ::PARAM_GPRM)
            SetGPRM(set.Source.Value & 0x0F, static_cast<std::uint16_t>(a));
        r = b;
        break;
    case CSetObj::SET_ADD: r = std::min<std::uint32_t>(a + b, MAX_VALUE); break;
    // Subtraction stops at 0 instead of wrapping: 3 - 5 gives 0.
    case CSetObj::SET_SUB: r = a > b ? a - b : 0; break;
    case CSetObj::SET_MUL: r = std::min<std::uint32_t>(a * b, MAX_VALUE); break;
    case CSetObj::SET_DIV: r = b == 0 ? MAX_VALUE : a / b; break;
    case CSetObj::SET_MOD: r = b == 0 ? MAX_VALUE : a % b; break;
    case CSetObj::SET_RND: r = Random(static_cast<std::uint16_t>(b)); break;
    case CSetObj::SET_AND: r = a & b; break;
    case CSetObj::SET_OR: r = a | b; break;
    case CSetObj::SET_XOR: r = a ^ b; break;
    }
    SetGPRM(d, static_cast<std::uint16_t>(r));
}

void CNavMachine::SetSystem(const tag_CMD_SET_SYSTEM& s)
{
    switch (s.Option) {
    case CSetSystemObj::SETSYS_STN:
        if (s.Audio.Kind != CCommandOBJ::PARAM_NONE)
            SetSPRM(1, static_cast<std::uint16_t>(Read(s.Audio.Kind, s.Audio.Value) & 0x7F));
        // A direct value has its display flag apart, added here as bit 6; a general register holds
        // both already, as SPRM 2 does.
        if (s.Subpicture.Kind == CCommandOBJ::PARAM_VALUE)
            SetSPRM(2, static_cast<std::uint16_t>(s.Subpicture.Value | (s.SubpDisplay ? 0x40 : 0)));
        else if (s.Subpicture.Kind == CCommandOBJ::PARAM_GPRM)
            SetSPRM(2, static_cast<std::uint16_t>(GetGPRM(s.Subpicture.Value) & 0x7F));
        if (s.Angle.Kind != CCommandOBJ::PARAM_NONE)
            SetSPRM(3, static_cast<std::uint16_t>(Read(s.Angle.Kind, s.Angle.Value) & 0x0F));
        break;
    case CSetSystemObj::SETSYS_NVTMR:
        SetSPRM(10, s.PGCN);
        SetSPRM(9, Read(s.Value.Kind, s.Value.Value));
        break;
    case CSetSystemObj::SETSYS_GPRMMD:
        // The value is written before the mode changes, so a traced old value is still read under
        // the old mode. Counting, once on, starts from the clock of this write.
        SetGPRM(s.Register & 0x0F, Read(s.Value.Kind, s.Value.Value));
        m_Counter[s.Register & 0x0F] = s.CounterMode;
        break;
    case CSetSystemObj::SETSYS_AMXMD: SetSPRM(11, Read(s.Value.Kind, s.Value.Value)); break;
    case CSetSystemObj::SETSYS_HL_BTNN:
        // A register holds the button as SPRM 8 does, in bits 15-10; a number is the button itself.
        if (s.Value.Kind == CCommandOBJ::PARAM_GPRM)
            SetSPRM(8, static_cast<std::uint16_t>(GetGPRM(s.Value.Value) & 0xFC00));
        else
            SetSPRM(8, static_cast<std::uint16_t>(s.Value.Value << 10));
        break;
    }
}

// Button 0 in a link means that the highlight stays as it is. Button 3 is stored as 3 << 10 =
// 0x0C00.
void CNavMachine::HighlightButton(int button)
{
    if (button != 0)
        SetSPRM(8, static_cast<std::uint16_t>(button << 10));
}

// A link of a command; false for none (no link part, or LinkNoLink, whose button it highlights).
bool CNavMachine::LinkFrom(const tag_CMD_LINK& source, tag_LINK& link) const
{
    if (source.Option == 0 || (source.Option == CLinkObj::LINK_SUBINS && source.SubIns == CLinkObj::LinkNoLink))
        return false;
    link.Jump = false;
    link.Link = source;
    return true;
}

// Runs one command and says where the list goes on: 0 for the next line, a positive number for
// that line, -1 to leave the list, -2 when link holds a link or jump to follow. An illegal command
// also returns -1, after Fail(), and RunCommands() tells the two apart by the error state.
int CNavMachine::Execute(const tag_NV_CMD& word, CMD_PLACE place, tag_LINK& link)
{
    tag_CMD_DESCRIPTION d{};
    DecodeCommand(word, d);
    std::string reason;
    if (!IsCommandAllowed(m_Domain, place, d, &reason)) {
        Fail("illegal command " + FormatCommand(d) + ": " + reason);
        return -1;
    }
    bool go = Condition(d.Condition);
    switch (d.Group) {
    case CMD_SPECIAL:
        if (!go)
            return 0;
        switch (d.Special.Option) {
        case CGotoObj::GOTO_NOP: return 0;
        case CGotoObj::GOTO_LINE: return d.Special.Line;
        case CGotoObj::GOTO_BREAK: return -1;
        // The new level applies at once to every chain entered afterwards, and the list continues
        // at the line the command names.
        case CGotoObj::GOTO_SETTMPPML: SetSPRM(13, d.Special.Level); return d.Special.Line;
        }
        return 0;
    case CMD_LINK:
        if (go && LinkFrom(d.Link, link))
            return -2;
        // Reached only for a LinkNoLink or an empty link: it moves no place but can still set the
        // highlight.
        if (go)
            HighlightButton(d.Link.Button);
        return 0;
    case CMD_JUMP:
        if (!go)
            return 0;
        link.Jump = true;
        link.Target = d.Jump;
        return -2;
    case CMD_SET_SYSTEM:
    case CMD_SET:
        if (!go)
            return 0;
        if (d.Group == CMD_SET)
            SetRegister(d.Set);
        else
            SetSystem(d.SetSystem);
        break;
    case CMD_SET_COMPARE_LINK:
        // Sets first and compares after, so the condition must be evaluated again: the result from
        // before the set may be stale when it reads the register just written.
        SetRegister(d.Set);
        go = Condition(d.Condition);
        break;
    case CMD_COMPARE_SET_LINK:
        if (!go)
            return 0;
        SetRegister(d.Set);
        break;
    case CMD_COMPARE_SET_THEN_LINK:
        if (go)
            SetRegister(d.Set);
        // The condition guards only the set; the link follows in either case.
        go = true;
        break;
    case CMD_RESERVED: return 0;
    }
    if (!go)
        return 0;
    if (LinkFrom(d.Link, link))
        return -2;
    HighlightButton(d.Link.Button);
    return 0;
}

bool CNavMachine::RunCommands(CMD_PLACE place, int count, const CDVDCommand* one, tag_LINK& link)
{
    const CPGCCmdTable& table = m_Chain->GetCmdTable();
    int line = 1;
    while (line >= 1 && line <= count) {
        const CDVDCommand* command = one != nullptr ? one : table.GetNode(static_cast<unsigned char>(place), line - 1);
        if (command == nullptr)
            return false;
        ++m_Commands;
        // Counts over all lists, since chains may also call each other through links without
        // showing a cell. Only the start of a cell resets the count, so a loop that does play
        // cells is not caught here but by the step limit of Run().
        if (++m_SinceCell > m_LoopLimit) {
            Fail("runaway command loop: " + std::to_string(m_SinceCell - 1) + " commands without a cell played");
            return false;
        }
        if (m_TraceCommands) {
            Emit(NAV_EVENT_COMMAND);
            m_Events.back().Command = command->GetCommand();
            m_Events.back().Line = line;
            m_Events.back().Place = place;
        }
        const int next = Execute(command->GetCommand(), place, link);
        if (m_Action == ACT_NONE && m_Waiting == NAV_RUN_ERROR)
            return false;
        if (next == -2)
            return true;
        if (next == -1)
            return false;
        // A jump to a line past the list ends it through the loop condition.
        line = next == 0 ? line + 1 : next;
    }
    return false;
}

// Turns a link or jump into the next place and action. Each branch either sets m_Action to what
// Step() does next or ends in Fail() or Stop(). Which action is chosen matters: only ACT_PLAY_PGC
// runs the chain's pre-commands, while ACT_PLAY_PG and ACT_PLAY_CELL start inside the chain
// without them.
void CNavMachine::Follow(const tag_LINK& link)
{
    if (!link.Jump) {
        const tag_CMD_LINK& l = link.Link;
        if (l.Option == CLinkObj::LINK_SUBINS) {
            HighlightButton(l.Button);
            const tag_PGC_GI& h = m_Chain->GetHeader();
            const int cells = m_Chain->GetCellTable().GetCount();
            std::uint16_t target = 0;
            switch (l.SubIns) {
            case CLinkObj::LinkTopC:
                if (m_Cell < 1 || m_Cell > cells)
                    return Fail("LinkTopC without a cell playing");
                m_Action = ACT_PLAY_CELL;
                return;
            case CLinkObj::LinkNextC:
                if (m_Cell < 1 || m_Cell >= cells)
                    return Fail("LinkNextC past the last cell");
                m_Cell += 1;
                m_Action = ACT_PLAY_CELL;
                return;
            case CLinkObj::LinkPrevC:
                if (m_Cell <= 1)
                    return Fail("LinkPrevC in the first cell");
                m_Cell -= 1;
                m_Action = ACT_PLAY_CELL;
                return;
            case CLinkObj::LinkTopPG: m_Action = ACT_PLAY_PG; return;
            case CLinkObj::LinkNextPG:
                // From the last program's cells it ends the chain; once the chain has ended there is
                // no next program.
                if (m_Cell > cells)
                    return Fail("LinkNextPG after the last program");
                // May go one past the last program; Step() then finds no such program and ends the
                // chain, so its still and post-commands are played.
                m_PG += 1;
                m_Action = ACT_PLAY_PG;
                return;
            case CLinkObj::LinkPrevPG:
                if (m_PG <= 1)
                    return Fail("LinkPrevPG in the first program");
                m_PG -= 1;
                m_Action = ACT_PLAY_PG;
                return;
            case CLinkObj::LinkTopPGC:
                m_EntryPG = 1;
                m_Action = ACT_PLAY_PGC;
                return;
            case CLinkObj::LinkNextPGC: target = h.NEXT_PGCN; break;
            case CLinkObj::LinkPrevPGC: target = h.PREV_PGCN; break;
            case CLinkObj::LinkGoUpPGC: target = h.GOUP_PGCN; break;
            case CLinkObj::LinkTailPGC: m_Action = ACT_PGC_POST; return;
            case CLinkObj::LinkRSM:
                if (!m_Resume.Valid)
                    return Fail("RSM without a resume point");
                if (!EnterPGC(TT_DOM, m_Resume.VTS, m_Resume.PGC))
                    return Fail("RSM to a chain that is missing");
                // EnterPGC() has just written registers of its own, so the saved SPRM 4 to 8 are
                // put back after it. That also overwrites the button highlighted at the top, which
                // is why the link's button is set once more below.
                for (int i = 0; i < 5; ++i)
                    SetSPRM(4 + i, m_Resume.SPRM[i]);
                HighlightButton(l.Button);
                m_Cell = m_Resume.Cell;
                // Playback resumes at the start of the saved cell, without the pre-commands. A
                // saved cell of 0 means that the chain was left before a cell had played, so it
                // starts with program 1, where EnterPGC() has put it.
                m_Action = m_Cell >= 1 ? ACT_PLAY_CELL : ACT_PLAY_PG;
                return;
            default: return Fail("link sub-instruction " + std::to_string(l.SubIns) + " is reserved");
            }
            // A target of 0 means that the chain names no neighbour in that direction.
            if (target == 0 || !EnterPGC(m_Domain, m_VTS, target))
                return Fail("link to chain " + std::to_string(target) + ", which is missing");
            m_Action = ACT_PLAY_PGC;
            return;
        }
        switch (l.Option) {
        case CLinkObj::LINK_PGCN:
            if (!EnterPGC(m_Domain, m_VTS, l.Target))
                return Fail("LinkPGCN " + std::to_string(l.Target) + ": no such chain");
            m_Action = ACT_PLAY_PGC;
            return;
        case CLinkObj::LINK_PTTN:
            HighlightButton(l.Button);
            if (m_Domain != TT_DOM || !EnterVTSPart(m_VTS, m_SPRM[5], l.Target))
                return Fail("LinkPTTN " + std::to_string(l.Target) + ": no such chapter");
            // The chapter's program is played directly, so this link skips the pre-commands,
            // unlike a JumpVTS_PTT to the same chapter.
            m_PG = m_EntryPG;
            m_Action = ACT_PLAY_PG;
            return;
        case CLinkObj::LINK_PGN:
            HighlightButton(l.Button);
            if (l.Target < 1 || l.Target > m_Chain->GetProgramMap().GetCount())
                return Fail("LinkPGN " + std::to_string(l.Target) + ": no such program");
            m_PG = l.Target;
            m_Action = ACT_PLAY_PG;
            return;
        case CLinkObj::LINK_CN:
            HighlightButton(l.Button);
            if (l.Target < 1 || l.Target > m_Chain->GetCellTable().GetCount())
                return Fail("LinkCN " + std::to_string(l.Target) + ": no such cell");
            m_Cell = l.Target;
            m_Action = ACT_PLAY_CELL;
            return;
        default: return Fail("link option is reserved");
        }
    }

    const tag_CMD_JUMP& j = link.Target;
    if (j.Option == CJumpObj::JUMP_EXIT)
        return Stop();
    // A jump to a title stops the navigation timer.
    if (j.Option != CJumpObj::JUMP_SS && j.Option != CJumpObj::JUMP_CALLSS)
        SetSPRM(9, 0);
    switch (j.Option) {
    case CJumpObj::JUMP_TT:
        if (!EnterTitle(j.Number, 1))
            return Fail("JumpTT " + std::to_string(j.Number) + ": no such title");
        m_EntryPG = 1;
        m_Action = ACT_PLAY_PGC;
        return;
    case CJumpObj::JUMP_VTS_TT:
        if (!EnterVTSPart(m_VTS, j.Number, 1))
            return Fail("JumpVTS_TT " + std::to_string(j.Number) + ": no such title in title set " + std::to_string(m_VTS));
        m_EntryPG = 1;
        m_Action = ACT_PLAY_PGC;
        return;
    case CJumpObj::JUMP_VTS_PTT:
        if (!EnterVTSPart(m_VTS, j.Number, j.SubNumber))
            return Fail("JumpVTS_PTT " + std::to_string(j.Number) + ":" + std::to_string(j.SubNumber) + ": no such chapter");
        // m_EntryPG stays as EnterVTSPart() has set it, so the pre-commands run first and playback
        // then begins at the chapter's program.
        m_Action = ACT_PLAY_PGC;
        return;
    default: break;
    }

    if (j.Option == CJumpObj::JUMP_CALLSS) {
        // Saved before the menu is entered, as that overwrites chain and cell. The command may
        // name the cell to come back to; 0 takes the one playing now. Slot i of the saved
        // registers is SPRM 4 + i.
        m_Resume.Valid = true;
        m_Resume.VTS = m_VTS;
        m_Resume.PGC = m_PGC;
        m_Resume.Cell = j.Number != 0 ? j.Number : m_Cell;
        for (int i = 0; i < 5; ++i)
            m_Resume.SPRM[i] = m_SPRM[4 + i];
    }
    bool entered = false;
    switch (j.Domain) {
    case CJumpObj::DOMAIN_FP: entered = EnterPGC(FP_DOM, 0, 0); break;
    case CJumpObj::DOMAIN_VMGM: entered = EnterMenu(VMGM_DOM, 0, j.Menu); break;
    case CJumpObj::DOMAIN_VMGM_PGC: entered = EnterPGC(VMGM_DOM, 0, j.SubNumber); break;
    case CJumpObj::DOMAIN_VTSM: {
        // Only a JumpSS can name another title set; a CallSS, or a JumpSS with number 0, uses the
        // menus of the current one.
        const int vts = j.Option == CJumpObj::JUMP_SS && j.Number != 0 ? j.Number : m_VTS;
        if (j.Option == CJumpObj::JUMP_SS && j.Number != 0) {
            // The menu's commands may read the title registers, so they are set for the named
            // title before the menu starts.
            SetSPRM(5, j.SubNumber);
            const CVMGTitleSRPTable& titles = m_Disc->GetVMG().GetTitleSRPTable();
            for (int t = 0; t < titles.GetCount(); ++t) {
                if (titles.GetNode(t)->VTSN == vts && titles.GetNode(t)->VTS_TTN == j.SubNumber) {
                    SetSPRM(4, static_cast<std::uint16_t>(t + 1));
                    break;
                }
            }
        }
        entered = EnterMenu(VTSM_DOM, vts, j.Menu);
        break;
    }
    }
    if (!entered)
        return Fail(std::string(j.Option == CJumpObj::JUMP_CALLSS ? "CallSS" : "JumpSS") + " to a menu or chain that is missing");
    m_Action = ACT_PLAY_PGC;
}

// ---------------------------------------------------------------------------------------------
// Playback.

// Whether the navigation timer of a title runs out within the next milliseconds (0: has run out
// by now). A finite still is time played as a cell is: the timer that runs out in it ends it at
// that second. Then the chain SPRM 10 names plays, and true.
bool CNavMachine::TimerRunsOut(std::uint64_t milliseconds)
{
    if (m_Domain != TT_DOM || m_SPRM[9] == 0)
        return false;
    // Timer set to 10 at start 0 expires at 10000. At clock 8000, a still of 5 seconds would reach
    // 13000, so the clock moves on by just 2000 and the timer's chain plays. An expiry exactly at
    // the end of the span counts as run out.
    const std::uint64_t expiry = m_TimerStart + m_SPRM[9] * std::uint64_t{1000};
    if (expiry > m_Clock + milliseconds)
        return false;
    Advance(expiry > m_Clock ? expiry - m_Clock : 0);
    SetSPRM(9, 0);
    if (!EnterPGC(TT_DOM, m_VTS, m_SPRM[10])) {
        Fail("the navigation timer runs out into chain " + std::to_string(m_SPRM[10]) + ", which is missing");
        // True even though the chain is missing: the caller must not go on with its own step,
        // because Fail() has already set the state.
        return true;
    }
    m_Action = ACT_PLAY_PGC;
    return true;
}

// Performs one action and sets the next. The usual way through a chain is pre-commands, program,
// cell, cell end, cell command, then the next cell or the chain's end and post-commands. It needs
// a chain, which holds whenever m_Action is set, since actions are set only once a chain is
// entered.
void CNavMachine::Step()
{
    tag_LINK link{};
    const tag_PGC_GI& h = m_Chain->GetHeader();
    const CPGCCmdTable& commands = m_Chain->GetCmdTable();
    const CPGCCellTable& cells = m_Chain->GetCellTable();
    // Random and shuffle playback apply to titles only; a menu plays its programs in order
    // whatever its mode says.
    const bool ordered = h.PG_PB_MODE == 0 || m_Domain != TT_DOM;
    switch (m_Action) {
    case ACT_PLAY_PGC:
        m_PG = m_EntryPG;
        m_Cell = 0;
        m_ProgramsPlayed = 0;
        m_Shuffle.clear();
        Emit(NAV_EVENT_CHAIN_START);
        if (RunCommands(PLACE_PRE, commands.GetPreCmdCount(), nullptr, link))
            return Follow(link);
        // No link and no action left means that a command failed, and going on would overwrite the
        // error state.
        if (m_Action == ACT_NONE)
            return;
        if (!ordered) {
            m_PG = ChooseProgram();
            if (m_PG == 0) {
                m_Action = ACT_PGC_END;
                return;
            }
        }
        m_Action = ACT_PLAY_PG;
        return;
    case ACT_PLAY_PG: {
        const int programs = m_Chain->GetProgramMap().GetCount();
        // Running past the last program is the normal way to end a chain, not an error.
        if (m_PG > programs) {
            m_Action = ACT_PGC_END;
            return;
        }
        const unsigned char* entry = m_PG >= 1 ? m_Chain->GetProgramMap().GetNode(m_PG - 1) : nullptr;
        if (entry == nullptr)
            return Fail("program " + std::to_string(m_PG) + " is missing");
        m_Cell = *entry;
        m_Action = ACT_PLAY_CELL;
        return;
    }
    case ACT_PLAY_CELL: {
        if (m_Cell > cells.GetCount()) {
            m_Action = ACT_PGC_END;
            return;
        }
        if (m_Cell < 1)
            return Fail("cell " + std::to_string(m_Cell) + " is missing");
        const tag_C_INFO* first = cells.GetNode(m_Cell - 1);
        if (IsAngleBlock(*first) && (first->C_CAT[0] & C_CAT_BLOCK_MODE) == C_CAT_BLOCK_MODE_FIRST) {
            // Angle 1 is the first cell of the block, so with the block at cell 3 and SPRM 3 at 2
            // the cell is 3 + 2 - 1 = 4. If that cell is no further angle cell, the first angle
            // plays.
            const int angle = m_Cell + m_SPRM[3] - 1;
            if (m_SPRM[3] >= 1 && angle <= cells.GetCount() && IsAngleBlock(*cells.GetNode(angle - 1)) &&
                (angle == m_Cell || (cells.GetNode(angle - 1)->C_CAT[0] & C_CAT_BLOCK_MODE) >= C_CAT_BLOCK_MODE_INSIDE))
                m_Cell = angle;
        }
        // The program follows from the cell, so cells that run on across a program border, and
        // links straight to a cell, keep m_PG right. It has to come before SetTitleRegisters(),
        // which finds the chapter by m_PG.
        if (!ProgramOfCell())
            return Fail("cell " + std::to_string(m_Cell) + " lies before the first program");
        SetTitleRegisters();
        const tag_C_INFO* cell = cells.GetNode(m_Cell - 1);
        const std::uint64_t time = Milliseconds(cell->C_PBTM);
        Emit(NAV_EVENT_CELL_START);
        m_Events.back().Time = static_cast<std::uint32_t>(time);
        // A cell has played, so the guard against endless command loops starts counting anew.
        m_SinceCell = 0;
        // A navigation timer that runs out inside the cell ends it there: the clock (and with it
        // every counter register) stops at the second the timer reaches zero.
        const std::uint64_t expiry = m_TimerStart + m_SPRM[9] * std::uint64_t{1000};
        if (m_Domain == TT_DOM && m_SPRM[9] != 0 && expiry < m_Clock + time) {
            Advance(expiry > m_Clock ? expiry - m_Clock : 0);
            // The cell's buttons are not offered, since the cell was cut short; the next step
            // finds the timer expired and enters its chain.
            m_Action = ACT_CELL_END;
            return;
        }
        Advance(time);
        m_Action = ACT_CELL_END;
        // A cell with buttons stops the machine after its full time. The waiting state is complete
        // before a forced activation, because ActivateButton() refuses to act unless the machine
        // waits for a button.
        if (CellButtons()) {
            Emit(NAV_EVENT_WAIT_BUTTON);
            m_Events.back().Buttons = m_Menu.Buttons;
            if (m_Menu.ForcedSelect != 0)
                SetSPRM(8, static_cast<std::uint16_t>(m_Menu.ForcedSelect << 10));
            m_AfterWait = ACT_CELL_END;
            m_Action = ACT_NONE;
            m_Waiting = NAV_RUN_WAIT_BUTTON;
            if (m_Menu.ForcedActivate != 0)
                ActivateButton(m_Menu.ForcedActivate);
        }
        return;
    }
    case ACT_CELL_END: {
        // The navigation timer of a title ran out while the cell played: the chain SPRM 10 names
        // plays, before the cell's still and command.
        if (TimerRunsOut(0))
            return;
        const int still = cells.GetNode(m_Cell - 1)->C_CAT[2];
        // Set before the still is handled, so that a timer running out in it can replace this
        // action with the start of its own chain.
        m_Action = ACT_CELL_CMD;
        if (still != 0) {
            Emit(NAV_EVENT_STILL);
            m_Events.back().Still = still;
            if (still == STILL_WAITS) {
                m_AfterWait = ACT_CELL_CMD;
                m_Action = ACT_NONE;
                m_Waiting = NAV_RUN_STILL;
            } else if (!TimerRunsOut(still * 1000u)) {
                Advance(still * 1000u);
            }
        }
        return;
    }
    case ACT_CELL_CMD: {
        // Cell commands are numbered from 1, and 0 means none.
        const int number = cells.GetNode(m_Cell - 1)->C_CAT[3];
        // A cell that names a command the table does not have plays on, as players do.
        if (number != 0 && number <= commands.GetCellCmdCount() &&
            RunCommands(PLACE_CELL, 1, commands.GetNode(PGC_CMD_CELL, number - 1), link))
            return Follow(link);
        if (m_Action == ACT_NONE)
            return;
        const int next = NextCellAfter(m_Cell);
        if (!ordered) {
            // GetNode() counts from 0, so index m_PG is the program after the current one, whose
            // entry cell marks the end of this one. For the last program the chain's end takes its
            // place. In ordered chains no such border is needed, as the next cell simply follows.
            const unsigned char* nextEntry = m_Chain->GetProgramMap().GetNode(m_PG);
            const int end = nextEntry != nullptr ? *nextEntry : cells.GetCount() + 1;
            if (next >= end) {
                m_PG = ChooseProgram();
                m_Action = m_PG == 0 ? ACT_PGC_END : ACT_PLAY_PG;
                return;
            }
        }
        m_Cell = next;
        m_Action = next > cells.GetCount() ? ACT_PGC_END : ACT_PLAY_CELL;
        return;
    }
    case ACT_PGC_END:
        // As at a cell's still, the following action is set first, so that an expiring timer can
        // override it.
        m_Action = ACT_PGC_POST;
        if (h.PGC_STILL_TM != 0) {
            Emit(NAV_EVENT_STILL);
            m_Events.back().Still = h.PGC_STILL_TM;
            if (h.PGC_STILL_TM == STILL_WAITS) {
                m_AfterWait = ACT_PGC_POST;
                m_Action = ACT_NONE;
                m_Waiting = NAV_RUN_STILL;
            } else if (!TimerRunsOut(h.PGC_STILL_TM * 1000u)) {
                Advance(h.PGC_STILL_TM * 1000u);
            }
        }
        return;
    case ACT_PGC_POST:
        if (RunCommands(PLACE_POST, commands.GetPostCmdCount(), nullptr, link))
            return Follow(link);
        if (m_Action == ACT_NONE)
            return;
        // Without a next chain playback stops here, and first play stops here in any case: it
        // moves on only through a command.
        if (h.NEXT_PGCN != 0 && m_Domain != FP_DOM) {
            if (!EnterPGC(m_Domain, m_VTS, h.NEXT_PGCN))
                return Fail("next chain " + std::to_string(h.NEXT_PGCN) + " is missing");
            m_Action = ACT_PLAY_PGC;
            return;
        }
        return Stop();
    case ACT_NONE: return;
    }
}

// Steps until the machine waits, stops or fails. At the step limit m_Action is still set, so
// calling again simply goes on from there. The limit also ends playback that loops through cells
// for ever, such as a menu that links back to itself.
NAV_RUN_RESULT CNavMachine::Run()
{
    std::uint64_t steps = 0;
    while (m_Action != ACT_NONE) {
        if (steps++ >= m_StepLimit)
            return NAV_RUN_STEP_LIMIT;
        Step();
    }
    return m_Waiting;
}

// ---------------------------------------------------------------------------------------------
// Inputs.

bool CNavMachine::SelectButton(int button)
{
    if (m_Action != ACT_NONE || m_Waiting != NAV_RUN_WAIT_BUTTON || Prohibited(UOP_BUTTON_SELECT_OR_ACTIVATE))
        return false;
    for (const tag_NAV_BUTTON& b : m_Menu.Buttons) {
        if (b.Number == button) {
            SetSPRM(8, static_cast<std::uint16_t>(button << 10));
            return b.AutoAction ? ActivateButton(button) : true;
        }
    }
    return false;
}

bool CNavMachine::ActivateButton(int button)
{
    if (m_Action != ACT_NONE || m_Waiting != NAV_RUN_WAIT_BUTTON || Prohibited(UOP_BUTTON_SELECT_OR_ACTIVATE))
        return false;
    if (button == 0)
        button = GetSelectedButton();
    const tag_NAV_BUTTON* chosen = nullptr;
    for (const tag_NAV_BUTTON& b : m_Menu.Buttons) {
        if (b.Number == button)
            chosen = &b;
    }
    if (chosen == nullptr)
        return false;
    SetSPRM(8, static_cast<std::uint16_t>(button << 10));
    // Copied here because chosen points into m_Menu, which is emptied before the command runs.
    const CDVDCommand command(chosen->Command);
    // The action to continue with is set before the command runs: a command that does not link
    // lets the cell finish normally, while a link or an error replaces it. Run() has to be called
    // to play on.
    m_Action = m_AfterWait;
    m_Waiting = NAV_RUN_STOPPED;
    m_Menu = tag_NAV_MENU{};
    tag_LINK link{};
    if (RunCommands(PLACE_BUTTON, 1, &command, link))
        Follow(link);
    return true;
}

bool CNavMachine::SkipStill()
{
    if (m_Action != ACT_NONE || m_Waiting != NAV_RUN_STILL || Prohibited(UOP_STILL_OFF))
        return false;
    // Goes on with what the still held back, the cell's command or the chain's post-commands; the
    // time spent waiting is not added to the clock.
    m_Action = m_AfterWait;
    return true;
}

bool CNavMachine::MenuCall(NAV_MENU_CALL menu)
{
    // Indexed by the menu number itself, so the first two places are only there to line up the
    // rest.
    static const std::uint32_t operations[8] = {0,
                                                0,
                                                UOP_TITLE_MENU_CALL,
                                                UOP_ROOT_MENU_CALL,
                                                UOP_SUBPIC_MENU_CALL,
                                                UOP_AUDIO_MENU_CALL,
                                                UOP_ANGLE_MENU_CALL,
                                                UOP_CHAPTER_MENU_CALL};
    if (menu < NAV_CALL_TITLE || menu > NAV_CALL_CHAPTER || m_Stopped || m_Domain == FP_DOM || Prohibited(operations[menu]))
        return false;
    if (menu != NAV_CALL_TITLE && m_VTS == 0)
        return false;
    // Kept to undo the attempt, above all the resume point, which is overwritten before it is
    // known whether the menu exists.
    const CNavMachine before(*this);
    // Only a call from a title saves a resume point. A call from one menu to another keeps the
    // earlier point, so that Resume() still leads back to the title.
    if (m_Domain == TT_DOM) {
        m_Resume.Valid = true;
        m_Resume.VTS = m_VTS;
        m_Resume.PGC = m_PGC;
        m_Resume.Cell = m_Cell;
        for (int i = 0; i < 5; ++i)
            m_Resume.SPRM[i] = m_SPRM[4 + i];
    }
    const bool entered = menu == NAV_CALL_TITLE ? EnterMenu(VMGM_DOM, 0, CJumpObj::MENU_TITLE) : EnterMenu(VTSM_DOM, m_VTS, menu);
    if (!entered) {
        std::vector<tag_NAV_EVENT> events;
        // The events are taken out before the state goes back and put in again after it, so those
        // recorded during the attempt are not lost.
        events.swap(m_Events);
        *this = before;
        m_Events.swap(events);
        return false;
    }
    m_Menu = tag_NAV_MENU{};
    m_Action = ACT_PLAY_PGC;
    return true;
}

bool CNavMachine::Resume()
{
    if (m_Stopped || (m_Domain != VMGM_DOM && m_Domain != VTSM_DOM))
        return false;
    if (!m_Resume.Valid || Prohibited(UOP_RESUME))
        return false;
    // Builds the same RSM link a menu command would give, so both ways back share one path in
    // Follow(). Its button is 0, which leaves the restored highlight alone.
    tag_LINK link{};
    link.Link.Option = CLinkObj::LINK_SUBINS;
    link.Link.SubIns = CLinkObj::LinkRSM;
    m_Menu = tag_NAV_MENU{};
    Follow(link);
    return true;
}

bool CNavMachine::NextChapter()
{
    if (m_Stopped || m_Domain != TT_DOM || Prohibited(UOP_NEXT_PG_SEARCH))
        return false;
    // Steps by programs of the current chain, not by the title's chapter list; SPRM 7 follows when
    // the next cell starts. In the last program the request is refused and nothing changes.
    if (m_PG >= (m_Chain->GetProgramMap().GetCount()))
        return false;
    m_Menu = tag_NAV_MENU{};
    m_PG += 1;
    m_Action = ACT_PLAY_PG;
    return true;
}

bool CNavMachine::PreviousChapter()
{
    if (m_Stopped || m_Domain != TT_DOM || Prohibited(UOP_PREV_OR_TOP_PG_SEARCH))
        return false;
    m_Menu = tag_NAV_MENU{};
    // In the first program it stays there, so the program starts again from its entry cell.
    if (m_PG > 1)
        m_PG -= 1;
    m_Action = ACT_PLAY_PG;
    return true;
}

} // namespace ZERLIN

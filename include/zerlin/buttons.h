// zerlin: menu buttons, the navigation that lives in the video. The navigation pack at the start of
// every video object unit (VOBU) carries presentation control information (PCI, 979 bytes): its
// general information (PCI_GI), the angle jumps (NSML_AGLI), the highlight information (HLI: HL_GI,
// the button colours BTN_COLIT and up to 36 buttons BTNIT, each with its rectangle, neighbours and
// 8-byte command) and the recording information (RECI).
#ifndef ZERLIN_BUTTONS_H
#define ZERLIN_BUTTONS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zerlin/command.h"
#include "zerlin/export.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

class CDiscInfo;

#pragma pack(push, 1)
// clang-format off

// PCI general information, 60 bytes.
struct tag_PCI_GI {
    std::uint32_t NV_PCK_LBN;     // sector of this navigation pack in its VOB set
    std::uint16_t VOBU_CAT;       // analogue copy protection of the unit
    std::uint16_t zero1;
    std::uint32_t VOBU_UOP_CTL;   // prohibited user operations
    std::uint32_t VOBU_S_PTM;     // presentation start time of the unit, 90 kHz
    std::uint32_t VOBU_E_PTM;     // presentation end time
    std::uint32_t VOBU_SE_E_PTM;  // end time of the sequence end in the unit
    unsigned char C_ELTM[4];      // time elapsed in the cell, BCD as tag_PRESENT_TIME
    char VOBU_ISRC[32];
};

// Highlight general information, 22 bytes.
struct tag_HL_GI {
    std::uint16_t HLI_SS;         // bits 1-0: 0 no highlight, 1 a new one, 2 as the last pack's, 3 the same but for the commands
    std::uint32_t HLI_S_PTM;      // highlight start time
    std::uint32_t HLI_E_PTM;      // highlight end time
    std::uint32_t BTN_SL_E_PTM;   // end of button selection
    std::uint16_t BTN_MD;         // bits 13-12 the number of button groups, 10-8/6-4/2-0 their display types
    std::uint8_t BTN_OFN;         // button offset number
    std::uint8_t BTN_Ns;          // bits 5-0: buttons per group
    std::uint8_t NSL_BTN_Ns;      // bits 5-0: buttons selectable by number
    std::uint8_t zero1;
    std::uint8_t FOSL_BTNN;       // bits 5-0: forcedly selected button (0 none)
    std::uint8_t FOAC_BTNN;       // bits 5-0: forcedly activated button (0 none)
};

// Button colour information table, 24 bytes: three colour sets, each a selection and an action
// colour word (four colour indexes, then four contrasts, a nibble each).
struct tag_BTN_COLIT {
    std::uint32_t BTN_COLI[3][2];
};

// One button, 18 bytes. BTN_POSI: bits 47-46 colour set (0 none, 1-3), 45-36 start x, 33-24 end
// x, 23-22 auto action mode, 21-12 start y, 9-0 end y. AJBTN_POSI: bits 5-0 of each byte the
// button above, below, to the left and to the right.
struct tag_BTNIT {
    unsigned char BTN_POSI[6];
    unsigned char AJBTN_POSI[4];
    tag_NV_CMD BTN_CMD;
};

// Highlight information, 694 bytes.
struct tag_HLI {
    tag_HL_GI HL_GI;
    tag_BTN_COLIT BTN_COLIT;
    tag_BTNIT BTNIT[36];
};

// The whole PCI data of a navigation pack (after the substream byte), 979 bytes.
struct tag_PCI {
    tag_PCI_GI PCI_GI;
    std::uint32_t NSML_AGL_C_DSTA[9]; // non-seamless angle destinations
    tag_HLI HLI;
    unsigned char RECI[189];
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_PCI_GI) == 60, "PCI_GI is 60 bytes");
static_assert(offsetof(tag_PCI_GI, VOBU_UOP_CTL) == 8, "VOBU_UOP_CTL");
static_assert(offsetof(tag_PCI_GI, C_ELTM) == 24, "C_ELTM");
static_assert(offsetof(tag_PCI_GI, VOBU_ISRC) == 28, "VOBU_ISRC");
static_assert(sizeof(tag_HL_GI) == 22, "HL_GI is 22 bytes");
static_assert(offsetof(tag_HL_GI, BTN_MD) == 14, "BTN_MD");
static_assert(offsetof(tag_HL_GI, BTN_Ns) == 17, "BTN_Ns");
static_assert(offsetof(tag_HL_GI, FOSL_BTNN) == 20, "FOSL_BTNN");
static_assert(sizeof(tag_BTN_COLIT) == 24, "BTN_COLIT is 24 bytes");
static_assert(sizeof(tag_BTNIT) == 18, "BTNIT is 18 bytes");
static_assert(offsetof(tag_BTNIT, AJBTN_POSI) == 6, "AJBTN_POSI");
static_assert(offsetof(tag_BTNIT, BTN_CMD) == 10, "BTN_CMD");
static_assert(sizeof(tag_HLI) == 694, "HLI is 694 bytes");
static_assert(offsetof(tag_HLI, BTN_COLIT) == 22, "BTN_COLIT");
static_assert(offsetof(tag_HLI, BTNIT) == 46, "BTNIT");
static_assert(sizeof(tag_PCI) == 979, "PCI is 979 bytes");
static_assert(offsetof(tag_PCI, NSML_AGL_C_DSTA) == 0x3C, "NSML_AGLI");
static_assert(offsetof(tag_PCI, HLI) == 0x60, "HLI");
static_assert(offsetof(tag_PCI, RECI) == 0x316, "RECI");

// The most buttons a highlight has, over all its groups.
const int MAX_BUTTONS = 36;

// The position bits of one button, as numbers.
struct tag_BUTTON_POSITION {
    int color = 0;  // colour set: 0 none, 1-3
    int xStart = 0; // 0-1023, inclusive
    int xEnd = 0;
    int yStart = 0;
    int yEnd = 0;
    int autoAction = 0; // 1: selecting the button activates it
};

enum tag_BUTTON_DIRECTION { BUTTON_UP = 0, BUTTON_DOWN = 1, BUTTON_LEFT = 2, BUTTON_RIGHT = 3 };

ZERLIN_API tag_BUTTON_POSITION GetButtonPosition(const tag_BTNIT& button);
// Stores position into the BTN_POSI bits; each number keeps only the bits its field has.
ZERLIN_API void SetButtonPosition(tag_BTNIT& button, const tag_BUTTON_POSITION& position);
// The neighbour in direction (a button number, 0 for none); Set keeps bits 5-0 of number.
ZERLIN_API int GetButtonNeighbour(const tag_BTNIT& button, tag_BUTTON_DIRECTION direction);
ZERLIN_API void SetButtonNeighbour(tag_BTNIT& button, tag_BUTTON_DIRECTION direction, int number);

// The presentation control information of one navigation pack, fields in host order.
class ZERLIN_API CPCIInfo {
public:
    static constexpr std::size_t PCI_SIZE = sizeof(tag_PCI);

    CPCIInfo();

    // Parses the PCI data (after the substream byte). False, with nothing changed, when size is
    // less than PCI_SIZE.
    bool Parse(const unsigned char* data, std::size_t size);
    // Parses the navigation pack in one 2048-byte sector: pack header, system header, a private
    // stream 2 packet whose substream is the PCI and whose length holds the whole PCI inside the
    // sector. Null when it parsed; otherwise why not ("no pack header", "no system header", "no
    // private stream 2", "no PCI substream", "short PCI packet"), with nothing changed. pciOffset
    // is where the PCI data begins in the sector.
    const char* ParseSector(const unsigned char* sector, std::size_t& pciOffset);
    const char* ParseSector(const unsigned char* sector);

    std::size_t GetDataSize() const { return PCI_SIZE; }
    // Writes the PCI_SIZE bytes of the record in disc order; false when size is smaller.
    bool GetData(unsigned char* out, std::size_t size) const;

    tag_PCI& GetPCI() { return m_PCI; }
    const tag_PCI& GetPCI() const { return m_PCI; }
    tag_HL_GI& GetHL_GI() { return m_PCI.HLI.HL_GI; }
    const tag_HL_GI& GetHL_GI() const { return m_PCI.HLI.HL_GI; }

    // HLI_SS bits 1-0.
    int GetHighlightStatus() const;
    // The button groups (BTN_MD bits 13-12, 0 read as 1) and the buttons of each group.
    int GetButtonGroupCount() const;
    int GetButtonCount() const; // BTN_Ns bits 5-0
    // Button number (from 1) of group (from 0); null outside the groups' room.
    tag_BTNIT* GetButton(int number, int group = 0);
    const tag_BTNIT* GetButton(int number, int group = 0) const;

    // Problems of the highlight that make its buttons unusable: more buttons than the groups have
    // room for, a neighbour or a forced button beyond the number of buttons. One text each, none
    // when there is no highlight (status 0).
    std::vector<std::string> FindHighlightErrors() const;
    // The highlight information equals other's byte for byte but for its status (HLI_SS), commands
    // included when withCommands.
    bool SameHighlight(const CPCIInfo& other, bool withCommands = true) const;

private:
    tag_PCI m_PCI;
};

// Where a cell plays in the disc.
enum tag_BUTTON_DOMAIN {
    BUTTON_DOMAIN_VMGM = 0,  // a menu of the video manager (vts 0)
    BUTTON_DOMAIN_VTSM = 1,  // a menu of title set vts
    BUTTON_DOMAIN_TITLE = 2, // a chain of title set vts's titles (buttons over video)
};

// One distinct highlight in the order a cell plays its VOBUs, and the VOBUs that carry it.
struct tag_HIGHLIGHT_SET {
    CPCIInfo pci;                       // as the first VOBU carrying it has it
    std::vector<std::uint32_t> sectors; // first sector of each VOBU, in its VOB set
    std::string where;                  // its first pack, as "VTS_01_1.VOB sector 7"
};

// The buttons of one cell of one chain.
struct ZERLIN_API tag_CELL_BUTTONS {
    tag_BUTTON_DOMAIN domain = BUTTON_DOMAIN_VMGM;
    int vts = 0;      // 0 for the video manager
    int language = 0; // menu language unit, from 1; 0 for titles
    int pgc = 0;      // chain in its language unit or in VTS_PGCIT, from 1
    int cell = 0;     // from 1
    std::vector<tag_HIGHLIGHT_SET> sets;
    // The VOBUs of the cell whose packs were damaged and left out (each also a finding).
    std::vector<std::uint32_t> damaged;
    // The set a button edit changes; null when number is out of range (from 1).
    const tag_HIGHLIGHT_SET* GetSet(int number) const;
};

// A change to one button of one highlight set; each field left at -1 (or command unset) stays.
struct tag_BUTTON_EDIT {
    bool setCommand = false;
    tag_NV_CMD command = {};
    int neighbour[4] = {-1, -1, -1, -1}; // by tag_BUTTON_DIRECTION
    int autoAction = -1;
    int forcedSelect = -1;   // of the whole set, 0 for none
    int forcedActivate = -1; // of the whole set, 0 for none
};

// The buttons of a whole disc, read from the navigation packs that the VOBU address maps name:
// one sector per VOBU, never the rest of the VOB files.
class ZERLIN_API CDiscButtons {
public:
    CDiscButtons();
    CDiscButtons(const CDiscButtons&) = delete;
    CDiscButtons& operator=(const CDiscButtons&) = delete;
    virtual ~CDiscButtons();

    // Reads the buttons of every cell of every menu chain and title chain of disc, from the VOB
    // files in folder (as given to LoadFromFolder) or inside the image the disc was loaded from.
    // Cells without a highlight are left out, and so are video object sets without VOB files. A VOBU whose sector is no
    // navigation pack, whose PCI is short or whose highlight is unusable is a finding naming the file and its sector, and is left
    // out. False, with the reason on the debug output, when a VOB file a map needs cannot be opened or read or is shorter than
    // its map says.
    bool Load(const CDiscInfo& disc, const char* folder);

    const std::vector<tag_CELL_BUTTONS>& GetCells() const;
    const std::vector<std::string>& GetFindings() const;
    // The cell of domain, title set, language unit (0 for titles), chain and cell; null if it has
    // no buttons.
    const tag_CELL_BUTTONS* Find(tag_BUTTON_DOMAIN domain, int vts, int language, int pgc, int cell) const;

    // Appends the problems of the buttons of disc: commands that reach titles, title sets, menus,
    // chains, cells or buttons that do not exist, commands a button may not hold, neighbours and
    // forced buttons beyond the number of buttons, highlights with more than 36 buttons, and packs
    // of one cell that say their highlight is the last one's (status 2 or 3) but differ from it.
    void Check(const CDiscInfo& disc, std::vector<std::string>& findings) const;

    // Changes button (from 1, group 1) of highlight set (from 1) of a cell, in place, in every
    // navigation pack that carries that set. Every pack is read again and checked first (it must
    // still be a navigation pack holding the set as Load read it, and the change must leave a
    // usable highlight); only then are the changed bytes written, and nothing is written when any
    // check fails or when Load found a damaged pack in the cell. With dryRun nothing is written at all. changedBytes counts the
    // bytes that differ, over all packs. False, with the reason on the debug output.
    bool EditButton(const CDiscInfo& disc, const char* folder, const tag_CELL_BUTTONS& cell, int set, int button,
                    const tag_BUTTON_EDIT& edit, bool dryRun, int& changedBytes);

    // Why the last Load or EditButton failed (OPERATION_SCAN or OPERATION_EDIT, the folder it was
    // given, the reports); empty after one that succeeded.
    const tag_LOAD_FAILURE& GetLastFailure() const { return m_Failure; }

private:
    struct CState;
    std::unique_ptr<CState> m_State;
    tag_LOAD_FAILURE m_Failure{};
};

} // namespace ZERLIN

#endif

// zerlin: navigation commands as structured descriptions and as text.
//
// DecodeCommand turns an 8-byte command word into a plain description (the instruction group,
// the condition, the action and its operands); FormatCommand prints a description as the text of
// Disassemble(); EncodeCommand and Assemble go the other way. For every word that DecodeCommand
// names, EncodeCommand(DecodeCommand(w)) and Assemble(Disassemble(w)) give w again.
#ifndef ZERLIN_COMMAND_DECODE_H
#define ZERLIN_COMMAND_DECODE_H

#include <cstdint>
#include <string>

#include "zerlin/command.h"
#include "zerlin/export.h"

namespace ZERLIN {

// The instruction group of a command: the command type in bits 7-5 of byte 0, with type 1 split
// by its jump bit.
enum CMD_GROUP : std::int32_t {
    CMD_RESERVED = -1,             // a reserved code or bit: the word names no instruction
    CMD_SPECIAL = 0,               // type 0: [if] NOP, Goto, Break, SetTmpPML
    CMD_LINK = 1,                  // type 1, jump bit clear: [if] link
    CMD_JUMP = 2,                  // type 1, jump bit set: [if] Exit, JumpTT ... CallSS
    CMD_SET_SYSTEM = 3,            // type 2: [if] set-system, or set-system; link
    CMD_SET = 4,                   // type 3: [if] set, or set; link
    CMD_SET_COMPARE_LINK = 5,      // type 4: set; [if] link sub-instruction
    CMD_COMPARE_SET_LINK = 6,      // type 5: [if] { set; link sub-instruction }
    CMD_COMPARE_SET_THEN_LINK = 7, // type 6: [if] { set }; link sub-instruction
};

// One operand. Kind is PARAM_GPRM (general register 0-15), PARAM_SPRM (system register 0-23),
// PARAM_VALUE (an immediate number) or PARAM_NONE (no operand).
struct tag_CMD_OPERAND {
    CCommandOBJ::Parameter Kind;
    std::uint16_t Value; // register number or immediate value
};

// A comparison; Op is CMP_NONE when the command is not guarded.
struct tag_CMD_CONDITION {
    CCompareObj::CMP Op;
    tag_CMD_OPERAND Left;
    tag_CMD_OPERAND Right;
};

// A special instruction (type 0).
struct tag_CMD_SPECIAL {
    CGotoObj::GOTOOPTION Option;
    std::uint8_t Line;  // Goto and SetTmpPML
    std::uint8_t Level; // SetTmpPML
};

// A link: Option 0 when the command holds none. For LINK_SUBINS, SubIns names the
// sub-instruction; Target is the PGC, part-of-title, program or cell number; Button is the button
// to highlight (0 for none).
struct tag_CMD_LINK {
    std::int32_t Option; // CLinkObj::LINKOPTION, or 0
    CLinkObj::LINKSubs SubIns;
    std::uint16_t Target;
    std::uint8_t Button;
};

// A jump or call, with the fields of CJumpObj: Number is the title (JumpTT, JumpVTS_TT,
// JumpVTS_PTT), the title set (JumpSS VTSM) or the resume cell (CallSS); SubNumber is the part of
// title (JumpVTS_PTT), the title within the title set (JumpSS VTSM) or the PGC (VMGM PGC).
struct tag_CMD_JUMP {
    CJumpObj::JUMPOPTION Option;
    std::uint8_t Number;
    std::uint16_t SubNumber;
    CJumpObj::DOMAINID Domain; // JumpSS and CallSS
    CJumpObj::MENUID Menu;     // JumpSS and CallSS
};

// A set-system instruction. Operands are numbers or general registers (PARAM_VALUE or PARAM_GPRM,
// all of one kind); an operand the instruction does not set is PARAM_NONE.
//   SetSTN:     Audio, Subpicture (with SubpDisplay for a number), Angle
//   SetNVTMR:   Value = timer, PGCN = the PGC played when it runs out
//   SetGPRMMD:  Register = general register, Value, CounterMode
//   SetAMXMD:   Value = mixing mode (all 16 bits of bytes 4-5) or a register
//   SetHL_BTNN: Value = button or a register
struct tag_CMD_SET_SYSTEM {
    CSetSystemObj::SETSYSTEMOPTION Option;
    tag_CMD_OPERAND Audio;
    tag_CMD_OPERAND Subpicture;
    bool SubpDisplay;
    tag_CMD_OPERAND Angle;
    tag_CMD_OPERAND Value;
    std::uint16_t PGCN;
    std::uint8_t Register;
    bool CounterMode;
};

// A register set: Op SET_NONE for no operation (Source is then PARAM_NONE).
struct tag_CMD_SET {
    CSetObj::SET Op;
    std::uint8_t Destination; // general register
    tag_CMD_OPERAND Source;
};

// The description of one command word. Only the parts of its group are meaningful; DecodeCommand
// leaves the others zero, and a description built by hand starts from tag_CMD_DESCRIPTION{}.
struct tag_CMD_DESCRIPTION {
    CMD_GROUP Group;
    tag_NV_CMD Command; // the word that was decoded (shown by FormatCommand when reserved)
    tag_CMD_CONDITION Condition;
    tag_CMD_SPECIAL Special;
    tag_CMD_JUMP Jump;
    tag_CMD_SET_SYSTEM SetSystem;
    tag_CMD_SET Set;
    tag_CMD_LINK Link; // CMD_LINK, and the link of groups set-system, set and 5-7
};

// Describes a word. Returns false, with Group CMD_RESERVED, when a bit is set outside the fields
// of the instruction, a code is undefined or two parts of a combined form overlap.
ZERLIN_API bool DecodeCommand(const tag_NV_CMD& command, tag_CMD_DESCRIPTION& out);

// The text of a description (as Disassemble prints it); "raw XX ..." for CMD_RESERVED.
ZERLIN_API std::string FormatCommand(const tag_CMD_DESCRIPTION& description);

// The word of a description. Fails, with a reason in *error when error is not null, when the
// word format cannot express it: a value too wide for its field, an operand kind the form has no
// place for, or parts that would share a field. On failure out is eight zero bytes.
ZERLIN_API bool EncodeCommand(const tag_CMD_DESCRIPTION& description, tag_NV_CMD& out, std::string* error);

// Reads the text Disassemble() prints (for example "if (GPRM1 == 0) GPRM5 = 9", "LinkPGCN 3",
// "SetSTN audio 0; LinkPGCN 1", "raw 30 04 00 00 00 00 00 00") into its word. On failure out is
// eight zero bytes and *error (when not null) says where and what: "column 12: expected a
// register or a number".
ZERLIN_API bool Assemble(const char* text, tag_NV_CMD& out, std::string* error);

// The standard meaning of a system register ("highlighted button" for 8), or null for a
// reserved one.
ZERLIN_API const char* SystemRegisterName(unsigned sprm);

} // namespace ZERLIN

#endif

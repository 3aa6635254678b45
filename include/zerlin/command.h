// zerlin: the 8-byte navigation command word and the command objects that encode it.
#ifndef ZERLIN_COMMAND_H
#define ZERLIN_COMMAND_H

#include <cstdint>

#include "zerlin/export.h"

namespace ZERLIN {

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// One navigation command (pre-, post- or cell command) of a program chain, in file order: bytes[0]
// is the first byte on disc, bits 7-5 of it the command type. Never byte-swapped.
union tag_NV_CMD {
    unsigned char bytes[8];
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_NV_CMD) == 8, "a navigation command is 8 bytes");

class CGotoObj;
class CJumpObj;
class CLinkObj;
class CSetObj;
class CSetSystemObj;
class CCompareGotoObj;
class CCompareJumpObj;
class CCompareLinkObj;
class CCompareSetSystemObj;
class CSetSystemLinkObj;
class CCompareSetObj;
class CSetLinkObj;
class CSetCompareLinkInsObj;
class CCompareThenSetLinkObj;
class CCompareSetThenLinkObj;
class CCommandOBJ;

// Holds one command word. Eight zero bytes are the no-operation command.
//
// The COMM_ operations clear the word, check the object (IsValid) and let it write its fields
// (SetCommand). When either step fails they return false and leave the no-operation command;
// whatever the word held before is lost in every case.
class ZERLIN_API CDVDCommand {
public:
    CDVDCommand();
    CDVDCommand(tag_NV_CMD command);
    // bytes[k] of the word is bits 8k to 8k+7 of the integer: its least significant byte is bytes[0].
    CDVDCommand(std::int64_t command);
    CDVDCommand(const CDVDCommand& other);
    CDVDCommand& operator=(const CDVDCommand& other);

    const tag_NV_CMD& GetCommand() { return m_Command; }
    const tag_NV_CMD& GetCommand() const { return m_Command; }
    void NOP();

    // Simple commands.
    bool COMM_GoTo(CGotoObj& command);           // type 0
    bool COMM_Jump(CJumpObj& command);           // type 1, jump
    bool COMM_Link(CLinkObj& command);           // type 1, link
    bool COMM_SetSystem(CSetSystemObj& command); // type 2
    bool COMM_Set(CSetObj& command);             // type 3

    // Compound commands.
    bool COMM_CompareGoto(CCompareGotoObj& command);               // type 0
    bool COMM_CompareJump(CCompareJumpObj& command);               // type 1, jump
    bool COMM_CompareLink(CCompareLinkObj& command);               // type 1, link
    bool COMM_CompareSetsystem(CCompareSetSystemObj& command);     // type 2
    bool COMM_SetSystemLink(CSetSystemLinkObj& command);           // type 2
    bool COMM_CompareSet(CCompareSetObj& command);                 // type 3
    bool COMM_SetLink(CSetLinkObj& command);                       // type 3
    bool COMM_SetCompareLink(CSetCompareLinkInsObj& command);      // type 4
    bool COMM_CompareThenSetLink(CCompareThenSetLinkObj& command); // type 5
    bool COMM_CompareSetThenLink(CCompareSetThenLinkObj& command); // type 6

private:
    void Assign(const CDVDCommand& other);
    bool Encode(const CCommandOBJ& command);

    tag_NV_CMD m_Command;
};

// ---------------------------------------------------------------------------------------------
// Command objects describe one instruction; IsValid() applies its range rules and SetCommand()
// writes its bit fields into a word. IsValid() is false for an object whose word would hold a
// reserved code or would read as another command, so a valid object's word is always named by
// Disassemble() as what the object says. Encoders never check: they mask every value to its field,
// keep every bit they do not own, and fail only for a parameter kind or option that has no
// encoding at that place of the word.
class ZERLIN_API CCommandOBJ {
public:
    // Kind of a second operand.
    enum Parameter : std::int32_t {
        PARAM_NONE = 0,
        PARAM_GPRM = 1,  // general register 0-15
        PARAM_SPRM = 2,  // system register 0-23
        PARAM_VALUE = 3, // 16-bit immediate value
    };

    CCommandOBJ() {}
    CCommandOBJ(const CCommandOBJ&) {}
    CCommandOBJ& operator=(const CCommandOBJ&) { return *this; }

    virtual bool IsValid() const = 0;
    virtual bool SetCommand(tag_NV_CMD* command) const = 0;

protected:
    // Not virtual: command objects are values, never deleted through this base.
    ~CCommandOBJ() {}
};

// Special instructions (type 0): nop, goto line, break, set temporary parental level and goto.
class ZERLIN_API CGotoObj : public CCommandOBJ {
public:
    enum GOTOOPTION : std::int32_t {
        GOTO_NOP = 0,
        GOTO_LINE = 1,
        GOTO_BREAK = 2,
        GOTO_SETTMPPML = 3, // set the temporary parental level, then go to a line
    };

    CGotoObj(GOTOOPTION option, unsigned char line, unsigned char level);
    CGotoObj(const CGotoObj& other);
    CGotoObj& operator=(const CGotoObj& other);

    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CGotoObj();

private:
    GOTOOPTION m_Option;
    std::uint8_t m_Line;  // command line to continue at
    std::uint8_t m_Level; // parental level
};

// Jumps and calls between domains (type 1 with the jump bit 4 set).
//   JUMP_TT, JUMP_VTS_TT: m_Number = title number 1-99 (of the disc or of this title set)
//   JUMP_VTS_PTT:         m_Number = title 1-99 within the title set, m_SubNumber = part of title
//   JUMP_SS to DOMAIN_VTSM: m_Number = title set, m_SubNumber = title within it, m_Menu = menu
//   JUMP_SS otherwise:    m_SubNumber = PGC number (DOMAIN_VMGM_PGC), m_Menu = menu
//   JUMP_CALLSS:          m_Number = resume cell, m_SubNumber = PGC number, m_Menu = menu
class ZERLIN_API CJumpObj : public CCommandOBJ {
public:
    enum JUMPOPTION : std::int32_t {
        JUMP_EXIT = 1,
        JUMP_TT = 2,
        JUMP_VTS_TT = 3,
        JUMP_VTS_PTT = 5,
        JUMP_SS = 6,     // jump to system space
        JUMP_CALLSS = 8, // call system space, resuming at a cell on return
    };
    enum DOMAINID : std::int32_t {
        DOMAIN_FP = 0,       // first-play PGC
        DOMAIN_VMGM = 1,     // video manager menu
        DOMAIN_VTSM = 2,     // title set menu
        DOMAIN_VMGM_PGC = 3, // video manager PGC by number
    };
    enum MENUID : std::int32_t {
        MENU_NONE = 0,
        MENU_TITLE = 2, // the video manager's title menu
        MENU_ROOT = 3,  // title set menus from here on
        MENU_SUBPICTURE = 4,
        MENU_AUDIO = 5,
        MENU_ANGLE = 6,
        MENU_PTT = 7, // part-of-title (chapter) menu
    };

    CJumpObj(JUMPOPTION option, unsigned char number, unsigned short subNumber, DOMAINID domain, MENUID menu);
    CJumpObj(const CJumpObj& other);
    CJumpObj& operator=(const CJumpObj& other);

    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CJumpObj();

private:
    JUMPOPTION m_Option;
    std::uint8_t m_Number;
    std::uint16_t m_SubNumber;
    DOMAINID m_Domain;
    MENUID m_Menu;
};

// Links within the domain (type 1 with the jump bit clear), and the link part of compound commands.
class ZERLIN_API CLinkObj : public CCommandOBJ {
public:
    enum LINKOPTION : std::int32_t {
        LINK_SUBINS = 1, // link sub-instruction, with a button to highlight
        LINK_PGCN = 4,
        LINK_PTTN = 5,
        LINK_PGN = 6,
        LINK_CN = 7,
    };
    // Link sub-instructions.
    enum LINKSubs : std::int32_t {
        LinkNoLink = 0,
        LinkTopC = 1,
        LinkNextC = 2,
        LinkPrevC = 3,
        LinkTopPG = 5,
        LinkNextPG = 6,
        LinkPrevPG = 7,
        LinkTopPGC = 9,
        LinkNextPGC = 10,
        LinkPrevPGC = 11,
        LinkGoUpPGC = 12,
        LinkTailPGC = 13,
        LinkRSM = 16, // resume after a call
    };

    CLinkObj(LINKOPTION option, LINKSubs subIns, unsigned short target, unsigned char button);
    CLinkObj(const CLinkObj& other);
    CLinkObj& operator=(const CLinkObj& other);

    bool IsValid() const override;
    // Operands in bytes 6-7, then the link option and type 1.
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CLinkObj();
    // Only the operands in bytes 6-7, as every compound command carries its link.
    virtual bool SetCommandOne(tag_NV_CMD* command) const;
    // A LINK_SUBINS link with a defined sub-instruction: the only link that types 4 to 6 can hold.
    bool IsLinkSubInstruction() const;

private:
    LINKOPTION m_Option;
    LINKSubs m_SubIns;
    std::uint16_t m_Target; // PGC, part-of-title, program or cell number
    std::uint8_t m_Button;  // button to highlight, 0 for none
};

// Register arithmetic (type 3) and the set part of compound commands.
class ZERLIN_API CSetObj : public CCommandOBJ {
public:
    enum SET : std::int32_t {
        SET_NONE = 0,
        SET_MOV = 1,
        SET_SWP = 2,
        SET_ADD = 3,
        SET_SUB = 4,
        SET_MUL = 5,
        SET_DIV = 6,
        SET_MOD = 7,
        SET_RND = 8,
        SET_AND = 9,
        SET_OR = 10,
        SET_XOR = 11,
    };

    CSetObj(SET op, CCommandOBJ::Parameter paramType, unsigned char destination, unsigned short source);
    CSetObj(const CSetObj& other);
    CSetObj& operator=(const CSetObj& other);

    bool IsValid() const override;
    // Type 3: destination in byte 3, source in bytes 4-5; writes all of byte 0.
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CSetObj();
    // Destination in byte 1, source in bytes 2-3 (type 4).
    virtual bool SetCommandOne(tag_NV_CMD* command) const;
    // Destination in byte 1, source register in byte 2 (types 5 and 6 with a register source).
    virtual bool SetCommandTWO(tag_NV_CMD* command) const;
    // Destination in byte 1, immediate source in bytes 2-3 (types 5 and 6 with a value).
    virtual bool SetCommandThree(tag_NV_CMD* command) const;

    CCommandOBJ::Parameter GetParamterType() const { return m_ParamType; }
    SET GetOperation() const { return m_Op; }
    unsigned char GetDestination() const { return m_Register; }

private:
    SET m_Op;
    CCommandOBJ::Parameter m_ParamType;
    std::uint8_t m_Register; // destination general register
    std::uint16_t m_Source;  // source register number or immediate value
};

// A comparison; encoded only as part of a compound command.
class ZERLIN_API CCompareObj : public CCommandOBJ {
public:
    enum CMP : std::int32_t {
        CMP_NONE = 0,
        CMP_BC = 1, // bitwise and is non-zero
        CMP_EQ = 2,
        CMP_NE = 3,
        CMP_GE = 4,
        CMP_GT = 5,
        CMP_LE = 6,
        CMP_LT = 7,
    };

    // reg, the left operand, is a general register 0-15, or LEFT_SPRM | n for system register n
    // (0-23) where the word gives the left operand a whole register byte: every comparison but
    // that of a type 3 word (if (compare) set) and of a type 4 word, whose left operand is the
    // four bits of a general register. There a system register has no encoding, and the
    // command's encoder fails.
    static constexpr unsigned char LEFT_SPRM = 0x80;

    CCompareObj(CMP op, CCommandOBJ::Parameter paramType, unsigned char reg, unsigned short operand);
    CCompareObj(const CCompareObj& other);
    CCompareObj& operator=(const CCompareObj& other);

    bool IsValid() const override;
    // Left register in byte 3, right operand in bytes 4-5 (type 0, and type 1 with a link).
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareObj();
    // Registers only: left in byte 6, right in byte 7 (jumps and set-system).
    virtual bool SetCommandOne(tag_NV_CMD* command) const;
    // Left in byte 2, right operand in bytes 6-7 (type 3 with a compare).
    virtual bool SetCommandTWO(tag_NV_CMD* command) const;
    // Left in byte 1, right operand in bytes 4-5 (type 4).
    virtual bool SetCommandThree(tag_NV_CMD* command) const;
    // Registers only: left in byte 4, right in byte 5 (types 5 and 6 with an immediate set).
    virtual bool SetCommandFour(tag_NV_CMD* command) const;
    // Left in byte 3, right operand in bytes 4-5 (types 5 and 6 with a register set).
    virtual bool SetCommandFive(tag_NV_CMD* command) const;

    CMP GetOperation() const { return m_Op; }
    // The left operand, as reg of the constructor.
    unsigned char GetLeft() const { return m_Register; }

private:
    CMP m_Op;
    CCommandOBJ::Parameter m_ParamType;
    std::uint8_t m_Register; // left operand: a general register, or LEFT_SPRM | a system register
    std::uint16_t m_Operand; // right operand, register number or immediate value
};

// Setting system parameters (type 2).
class ZERLIN_API CSetSystemObj : public CCommandOBJ {
public:
    enum SETSYSTEMOPTION : std::int32_t {
        SETSYS_STN = 1,     // audio, sub-picture and angle stream numbers
        SETSYS_NVTMR = 2,   // navigation timer and the PGC played when it runs out
        SETSYS_GPRMMD = 3,  // general register mode and value
        SETSYS_AMXMD = 4,   // audio mixing mode
        SETSYS_HL_BTNN = 6, // highlighted button
    };

    // Operands of each option. Immediate, the first field of each, is non-zero when the operands
    // are values and 0 when they are general register numbers.
    struct tag_STN_PARAMS {
        std::uint32_t Immediate;
        std::uint8_t AudioOn; // 1: set the audio stream
        std::uint8_t Audio;
        std::uint8_t SubpOn;      // 1: set the sub-picture stream
        std::uint8_t SubpDisplay; // 1: sub-picture display on
        std::uint8_t Subp;
        std::uint8_t AngleOn; // 1: set the angle
        std::uint8_t Angle;
    };
    struct tag_NVTMR_PARAMS {
        std::uint32_t Immediate;
        std::uint16_t Timer; // seconds, or a register number
        std::uint16_t PGCN;  // PGC played when the timer runs out
    };
    struct tag_GPRMMD_PARAMS {
        std::uint32_t Immediate;
        std::uint16_t Value;      // value or register number
        std::int32_t CounterMode; // 1: counter mode, 0: register mode
        std::uint8_t Register;    // general register to set
    };
    struct tag_AMXMD_PARAMS {
        std::uint32_t Immediate;
        std::uint8_t Mix[6]; // mixing flags
        std::uint8_t Register;
    };
    struct tag_HL_BTNN_PARAMS {
        std::uint32_t Immediate;
        std::uint8_t Button; // button number, or a register number
    };
    // A nested type is not covered by its class's export on Windows: it is exported itself.
    union ZERLIN_API PARAMLIST {
        PARAMLIST(); // all zero
        tag_STN_PARAMS STN;
        tag_NVTMR_PARAMS NVTMR;
        tag_GPRMMD_PARAMS GPRMMD;
        tag_AMXMD_PARAMS AMXMD;
        tag_HL_BTNN_PARAMS HL_BTNN;
    };

    CSetSystemObj(SETSYSTEMOPTION option, PARAMLIST params);
    CSetSystemObj(const CSetSystemObj& other);
    CSetSystemObj& operator=(const CSetSystemObj& other);

    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CSetSystemObj();

private:
    SETSYSTEMOPTION m_Option;
    PARAMLIST m_Params;
};

static_assert(sizeof(CGotoObj::GOTOOPTION) == 4 && sizeof(CJumpObj::MENUID) == 4 && sizeof(CLinkObj::LINKSubs) == 4 &&
                  sizeof(CSetObj::SET) == 4 && sizeof(CCompareObj::CMP) == 4 && sizeof(CSetSystemObj::SETSYSTEMOPTION) == 4 &&
                  sizeof(CCommandOBJ::Parameter) == 4,
              "command enumerations are 32 bits wide");

// ---------------------------------------------------------------------------------------------
// Compound commands: two or three simple objects in one word. They keep references to the parts
// given to the constructor (the caller keeps those alive), so a later change of a part changes
// the next encoding; a copy refers to the same parts.

// if (compare) goto / break / set temporary parental level (type 0).
class ZERLIN_API CCompareGotoObj : public CCommandOBJ {
public:
    CCompareGotoObj(const CCompareObj& compare, const CGotoObj& go);
    CCompareGotoObj(const CCompareGotoObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareGotoObj();

private:
    const CCompareObj& m_Compare;
    const CGotoObj& m_Goto;
};

// if (compare) link (type 1).
class ZERLIN_API CCompareLinkObj : public CCommandOBJ {
public:
    CCompareLinkObj(CCompareObj& compare, CLinkObj& link);
    CCompareLinkObj(const CCompareLinkObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareLinkObj();

private:
    CCompareObj& m_Compare;
    CLinkObj& m_Link;
};

// if (register compare) jump or call (type 1); the comparison must use registers.
class ZERLIN_API CCompareJumpObj : public CCommandOBJ {
public:
    CCompareJumpObj(CCompareObj& compare, CJumpObj& jump);
    CCompareJumpObj(const CCompareJumpObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareJumpObj();

private:
    CCompareObj& m_Compare;
    CJumpObj& m_Jump;
};

// if (register compare) set system parameter (type 2); the comparison must use registers.
class ZERLIN_API CCompareSetSystemObj : public CCommandOBJ {
public:
    CCompareSetSystemObj(CCompareObj& compare, CSetSystemObj& setSystem);
    CCompareSetSystemObj(const CCompareSetSystemObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareSetSystemObj();

private:
    CCompareObj& m_Compare;
    CSetSystemObj& m_SetSystem;
};

// set system parameter, then link (type 2).
class ZERLIN_API CSetSystemLinkObj : public CCommandOBJ {
public:
    CSetSystemLinkObj(CSetSystemObj& setSystem, CLinkObj& link);
    CSetSystemLinkObj(const CSetSystemLinkObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CSetSystemLinkObj();

private:
    CSetSystemObj& m_SetSystem;
    CLinkObj& m_Link;
};

// if (compare) set (type 3).
class ZERLIN_API CCompareSetObj : public CCommandOBJ {
public:
    CCompareSetObj(CCompareObj& compare, CSetObj& set);
    CCompareSetObj(const CCompareSetObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareSetObj();

private:
    CCompareObj& m_Compare;
    CSetObj& m_Set;
};

// set, then link (type 3).
class ZERLIN_API CSetLinkObj : public CCommandOBJ {
public:
    CSetLinkObj(CSetObj& set, CLinkObj& link);
    CSetLinkObj(const CSetLinkObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CSetLinkObj();

private:
    CSetObj& m_Set;
    CLinkObj& m_Link;
};

// set, then if (compare) link sub-instruction (type 4). The set destination and the left
// compare register share one field, so a command with both a set and a comparison sets the
// register it compares; with only one of them the field is that one's.
class ZERLIN_API CSetCompareLinkInsObj : public CCommandOBJ {
public:
    CSetCompareLinkInsObj(CSetObj& set, CCompareObj& compare, CLinkObj& link);
    CSetCompareLinkInsObj(const CSetCompareLinkInsObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CSetCompareLinkInsObj();

private:
    CSetObj& m_Set;
    CCompareObj& m_Compare;
    CLinkObj& m_Link;
};

// if (compare) { set; link } (type 5). With an immediate set the comparison must use registers.
class ZERLIN_API CCompareThenSetLinkObj : public CCommandOBJ {
public:
    CCompareThenSetLinkObj(CCompareObj& compare, CSetObj& set, CLinkObj& link);
    CCompareThenSetLinkObj(const CCompareThenSetLinkObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareThenSetLinkObj();

private:
    CCompareObj& m_Compare;
    CSetObj& m_Set;
    CLinkObj& m_Link;
};

// if (compare) set; then link (type 6). With an immediate set the comparison must use registers.
class ZERLIN_API CCompareSetThenLinkObj : public CCommandOBJ {
public:
    CCompareSetThenLinkObj(CCompareObj& compare, CSetObj& set, CLinkObj& link);
    CCompareSetThenLinkObj(const CCompareSetThenLinkObj& other);
    bool IsValid() const override;
    bool SetCommand(tag_NV_CMD* command) const override;
    virtual ~CCompareSetThenLinkObj();

private:
    CCompareObj& m_Compare;
    CSetObj& m_Set;
    CLinkObj& m_Link;
};

} // namespace ZERLIN

// ---- Disassembler ------------------------------------------------------------------------------
#include <string>

namespace ZERLIN {

// The readable text of a navigation command, for example "if (GPRM1 == 0) GPRM5 = 9",
// "LinkPGCN 3" or "CallSS VMGM PGC 1 (resume cell 1)". Registers are GPRM0-15 and SPRM0-23, a
// system register with its meaning beside it ("SPRM8 (highlighted button)"); numbers are decimal.
// A word is named only when every bit it holds belongs to a field of the instruction named and
// every code in it is defined; any other word (reserved codes or bits, parts of a combined form
// that overlap) comes out as its raw bytes: "raw 30 04 00 00 00 00 00 00". Reads the 8 bytes of
// the word and nothing else. The steps underneath, and the way back from text, are in
// zerlin/command_decode.h.
ZERLIN_API std::string Disassemble(const tag_NV_CMD& command);

} // namespace ZERLIN

#endif

// CDVDCommand: one command word, and the COMM_ operations that check an object and encode it.
#include <cstring>

#include "zerlin/command.h"

namespace ZERLIN {

CDVDCommand::CDVDCommand() { NOP(); }

CDVDCommand::CDVDCommand(tag_NV_CMD command) { m_Command = command; }

CDVDCommand::CDVDCommand(std::int64_t command)
{
    // The integer form stores the least significant byte first, whatever the host's byte order.
    const std::uint64_t bits = static_cast<std::uint64_t>(command);
    // Byte k takes bits 8k to 8k + 7: the integer 0x0102 gives bytes[0] = 0x02, bytes[1] = 0x01
    // and zeros in the other six.
    for (int k = 0; k < 8; ++k)
        m_Command.bytes[k] = static_cast<unsigned char>(bits >> (8 * k));
}

CDVDCommand::CDVDCommand(const CDVDCommand& other) { Assign(other); }

CDVDCommand& CDVDCommand::operator=(const CDVDCommand& other)
{
    Assign(other);
    return *this;
}

void CDVDCommand::Assign(const CDVDCommand& other) { std::memcpy(&m_Command, &other.m_Command, sizeof m_Command); }

void CDVDCommand::NOP() { std::memset(&m_Command, 0, sizeof m_Command); }

// The encoders write into a cleared word: fields they do not own stay 0. A failed check or a
// failed encoding leaves the no-operation command, never a half-written word.
bool CDVDCommand::Encode(const CCommandOBJ& command)
{
    NOP();
    if (!command.IsValid())
        return false;
    if (command.SetCommand(&m_Command))
        return true;
    // Passing IsValid does not guarantee an encoding: a CLinkObj with option 0 is valid, yet its
    // SetCommand returns false and control ends here.
    NOP();
    return false;
}

bool CDVDCommand::COMM_GoTo(CGotoObj& command) { return Encode(command); }
bool CDVDCommand::COMM_Jump(CJumpObj& command) { return Encode(command); }
bool CDVDCommand::COMM_Link(CLinkObj& command) { return Encode(command); }
bool CDVDCommand::COMM_SetSystem(CSetSystemObj& command) { return Encode(command); }
bool CDVDCommand::COMM_Set(CSetObj& command) { return Encode(command); }

bool CDVDCommand::COMM_CompareGoto(CCompareGotoObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareJump(CCompareJumpObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareLink(CCompareLinkObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareSetsystem(CCompareSetSystemObj& command) { return Encode(command); }
bool CDVDCommand::COMM_SetSystemLink(CSetSystemLinkObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareSet(CCompareSetObj& command) { return Encode(command); }
bool CDVDCommand::COMM_SetLink(CSetLinkObj& command) { return Encode(command); }
bool CDVDCommand::COMM_SetCompareLink(CSetCompareLinkInsObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareThenSetLink(CCompareThenSetLinkObj& command) { return Encode(command); }
bool CDVDCommand::COMM_CompareSetThenLink(CCompareSetThenLinkObj& command) { return Encode(command); }

} // namespace ZERLIN

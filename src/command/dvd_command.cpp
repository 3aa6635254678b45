#include <cstring>

#include "zerlin/command.h"

namespace ZERLIN {

CDVDCommand::CDVDCommand() { NOP(); }

CDVDCommand::CDVDCommand(tag_NV_CMD command) { m_Command = command; }

CDVDCommand::CDVDCommand(std::int64_t command)
{
    // The integer form stores the least significant byte first, whatever the host's byte order.
    const std::uint64_t bits = static_cast<std::uint64_t>(command);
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

} // namespace ZERLIN

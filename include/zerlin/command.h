// zerlin: the 8-byte navigation command word and the command objects that encode it.
#ifndef ZERLIN_COMMAND_H
#define ZERLIN_COMMAND_H

#include <cstdint>

namespace ZERLIN {

#pragma pack(push, 1)

// One navigation command (pre-, post- or cell command) of a program chain, in file order: bytes[0]
// is the first byte on disc, bits 7-5 of it the command type. Never byte-swapped.
union tag_NV_CMD {
    unsigned char bytes[8];
};

#pragma pack(pop)

static_assert(sizeof(tag_NV_CMD) == 8, "a navigation command is 8 bytes");

// Holds one command word. Eight zero bytes are the no-operation command.
class CDVDCommand {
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

private:
    void Assign(const CDVDCommand& other);

    tag_NV_CMD m_Command;
};

} // namespace ZERLIN

#endif

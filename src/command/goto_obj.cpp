// CGotoObj: the special instructions of type 0 (NOP, Goto, Break, SetTmpPML) and their encoding.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

CGotoObj::CGotoObj(GOTOOPTION option, unsigned char line, unsigned char level) : m_Option(option), m_Line(line), m_Level(level) {}

CGotoObj::CGotoObj(const CGotoObj& other) = default;
CGotoObj& CGotoObj::operator=(const CGotoObj& other) = default;
CGotoObj::~CGotoObj() {}

// A program chain holds at most 128 commands; parental levels run from 1 to 8. Codes above
// GOTO_SETTMPPML are reserved.
bool CGotoObj::IsValid() const { return m_Option >= GOTO_NOP && m_Option <= GOTO_SETTMPPML && m_Line <= 128 && m_Level <= 8; }

// Type 0 comes from the cleared word: byte 0 is not written.
bool CGotoObj::SetCommand(tag_NV_CMD* command) const
{
    PutField(command, INSTRUCTION, static_cast<std::uint32_t>(m_Option));
    if (m_Option == GOTO_LINE || m_Option == GOTO_SETTMPPML)
        PutField(command, LINE_NUMBER, m_Line);
    if (m_Option == GOTO_SETTMPPML)
        PutField(command, PARENTAL_LEVEL, m_Level);
    return true;
}

} // namespace ZERLIN

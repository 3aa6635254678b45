#include "common/exception.h"

#include <cstring>

#include "common/platform.h"

namespace ZERLIN {

CBaseException::CBaseException(const char* text)
{
    std::strncpy(m_Text, text ? text : "", sizeof m_Text - 1);
    m_Text[sizeof m_Text - 1] = '\0';
}

CBaseException::CBaseException(const char* text, const char* earlier) : CBaseException(text)
{
    std::strncpy(m_Earlier, earlier ? earlier : "", sizeof m_Earlier - 1);
}

CBaseException::CBaseException(const CBaseException& other)
{
    std::memcpy(m_Text, other.m_Text, sizeof m_Text);
    std::memcpy(m_Earlier, other.m_Earlier, sizeof m_Earlier);
}

CBaseException& CBaseException::operator=(const CBaseException& other)
{
    std::memcpy(m_Text, other.m_Text, sizeof m_Text);
    std::memcpy(m_Earlier, other.m_Earlier, sizeof m_Earlier);
    return *this;
}

CBaseException::~CBaseException() = default;

const char* CBaseException::GetText() const { return m_Text; }

void CBaseException::Report() const
{
    DebugOutput("[ZERLIN.DLL]");
    DebugOutput(m_Text);
    DebugOutput("\n");
}

} // namespace ZERLIN

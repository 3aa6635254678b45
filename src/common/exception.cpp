// CBaseException, the failure text a load or save carries inside the library.
#include "common/exception.h"

#include <cstring>

#include "common/platform.h"

namespace ZERLIN {

CBaseException::CBaseException(const char* text)
{
    std::strncpy(m_Text, text ? text : "", sizeof m_Text - 1);
    m_Text[sizeof m_Text - 1] = '\0';
}

CBaseException::CBaseException(const CBaseException& other) { std::memcpy(m_Text, other.m_Text, sizeof m_Text); }

CBaseException& CBaseException::operator=(const CBaseException& other)
{
    std::memcpy(m_Text, other.m_Text, sizeof m_Text);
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

// CBaseException, the failure text a load or save carries inside the library.
#include "common/exception.h"

#include <cstdio>
#include <cstring>

#include "common/platform.h"

namespace ZERLIN {

CBaseException::CBaseException(const char* text)
{
    std::strncpy(m_Text, text ? text : "", sizeof m_Text - 1);
    // strncpy writes no terminator when the text fills the whole count.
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
    CReportLog::Add(m_Text);
}

namespace {

thread_local CReportLog* g_InnermostLog = nullptr;

} // namespace

CReportLog::CReportLog() : m_Text{}, m_Outer(g_InnermostLog) { g_InnermostLog = this; }

CReportLog::~CReportLog() { g_InnermostLog = m_Outer; }

void CReportLog::Add(const char* report)
{
    for (CReportLog* log = g_InnermostLog; log != nullptr; log = log->m_Outer) {
        const std::size_t used = std::strlen(log->m_Text);
        std::snprintf(log->m_Text + used, sizeof log->m_Text - used, "%s%s", used != 0 ? "\n" : "", report);
    }
}

} // namespace ZERLIN

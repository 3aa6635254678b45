// CBaseException: how a load or save reports a failure inside the library. It never leaves the
// library: the load/save frame catches it, reports it and returns false.
#ifndef ZERLIN_EXCEPTION_H
#define ZERLIN_EXCEPTION_H

namespace ZERLIN {

class CBaseException {
public:
    explicit CBaseException(const char* text);
    CBaseException(const CBaseException& other);
    CBaseException& operator=(const CBaseException& other);
    virtual ~CBaseException();

    virtual const char* GetText() const;
    // Writes "[ZERLIN.DLL]", the message and "\n" to the debug output, as three texts, and keeps
    // the message in every CReportLog open on the thread.
    virtual void Report() const;

private:
    char m_Text[260];
};

// The reports made on this thread while the log is open, one a line, for the failure record of
// the operation that opened it; kept off the heap, as memory that runs out must still be
// reported. Logs nest: a report goes to every log that is open, so that an operation's log holds
// the reports of the operations it ran as well.
class CReportLog {
public:
    CReportLog();
    ~CReportLog();
    CReportLog(const CReportLog&) = delete;
    CReportLog& operator=(const CReportLog&) = delete;

    const char* Text() const { return m_Text; }
    // Keeps report in every open log, cut to the room left.
    static void Add(const char* report);

private:
    char m_Text[520];
    CReportLog* m_Outer;
};

} // namespace ZERLIN

#endif

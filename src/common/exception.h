// CBaseException: how a load or save reports a failure inside the library. It never leaves the
// library: the load/save frame catches it, reports it and returns false.
#ifndef ZERLIN_EXCEPTION_H
#define ZERLIN_EXCEPTION_H

namespace ZERLIN {

class CBaseException {
public:
    explicit CBaseException(const char* text);
    // A failure that follows another one already reported while the operation ran (the report of
    // a load that a save's proof ran): earlier is that report, for the failure record.
    CBaseException(const char* text, const char* earlier);
    CBaseException(const CBaseException& other);
    CBaseException& operator=(const CBaseException& other);
    virtual ~CBaseException();

    virtual const char* GetText() const;
    const char* GetEarlier() const { return m_Earlier; }
    // Writes "[ZERLIN.DLL]", the message and "\n" to the debug output, as three texts.
    virtual void Report() const;

private:
    char m_Text[260];
    char m_Earlier[260] = {};
};

} // namespace ZERLIN

#endif

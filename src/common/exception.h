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
    // Writes "[ZERLIN.DLL]", the message and "\n" to the debug output, as three texts.
    virtual void Report() const;

private:
    char m_Text[260];
};

} // namespace ZERLIN

#endif

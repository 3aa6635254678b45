// zerlin: an advisory lock on a disc, so that two processes that change one disc take turns.
#ifndef ZERLIN_DISC_LOCK_H
#define ZERLIN_DISC_LOCK_H

#include "zerlin/export.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

class CAdvisoryLock;

// Held by a process for the whole of a load, an edit and a save of one disc (a VIDEO_TS folder or
// a disc image), so that a second process that changes the same disc waits for it or gives up,
// instead of saving files between the first one's load and save. The lock is advisory: it keeps
// out only processes that take it too, as every command of ifotool that changes a disc does. It
// is released by Unlock, when the object ends, and by the system when the process ends, however
// it ends.
class ZERLIN_API CDiscLock {
public:
    CDiscLock();
    CDiscLock(const CDiscLock&) = delete;
    CDiscLock& operator=(const CDiscLock&) = delete;
    ~CDiscLock();

    // Locks the disc at path: a VIDEO_TS folder, a folder that holds one, or a disc image. While
    // another process holds it, tries again for up to waitMilliseconds. Fails with "Exception
    // raised: the disc is being changed by another process in CDiscLock::Lock." when the other
    // process keeps it, and with "CreateFile()" when path cannot be opened.
    bool Lock(const char* path, unsigned waitMilliseconds = 10000);
    void Unlock();
    bool IsLocked() const;

    // Why the last Lock failed (OPERATION_LOCK, the path it was given, the reports); empty after
    // one that succeeded.
    const tag_LOAD_FAILURE& GetLastFailure() const { return m_Failure; }

private:
    CAdvisoryLock* m_Lock;
    tag_LOAD_FAILURE m_Failure{};
};

} // namespace ZERLIN

#endif

// CDiscLock: the lock a process holds on a disc folder or image while it changes the disc.
#include "zerlin/disc_lock.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/info_file.h"
#include "common/platform.h"
#include "disc/disc_source.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CDiscLock";

} // namespace

CDiscLock::CDiscLock() : m_Lock(nullptr) {}

CDiscLock::~CDiscLock() { Unlock(); }

// A folder is locked as its VIDEO_TS folder, which saves rename files into but never replace, so
// that every process that names the disc by the folder, its parent or another path to it locks
// the same thing. An image is locked as the file itself, which saves write in place.
bool CDiscLock::Lock(const char* path, unsigned waitMilliseconds)
{
    Unlock();
    return RunRecorded(OWNER, "Lock", tag_LOAD_FAILURE::OPERATION_LOCK, path, m_Failure, [&] {
        const std::string disc = path ? path : "";
        const std::string target = IsFolder(disc.c_str()) ? VideoTSFolder(disc) : disc;
        std::unique_ptr<CAdvisoryLock> lock(new CAdvisoryLock);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        for (;;) {
            const CAdvisoryLock::Result result = lock->TryLock(target.c_str());
            if (result == CAdvisoryLock::Result::OK)
                break;
            if (result == CAdvisoryLock::Result::OPEN_FAILED)
                RaiseFailure("CreateFile()", OWNER, "Lock");
            if (std::chrono::steady_clock::now() >= giveUp)
                RaiseFailure("the disc is being changed by another process", OWNER, "Lock");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_Lock = lock.release();
        return true;
    });
}

void CDiscLock::Unlock()
{
    delete m_Lock;
    m_Lock = nullptr;
}

bool CDiscLock::IsLocked() const { return m_Lock != nullptr; }

} // namespace ZERLIN

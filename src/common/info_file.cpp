#include "common/info_file.h"

#include <string>
#include <vector>

#include "common/exception.h"
#include "common/platform.h"

namespace ZERLIN {

void RaiseFailure(const char* what, const char* owner, const char* operation)
{
    const std::string text = std::string("Exception raised: ") + what + " in " + owner + "::" + operation + ".";
    throw CBaseException(text.c_str());
}

void ReportFailure(const char* what, const char* owner, const char* operation)
{
    try {
        RaiseFailure(what, owner, operation);
    } catch (const CBaseException& failure) {
        failure.Report();
    }
}

bool RunReported(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const CBaseException& failure) {
        failure.Report();
    } catch (...) {
    }
    return false;
}

bool LoadInfoFile(const char* owner, const char* path, const ParseFileFunction& parse)
{
    return RunReported([&] {
        FileBytes bytes;
        switch (ReadWholeFile(path, bytes)) {
        case ReadResult::OPEN_FAILED:
            RaiseFailure("CreateFile()", owner, "LoadFromFile");
        case ReadResult::READ_FAILED:
            RaiseFailure("ReadFile()", owner, "LoadFromFile");
        case ReadResult::OK:
            break;
        }
        parse(bytes.data(), bytes.size());
    });
}

bool LoadInfoBuffer(const unsigned char* data, std::size_t size, const ParseFileFunction& parse)
{
    return RunReported([&] { parse(data, size); });
}

bool SaveInfoFile(const char* owner, const char* path, std::uint32_t size, const WriteFileFunction& write)
{
    return RunReported([&] {
        std::vector<unsigned char> buffer(size, 0);
        write(buffer.data());
        switch (ReplaceWholeFile(path, buffer.data(), buffer.size())) {
        case WriteResult::CREATE_FAILED:
            RaiseFailure("CreateFile()", owner, "SaveToFile");
        case WriteResult::WRITE_FAILED:
            RaiseFailure("WriteFile()", owner, "SaveToFile");
        case WriteResult::OK:
            break;
        }
    });
}

} // namespace ZERLIN

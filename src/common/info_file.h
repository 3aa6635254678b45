// The load/save frame shared by the three file objects (CVTSInfo, CVMGInfo, CVRMInfo): read the
// whole file into one buffer and let the tables parse it, or lay the whole file out in one
// zero-filled buffer and write it. A failure on the way raises a CBaseException whose message
// names what failed and where; the frame reports it and turns it into false.
#ifndef ZERLIN_INFO_FILE_H
#define ZERLIN_INFO_FILE_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ZERLIN {

// Raises "Exception raised: <what> in <owner>::<operation>.", for example
// RaiseFailure("Parse PTT_SRPT", "CVTSInfo", "LoadFromFile").
[[noreturn]] void RaiseFailure(const char* what, const char* owner, const char* operation);

// Reports "Exception raised: <what> in <owner>::<operation>." on the debug output, as a caught
// failure is reported, without raising it.
void ReportFailure(const char* what, const char* owner, const char* operation);

// Runs operation: a CBaseException it raises is reported, anything else only turns into false.
bool RunReported(const std::function<void()>& operation);

// Parses one loaded file; raises on the first table it rejects.
using ParseFileFunction = std::function<void(const unsigned char* data, std::size_t size)>;
// Writes a whole file into a zero-filled buffer of the given size.
using WriteFileFunction = std::function<void(unsigned char* out)>;

// LoadFromFile of owner: reads path whole, then parse(bytes). Raises "CreateFile()" or
// "ReadFile()" when the file cannot be opened or read. Reports and returns false on any failure.
bool LoadInfoFile(const char* owner, const char* path, const ParseFileFunction& parse);

// The same frame for bytes that are already in memory (no file is opened).
bool LoadInfoBuffer(const unsigned char* data, std::size_t size, const ParseFileFunction& parse);

// SaveToFile of owner: write(buffer of size zero bytes), then the buffer replaces the file at
// path; "CreateFile()" or "WriteFile()" when it cannot. Reports and returns false on any failure.
bool SaveInfoFile(const char* owner, const char* path, std::uint32_t size, const WriteFileFunction& write);

} // namespace ZERLIN

#endif

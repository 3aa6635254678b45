// Collects what the library writes to its debug output while a test runs.
#ifndef ZERLIN_TEST_DEBUG_CAPTURE_H
#define ZERLIN_TEST_DEBUG_CAPTURE_H

#include <string>
#include <vector>

#include "zerlin/common.h"

// What a load of a folder fails with: "ReadFile()" on POSIX systems, which open a folder and then
// cannot read it; "CreateFile()" on Windows, which does not open a folder as a file at all.
#ifdef _WIN32
constexpr const char* FOLDER_LOAD_FAILURE = "CreateFile()";
#else
constexpr const char* FOLDER_LOAD_FAILURE = "ReadFile()";
#endif

class DebugCapture {
public:
    DebugCapture()
    {
        Texts().clear();
        ZERLIN::SetDebugOutput(&DebugCapture::Collect);
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    ~DebugCapture() { ZERLIN::SetDebugOutput(nullptr); }

    // Each text the library wrote, in order.
    const std::vector<std::string>& Get() const { return Texts(); }
    // The three texts of one report of the given message.
    static std::vector<std::string> Report(const std::string& message) { return {"[ZERLIN.DLL]", message, "\n"}; }

private:
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Collect(const char* text) { Texts().push_back(text); }
};

#endif

// The one place where the Python module turns a failed library call into zerlin.Error: what the
// library wrote on its debug output during the call, and the failure record of a file's load.
#ifndef ZERLIN_PYTHON_FAILURE_H
#define ZERLIN_PYTHON_FAILURE_H

#include <pybind11/pybind11.h>

#include <string>

#include "zerlin/load_failure.h"

namespace zerlin_python {

// A failed operation, thrown inside the module and raised in Python as zerlin.Error.
struct Failure {
    std::string operation; // the Python-facing operation ("open", "save", "set_regions")
    std::string file;      // the file or folder the operation was about, or ""
    std::string message;   // what went wrong, in a sentence
    std::string library;   // the library's debug output during the call
    ZERLIN::tag_LOAD_FAILURE record{};
};

// Collects the library's debug output of one call on this thread; the texts of a call that
// succeeds are handed to Python's warnings, so that a disc loaded from its backup says so.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string Text() const;
    // Warns with the collected text (if any) and forgets it.
    void WarnAndClear();

private:
    std::string* m_Previous;
    std::string m_Text;
};

// Routes the library's debug output to the Capture active on the calling thread (to standard
// error when none is), and registers the translation of Failure into zerlin.Error.
void RegisterFailures();

// Throws Failure for operation on file, with the text collected by capture.
[[noreturn]] void Fail(const std::string& operation, const std::string& file, const std::string& message, const Capture& capture,
                       const ZERLIN::tag_LOAD_FAILURE* record = nullptr);

} // namespace zerlin_python

#endif

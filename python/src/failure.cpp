// The translation of failed library calls into zerlin.Error, and the capture of the library's
// debug output that goes with it. A field the failure record gains is added here only.
#include "failure.h"

#include <cstdio>

#include "zerlin/common.h"

namespace py = pybind11;

namespace zerlin_python {

namespace {

// The Capture of the call running on this thread, or null.
thread_local std::string* t_Active = nullptr;

// Receives the library's debug output. Text goes to the capture active on the calling thread, so
// captures on other threads don't mix; with none active it goes to stderr.
void Sink(const char* text)
{
    if (t_Active != nullptr)
        *t_Active += text;
    else
        std::fputs(text, stderr);
}

// Gives the fixed word stored under "cause" in the error's record. CAUSE_NONE gives null, which
// RegisterFailures() turns into None. The switch has no default label: a value that matches no
// case falls through to "other".
const char* CauseName(ZERLIN::tag_LOAD_FAILURE::tag_CAUSE cause)
{
    switch (cause) {
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NONE: return nullptr;
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OPEN: return "open";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_READ: return "read";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY: return "out_of_memory";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_KIND: return "kind";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_START: return "start";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_TRUNCATED: return "truncated";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_CONTENTS: return "contents";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OTHER: return "other";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_CREATE: return "create";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_WRITE: return "write";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_LAYOUT: return "layout";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NOT_IMAGE: return "not_image";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NO_VIDEO_TS: return "no_video_ts";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_IMAGE_CUT: return "image_cut";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NO_IMAGES: return "no_images";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NOT_FOLDER: return "not_folder";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_IDENTIFIER: return "identifier";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_REFUSED: return "refused";
    }
    return "other";
}

// A sentence on what about the file made its load fail, from the record.
std::string Reason(const ZERLIN::tag_LOAD_FAILURE& f, const std::string& otherwise)
{
    // Shared start of the messages for CAUSE_START, CAUSE_TRUNCATED and CAUSE_CONTENTS, the causes
    // that concern one table.
    const std::string at = std::string(f.TABLE) + " at sector " + std::to_string(f.SECTOR);
    // The system's words, or the library's own for what it found, when the record has them.
    const std::string reason = f.REASON[0] ? std::string(f.REASON) : std::string();
    // Prefers the record's own reason and falls back to the given sentence when that is empty.
    auto said = [&](const char* instead) { return reason.empty() ? std::string(instead) : reason; };
    // Carries its own leading space and parentheses, so it can be appended as it is; without a
    // field it adds nothing.
    const std::string field = f.FIELD[0] ? std::string(" (") + f.FIELD + ")" : "";
    switch (f.CAUSE) {
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NONE: return otherwise;
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OPEN: return said("the file cannot be opened");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_READ: return said("the file cannot be read to its end");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY: return "memory ran out while the file was loaded";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_KIND: return "the video manager is not of the kind asked for";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_START:
        return at + field + " starts past the end of the file (" + std::to_string(f.FILE_SIZE) + " bytes)";
    // With CLAIMED 4096 and HELD 1000 this reads "claims 4096 bytes; the file ends 1000 bytes into
    // it", followed by the field if there is one.
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_TRUNCATED:
        return at + " claims " + std::to_string(f.CLAIMED) + " bytes; the file ends " + std::to_string(f.HELD) +
               " bytes into it" + field;
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_CONTENTS:
        return at + " fits its " + std::to_string(f.CLAIMED) + " bytes in the file, but what its header lists does not fit them";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_OTHER: return "the library met an unexpected exception";
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_CREATE: return said("the new file cannot be created");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_WRITE: return said("the new file cannot be written");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_LAYOUT: return said("a table has no sectors of its own: nothing written");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NOT_IMAGE: return said("not a UDF disc image");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NO_VIDEO_TS: return said("the disc image has no VIDEO_TS folder");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_IMAGE_CUT: return said("the disc image is cut short or damaged");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NO_IMAGES: return said("no image support (built without libudfread)");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_NOT_FOLDER: return said("not a folder");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_IDENTIFIER: return said("the file lacks the identifier of its kind");
    case ZERLIN::tag_LOAD_FAILURE::CAUSE_REFUSED: return said("the library refused the call");
    }
    // Reached for a cause that matches no case, where CauseName() gives "other"; the caller's
    // message then stands in.
    return otherwise;
}

// An empty record string becomes None, so Python code can tell "not given" without comparing
// against "".
py::object Text(const char* text) { return text[0] ? py::object(py::str(text)) : py::object(py::none()); }

} // namespace

// Captures nest: the newest one on the thread takes the output and remembers the one it displaced.
// t_Active points into this object, so it must stay at its address while active.
Capture::Capture() : m_Previous(t_Active) { t_Active = &m_Text; }

// Hands the output back to the enclosing capture, or to stderr when there was none. This holds
// only if captures end in reverse order of their creation, on the thread that made them.
Capture::~Capture() { t_Active = m_Previous; }

std::string Capture::Text() const { return m_Text; }

void Capture::WarnAndClear()
{
    if (m_Text.empty())
        return;
    // The text is copied and cleared before the warning is issued, because issuing it can run
    // Python code or end in a throw; either way the same text is not reported twice.
    const std::string text = m_Text;
    m_Text.clear();
    // A warning that the host turned into an error propagates as that error.
    if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0)
        throw py::error_already_set();
}

void RegisterFailures()
{
    ZERLIN::SetDebugOutput(Sink);
    // Only Failure is caught here. Any other exception leaves the lambda again, and pybind11
    // offers it to the next translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const Failure& f) {
            // Looked up at each failure, so zerlin._error need not be importable when the
            // translator is registered.
            const py::object error = py::module_::import("zerlin._error").attr("Error");
            const ZERLIN::tag_LOAD_FAILURE& r = f.record;
            py::dict record;
            record["cause"] = CauseName(r.CAUSE) ? py::object(py::str(CauseName(r.CAUSE))) : py::object(py::none());
            record["table"] = Text(r.TABLE);
            record["field"] = Text(r.FIELD);
            record["sector"] = r.SECTOR;
            record["claimed"] = r.CLAIMED;
            record["held"] = r.HELD;
            record["file_size"] = r.FILE_SIZE;
            record["path"] = Text(r.PATH);
            record["system_reason"] = Text(r.REASON);
            // The arguments are positional and must keep the order the Error class expects.
            // f.message shows up as the reason only when Reason() has no sentence for the cause.
            const py::object instance = error(f.operation, f.file.empty() ? py::object(py::none()) : py::object(py::str(f.file)),
                                              Reason(r, f.message), f.library, record);
            PyErr_SetObject(error.ptr(), instance.ptr());
        }
    });
}

// Never returns normally. The captured text and the record are copied into the exception, so both
// may go away as the stack unwinds to the translator. A null record leaves the one in Failure as
// constructed.
void Fail(const std::string& operation, const std::string& file, const std::string& message, const Capture& capture,
          const ZERLIN::tag_LOAD_FAILURE* record)
{
    Failure f;
    f.operation = operation;
    f.file = file;
    f.message = message;
    f.library = capture.Text();
    if (record != nullptr)
        f.record = *record;
    throw f;
}

} // namespace zerlin_python

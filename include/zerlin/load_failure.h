// zerlin: why the last load of a file object failed, for a host or a tool to show. The message on
// the debug output says which table was refused; this record says what about the file made it so.
#ifndef ZERLIN_LOAD_FAILURE_H
#define ZERLIN_LOAD_FAILURE_H

#include <cstdint>

namespace ZERLIN {

// Sizes and positions are in bytes counted from the first byte of the file or of the table, as
// named; a field that does not apply to the cause is 0 or an empty text.
struct tag_LOAD_FAILURE {
    enum tag_CAUSE {
        CAUSE_NONE = 0,      // the last load succeeded, or no load has run
        CAUSE_OPEN,          // the file could not be opened
        CAUSE_READ,          // the file could not be read to its last byte
        CAUSE_OUT_OF_MEMORY, // memory ran out while the file was read or parsed
        CAUSE_KIND,          // a video manager of the other kind than the one asked for
        CAUSE_START,         // the table starts at or past the end of the file
        CAUSE_TRUNCATED,     // the table claims more bytes than the file holds from its start
        CAUSE_CONTENTS,      // the table fits the file, but what its header lists does not fit it
        CAUSE_OTHER          // an exception the library did not expect
    };

    tag_CAUSE CAUSE;
    char TABLE[24];          // the table's standard abbreviation ("VTS_PGCIT", "MAT"), or ""
    char FIELD[24];          // the field at fault ("VTS_PGCIT_SA", "VTS_PGCIT_EA"), or ""
    std::uint32_t SECTOR;    // the table's start sector
    std::uint64_t CLAIMED;   // the bytes the table claims: its end address + 1, or its fixed size
    std::uint64_t HELD;      // the bytes of the file from the table's first byte to the file's end
    std::uint64_t FILE_SIZE; // the bytes of the whole file
};

} // namespace ZERLIN

#endif

// What a table or file object writes of itself, for comparing with disc bytes.
#ifndef ZERLIN_TEST_WRITTEN_H
#define ZERLIN_TEST_WRITTEN_H

#include "support/bytes.h"

// GetData into GetDataSize() bytes that hold fill before the write.
template <class Table> Bytes Written(Table& table, unsigned char fill = 0)
{
    Bytes out(table.GetDataSize(), fill);
    table.GetData(out.data());
    return out;
}

// GetData of a file object into the heap block of exactly GetDataSize() bytes that its
// AllocData() gives, so that a write past the block shows under the address sanitizer.
template <class Info> Bytes WrittenIntoAllocData(Info& info)
{
    unsigned char* data = info.AllocData();
    info.GetData(data);
    Bytes out(data, data + info.GetDataSize());
    info.FreeData(data);
    return out;
}

#endif

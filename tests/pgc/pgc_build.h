// Building program chains and their disc images for the program chain tests.
#ifndef ZERLIN_TEST_PGC_BUILD_H
#define ZERLIN_TEST_PGC_BUILD_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "zerlin/pgc.h"

// Gives chain `commands` pre-commands, `programs` program map entries and `cells` cells, each
// entry distinct, without completing it.
inline void FillChain(ZERLIN::CPGCInfo& chain, int commands, int programs, int cells)
{
    for (int i = 0; i < commands; ++i)
        *chain.GetCmdTable().AddNode(ZERLIN::PGC_CMD_PRE) = ZERLIN::CDVDCommand(std::int64_t(0x0830 + i));
    for (int i = 0; i < programs; ++i)
        *chain.GetProgramMap().AddNode() = static_cast<unsigned char>(i + 1);
    for (int i = 0; i < cells; ++i)
        chain.GetCellTable().AddNode()->C_VOB_IDN = static_cast<std::uint16_t>(i + 1);
}

// The disc image of a small chain that a test recognises by its marker: NEXT_PGCN = marker and
// one program whose entry cell is the marker's low byte. 238 bytes: the header, then the program
// map at offset 236.
const std::size_t MARKED_CHAIN_SIZE = 236 + 2;

inline Bytes MarkedChainImage(std::uint16_t marker)
{
    Bytes chain(MARKED_CHAIN_SIZE, 0);
    chain[0x02] = 1;                                 // PG_Ns
    PutBE16(chain, 0x9C, marker);                    // NEXT_PGCN
    PutBE16(chain, 0xE6, 236);                       // PGC_PGMAP_SA
    chain[236] = static_cast<unsigned char>(marker); // entry cell of program 1
    return chain;
}

// The image of a PGC information table or language unit: search pointers with the given PGCI_SA
// values in this order, and at each distinct offset a marked chain with marker offset / 16. The
// end address is that of the last chain's last byte.
inline Bytes SearchTableImage(const std::vector<std::uint32_t>& offsets)
{
    std::uint32_t end = 8 + 8 * static_cast<std::uint32_t>(offsets.size());
    for (std::uint32_t offset : offsets)
        end = std::max(end, offset + static_cast<std::uint32_t>(MARKED_CHAIN_SIZE));
    Bytes table(end, 0);
    PutBE16(table, 0, static_cast<std::uint16_t>(offsets.size()));
    table[2] = 0x5A; // reserved, carried
    PutBE32(table, 4, end - 1);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        table[8 + 8 * i] = static_cast<unsigned char>(0x80 | (i + 1));         // PGC_CAT
        PutBE16(table, 8 + 8 * i + 2, static_cast<std::uint16_t>(0xA000 + i)); // PTL_ID_FLD
        PutBE32(table, 8 + 8 * i + 4, offsets[i]);                             // PGCI_SA
        const Bytes chain = MarkedChainImage(static_cast<std::uint16_t>(offsets[i] / 16));
        std::copy(chain.begin(), chain.end(), table.begin() + offsets[i]);
    }
    return table;
}

// The marker of a parsed marked chain.
inline std::uint16_t MarkerOf(ZERLIN::CPGCInfo* chain) { return chain ? chain->GetHeader().NEXT_PGCN : 0xFFFF; }

#endif

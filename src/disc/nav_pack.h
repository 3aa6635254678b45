// The navigation pack that begins every video object unit (VOBU) of a VOB file: one 2048-byte
// sector holding an MPEG-2 pack header, the system header, and two private stream 2 packets, the
// presentation control information (PCI, substream 0) and the data search information (DSI,
// substream 1). The PCI repeats the prohibited user operations of the unit (VOBU_UOP_CTL), which
// players obey as they do those of the program chain.
#ifndef ZERLIN_NAV_PACK_H
#define ZERLIN_NAV_PACK_H

#include <cstddef>
#include <cstdint>

namespace ZERLIN {

// Offset of VOBU_UOP_CTL inside the PCI data: after NV_PCK_LBN (4 bytes), VOBU_CAT (2) and 2
// reserved bytes.
const std::size_t PCI_VOBU_UOP_CTL = 8;

// Finds the four VOBU_UOP_CTL bytes of the navigation pack in one 2048-byte sector, walking the
// packets by their lengths. Returns null and sets uopOffset (from the sector's first byte) when
// the sector is a navigation pack; otherwise the reason it is not ("no pack header", "no system
// header", "no private stream 2", "no PCI substream"). Reads nothing outside the sector.
const char* FindNavPackUOP(const unsigned char* sector, std::size_t& uopOffset);

// Finds the PCI data of the navigation pack in one 2048-byte sector: the bytes after the
// substream byte of its first private stream 2 packet. Returns null and sets pciOffset (from the
// sector's first byte) and pciSize (what the packet's length leaves after the substream byte,
// all of it inside the sector) when the sector is a navigation pack; otherwise the reason, as
// FindNavPackUOP gives it.
const char* FindNavPackPCI(const unsigned char* sector, std::size_t& pciOffset, std::size_t& pciSize);

} // namespace ZERLIN

#endif

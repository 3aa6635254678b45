// The data search information (DSI) of a navigation pack, read into its record.
#include "common/byte_reader.h"
#include "disc/nav_pack.h"
#include "zerlin/video.h"

namespace ZERLIN {

namespace {

// Finds the DSI packet behind the PCI packet of one navigation sector and decodes its big-endian
// fields into a tag_DSI. ParseNavPackDSI has FindNavPackUOP locate the PCI data, steps over that
// packet by its stored length, checks the next packet's start code, substream and length, and then
// gives each section's offset to a Read helper. The helpers share one CByteReader and report
// nothing themselves; its Ok() is asked once at the end. Null means success, a text gives the
// reason for failure.
const unsigned char PRIVATE_STREAM_2 = 0xBF;
const unsigned char DSI_SUBSTREAM = 0x01;
// A packet: start code prefix 00 00 01, the stream id, and a 16-bit length of what follows.
const std::size_t PACKET_HEADER_SIZE = 6;
// The PCI data begins with NV_PCK_LBN, VOBU_CAT, 2 reserved bytes and VOBU_UOP_CTL; the start and
// end presentation times of the unit follow.
const std::size_t PCI_VOBU_S_PTM = 12;
const std::size_t PCI_VOBU_E_PTM = 16;

void ReadGI(CByteReader& in, std::size_t at, tag_DSI_GI& gi)
{
    gi.NV_PCK_SCR = in.ReadBE32(at + 0);
    gi.NV_PCK_LBN = in.ReadBE32(at + 4);
    gi.VOBU_EA = in.ReadBE32(at + 8);
    gi.VOBU_1STREF_EA = in.ReadBE32(at + 12);
    gi.VOBU_2NDREF_EA = in.ReadBE32(at + 16);
    gi.VOBU_3RDREF_EA = in.ReadBE32(at + 20);
    gi.VOBU_VOB_IDN = in.ReadBE16(at + 24);
    in.Read(at + 26, &gi.RESERVED, 1);
    in.Read(at + 27, &gi.VOBU_C_IDN, 1);
    in.Read(at + 28, &gi.C_ELTM, sizeof gi.C_ELTM);
}

void ReadSML(CByteReader& in, std::size_t at, tag_SML_PBI& pbi)
{
    pbi.VOBU_SML_CAT = in.ReadBE16(at + 0);
    pbi.ILVU_EA = in.ReadBE32(at + 2);
    pbi.NT_ILVU_SA = in.ReadBE32(at + 6);
    pbi.NT_ILVU_SZ = in.ReadBE16(at + 10);
    pbi.VOB_V_S_PTM = in.ReadBE32(at + 12);
    pbi.VOB_V_E_PTM = in.ReadBE32(at + 16);
    for (std::size_t i = 0; i < 8; ++i) {
        // Each of the eight entries takes 16 bytes: entry 1 begins at 36, and the last one ends at
        // 148.
        const std::size_t gap = at + 20 + 16 * i;
        pbi.VOB_A[i].VOB_A_STP_PTM1 = in.ReadBE32(gap + 0);
        pbi.VOB_A[i].VOB_A_STP_PTM2 = in.ReadBE32(gap + 4);
        pbi.VOB_A[i].VOB_A_GAP_LEN1 = in.ReadBE32(gap + 8);
        pbi.VOB_A[i].VOB_A_GAP_LEN2 = in.ReadBE32(gap + 12);
    }
}

void ReadAngles(CByteReader& in, std::size_t at, tag_SML_AGLI& agli)
{
    // Nine entries of 6 bytes, a 4-byte address and a 2-byte size: entry 2 has its address at 12
    // and its size at 16.
    for (std::size_t i = 0; i < 9; ++i) {
        agli.SML_AGL_C[i].SML_AGL_C_DSTA = in.ReadBE32(at + 6 * i);
        agli.SML_AGL_C[i].SML_AGL_C_SZ = in.ReadBE16(at + 6 * i + 4);
    }
}

void ReadSearch(CByteReader& in, std::size_t at, tag_VOBU_SRI& sri)
{
    sri.NXT_VIDEO = in.ReadBE32(at);
    // The 19 forward entries fill bytes 4 to 79, which puts NXT_VOBU at 80; the backward ones fill
    // 88 to 163.
    for (std::size_t i = 0; i < 19; ++i)
        sri.FWDI[i] = in.ReadBE32(at + 4 + 4 * i);
    sri.NXT_VOBU = in.ReadBE32(at + 80);
    sri.PRV_VOBU = in.ReadBE32(at + 84);
    for (std::size_t i = 0; i < 19; ++i)
        sri.BWDI[i] = in.ReadBE32(at + 88 + 4 * i);
    sri.PRV_VIDEO = in.ReadBE32(at + 164);
}

void ReadSync(CByteReader& in, std::size_t at, tag_SYNCI& sync)
{
    for (std::size_t i = 0; i < 8; ++i)
        sync.A_SYNCA[i] = in.ReadBE16(at + 2 * i);
    for (std::size_t i = 0; i < 32; ++i)
        sync.SP_SYNCA[i] = in.ReadBE32(at + 16 + 4 * i);
}

} // namespace

const char* ParseNavPackDSI(const unsigned char* sector, tag_DSI& dsi, std::uint32_t* vobuStartPTM, std::uint32_t* vobuEndPTM)
{
    // Cleared before the first check, so a return before the fields are read leaves zeros, not an
    // earlier sector's values.
    dsi = tag_DSI{};
    std::size_t uop = 0;
    if (const char* reason = FindNavPackUOP(sector, uop))
        return reason;
    CByteReader in(sector, DVD_SECTOR_SIZE);
    // FindNavPackUOP checked that the PCI packet, its substream byte and the operations lie inside
    // the sector: the packet begins 1 + 6 bytes before the PCI data.
    const std::size_t pciData = uop - PCI_VOBU_UOP_CTL;
    const std::size_t pciPacket = pciData - 1 - PACKET_HEADER_SIZE;
    // The 16-bit length does not count the 6 header bytes, so both are added: a packet at 38 with
    // length 980 puts the next one at 1024.
    const std::size_t dsiPacket = pciPacket + PACKET_HEADER_SIZE + in.ReadBE16(pciPacket + 4);
    unsigned char code[4] = {};
    if (!in.Read(dsiPacket, code, sizeof code) || code[0] != 0 || code[1] != 0 || code[2] != 1 || code[3] != PRIVATE_STREAM_2)
        return "no DSI packet";
    const std::size_t dsiLength = in.ReadBE16(dsiPacket + 4);
    unsigned char id = 0xFF;
    const std::size_t substream = dsiPacket + PACKET_HEADER_SIZE;
    // The stated length includes the substream byte, hence the 1 added to the record's size. A
    // longer packet is accepted if it fits the sector.
    if (!in.Read(substream, &id, 1) || id != DSI_SUBSTREAM || dsiLength < 1 + sizeof(tag_DSI) || !in.Fits(substream, dsiLength))
        return "no DSI substream";
    if (vobuStartPTM != nullptr || vobuEndPTM != nullptr) {
        // The times must lie inside the PCI packet as well as the sector; past the packet's end
        // the bytes would belong to the DSI packet.
        if (!in.Fits(pciData, PCI_VOBU_E_PTM + 4) ||
            pciData + PCI_VOBU_E_PTM + 4 > pciPacket + PACKET_HEADER_SIZE + in.ReadBE16(pciPacket + 4))
            return "no PCI presentation times";
        if (vobuStartPTM != nullptr)
            *vobuStartPTM = in.ReadBE32(pciData + PCI_VOBU_S_PTM);
        if (vobuEndPTM != nullptr)
            *vobuEndPTM = in.ReadBE32(pciData + PCI_VOBU_E_PTM);
    }
    const std::size_t data = substream + 1;
    ReadGI(in, data + offsetof(tag_DSI, DSI_GI), dsi.DSI_GI);
    ReadSML(in, data + offsetof(tag_DSI, SML_PBI), dsi.SML_PBI);
    ReadAngles(in, data + offsetof(tag_DSI, SML_AGLI), dsi.SML_AGLI);
    ReadSearch(in, data + offsetof(tag_DSI, VOBU_SRI), dsi.VOBU_SRI);
    ReadSync(in, data + offsetof(tag_DSI, SYNCI), dsi.SYNCI);
    return in.Ok() ? nullptr : "no DSI substream";
}

} // namespace ZERLIN

// CVMGI_MAT: the video manager's management table.
#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/menu_attributes.h"
#include "common/table_extent.h"
#include "common/text_fields.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

// The shared menu attribute setters write the header through these raw offsets.
static_assert(MENU_V_ATR == offsetof(tag_VMGI_MAT_HEADER, VMGM_V_ATR), "VMGM_V_ATR");
static_assert(MENU_AST_Ns == offsetof(tag_VMGI_MAT_HEADER, VMGM_AST_Ns), "VMGM_AST_Ns");
static_assert(MENU_AST_ATR == offsetof(tag_VMGI_MAT_HEADER, VMGM_AST_ATR), "VMGM_AST_ATR");
static_assert(MENU_SPST_Ns == offsetof(tag_VMGI_MAT_HEADER, VMGM_SPST_Ns), "VMGM_SPST_Ns");
static_assert(MENU_SPST_ATR == offsetof(tag_VMGI_MAT_HEADER, VMGM_SPST_ATR), "VMGM_SPST_ATR");

namespace {
// Also the offset at which the first-play chain is written, directly behind the header.
const std::uint32_t HEADER_SIZE = sizeof(tag_VMGI_MAT_HEADER);

// The numeric fields of the record. VTS_Ns stays as stored.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMG_EA),          ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGI_EA),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VLM_Ns),          ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VLM_No),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGI_MAT_EA),     ZERLIN_FIELD(tag_VMGI_MAT_HEADER, FP_PGCI_SA),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGM_VOBS_SA),    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, TT_SRPT_SA),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGM_PGCI_UT_SA), ZERLIN_FIELD(tag_VMGI_MAT_HEADER, PTL_MAIT_SA),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VTS_ATRT_SA),     ZERLIN_FIELD(tag_VMGI_MAT_HEADER, TXTDT_MG_SA),
    ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGM_C_ADT_SA),   ZERLIN_FIELD(tag_VMGI_MAT_HEADER, VMGM_VOBU_ADMAP_SA),
};
} // namespace

CVMGI_MAT::CVMGI_MAT() { Clear(); }

CVMGI_MAT::CVMGI_MAT(const CVMGI_MAT& other) { Assign(other); }

CVMGI_MAT& CVMGI_MAT::operator=(const CVMGI_MAT& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVMGI_MAT::~CVMGI_MAT() = default;

void CVMGI_MAT::Assign(const CVMGI_MAT& other)
{
    Clear();
    std::memcpy(&m_Header, &other.m_Header, sizeof m_Header);
    m_FirstPlayPGC = other.m_FirstPlayPGC;
}

// The header is zeroed in place and never reallocated; the frame view of CVMGInfo keeps pointers
// into it.
void CVMGI_MAT::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_FirstPlayPGC.Clear();
}

void CVMGI_MAT::SetID(const char* id) { SetIdentifierField(m_Header.VMG_ID, sizeof m_Header.VMG_ID, id); }
void CVMGI_MAT::SetProviderID(const char* id) { SetIdentifierField(m_Header.PVR_ID, sizeof m_Header.PVR_ID, id); }
// AutoComplete() does not work this sector out, so the caller has to set it.
void CVMGI_MAT::SetVMG_EA(std::uint32_t sector) { m_Header.VMG_EA = sector; }
// CVMGInfo::AutoComplete() replaces this value with the last sector it laid out.
void CVMGI_MAT::SetVMGI_EA(std::uint32_t sector) { m_Header.VMGI_EA = sector; }
void CVMGI_MAT::SetVersion(unsigned char version) { m_Header.VERN[1] = version; }
// Any nonzero mask makes CVMGInfo::GetType() report DVD-Video, whatever the provider field says.
void CVMGI_MAT::SetRegion(const tag_REGION& region) { m_Header.VMG_CAT[1] = region.REGION_MASK; }

// The two volume numbers are held in host order and turned only when GetData() writes them.
void CVMGI_MAT::SetVolumeID(unsigned short volumes, unsigned short volume, unsigned char side)
{
    m_Header.VLM_Ns = volumes;
    m_Header.VLM_No = volume;
    m_Header.SIDE_ID = side;
}

void CVMGI_MAT::SetAdaptID(unsigned char id) { m_Header.ADAPT_ID = id; }
// Sets the low byte only; the high byte keeps its value.
void CVMGI_MAT::SetVTSCount(unsigned char count) { m_Header.VTS_Ns[1] = count; }

// VTS_Ns stays in disc order, so it is put together here: bytes 00 03 give 3, and 01 02 give 258.
std::uint16_t CVMGI_MAT::GetVTSCount() const { return LoadBE16(m_Header.VTS_Ns); }
void CVMGI_MAT::SetVMGM_VOBS_SA(std::uint32_t sector) { m_Header.VMGM_VOBS_SA = sector; }
void CVMGI_MAT::SetTT_SRPT_SA(std::uint32_t sector) { m_Header.TT_SRPT_SA = sector; }
void CVMGI_MAT::SetVMGM_PGCI_UT_SA(std::uint32_t sector) { m_Header.VMGM_PGCI_UT_SA = sector; }
void CVMGI_MAT::SetPTL_MAIT_SA(std::uint32_t sector) { m_Header.PTL_MAIT_SA = sector; }
void CVMGI_MAT::SetVTS_ATRT_SA(std::uint32_t sector) { m_Header.VTS_ATRT_SA = sector; }
// CVMGInfo::AutoComplete() sets this back to 0.
void CVMGI_MAT::SetTXTDT_MG_SA(std::uint32_t sector) { m_Header.TXTDT_MG_SA = sector; }
void CVMGI_MAT::SetVMGM_C_ADT_SA(std::uint32_t sector) { m_Header.VMGM_C_ADT_SA = sector; }
void CVMGI_MAT::SetVMGM_VOBU_ADMAP_SA(std::uint32_t sector) { m_Header.VMGM_VOBU_ADMAP_SA = sector; }

// The ZERLIN:: prefix in these six methods picks the shared free function; without it the member
// of the same name would be found. Bytes() gives the raw header, whose offsets the assertions at
// the top tie to the shared ones.
void CVMGI_MAT::SetMenuVideoAttr(const tag_VIDEO_ATR& attr) { ZERLIN::SetMenuVideoAttr(Bytes(), attr); }
void CVMGI_MAT::DeleteMenuVideoAttr() { ZERLIN::DeleteMenuVideoAttr(Bytes()); }
void CVMGI_MAT::SetMenuAudioAttr(const tag_AUDIO_ATR& attr) { ZERLIN::SetMenuAudioAttr(Bytes(), attr); }
void CVMGI_MAT::DeleteMenuAudioAttr() { ZERLIN::DeleteMenuAudioAttr(Bytes()); }
void CVMGI_MAT::SetMenuSubPicAttr(const tag_SUB_PICTURE_ATR& attr) { ZERLIN::SetMenuSubPicAttr(Bytes(), attr); }
void CVMGI_MAT::DeleteMenuSubPicAttr() { ZERLIN::DeleteMenuSubPicAttr(Bytes()); }

// Removes the menu attributes only; the start sector in VMGM_VOBS_SA is not touched.
void CVMGI_MAT::NoMenuVobs()
{
    DeleteMenuVideoAttr();
    DeleteMenuAudioAttr();
    DeleteMenuSubPicAttr();
}

// With no size to check against, data must hold the header and any first-play chain in full.
bool CVMGI_MAT::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVMGI_MAT::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    if (!in.Read(0, &m_Header, HEADER_SIZE)) {
        Clear();
        return false;
    }
    // Must run before FP_PGCI_SA is used below, since until then the field is in disc order. An
    // offset of 0 means no chain, and the parse still succeeds.
    SwapHLBytes();
    // FP_PGCI_SA is a byte offset, not a sector.
    if (m_Header.FP_PGCI_SA != 0) {
        const CByteReader chain = in.From(m_Header.FP_PGCI_SA);
        // A chain that starts outside the data or does not parse fails the whole table, so no
        // header is left without its chain.
        if (!chain.Ok() || !m_FirstPlayPGC.Parse(chain.Data(), chain.Size())) {
            Clear();
            return false;
        }
    }
    return true;
}

void CVMGI_MAT::AutoComplete()
{
    // The chain is completed first because its size enters the end address. A chain of 236 bytes
    // gives 1024 + 236 - 1 = 1259.
    if (!m_FirstPlayPGC.IsEmpty())
        m_FirstPlayPGC.AutoComplete();
    m_Header.VMGI_MAT_EA = HEADER_SIZE + m_FirstPlayPGC.GetDataSize() - 1;
    m_Header.FP_PGCI_SA = m_FirstPlayPGC.IsEmpty() ? 0 : HEADER_SIZE;
}

// Always whole sectors, because CVMGInfo::AutoComplete() divides this by the sector size to find
// the next free one. With a chain of 236 bytes, 1260 is rounded up to 2048.
std::uint32_t CVMGI_MAT::GetDataSize() const { return SectorRoundedSize(m_FirstPlayPGC.GetDataSize() + HEADER_SIZE); }

// The first-play chain goes to byte 1024, where AutoComplete() puts it, whatever FP_PGCI_SA holds.
void CVMGI_MAT::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    writer.WriteRecord<HEADER_FIELDS>(0, m_Header);
    // The chain's GetData() gets a bare pointer and no size, so the space is claimed from the
    // writer first; on null the chain is not written.
    unsigned char* chain = m_FirstPlayPGC.IsEmpty() ? nullptr : writer.Room(HEADER_SIZE, m_FirstPlayPGC.GetDataSize());
    if (chain != nullptr)
        m_FirstPlayPGC.GetData(chain);
}

// Turns the header's listed fields only. VTS_Ns is not among them, which is why GetVTSCount()
// reads it as big-endian bytes.
void CVMGI_MAT::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN

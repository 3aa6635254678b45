// CVTSI_MAT: a title set's management table.
#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/menu_attributes.h"
#include "common/text_fields.h"
#include "zerlin/vts.h"

namespace ZERLIN {

// The shared menu attribute setters write the header through these raw offsets.
static_assert(MENU_V_ATR == offsetof(tag_VTSI_MAT_HEADER, VTSM_V_ATR), "VTSM_V_ATR");
// Checked at compile time: moving a menu field stops the build, where otherwise a shared setter
// would write over its neighbour.
static_assert(MENU_AST_Ns == offsetof(tag_VTSI_MAT_HEADER, VTSM_AST_Ns), "VTSM_AST_Ns");
static_assert(MENU_AST_ATR == offsetof(tag_VTSI_MAT_HEADER, VTSM_AST_ATR), "VTSM_AST_ATR");
static_assert(MENU_SPST_Ns == offsetof(tag_VTSI_MAT_HEADER, VTSM_SPST_Ns), "VTSM_SPST_Ns");
static_assert(MENU_SPST_ATR == offsetof(tag_VTSI_MAT_HEADER, VTSM_SPST_ATR), "VTSM_SPST_ATR");

namespace {

// The language code of each of the Count attributes of a run that starts at offset, whether the
// entry is in use or not.
template <class Attribute, std::size_t Count> constexpr tag_RECORD_FIELD LanguageCodes(std::size_t offset)
{
    return NumberField<sizeof(Attribute::LANG_CODE)>(offset + offsetof(Attribute, LANG_CODE), Count, sizeof(Attribute));
}

// The numeric fields of the record. The menu attributes' language codes stay as stored.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_EA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSI_EA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSI_MAT_EA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSM_VOBS_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSTT_VOBS_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_PTT_SRPT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_PGCIT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSM_PGCI_UT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_TMAPT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSM_C_ADT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTSM_VOBU_ADMAP_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_C_ADT_SA),
    ZERLIN_FIELD(tag_VTSI_MAT_HEADER, VTS_VOBU_ADMAP_SA),
    LanguageCodes<tag_AUDIO_ATR, 8>(offsetof(tag_VTSI_MAT_HEADER, VTS_AST_ATRT)),
    LanguageCodes<tag_SUB_PICTURE_ATR, 32>(offsetof(tag_VTSI_MAT_HEADER, VTS_SPST_ATRT)),
};
static_assert(sizeof(tag_VTSI_MAT_HEADER::VTS_AST_ATRT) == 8 * sizeof(tag_AUDIO_ATR) &&
                  sizeof(tag_VTSI_MAT_HEADER::VTS_SPST_ATRT) == 32 * sizeof(tag_SUB_PICTURE_ATR),
              "8 title audio and 32 title sub-picture attributes");

} // namespace

CVTSI_MAT::CVTSI_MAT() { Clear(); }

CVTSI_MAT::CVTSI_MAT(const CVTSI_MAT& other) { Assign(other); }

CVTSI_MAT& CVTSI_MAT::operator=(const CVTSI_MAT& other)
{
    // Assign uses memcpy, which does not allow source and target to overlap, so self-assignment is
    // skipped.
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSI_MAT::~CVTSI_MAT() = default;

void CVTSI_MAT::Assign(const CVTSI_MAT& other) { std::memcpy(&m_Header, &other.m_Header, sizeof m_Header); }

void CVTSI_MAT::Clear() { std::memset(&m_Header, 0, sizeof m_Header); }

void CVTSI_MAT::SetID(const char* id) { SetIdentifierField(m_Header.VTS_ID, sizeof m_Header.VTS_ID, id); }
void CVTSI_MAT::SetVTS_EA(std::uint32_t sector) { m_Header.VTS_EA = sector; }
void CVTSI_MAT::SetVTSI_EA(std::uint32_t sector) { m_Header.VTSI_EA = sector; }
void CVTSI_MAT::SetVersion(unsigned char version) { m_Header.VERN[1] = version; }
// VTS_CAT is not among the fields SwapHeader turns, so index 3 is its last byte in memory and on
// disc alike. The mask gives the type the low four bits.
void CVTSI_MAT::SetAppType(unsigned char type) { SetCountBits(m_Header.VTS_CAT[3], 0x0F, type); }
void CVTSI_MAT::SetVTSM_VOBS_SA(std::uint32_t sector) { m_Header.VTSM_VOBS_SA = sector; }
void CVTSI_MAT::SetVTSTT_VOBS_SA(std::uint32_t sector) { m_Header.VTSTT_VOBS_SA = sector; }
void CVTSI_MAT::SetVTS_PTT_SRPT_SA(std::uint32_t sector) { m_Header.VTS_PTT_SRPT_SA = sector; }
void CVTSI_MAT::SetVTS_PGCIT_SA(std::uint32_t sector) { m_Header.VTS_PGCIT_SA = sector; }
void CVTSI_MAT::SetVTSM_PGCI_UT_SA(std::uint32_t sector) { m_Header.VTSM_PGCI_UT_SA = sector; }
void CVTSI_MAT::SetVTS_TMAPT_SA(std::uint32_t sector) { m_Header.VTS_TMAPT_SA = sector; }
void CVTSI_MAT::SetVTSM_C_ADT_SA(std::uint32_t sector) { m_Header.VTSM_C_ADT_SA = sector; }
void CVTSI_MAT::SetVTSM_VOBU_ADMAP_SA(std::uint32_t sector) { m_Header.VTSM_VOBU_ADMAP_SA = sector; }
void CVTSI_MAT::SetVTS_C_ADT_SA(std::uint32_t sector) { m_Header.VTS_C_ADT_SA = sector; }
void CVTSI_MAT::SetVTS_VOBU_ADMAP_SA(std::uint32_t sector) { m_Header.VTS_VOBU_ADMAP_SA = sector; }

// The namespace has to be named in these six: inside the class the plain name finds the member
// function, which does not take the raw bytes.
void CVTSI_MAT::SetMenuVideoAttr(const tag_VIDEO_ATR& attr) { ZERLIN::SetMenuVideoAttr(Bytes(), attr); }
void CVTSI_MAT::DeleteMenuVideoAttr() { ZERLIN::DeleteMenuVideoAttr(Bytes()); }
void CVTSI_MAT::SetMenuAudioAttr(const tag_AUDIO_ATR& attr) { ZERLIN::SetMenuAudioAttr(Bytes(), attr); }
void CVTSI_MAT::DeleteMenuAudioAttr() { ZERLIN::DeleteMenuAudioAttr(Bytes()); }
void CVTSI_MAT::SetMenuSubPicAttr(const tag_SUB_PICTURE_ATR& attr) { ZERLIN::SetMenuSubPicAttr(Bytes(), attr); }
void CVTSI_MAT::DeleteMenuSubPicAttr() { ZERLIN::DeleteMenuSubPicAttr(Bytes()); }

// Removes the video, audio and sub-picture attributes of the menu together. The start sector of
// the menu's VOBS is not reset here; SetVTSM_VOBS_SA sets it.
void CVTSI_MAT::NoMenuVobs()
{
    DeleteMenuVideoAttr();
    DeleteMenuAudioAttr();
    DeleteMenuSubPicAttr();
}

void CVTSI_MAT::SetVideoAttr(const tag_VIDEO_ATR& attr) { m_Header.VTS_V_ATR = attr; }

bool CVTSI_MAT::SetAudioAttr(int index, const tag_AUDIO_ATR& attr)
{
    // Valid slots are 0 to 7; any other index returns false and changes nothing. Filling a slot
    // does not raise the stream count, which SetAudioStreamCount sets separately.
    if (index < 0 || index >= 8)
        return false;
    m_Header.VTS_AST_ATRT[index] = attr;
    return true;
}

bool CVTSI_MAT::SetSubPicAttr(int index, const tag_SUB_PICTURE_ATR& attr)
{
    // Valid slots are 0 to 31, and here too the count is set apart, by SetSubPicStreamCount.
    if (index < 0 || index >= 32)
        return false;
    m_Header.VTS_SPST_ATRT[index] = attr;
    return true;
}

bool CVTSI_MAT::SetMultiChannelAudioAttr(int index, const tag_VTS_MU_AST_ATR& attr)
{
    if (index < 0 || index >= 8)
        return false;
    m_Header.VTS_MU_AST_ATRT[index] = attr;
    return true;
}

// The count goes into the masked bits of the second byte and is not compared with the slots that
// have been filled.
void CVTSI_MAT::SetAudioStreamCount(unsigned char count) { SetCountBits(m_Header.VTS_AST_Ns[1], AUDIO_COUNT_BITS, count); }

void CVTSI_MAT::SetSubPicStreamCount(unsigned char count) { SetCountBits(m_Header.VTS_SPST_Ns[1], SUBPIC_COUNT_BITS, count); }

// Reads exactly one header, so the caller must provide at least that many bytes; what follows them
// is not looked at.
bool CVTSI_MAT::Parse(unsigned char* const data) { return Parse(data, sizeof m_Header); }

bool CVTSI_MAT::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    // If the read fails, the header ends up all zero and is not turned, so nothing of an earlier
    // record remains.
    if (!in.Read(0, &m_Header, sizeof m_Header)) {
        Clear();
        return false;
    }
    SwapHLBytes();
    return true;
}

// An end address is the offset of the last byte, hence the minus one: a header of 100 bytes would
// give 99.
void CVTSI_MAT::AutoComplete() { m_Header.VTSI_MAT_EA = sizeof m_Header - 1; }

// A copy of the header goes out in disc order; the table itself is not changed.
void CVTSI_MAT::GetData(unsigned char* out) { CByteWriter(out, sizeof m_Header).WriteRecord<HEADER_FIELDS>(0, m_Header); }

void CVTSI_MAT::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN

// CVRMI_MAT: the management table of a VR manager file.
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/present_time.h"
#include "common/text_fields.h"
#include "zerlin/vrm.h"

namespace ZERLIN {

namespace {

// The numeric fields of the record.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_VRMI_MAT_HEADER, VRMI_SZ),
    ZERLIN_FIELD(tag_VRMI_MAT_HEADER, DISC_KEYFRM_ADR),
    ZERLIN_FIELD(tag_VRMI_MAT_HEADER, MENU_LAYOUT_ID),
};

} // namespace

CVRMI_MAT::CVRMI_MAT() { Clear(); }

CVRMI_MAT::CVRMI_MAT(const CVRMI_MAT& other) { Assign(other); }

CVRMI_MAT& CVRMI_MAT::operator=(const CVRMI_MAT& other)
{
    Assign(other);
    return *this;
}

CVRMI_MAT::~CVRMI_MAT() = default;

// memmove accepts a source that is also the target, so operator= needs no test for
// self-assignment.
void CVRMI_MAT::Assign(const CVRMI_MAT& other) { std::memmove(&m_Header, &other.m_Header, sizeof m_Header); }

void CVRMI_MAT::Clear() { std::memset(&m_Header, 0, sizeof m_Header); }

void CVRMI_MAT::SetID(const char* id) { SetIdentifierField(m_Header.VRMI_ID, sizeof m_Header.VRMI_ID, id); }

void CVRMI_MAT::SetVersion(unsigned char version) { m_Header.VERN[1] = version; }

void CVRMI_MAT::SetDiscStatus(unsigned char status)
{
    // The status goes into the top two bits and the lower six are kept: status 2 on 0x15 gives
    // 0x15 | 0x80 = 0x95. Higher bits of the argument are dropped, so 5 is stored like 1.
    m_Header.DISC_STATUS = static_cast<unsigned char>((m_Header.DISC_STATUS & 0x3F) | ((status << 6) & 0xFF));
}

void CVRMI_MAT::SetLastChangeDate(int year, int month, int day) { SetBCDDate(m_Header.LAST_CHG_DATE, year, month, day); }

void CVRMI_MAT::SetLastChangeTime(int hour, int minute, int second) { SetBCDTime(m_Header.LAST_CHG_TIME, hour, minute, second); }

void CVRMI_MAT::SetDiscKeyFrame(unsigned char n, std::uint32_t address)
{
    m_Header.DISC_KEYFRM_N = n;
    m_Header.DISC_KEYFRM_ADR = address;
}

void CVRMI_MAT::SetNameFormat(const tag_VRM_NAME_FORMAT& format) { m_Header.NAME_FMT = format; }

void CVRMI_MAT::SetDiscName(const char* name) { SetTextField(m_Header.DISC_NAME, sizeof m_Header.DISC_NAME, name); }

void CVRMI_MAT::SetAlterDiscName(const char* name) { SetTextField(m_Header.ALT_DISC_NAME, sizeof m_Header.ALT_DISC_NAME, name); }

void CVRMI_MAT::SetManufacturerID(const char* id) { SetTextField(m_Header.MANUFACTURER_ID, sizeof m_Header.MANUFACTURER_ID, id); }

void CVRMI_MAT::SetPlayerModelID(const char* id) { SetTextField(m_Header.PLAYER_MODEL_ID, sizeof m_Header.PLAYER_MODEL_ID, id); }

void CVRMI_MAT::SetFirmwareID(const char* id) { SetTextField(m_Header.FIRMWARE_ID, sizeof m_Header.FIRMWARE_ID, id); }

void CVRMI_MAT::SetMenuLayoutID(std::uint16_t id) { m_Header.MENU_LAYOUT_ID = id; }

void CVRMI_MAT::SetFullTitleCount(unsigned char count) { m_Header.FULL_TT_Ns = count; }

void CVRMI_MAT::SetDiscPBSeqCount(unsigned char count) { m_Header.DISC_PBSEQ_Ns = count; }

bool CVRMI_MAT::SetDiscPBSeqEntry(int i, unsigned char value)
{
    // An index outside the field changes nothing and returns false. The bound is the field's size
    // in bytes.
    if (i < 0 || i >= static_cast<int>(sizeof m_Header.DISC_PBSEQ))
        return false;
    m_Header.DISC_PBSEQ[i] = value;
    return true;
}

// No length is known here, so data must hold at least a whole header.
bool CVRMI_MAT::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVRMI_MAT::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    // A failed read leaves the record all zero, not filled with earlier or partial values.
    if (!in.Read(0, &m_Header, sizeof m_Header)) {
        Clear();
        return false;
    }
    // Turned once, after the read has succeeded; a second call would put the fields back in disc
    // order.
    SwapHLBytes();
    return true;
}

void CVRMI_MAT::AutoComplete() { m_Header.VRMI_SZ = 16; }

// A copy of the header goes out in disc order; the table itself is not changed.
void CVRMI_MAT::GetData(unsigned char* out) { CByteWriter(out, sizeof m_Header).WriteRecord<HEADER_FIELDS>(0, m_Header); }

void CVRMI_MAT::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN

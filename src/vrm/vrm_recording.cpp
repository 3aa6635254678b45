// CVRMRecording: one recording of a VR manager file, its record and its name.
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

// A name field and its length byte in NAME_FMT. The length is what the field holds, so a name
// longer than the field gives the field's width, never more.
void SetNameField(unsigned char* field, std::size_t width, unsigned char& length, const char* name)
{
    length = static_cast<unsigned char>(SetTextField(field, width, name));
}

// The numeric fields of the record.
constexpr tag_RECORD_FIELD RECORD_FIELDS[] = {
    ZERLIN_FIELD(tag_VRMI_RECI, REC_EA),
    ZERLIN_FIELD(tag_VRMI_RECI, KEYFRM_ADR),
};
} // namespace

// ---------------------------------------------------------------------------------------------
// CVRMRecording

CVRMRecording::CVRMRecording() : m_Record() { SetStatus(REC_EMPTY); }

CVRMRecording::CVRMRecording(const CVRMRecording& other) { Assign(other); }

CVRMRecording& CVRMRecording::operator=(const CVRMRecording& other)
{
    // No self-assignment test is needed: Assign() clears nothing first, and memmove() allows
    // source and target to be the same.
    Assign(other);
    return *this;
}

CVRMRecording::~CVRMRecording() = default;

void CVRMRecording::Assign(const CVRMRecording& other) { std::memmove(&m_Record, &other.m_Record, sizeof m_Record); }

CVRMRecording::tag_REC_STATUS CVRMRecording::GetStatus() const { return static_cast<tag_REC_STATUS>(m_Record.REC_STS); }

void CVRMRecording::SetStatus(tag_REC_STATUS status)
{
    // Saved before the record is zeroed, because REC_SPACE keeps it: an end address of 5000 stays
    // 5000 under REC_SPACE and becomes 0 under REC_EMPTY. Another status changes just the status
    // byte.
    const std::uint32_t endAddress = m_Record.REC_EA;
    if (status == REC_EMPTY || status == REC_SPACE)
        std::memset(&m_Record, 0, sizeof m_Record);
    if (status == REC_SPACE)
        m_Record.REC_EA = endAddress;
    m_Record.REC_STS = static_cast<unsigned char>(status);
}

void CVRMRecording::SetMode(bool mode1, bool mode2, tag_PL_MATCH match)
{
    // mode1 works inverted: true clears the low three bits, false sets them, so 0xA8 becomes 0xAF
    // for false.
    m_Record.REC_MODE1 = static_cast<unsigned char>((m_Record.REC_MODE1 & 0xF8) | (mode1 ? 0x00 : 0x07));
    // match fills bits 6 and 7, mode2 is bit 4, bit 5 is cleared and the low four bits are kept:
    // match 1 with mode2 true turns 0x23 into 0x53.
    m_Record.REC_MODE2 = static_cast<unsigned char>(((static_cast<unsigned>(match) << 6) & 0xFF) | (mode2 ? 0x10 : 0x00) |
                                                    (m_Record.REC_MODE2 & 0x0F));
}

void CVRMRecording::SetBitrate(tag_VRM_QUALITY quality)
{
    static const unsigned char CODES[] = {0x00, 0x21, 0x85, 0x89, 0x8D};
    // The enumerator's value is the index into CODES; a quality outside the range leaves the old
    // byte.
    if (quality >= VRM_QUALITY_0 && quality <= VRM_QUALITY_4)
        m_Record.REC_QUALITY = CODES[quality];
}

void CVRMRecording::SetSource(tag_VRM_SOURCE source) { m_Record.REC_SOURCE = static_cast<unsigned char>(source); }

void CVRMRecording::SetContentCat(unsigned char high, unsigned char low)
{
    // Each argument gives its low four bits: high 0x13 and low 0x25 pack to 0x35.
    m_Record.REC_CONTENT_CAT = static_cast<unsigned char>(((high << 4) & 0xFF) | (low & 0x0F));
}

void CVRMRecording::SetVOBInfo(bool flag)
{
    m_Record.REC_VOB_INFO = static_cast<unsigned char>((m_Record.REC_VOB_INFO & 0xFE) | (flag ? 0x01 : 0x00));
}

void CVRMRecording::SetRecDate(int year, int month, int day) { SetBCDDate(m_Record.REC_DATE, year, month, day); }

void CVRMRecording::SetRecTime(int hour, int minute, int second) { SetBCDTime(m_Record.REC_TIME, hour, minute, second); }

void CVRMRecording::SetPlayBackTime(const tag_PRESENT_TIME& time) { m_Record.REC_PB_TM = time; }

void CVRMRecording::SetPlayBackTime(VIDEO_FPS fps, std::uint32_t milliseconds)
{
    SetPresentTime(m_Record.REC_PB_TM, fps, milliseconds);
}

void CVRMRecording::SetEndAddress(std::uint32_t address) { m_Record.REC_EA = address; }

void CVRMRecording::SetChapterMarkerCount(unsigned char count) { m_Record.CHP_MARKER_Ns = count; }

void CVRMRecording::SetKeyFrame(unsigned char n, std::uint32_t address)
{
    m_Record.KEYFRM_N = n;
    m_Record.KEYFRM_ADR = address;
}

// Replaces both name length bytes too, so it has to come before SetName() and SetAlterName().
void CVRMRecording::SetNameFormat(const tag_VRM_NAME_FORMAT& format) { m_Record.NAME_FMT = format; }

void CVRMRecording::SetName(const char* name)
{
    SetNameField(m_Record.REC_NAME, sizeof m_Record.REC_NAME, m_Record.NAME_FMT.NAME_LEN, name);
}

void CVRMRecording::SetAlterName(const char* name)
{
    SetNameField(m_Record.ALT_REC_NAME, sizeof m_Record.ALT_REC_NAME, m_Record.NAME_FMT.ALT_NAME_LEN, name);
}

void CVRMRecording::SetVRPLInfo(unsigned char n, bool flag)
{
    m_Record.VRPL_N = n;
    // Bit 7 is the opposite of flag: 0x05 becomes 0x85 for false and stays 0x05 for true.
    m_Record.VRPL_FLAGS = static_cast<unsigned char>((m_Record.VRPL_FLAGS & 0x7F) | (flag ? 0x00 : 0x80));
}

bool CVRMRecording::SetPLChapterRef(int i, unsigned char value)
{
    if (i < 0 || i >= static_cast<int>(sizeof m_Record.PL_CHP_REF))
        return false;
    m_Record.PL_CHP_REF[i] = value;
    return true;
}

bool CVRMRecording::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVRMRecording::Parse(const unsigned char* data, std::size_t size)
{
    CByteReader in(data, size);
    if (!in.Read(0, &m_Record, sizeof m_Record)) {
        // A failed read leaves a zeroed, empty recording, not the previous one.
        SetStatus(REC_EMPTY);
        return false;
    }
    SwapHLBytes();
    return true;
}

// A copy of the record goes out in disc order; the recording itself is not changed.
void CVRMRecording::GetData(unsigned char* out) { CByteWriter(out, sizeof m_Record).WriteRecord<RECORD_FIELDS>(0, m_Record); }

void CVRMRecording::SwapHLBytes() { SwapFields<RECORD_FIELDS>(&m_Record); }

// ---------------------------------------------------------------------------------------------
// CVRMRecInfoTable

CVRMRecInfoTable::CVRMRecInfoTable() { Clear(); }

CVRMRecInfoTable::CVRMRecInfoTable(const CVRMRecInfoTable& other) { Assign(other); }

CVRMRecInfoTable& CVRMRecInfoTable::operator=(const CVRMRecInfoTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVRMRecInfoTable::~CVRMRecInfoTable() = default;

void CVRMRecInfoTable::Assign(const CVRMRecInfoTable& other)
{
    Clear();
    m_Recordings = other.m_Recordings;
}

// A full table gives nullptr, so callers have to test the result.
CVRMRecording* CVRMRecInfoTable::AddNode() { return GetCount() < MAX_RECORDINGS ? m_Recordings.Add() : nullptr; }

CVRMRecording* CVRMRecInfoTable::InsertNode(int i) { return GetCount() < MAX_RECORDINGS ? m_Recordings.Insert(i) : nullptr; }

bool CVRMRecInfoTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVRMRecInfoTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    const std::size_t slotSize = sizeof(tag_VRMI_RECI);
    for (int i = 0; i < MAX_RECORDINGS; ++i) {
        const std::size_t slot = slotSize * static_cast<std::size_t>(i);
        unsigned char status = 0;
        if (!in.Read(slot, &status, 1))
            break;
        if (status == CVRMRecording::REC_EMPTY)
            return true;
        const CByteReader record = in.Range(slot, slotSize);
        if (!record.Ok()) {
            in.Fail();
            break;
        }
        m_Recordings.Add()->Parse(record.Data(), record.Size());
    }
    if (!in.Ok()) {
        Clear();
        return false;
    }
    return true;
}

void CVRMRecInfoTable::GetData(unsigned char* out)
{
    for (int i = 0; i < GetCount() && i < MAX_RECORDINGS; ++i) {
        // Get gives null only past the count; said here, the optimiser no longer warns of a copy
        // from a null record on a path that cannot run.
        if (CVRMRecording* recording = m_Recordings.Get(i))
            recording->GetData(out + sizeof(tag_VRMI_RECI) * static_cast<std::size_t>(i));
    }
}

} // namespace ZERLIN

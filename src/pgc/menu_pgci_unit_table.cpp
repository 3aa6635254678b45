// CMenuPGCIUnitTable: the menu program chains of every language (PGCI_UT).
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

const std::size_t LU_SRP_SIZE = sizeof(tag_MENU_LU_SRP);
const std::size_t SHARED_UNIT_COPIES = 64;

// The numeric fields of the header and of one language unit's search record.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_PGCI_UT_HEADER, LU_Ns),
    ZERLIN_FIELD(tag_PGCI_UT_HEADER, PGCI_UT_EA),
};

constexpr tag_RECORD_FIELD SEARCH_RECORD_FIELDS[] = {
    ZERLIN_FIELD(tag_MENU_LU_SRP, LANG_CD),
    ZERLIN_FIELD(tag_MENU_LU_SRP, PGCI_LU_SA),
};
} // namespace

CMenuPGCIUnitTable::CMenuPGCIUnitTable() { Clear(); }

CMenuPGCIUnitTable::CMenuPGCIUnitTable(const CMenuPGCIUnitTable& other) { Assign(other); }

CMenuPGCIUnitTable& CMenuPGCIUnitTable::operator=(const CMenuPGCIUnitTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CMenuPGCIUnitTable::~CMenuPGCIUnitTable() = default;

void CMenuPGCIUnitTable::Assign(const CMenuPGCIUnitTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Units = other.m_Units;
}

void CMenuPGCIUnitTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Units.Clear();
}

bool CMenuPGCIUnitTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CMenuPGCIUnitTable::Parse(const unsigned char* data, std::size_t size)
{
    // The language units already held are parsed again where they are, so that their chains keep
    // their memory; the header starts from zero as after Clear().
    std::memset(&m_Header, 0, sizeof m_Header);
    CByteReader in(data, size);
    in.Read(0, &m_Header, sizeof m_Header);
    const std::size_t count = LoadBE16(reinterpret_cast<const unsigned char*>(&m_Header.LU_Ns));
    const std::uint32_t endAddress = LoadBE32(reinterpret_cast<const unsigned char*>(&m_Header.PGCI_UT_EA));
    bool ok = in.Ok() && endAddress < in.Size() && in.FitsEntries(sizeof m_Header, count, LU_SRP_SIZE);
    if (ok) {
        m_Units.Resize(static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i) {
            tag_MENU_LU_SRP* record = m_Units.Get(static_cast<int>(i));
            in.Read(sizeof m_Header + LU_SRP_SIZE * i, record, LU_SRP_SIZE);
        }
        SwapHLBytes();
    }
    // Language units lie behind the search records and start inside the table. Units at distinct
    // offsets occupy bytes of their own and together cannot claim more than the bytes behind the
    // search records. An entry that shares another's offset parses its own copy; all entries
    // together may claim SHARED_UNIT_COPIES times those bytes, so that thousands of entries on one
    // large unit cannot make a small file allocate gigabytes.
    const std::size_t firstUnit = sizeof m_Header + LU_SRP_SIZE * count;
    std::size_t room = ok ? in.Size() - firstUnit : 0;
    std::size_t copiesRoom = room > CByteReader::UNBOUNDED / SHARED_UNIT_COPIES ? room : room * SHARED_UNIT_COPIES;
    // A language unit without search pointers takes no room: the offset one past the table's last
    // byte (the end address + 1) names an empty unit, which is read without reading any bytes.
    const std::uint64_t emptyUnitAt = std::uint64_t(endAddress) + 1;
    // The distinct offsets, sorted, and for each 1 once a unit there was counted against room.
    std::vector<std::uint32_t> distinct;
    if (ok) {
        distinct.reserve(static_cast<std::size_t>(m_Units.GetCount()));
        for (const tag_MENU_LU_INFO* unit : m_Units)
            distinct.push_back(unit->PGCI_LU_SA);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    }
    std::vector<std::uint32_t> counted(distinct.size(), 0);
    for (int i = 0; ok && i < m_Units.GetCount(); ++i) {
        tag_MENU_LU_INFO* unit = m_Units.Get(i);
        const std::uint32_t offset = unit->PGCI_LU_SA;
        if (offset >= firstUnit && offset == emptyUnitAt) {
            unit->languageUnit.Clear();
            continue;
        }
        const CByteReader bytes = in.From(offset);
        ok = offset >= firstUnit && offset <= endAddress && unit->languageUnit.Parse(bytes.Data(), bytes.Size());
        const std::size_t claimed = std::max<std::size_t>(unit->languageUnit.GetDataSize(), sizeof(tag_PGCIT_HEADER));
        const std::size_t at =
            static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), offset) - distinct.begin());
        if (ok && counted[at] == 0) {
            counted[at] = 1;
            ok = claimed <= room;
            room -= ok ? claimed : 0;
        }
        ok = ok && claimed <= copiesRoom;
        copiesRoom -= ok ? claimed : 0;
    }
    if (!ok)
        Clear();
    return ok;
}

void CMenuPGCIUnitTable::AutoComplete()
{
    m_Header.LU_Ns = static_cast<std::uint16_t>(GetCount());
    std::uint32_t position = static_cast<std::uint32_t>(sizeof m_Header + LU_SRP_SIZE * static_cast<std::size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        tag_MENU_LU_INFO* unit = m_Units.Get(i);
        unit->PGCI_LU_SA = position;
        unit->languageUnit.AutoComplete();
        position += unit->languageUnit.GetDataSize();
    }
    m_Header.PGCI_UT_EA = position - 1;
    // An empty language unit takes no room: at its offset the next unit begins, which would be
    // read back as this language's unit too. Each empty unit gets the offset one past the table's
    // last byte, which reads back as an empty unit.
    for (int i = 0; i < GetCount(); ++i)
        if (m_Units.Get(i)->languageUnit.IsEmpty())
            m_Units.Get(i)->PGCI_LU_SA = position;
}

std::uint32_t CMenuPGCIUnitTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.PGCI_UT_EA); }

void CMenuPGCIUnitTable::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    std::size_t at = sizeof m_Header + LU_SRP_SIZE * static_cast<std::size_t>(GetCount());
    if (!writer.Fits(0, at))
        return;
    writer.WriteRecord<HEADER_FIELDS>(0, m_Header);
    for (int i = 0; i < GetCount(); ++i) {
        const tag_MENU_LU_SRP& record = *m_Units.Get(i);
        writer.WriteRecord<SEARCH_RECORD_FIELDS>(sizeof m_Header + LU_SRP_SIZE * static_cast<std::size_t>(i), record);
    }
    for (int i = 0; i < GetCount(); ++i) {
        CLanguageUnit& unit = m_Units.Get(i)->languageUnit;
        unsigned char* room = writer.Room(at, unit.GetDataSize());
        if (room == nullptr)
            break;
        unit.GetData(room);
        at += unit.GetDataSize();
    }
}

void CMenuPGCIUnitTable::SwapHLBytes()
{
    SwapFields<HEADER_FIELDS>(&m_Header);
    for (int i = 0; i < GetCount(); ++i)
        SwapFields<SEARCH_RECORD_FIELDS>(static_cast<tag_MENU_LU_SRP*>(m_Units.Get(i)));
}

} // namespace ZERLIN

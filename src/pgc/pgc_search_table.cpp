// The search-pointer-plus-chains design shared by the PGC information table and the menu language
// unit; both instantiate it at the end of this file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

const std::size_t SRP_SIZE = 8;

// The numeric fields of the header and of one search pointer.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_PGCIT_HEADER, PGCI_SRP_Ns),
    ZERLIN_FIELD(tag_PGCIT_HEADER, PGCIT_EA),
};

template <class SRP>
constexpr tag_RECORD_FIELD POINTER_FIELDS[] = {
    ZERLIN_FIELD(SRP, PTL_ID_FLD),
    ZERLIN_FIELD(SRP, PGCI_SA),
};
} // namespace

template <class SRP> CPGCSearchTable<SRP>::CPGCSearchTable() { Clear(); }

template <class SRP> CPGCSearchTable<SRP>::CPGCSearchTable(const CPGCSearchTable& other) { Assign(other); }

template <class SRP> CPGCSearchTable<SRP>& CPGCSearchTable<SRP>::operator=(const CPGCSearchTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

template <class SRP> CPGCSearchTable<SRP>::~CPGCSearchTable() = default;

template <class SRP> void CPGCSearchTable<SRP>::Assign(const CPGCSearchTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Pointers = other.m_Pointers;
    m_Chains = other.m_Chains;
}

template <class SRP> void CPGCSearchTable<SRP>::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Pointers.Clear();
    m_Chains.Clear();
}

template <class SRP> const tag_PGCIT_HEADER& CPGCSearchTable<SRP>::GetHeader() const { return m_Header; }

template <class SRP> bool CPGCSearchTable<SRP>::IsEmpty() const { return m_Pointers.IsEmpty(); }

template <class SRP> int CPGCSearchTable<SRP>::GetSRPCount() const { return m_Pointers.GetCount(); }

template <class SRP> int CPGCSearchTable<SRP>::GetPGCCount() const { return m_Chains.GetCount(); }

template <class SRP> CPGCInfo* CPGCSearchTable<SRP>::AddPGC() { return m_Chains.Add(); }

template <class SRP> CPGCInfo* CPGCSearchTable<SRP>::GetPGC(int index) { return m_Chains.Get(index); }

template <class SRP> const CPGCInfo* CPGCSearchTable<SRP>::GetPGC(int index) const { return m_Chains.Get(index); }

template <class SRP> CPGCInfo* CPGCSearchTable<SRP>::InsertPGC(int index) { return m_Chains.Insert(index); }

template <class SRP> bool CPGCSearchTable<SRP>::DeletePGC(int index) { return m_Chains.Delete(index); }

template <class SRP> bool CPGCSearchTable<SRP>::SwapPGC(int a, int b) { return m_Chains.Swap(a, b); }

template <class SRP> bool CPGCSearchTable<SRP>::DeleteSRP(int index) { return m_Pointers.Delete(index); }

template <class SRP> SRP* CPGCSearchTable<SRP>::AddSRP()
{
    Pointer* pointer = m_Pointers.Add();
    pointer->pgcIndex = -1;
    return &pointer->record;
}

template <class SRP> SRP* CPGCSearchTable<SRP>::GetSRP(int index, int* pgcIndex)
{
    return const_cast<SRP*>(static_cast<const CPGCSearchTable&>(*this).GetSRP(index, pgcIndex));
}

template <class SRP> const SRP* CPGCSearchTable<SRP>::GetSRP(int index, int* pgcIndex) const
{
    const Pointer* pointer = m_Pointers.Get(index);
    if (!pointer)
        return nullptr;
    if (pgcIndex)
        *pgcIndex = pointer->pgcIndex;
    return &pointer->record;
}

template <class SRP> SRP* CPGCSearchTable<SRP>::InsertSRP(int index)
{
    Pointer* pointer = m_Pointers.Insert(index);
    if (!pointer)
        return nullptr;
    pointer->pgcIndex = -1;
    return &pointer->record;
}

template <class SRP> bool CPGCSearchTable<SRP>::SetPGCIndexOfSRP(int index, int pgcIndex)
{
    Pointer* pointer = m_Pointers.Get(index);
    if (!pointer || !m_Chains.IsIndex(pgcIndex))
        return false;
    pointer->pgcIndex = pgcIndex;
    return true;
}

template <class SRP> bool CPGCSearchTable<SRP>::Parse(const unsigned char* data, std::size_t size)
{
    // The chains already held are parsed again where they are, so that their tables keep their
    // memory; everything else starts from empty as after Clear().
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Pointers.Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, sizeof m_Header);
    const std::size_t count = LoadBE16(reinterpret_cast<const unsigned char*>(&m_Header.PGCI_SRP_Ns));
    const std::uint32_t endAddress = LoadBE32(reinterpret_cast<const unsigned char*>(&m_Header.PGCIT_EA));
    bool ok = in.Ok() && endAddress < in.Size() && in.FitsEntries(sizeof m_Header, count, SRP_SIZE);
    if (ok) {
        m_Pointers.Reserve(static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            in.Read(sizeof m_Header + SRP_SIZE * i, &m_Pointers.Add()->record, SRP_SIZE);
        SwapHLBytes();
    }

    // Chains lie behind the search pointers and start inside the table. A chain without
    // commands, programs or cells takes no room, so the one offset past the table's last byte
    // (the end address + 1) names an empty chain: it is read as one, without reading any bytes.
    const std::size_t firstChain = sizeof m_Header + SRP_SIZE * count;
    const std::uint64_t emptyChainAt = std::uint64_t(endAddress) + 1;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(ok ? count : 0);
    for (int i = 0; ok && i < m_Pointers.GetCount(); ++i) {
        const std::uint32_t offset = m_Pointers.Get(i)->record.PGCI_SA;
        ok = offset >= firstChain && (offset <= endAddress || offset == emptyChainAt);
        offsets.push_back(offset);
    }
    if (ok) {
        // One chain per distinct offset, in ascending order; a search pointer's index is the
        // number of distinct offsets below its own.
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        for (int i = 0; i < m_Pointers.GetCount(); ++i) {
            Pointer* pointer = m_Pointers.Get(i);
            pointer->pgcIndex =
                static_cast<int>(std::lower_bound(offsets.begin(), offsets.end(), pointer->record.PGCI_SA) - offsets.begin());
        }
        // Distinct chains occupy bytes of their own: together they cannot claim more than the
        // bytes behind the search pointers, each at least its header. Chains that overlap would
        // otherwise let a small file allocate many times its size. The empty chain past the end,
        // the highest offset when there is one, claims nothing.
        const std::size_t stored = offsets.size() - (!offsets.empty() && offsets.back() == emptyChainAt ? 1 : 0);
        std::size_t room = in.Size() - firstChain;
        ok = stored <= room / sizeof(tag_PGC_GI);
        if (ok)
            m_Chains.Resize(static_cast<int>(offsets.size()));
        for (std::size_t k = 0; ok && k < stored; ++k) {
            CPGCInfo* chain = m_Chains.Get(static_cast<int>(k));
            const CByteReader bytes = in.From(offsets[k]);
            ok = bytes.Ok() && chain->Parse(bytes.Data(), bytes.Size());
            const std::size_t claimed = std::max<std::size_t>(chain->GetDataSize(), sizeof(tag_PGC_GI));
            ok = ok && claimed <= room;
            room -= ok ? claimed : 0;
        }
        if (ok && stored < offsets.size())
            m_Chains.Get(static_cast<int>(stored))->Clear();
    }
    if (!ok)
        Clear();
    return ok;
}

template <class SRP> void CPGCSearchTable<SRP>::AutoComplete()
{
    m_Header.PGCI_SRP_Ns = static_cast<std::uint16_t>(m_Pointers.GetCount());
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(m_Chains.GetCount()));
    std::uint32_t position =
        static_cast<std::uint32_t>(sizeof m_Header + SRP_SIZE * static_cast<std::size_t>(m_Pointers.GetCount()));
    for (int k = 0; k < m_Chains.GetCount(); ++k) {
        CPGCInfo* chain = m_Chains.Get(k);
        offsets[static_cast<std::size_t>(k)] = position;
        chain->AutoComplete();
        position += chain->GetDataSize();
    }
    m_Header.PGCIT_EA = position - 1;
    // An empty chain takes no room: where it stands, the next chain begins, and a search pointer
    // given that offset would name the next chain instead. Every empty chain gets the one offset
    // past the table's last byte, which reads back as an empty chain; so does a search pointer
    // whose index names no chain, which has nothing to play either.
    for (int k = 0; k < m_Chains.GetCount(); ++k)
        if (m_Chains.Get(k)->IsEmpty())
            offsets[static_cast<std::size_t>(k)] = position;
    for (int i = 0; i < m_Pointers.GetCount(); ++i) {
        Pointer* pointer = m_Pointers.Get(i);
        pointer->record.PGCI_SA =
            m_Chains.IsIndex(pointer->pgcIndex) ? offsets[static_cast<std::size_t>(pointer->pgcIndex)] : position;
    }
}

template <class SRP> std::uint32_t CPGCSearchTable<SRP>::GetDataSize() const
{
    if (IsEmpty())
        return 0;
    std::uint32_t size = static_cast<std::uint32_t>(sizeof m_Header + SRP_SIZE * static_cast<std::size_t>(m_Pointers.GetCount()));
    for (int k = 0; k < m_Chains.GetCount(); ++k)
        size += m_Chains.Get(k)->GetDataSize();
    return size;
}

template <class SRP> void CPGCSearchTable<SRP>::GetData(unsigned char* out)
{
    if (IsEmpty())
        return;
    // The size comes from the entries themselves, so every record fits; each is turned to disc
    // order as it is copied.
    CByteWriter writer(out, CByteWriter::UNBOUNDED);
    writer.WriteRecord<HEADER_FIELDS>(0, m_Header);
    std::size_t at = sizeof m_Header;
    for (int i = 0; i < m_Pointers.GetCount(); ++i, at += SRP_SIZE)
        writer.WriteRecord<POINTER_FIELDS<SRP>>(at, m_Pointers.Get(i)->record);
    for (int k = 0; k < m_Chains.GetCount(); ++k) {
        CPGCInfo* chain = m_Chains.Get(k);
        const std::size_t size = chain->GetDataSize();
        if (unsigned char* room = writer.Room(at, size))
            chain->GetData(room);
        at += size;
    }
}

template <class SRP> void CPGCSearchTable<SRP>::SwapHLBytes()
{
    SwapFields<HEADER_FIELDS>(&m_Header);
    for (int i = 0; i < m_Pointers.GetCount(); ++i)
        SwapFields<POINTER_FIELDS<SRP>>(&m_Pointers.Get(i)->record);
}

static_assert(sizeof(tag_VTS_PGC_CAT) == SRP_SIZE && sizeof(tag_MENU_PGC_CAT) == SRP_SIZE, "search pointers are 8 bytes");

template class CPGCSearchTable<tag_VTS_PGC_CAT>;
template class CPGCSearchTable<tag_MENU_PGC_CAT>;

} // namespace ZERLIN

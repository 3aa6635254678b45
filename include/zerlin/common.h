// zerlin: shared records and the entry container of every table object.
#ifndef ZERLIN_COMMON_H
#define ZERLIN_COMMON_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ZERLIN {

// Every table of an information file starts on a 2048-byte sector boundary.
const std::uint32_t DVD_SECTOR_SIZE = 2048;

// ---------------------------------------------------------------------------------------------
// The entries of a table: an ordered sequence of separately owned entries. An entry keeps its
// address while others are added, inserted and deleted, indexed access takes constant time, and
// moving entries around moves pointers only, never entry contents. Indices outside
// 0 .. count - 1 give null or false and change nothing; Insert never appends.
// A new record entry (a tag_ structure or an integer) is all zero bytes; a new nested table is
// freshly constructed.
template <class T>
class CNodeList {
public:
    CNodeList() = default;
    CNodeList(const CNodeList& other) { Append(other); }
    CNodeList(CNodeList&&) noexcept = default;
    CNodeList& operator=(const CNodeList& other)
    {
        if (this != &other) {
            Clear();
            Append(other);
        }
        return *this;
    }
    CNodeList& operator=(CNodeList&&) noexcept = default;
    ~CNodeList() = default;

    int GetCount() const { return static_cast<int>(m_Nodes.size()); }
    bool IsEmpty() const { return m_Nodes.empty(); }
    bool IsIndex(int i) const { return i >= 0 && i < GetCount(); }

    T* Get(int i) const { return IsIndex(i) ? m_Nodes[static_cast<std::size_t>(i)].get() : nullptr; }

    T* Add()
    {
        m_Nodes.push_back(std::unique_ptr<T>(new T()));
        return m_Nodes.back().get();
    }

    T* Insert(int i)
    {
        if (!IsIndex(i))
            return nullptr;
        auto at = m_Nodes.insert(m_Nodes.begin() + i, std::unique_ptr<T>(new T()));
        return at->get();
    }

    bool Delete(int i)
    {
        if (!IsIndex(i))
            return false;
        m_Nodes.erase(m_Nodes.begin() + i);
        return true;
    }

    // Deletes first .. last, both included. A range given backwards deletes nothing and succeeds.
    bool Delete(int first, int last)
    {
        if (!IsIndex(first) || !IsIndex(last))
            return false;
        if (first <= last)
            m_Nodes.erase(m_Nodes.begin() + first, m_Nodes.begin() + last + 1);
        return true;
    }

    bool Swap(int i, int j)
    {
        if (!IsIndex(i) || !IsIndex(j))
            return false;
        std::swap(m_Nodes[static_cast<std::size_t>(i)], m_Nodes[static_cast<std::size_t>(j)]);
        return true;
    }

    void Reserve(int count)
    {
        if (count > 0)
            m_Nodes.reserve(static_cast<std::size_t>(count));
    }

    void Clear() { m_Nodes.clear(); }

private:
    void Append(const CNodeList& other)
    {
        m_Nodes.reserve(other.m_Nodes.size());
        for (const auto& node : other.m_Nodes)
            m_Nodes.push_back(std::unique_ptr<T>(new T(*node)));
    }

    std::vector<std::unique_ptr<T>> m_Nodes;
};

// ---------------------------------------------------------------------------------------------
// Stream attribute records, in the DVD-Video attribute layout. The library carries their bits as
// stored; only the language code of title audio and title sub-picture attributes of a VTSI
// management table is held in host order (a 16-bit number, first ISO 639 letter in the high byte).
#pragma pack(push, 1)

// Video attribute, 2 bytes: coding mode, standard, aspect, display modes, resolution.
struct tag_VIDEO_ATR {
    unsigned char ATTR[2];
};

// Audio attribute, 8 bytes.
struct tag_AUDIO_ATR {
    unsigned char ATTR[2];      // coding mode, language type, application mode, quantization, channels
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[4];  // code extension and application information
};

// Sub-picture attribute, 6 bytes.
struct tag_SUB_PICTURE_ATR {
    unsigned char ATTR[2];      // coding mode and language type
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[2];  // code extension
};

// Multichannel (karaoke) audio attribute, 24 bytes.
struct tag_VTS_MU_AST_ATR {
    unsigned char ATTR[24];
};

// Playback time, 4 bytes: hours, minutes and seconds as BCD bytes; FRAME holds the frame-rate
// code in bits 7-6 and the BCD frame number in bits 5-0.
struct tag_PRESENT_TIME {
    unsigned char HOUR;
    unsigned char MINUTE;
    unsigned char SECOND;
    unsigned char FRAME;
};

#pragma pack(pop)

static_assert(sizeof(tag_VIDEO_ATR) == 2, "tag_VIDEO_ATR is 2 bytes");
static_assert(sizeof(tag_AUDIO_ATR) == 8, "tag_AUDIO_ATR is 8 bytes");
static_assert(offsetof(tag_AUDIO_ATR, LANG_CODE) == 2, "audio language code at byte 2");
static_assert(sizeof(tag_SUB_PICTURE_ATR) == 6, "tag_SUB_PICTURE_ATR is 6 bytes");
static_assert(offsetof(tag_SUB_PICTURE_ATR, LANG_CODE) == 2, "sub-picture language code at byte 2");
static_assert(sizeof(tag_VTS_MU_AST_ATR) == 24, "tag_VTS_MU_AST_ATR is 24 bytes");
static_assert(sizeof(tag_PRESENT_TIME) == 4, "tag_PRESENT_TIME is 4 bytes");

// Frame rate of a playback time; the value is the frame-rate code of FRAME bits 7-6.
enum VIDEO_FPS {
    FPS_25 = 1,
    FPS_30 = 3
};

// Rewrites all four bytes of time from a duration in milliseconds; the fraction of the second
// becomes a frame number rounded to the nearest frame and held below the frame rate.
void SetPresentTime(tag_PRESENT_TIME& time, VIDEO_FPS fps, std::uint32_t milliseconds);

// Where the texts of a failed load or save go: by default each of the three texts
// ("[ZERLIN.DLL]", the message, "\n") is written to standard error. A null sink restores that.
void SetDebugOutput(void (*sink)(const char* text));

} // namespace ZERLIN

#endif

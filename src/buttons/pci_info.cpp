// The presentation control information of a navigation pack: its record parsed from and written
// to disc order, the bits of a button, and the checks that tell a usable highlight.
#include "zerlin/buttons.h"

#include <cstring>

#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "disc/nav_pack.h"

namespace ZERLIN {

namespace {

// The multi-byte fields of tag_PCI: the one list both byte turns follow.
constexpr std::size_t HLI = offsetof(tag_PCI, HLI);
// Offsets in tag_PCI_GI are used without a base, which holds only while that record begins
// tag_PCI; offsets in the highlight have HLI added. A second argument covers that many fields of
// the same width in a row. A multi-byte field missing here would keep disc order in memory.
constexpr tag_RECORD_FIELD PCI_FIELDS[] = {
    NumberField<4>(offsetof(tag_PCI_GI, NV_PCK_LBN)),        NumberField<2>(offsetof(tag_PCI_GI, VOBU_CAT)),
    NumberField<4>(offsetof(tag_PCI_GI, VOBU_UOP_CTL), 4), // and the three presentation times after it
    NumberField<4>(offsetof(tag_PCI, NSML_AGL_C_DSTA), 9),   NumberField<2>(HLI + offsetof(tag_HL_GI, HLI_SS)),
    NumberField<4>(HLI + offsetof(tag_HL_GI, HLI_S_PTM), 3), NumberField<2>(HLI + offsetof(tag_HL_GI, BTN_MD)),
    NumberField<4>(HLI + offsetof(tag_HLI, BTN_COLIT), 6),
};
static_assert(FieldsWithin(sizeof(tag_PCI), PCI_FIELDS), "the fields lie inside the record");

const int LOW_6_BITS = 0x3F;

} // namespace

// Each axis takes three bytes: two bits of colour or action, ten bits of start, two reserved bits,
// ten bits of end. The bytes 4B 42 58 (hexadecimal) give colour 1, start 11 * 16 + 4 = 180 and end
// 2 * 256 + 88 = 600.
tag_BUTTON_POSITION GetButtonPosition(const tag_BTNIT& button)
{
    const unsigned char* p = button.BTN_POSI;
    tag_BUTTON_POSITION position;
    position.color = p[0] >> 6;
    position.xStart = ((p[0] & 0x3F) << 4) | (p[1] >> 4);
    position.xEnd = ((p[1] & 0x03) << 8) | p[2];
    position.autoAction = p[3] >> 6;
    position.yStart = ((p[3] & 0x3F) << 4) | (p[4] >> 4);
    position.yEnd = ((p[4] & 0x03) << 8) | p[5];
    return position;
}

void SetButtonPosition(tag_BTNIT& button, const tag_BUTTON_POSITION& position)
{
    // Values are cut to their width without a report: a coordinate of 1024 is stored as 0, so
    // callers must keep coordinates within 0 to 1023 and the colour and action within 0 to 3.
    unsigned char* p = button.BTN_POSI;
    // The two reserved bits between each start and end are kept as they are.
    p[0] = static_cast<unsigned char>(((position.color & 0x03) << 6) | ((position.xStart >> 4) & 0x3F));
    p[1] = static_cast<unsigned char>(((position.xStart & 0x0F) << 4) | (p[1] & 0x0C) | ((position.xEnd >> 8) & 0x03));
    p[2] = static_cast<unsigned char>(position.xEnd);
    p[3] = static_cast<unsigned char>(((position.autoAction & 0x03) << 6) | ((position.yStart >> 4) & 0x3F));
    p[4] = static_cast<unsigned char>(((position.yStart & 0x0F) << 4) | (p[4] & 0x0C) | ((position.yEnd >> 8) & 0x03));
    p[5] = static_cast<unsigned char>(position.yEnd);
}

int GetButtonNeighbour(const tag_BTNIT& button, tag_BUTTON_DIRECTION direction)
{
    // The two high bits of the byte are not part of the number, so the result lies within 0 to 63.
    return button.AJBTN_POSI[direction] & LOW_6_BITS;
}

void SetButtonNeighbour(tag_BTNIT& button, tag_BUTTON_DIRECTION direction, int number)
{
    unsigned char& field = button.AJBTN_POSI[direction];
    // The two high bits keep their value. Only six bits of number are stored, so 64 would become
    // 0.
    field = static_cast<unsigned char>((field & ~LOW_6_BITS) | (number & LOW_6_BITS));
}

CPCIInfo::CPCIInfo() { std::memset(&m_PCI, 0, sizeof m_PCI); }

bool CPCIInfo::Parse(const unsigned char* data, std::size_t size)
{
    CByteReader in(data, size);
    unsigned char bytes[PCI_SIZE];
    // The record is read into a buffer of its own first, so input shorter than PCI_SIZE returns
    // before m_PCI is touched. Bytes after the record are ignored.
    if (!in.Read(0, bytes, sizeof bytes))
        return false;
    CopyTurned<PCI_FIELDS, sizeof bytes>(&m_PCI, bytes);
    return true;
}

// Null means success; otherwise the result is the reason for the failure. pciOffset, the place of
// the record within the sector, is set only on success.
const char* CPCIInfo::ParseSector(const unsigned char* sector, std::size_t& pciOffset)
{
    std::size_t offset = 0;
    std::size_t size = 0;
    if (const char* reason = FindNavPackPCI(sector, offset, size))
        return reason;
    if (size < PCI_SIZE || !Parse(sector + offset, size))
        return "short PCI packet";
    pciOffset = offset;
    return nullptr;
}

const char* CPCIInfo::ParseSector(const unsigned char* sector)
{
    std::size_t offset = 0;
    return ParseSector(sector, offset);
}

// The reverse of Parse: it follows the same field list, so a record that is parsed and written
// again keeps its byte order.
bool CPCIInfo::GetData(unsigned char* out, std::size_t size) const
{
    CByteWriter writer(out, size);
    return writer.WriteRecord<PCI_FIELDS>(0, m_PCI);
}

int CPCIInfo::GetHighlightStatus() const { return m_PCI.HLI.HL_GI.HLI_SS & 0x03; }

int CPCIInfo::GetButtonGroupCount() const
{
    // Bits 12 and 13 of BTN_MD hold the count: 0x2000 means two groups. Zero is read as one group,
    // which also keeps GetButton from dividing by zero.
    const int groups = (m_PCI.HLI.HL_GI.BTN_MD >> 12) & 0x03;
    return groups == 0 ? 1 : groups;
}

int CPCIInfo::GetButtonCount() const { return m_PCI.HLI.HL_GI.BTN_Ns & LOW_6_BITS; }

// The groups share the button table in equal parts. With a table of 36, two groups have room for
// 18 each, so button 3 of group 1 is entry 18 + 3 - 1 = 20. The number is checked against that
// room, not against GetButtonCount, so an entry beyond the buttons in use can be reached too.
tag_BTNIT* CPCIInfo::GetButton(int number, int group)
{
    const int groups = GetButtonGroupCount();
    const int room = MAX_BUTTONS / groups;
    if (number < 1 || number > room || group < 0 || group >= groups)
        return nullptr;
    return &m_PCI.HLI.BTNIT[group * room + number - 1];
}

const tag_BTNIT* CPCIInfo::GetButton(int number, int group) const
{
    // The cast only lets both overloads share one calculation; the other one changes nothing
    // itself.
    return const_cast<CPCIInfo*>(this)->GetButton(number, group);
}

std::vector<std::string> CPCIInfo::FindHighlightErrors() const
{
    std::vector<std::string> errors;
    // Without a highlight the remaining fields are not looked at.
    if (GetHighlightStatus() == 0)
        return errors;
    const tag_HL_GI& gi = m_PCI.HLI.HL_GI;
    const int groups = GetButtonGroupCount();
    const int count = GetButtonCount();
    // Must come before the loops: it ensures that each number up to count fits the room of a
    // group, so GetButton cannot return the null that is dereferenced below. With a table of 36,
    // three groups of 13 need 39 entries and stop here.
    if (count * groups > MAX_BUTTONS) {
        errors.push_back(std::to_string(count) + " buttons in " + std::to_string(groups) + " group(s), more than " +
                         std::to_string(MAX_BUTTONS));
        return errors;
    }
    // Indexed by the direction's value, so the order must follow the enumeration.
    const char* const directions[] = {"up", "down", "left", "right"};
    for (int group = 0; group < groups; ++group) {
        for (int number = 1; number <= count; ++number) {
            const tag_BTNIT& button = *GetButton(number, group);
            for (int d = BUTTON_UP; d <= BUTTON_RIGHT; ++d) {
                const int neighbour = GetButtonNeighbour(button, static_cast<tag_BUTTON_DIRECTION>(d));
                // Zero passes here and in the checks below; only a number above the count is an
                // error.
                if (neighbour > count)
                    errors.push_back("button " + std::to_string(number) + ": " + directions[d] + " neighbour " +
                                     std::to_string(neighbour) + " of " + std::to_string(count) + " buttons");
            }
        }
    }
    const int forcedSelect = gi.FOSL_BTNN & LOW_6_BITS;
    const int forcedActivate = gi.FOAC_BTNN & LOW_6_BITS;
    if (forcedSelect > count)
        errors.push_back("forced selected button " + std::to_string(forcedSelect) + " of " + std::to_string(count) + " buttons");
    if (forcedActivate > count)
        errors.push_back("forced activated button " + std::to_string(forcedActivate) + " of " + std::to_string(count) +
                         " buttons");
    if ((gi.NSL_BTN_Ns & LOW_6_BITS) > count)
        errors.push_back(std::to_string(gi.NSL_BTN_Ns & LOW_6_BITS) + " buttons selectable by number of " +
                         std::to_string(count) + " buttons");
    return errors;
}

// Compares the bytes of the two records from the start time onward, so the same buttons shown at
// other times count as a different highlight.
bool CPCIInfo::SameHighlight(const CPCIInfo& other, bool withCommands) const
{
    // The status says how a pack relates to the one before, so it is no part of the highlight.
    const std::size_t from = offsetof(tag_HL_GI, HLI_S_PTM);
    const unsigned char* mine = reinterpret_cast<const unsigned char*>(&m_PCI.HLI);
    const unsigned char* theirs = reinterpret_cast<const unsigned char*>(&other.m_PCI.HLI);
    if (withCommands)
        return std::memcmp(mine + from, theirs + from, sizeof(tag_HLI) - from) == 0;
    // Everything ahead of the button table is compared in one go; the table needs a loop because
    // the commands lie inside each entry.
    if (std::memcmp(mine + from, theirs + from, offsetof(tag_HLI, BTNIT) - from) != 0)
        return false;
    // Runs over the whole table, so entries beyond the buttons in use must agree as well.
    for (int k = 0; k < MAX_BUTTONS; ++k) {
        if (std::memcmp(&m_PCI.HLI.BTNIT[k], &other.m_PCI.HLI.BTNIT[k], offsetof(tag_BTNIT, BTN_CMD)) != 0)
            return false;
    }
    return true;
}

} // namespace ZERLIN

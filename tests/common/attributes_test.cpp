// The attribute setters: each writes exactly the bits of its field, and its getter reads back
// every value the field holds; the language code in both of the forms the library holds it in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "zerlin/attributes.h"

namespace {

using namespace ZERLIN;
using Bytes = std::vector<unsigned char>;

// One field: its bits in the record's bytes (disc order), and its setter and getter over those
// bytes. Values run from 0 to the field's largest.
struct FieldCase {
    // Shown by SCOPED_TRACE, so a failure in the shared loop names its field.
    const char* name;
    // Must be exactly as long as the record: the tests size their buffers from it, and the
    // accessors copy sizeof(Record) bytes in and out of those buffers. A shorter mask would let
    // them run past the end.
    Bytes mask;
    std::function<void(Bytes&, unsigned)> set;
    std::function<unsigned(const Bytes&)> get;
};

// Runs a record's accessor on bytes: copies them in, applies f, copies them out.
template <typename Record, typename F> void OnRecord(Bytes& bytes, F f)
{
    // A local record filled by memcpy gives the accessor a properly aligned object, which a cast
    // of the byte pointer would not promise. Record must be trivially copyable for this.
    Record record;
    std::memcpy(&record, bytes.data(), sizeof record);
    f(record);
    // The whole record goes back, not just the field, so a bit changed elsewhere shows up in the
    // comparison.
    std::memcpy(bytes.data(), &record, sizeof record);
}

// Naming Record explicitly also picks the overload: SetCodingMode, for one, exists for audio and
// for sub-pictures, and Field<A> or Field<S> decides which address is taken.
template <typename Record>
FieldCase Field(const char* name, Bytes mask, void (*set)(Record&, unsigned), unsigned (*get)(const Record&))
{
    // The function pointers are captured by value, so the case stays usable after this call
    // returns.
    return {name, mask, [set](Bytes& b, unsigned v) { OnRecord<Record>(b, [&](Record& r) { set(r, v); }); },
            [get](const Bytes& b) {
                Record record;
                std::memcpy(&record, b.data(), sizeof record);
                return get(record);
            }};
}

// Treats a bool as a one-bit number so that flags run through the same checks as the wider fields:
// any nonzero value sets the flag, and the getter gives 1 or 0.
template <typename Record> FieldCase Flag(const char* name, Bytes mask, void (*set)(Record&, bool), bool (*get)(const Record&))
{
    return {name, mask, [set](Bytes& b, unsigned v) { OnRecord<Record>(b, [&](Record& r) { set(r, v != 0); }); },
            [get](const Bytes& b) {
                Record record;
                std::memcpy(&record, b.data(), sizeof record);
                return get(record) ? 1u : 0u;
            }};
}

std::vector<FieldCase> Cases()
{
    using V = tag_VIDEO_ATR;
    using A = tag_AUDIO_ATR;
    using S = tag_SUB_PICTURE_ATR;
    // Masks may overlap: the Dolby flag 0x08 lies inside the karaoke version 0x0C in the last
    // audio byte. That is no conflict here, because each case works on buffers of its own.
    return {
        Field<V>("MPEG version", {0xC0, 0x00}, SetMPEGVersion, GetMPEGVersion),
        Field<V>("video format", {0x30, 0x00}, SetVideoFormat, GetVideoFormat),
        Field<V>("display aspect", {0x0C, 0x00}, SetDisplayAspect, GetDisplayAspect),
        Field<V>("permitted display modes", {0x03, 0x00}, SetPermittedDisplayModes, GetPermittedDisplayModes),
        Flag<V>("line-21 field 1", {0x00, 0x80}, SetLine21Field1, GetLine21Field1),
        Flag<V>("line-21 field 2", {0x00, 0x40}, SetLine21Field2, GetLine21Field2),
        Field<V>("bit rate mode", {0x00, 0x10}, SetBitRateMode, GetBitRateMode),
        Field<V>("picture size", {0x00, 0x0C}, SetPictureSize, GetPictureSize),
        Flag<V>("letterboxed", {0x00, 0x02}, SetLetterboxed, GetLetterboxed),
        Field<V>("film mode", {0x00, 0x01}, SetFilmMode, GetFilmMode),

        Field<A>("audio coding mode", {0xE0, 0, 0, 0, 0, 0, 0, 0}, SetCodingMode, GetCodingMode),
        Flag<A>("multichannel extension", {0x10, 0, 0, 0, 0, 0, 0, 0}, SetMultichannelExtension, GetMultichannelExtension),
        Field<A>("audio language type", {0x0C, 0, 0, 0, 0, 0, 0, 0}, SetLanguageType, GetLanguageType),
        Field<A>("application mode", {0x03, 0, 0, 0, 0, 0, 0, 0}, SetApplicationMode, GetApplicationMode),
        Field<A>("quantization", {0, 0xC0, 0, 0, 0, 0, 0, 0}, SetQuantization, GetQuantization),
        Field<A>("sample frequency", {0, 0x30, 0, 0, 0, 0, 0, 0}, SetSampleFrequency, GetSampleFrequency),
        {"channel count",
         {0, 0x07, 0, 0, 0, 0, 0, 0},
         [](Bytes& b, unsigned v) { OnRecord<A>(b, [&](A& r) { SetChannelCount(r, v + 1); }); },
         [](const Bytes& b) {
             A record;
             std::memcpy(&record, b.data(), sizeof record);
             // The accessors count channels from one but the bits start at zero, so this case
             // shifts by one both ways: raw 0 is set as 1 channel and raw 7 as 8.
             return GetChannelCount(record) - 1;
         }},
        {"audio language code as stored",
         {0, 0, 0xFF, 0xFF, 0, 0, 0, 0},
         [](Bytes& b, unsigned v) {
             // The cast loses nothing: the mask spans 16 bits, so the test passes no value above
             // 0xFFFF.
             OnRecord<A>(b, [&](A& r) { SetLanguageCode(r, static_cast<std::uint16_t>(v), LANG_CODE_AS_STORED); });
         },
         [](const Bytes& b) {
             A record;
             std::memcpy(&record, b.data(), sizeof record);
             // Braces accept only a conversion that cannot lose a value, so a getter returning a
             // wider or signed type would not compile here.
             return unsigned{GetLanguageCode(record, LANG_CODE_AS_STORED)};
         }},
        Field<A>("audio code extension", {0, 0, 0, 0, 0, 0xFF, 0, 0}, SetCodeExtension, GetCodeExtension),
        Field<A>("karaoke channel assignment", {0, 0, 0, 0, 0, 0, 0, 0x70}, SetKaraokeChannelAssignment,
                 GetKaraokeChannelAssignment),
        Field<A>("karaoke version", {0, 0, 0, 0, 0, 0, 0, 0x0C}, SetKaraokeVersion, GetKaraokeVersion),
        Flag<A>("karaoke MC intro", {0, 0, 0, 0, 0, 0, 0, 0x02}, SetKaraokeMCIntro, GetKaraokeMCIntro),
        Field<A>("karaoke mode", {0, 0, 0, 0, 0, 0, 0, 0x01}, SetKaraokeMode, GetKaraokeMode),
        Flag<A>("surround Dolby encoded", {0, 0, 0, 0, 0, 0, 0, 0x08}, SetSurroundDolbyEncoded, GetSurroundDolbyEncoded),

        Field<S>("sub-picture coding mode", {0xE0, 0, 0, 0, 0, 0}, SetCodingMode, GetCodingMode),
        Field<S>("sub-picture language type", {0x03, 0, 0, 0, 0, 0}, SetLanguageType, GetLanguageType),
        {"sub-picture language code as stored",
         {0, 0, 0xFF, 0xFF, 0, 0},
         [](Bytes& b, unsigned v) {
             // The code sits in bytes 2 and 3 as in the audio record, but this record has six
             // bytes, hence the shorter mask.
             OnRecord<S>(b, [&](S& r) { SetLanguageCode(r, static_cast<std::uint16_t>(v), LANG_CODE_AS_STORED); });
         },
         [](const Bytes& b) {
             S record;
             std::memcpy(&record, b.data(), sizeof record);
             return unsigned{GetLanguageCode(record, LANG_CODE_AS_STORED)};
         }},
        Field<S>("sub-picture code extension", {0, 0, 0, 0, 0, 0xFF}, SetCodeExtension, GetCodeExtension),
    };
}

// The field's largest value: its mask shifted down to bit 0 across the bytes it spans.
unsigned Largest(const Bytes& mask)
{
    // Needs 64 bits, since an audio mask is eight bytes long. For the audio coding mode 0xE0
    // starts in the top byte and is shifted down to 7; a language code's FF FF ends as 0xFFFF.
    unsigned long long wide = 0;
    for (unsigned char byte : mask)
        wide = (wide << 8) | byte;
    // The test for zero ends the loop on an empty mask, which would otherwise shift forever.
    while (wide != 0 && (wide & 1u) == 0)
        wide >>= 1;
    return static_cast<unsigned>(wide);
}

Bytes Inverted(const Bytes& mask)
{
    Bytes out(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        out[i] = static_cast<unsigned char>(~mask[i]);
    // Each byte was cast back because ~ works on int: 0x30 becomes 0xCF and not a negative number.
    return out;
}

TEST(Attributes, EachSetterChangesExactlyTheBitsOfItsField)
{
    for (const FieldCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const unsigned largest = Largest(c.mask);
        // An empty mask would make the checks below meaningless. ASSERT leaves the whole test, so
        // later fields are not tried either.
        ASSERT_GT(largest, 0u);

        // A clear record exposes bits that are set by mistake, and the full one below exposes bits
        // cleared by mistake; neither background alone would show both.
        Bytes zeros(c.mask.size(), 0x00);
        c.set(zeros, largest);
        EXPECT_EQ(zeros, c.mask) << "the largest value on a clear record sets the field's bits and no others";
        EXPECT_EQ(c.get(zeros), largest);

        Bytes ones(c.mask.size(), 0xFF);
        // Read before any set, so the getter is checked on bits its own setter did not write, with
        // all neighbours set.
        EXPECT_EQ(c.get(ones), largest);
        c.set(ones, 0);
        EXPECT_EQ(ones, Inverted(c.mask)) << "zero on a full record clears the field's bits and no others";
        EXPECT_EQ(c.get(ones), 0u);

        // Every value the field holds reads back over a record whose other bits are set (a wide
        // field in a step that makes its two bytes differ), and a value too wide for the field
        // leaves its neighbours alone.
        for (unsigned v = 0; v <= largest; v += (largest > 255 ? 251u : 1u)) {
            // A fresh buffer each time keeps an earlier value from showing through. For a 16-bit
            // field the step of 251 tries 262 values instead of 65536.
            Bytes bytes(c.mask.size(), 0xFF);
            c.set(bytes, v);
            ASSERT_EQ(c.get(bytes), v);
        }
        // The value has one bit more than the field: a two-bit field with largest 3 gets 4 | 3 =
        // 7, whose low bits still fill the field, so the mask is again the expected result. 16-bit
        // fields are left out because the casts in their cases would drop the extra bit first.
        if (largest < 0xFFFF) {
            Bytes bytes(c.mask.size(), 0x00);
            c.set(bytes, (largest + 1) | largest);
            EXPECT_EQ(bytes, c.mask);
        }
    }
}

TEST(Attributes, ALanguageCodeInHostOrderIsTheNumberTheRecordHolds)
{
    tag_AUDIO_ATR audio;
    // 0xAA mixes set and clear bits, so a stray write of either kind into a neighbouring byte is
    // likely to show.
    std::memset(&audio, 0xAA, sizeof audio);
    SetLanguageCode(audio, 0x656E, LANG_CODE_HOST_ORDER);
    // Reads the member directly: in host order the number passed in is the member's value,
    // whatever order its bytes have in memory.
    EXPECT_EQ(audio.LANG_CODE, 0x656E);
    EXPECT_EQ(GetLanguageCode(audio, LANG_CODE_HOST_ORDER), 0x656E);
    EXPECT_EQ(audio.ATTR[0], 0xAA);
    EXPECT_EQ(audio.ATTR_EXT[0], 0xAA);

    tag_SUB_PICTURE_ATR subPicture;
    const unsigned char stored[6] = {0x01, 0x00, 'f', 'r', 0x00, 0x01};
    std::memcpy(&subPicture, stored, sizeof stored);
    // The first letter is the high byte: 'f' is 0x66 and 'r' is 0x72.
    EXPECT_EQ(GetLanguageCode(subPicture, LANG_CODE_AS_STORED), 0x6672);
    SetLanguageCode(subPicture, 0x6465, LANG_CODE_HOST_ORDER);
    EXPECT_EQ(GetLanguageCode(subPicture, LANG_CODE_HOST_ORDER), 0x6465);
    // The 0x01 bytes on either side of the code must survive the new code.
    EXPECT_EQ(subPicture.ATTR[0], 0x01);
    EXPECT_EQ(subPicture.ATTR_EXT[1], 0x01);
}

} // namespace

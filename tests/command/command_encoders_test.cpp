// The part encoders on their own: which bits of the word each one owns, that values are masked to
// their fields, and that an encoder that fails writes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "zerlin/command.h"

namespace {

using namespace ZERLIN;

using Encoder = std::function<bool(tag_NV_CMD*)>;

// Encoding into a word of zero bits and into a word of one bits tells the owned bits apart: an
// owned bit gets the same value in both, any other bit keeps what it held. Operands are given
// their largest values so that a field spilling into a neighbour shows as a wrong owned bit (a left
// compare register 0x7F: its bit 7 would name a system register).
std::string OwnedBits(const Encoder& encode)
{
    // Two complementary starting words: a bit the encoder leaves alone still differs between them
    // afterwards.
    tag_NV_CMD zeros = Filled(0x00);
    tag_NV_CMD ones = Filled(0xFF);
    // Both runs have to succeed. An encoder that failed without writing would leave all bits
    // different, and the mask would come out as zeros.
    EXPECT_TRUE(encode(&zeros));
    EXPECT_TRUE(encode(&ones));
    unsigned char owned[8];
    // XOR gives 0 where both words agree, so the complement has a 1 for each owned bit. For byte 5
    // of a title set menu jump, the zero word becomes 8F and the one word BF; 8F ^ BF is 30, and
    // its complement is CF, so bits 4 and 5 are not owned. The complement is computed as an int,
    // and the cast keeps its low byte.
    for (int k = 0; k < 8; ++k)
        owned[k] = static_cast<unsigned char>(~(zeros.bytes[k] ^ ones.bytes[k]));
    return Hex(owned);
}

// One word can carry a set, a comparison and a link together, as "if (GPRM1 == 9) { GPRM2 = GPRM3;
// LinkTopC }" does, so an encoder that touched bits outside its own part could spoil another part
// of the command.
TEST(CommandEncoders, EachWritesOnlyItsOwnBitFields)
{
    // This and the next three constants lie far beyond the named enumerators, so that a missing
    // mask shows. A type 4 set, for example, has to keep an operation of 0xFFFF inside the low
    // five bits of byte 0; a spill would turn its mask 1F into something larger.
    const S::SET op = S::SET(0xFFFF);
    const C::CMP cmp = C::CMP(0xFFFF);
    const J::MENUID menu = J::MENUID(0xFFFF);
    const L::LINKSubs subIns = L::LINKSubs(0xFFFF);
    // Six flags with all bits set. Each may take one bit of the word, which gives the two masks 1C
    // and 1C, three bits in byte 4 and three in byte 5.
    const std::uint8_t mix[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* what;
        Encoder encode;
        // The mask as OwnedBits returns it, bytes counted from 0. For a PGC link, 7F FF in bytes 6
        // and 7 means a number of 15 bits whose neighbour, the top bit of byte 6, is left alone.
        const char* owned;
    };
    // The masks show how the forms differ. Bit 7 of byte 1 marks a comparison with a value: forms
    // with room for 16 bits own it (F0 or FF), while the jump form and the form after a value set
    // have one byte for each side and leave it alone (70). Type 4 and type 5 sets own 1F in byte
    // 0, so its three top bits have to be written separately. SetCommandOne of a link owns bytes 6
    // and 7 only, which leaves the first six bytes to other parts.
    const std::vector<Case> cases = {
        {"goto line", [](tag_NV_CMD* w) { return G(G::GOTO_LINE, 0xFF, 0xFF).SetCommand(w); }, "00 0F 00 00 00 00 00 FF"},
        {"set parental level", [](tag_NV_CMD* w) { return G(G::GOTO_SETTMPPML, 0xFF, 0xFF).SetCommand(w); },
         "00 0F 00 00 00 00 0F FF"},
        {"break", [](tag_NV_CMD* w) { return G(G::GOTO_BREAK, 0xFF, 0xFF).SetCommand(w); }, "00 0F 00 00 00 00 00 00"},
        {"exit", [=](tag_NV_CMD* w) { return J(J::JUMP_EXIT, 0xFF, 0xFFFF, J::DOMAIN_VMGM_PGC, menu).SetCommand(w); },
         "F0 0F 00 00 00 00 00 00"},
        {"jump title", [=](tag_NV_CMD* w) { return J(J::JUMP_TT, 0xFF, 0xFFFF, J::DOMAIN_VMGM_PGC, menu).SetCommand(w); },
         "F0 0F 00 00 00 FF 00 00"},
        {"jump part of title",
         [=](tag_NV_CMD* w) { return J(J::JUMP_VTS_PTT, 0xFF, 0xFFFF, J::DOMAIN_VMGM_PGC, menu).SetCommand(w); },
         "F0 0F 03 FF 00 FF 00 00"},
        {"jump title set menu", [=](tag_NV_CMD* w) { return J(J::JUMP_SS, 0xFF, 0xFFFF, J::DOMAIN_VTSM, menu).SetCommand(w); },
         "F0 0F 00 FF FF CF 00 00"},
        {"jump video manager PGC",
         [=](tag_NV_CMD* w) { return J(J::JUMP_SS, 0xFF, 0xFFFF, J::DOMAIN_VMGM_PGC, menu).SetCommand(w); },
         "F0 0F FF FF 00 CF 00 00"},
        {"call", [=](tag_NV_CMD* w) { return J(J::JUMP_CALLSS, 0xFF, 0xFFFF, J::DOMAIN_VTSM, menu).SetCommand(w); },
         "F0 0F FF FF FF CF 00 00"},
        {"link sub-instruction", [=](tag_NV_CMD* w) { return L(L::LINK_SUBINS, subIns, 0xFFFF, 0xFF).SetCommand(w); },
         "E0 0F 00 00 00 00 FC FF"},
        {"link PGC", [=](tag_NV_CMD* w) { return L(L::LINK_PGCN, subIns, 0xFFFF, 0xFF).SetCommand(w); },
         "E0 0F 00 00 00 00 7F FF"},
        {"link part of title", [=](tag_NV_CMD* w) { return L(L::LINK_PTTN, subIns, 0xFFFF, 0xFF).SetCommand(w); },
         "E0 0F 00 00 00 00 FF FF"},
        {"link program", [=](tag_NV_CMD* w) { return L(L::LINK_PGN, subIns, 0xFFFF, 0xFF).SetCommand(w); },
         "E0 0F 00 00 00 00 FF FF"},
        {"link cell, operands only", [=](tag_NV_CMD* w) { return L(L::LINK_CN, subIns, 0xFFFF, 0xFF).SetCommandOne(w); },
         "00 00 00 00 00 00 FF FF"},
        {"link option 2", [=](tag_NV_CMD* w) { return L(L::LINKOPTION(2), subIns, 0xFFFF, 0xFF).SetCommand(w); },
         "E0 0F 00 00 00 00 00 00"},
        {"set from register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_GPRM, 0xFF, 0xFFFF).SetCommand(w); },
         "FF 00 00 0F 00 1F 00 00"},
        {"set from system register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_SPRM, 0xFF, 0xFFFF).SetCommand(w); },
         "FF 00 00 0F 00 9F 00 00"},
        {"set from value", [=](tag_NV_CMD* w) { return S(op, P::PARAM_VALUE, 0xFF, 0xFFFF).SetCommand(w); },
         "FF 00 00 0F FF FF 00 00"},
        {"set of unknown source kind", [=](tag_NV_CMD* w) { return S(op, P::Parameter(7), 0xFF, 0xFFFF).SetCommand(w); },
         "FF 00 00 00 00 00 00 00"},
        {"type 4 set from register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_GPRM, 0xFF, 0xFFFF).SetCommandOne(w); },
         "1F 0F 00 1F 00 00 00 00"},
        {"type 4 set from system register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_SPRM, 0xFF, 0xFFFF).SetCommandOne(w); },
         "1F 0F 00 9F 00 00 00 00"},
        {"type 4 set from value", [=](tag_NV_CMD* w) { return S(op, P::PARAM_VALUE, 0xFF, 0xFFFF).SetCommandOne(w); },
         "1F 0F FF FF 00 00 00 00"},
        {"type 4 set of unknown source kind",
         [=](tag_NV_CMD* w) { return S(op, P::Parameter(7), 0xFF, 0xFFFF).SetCommandOne(w); }, "1F 00 00 00 00 00 00 00"},
        {"type 5 set from register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_GPRM, 0xFF, 0xFFFF).SetCommandTWO(w); },
         "1F 0F 1F 00 00 00 00 00"},
        {"type 5 set from system register", [=](tag_NV_CMD* w) { return S(op, P::PARAM_SPRM, 0xFF, 0xFFFF).SetCommandTWO(w); },
         "1F 0F 9F 00 00 00 00 00"},
        {"type 5 set from value", [=](tag_NV_CMD* w) { return S(op, P::PARAM_VALUE, 0xFF, 0xFFFF).SetCommandThree(w); },
         "1F 0F FF FF 00 00 00 00"},
        {"compare register", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, 0x7F, 0xFFFF).SetCommand(w); },
         "00 F0 00 0F 00 0F 00 00"},
        {"compare without kind, as a register", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_NONE, 0x7F, 0xFFFF).SetCommand(w); },
         "00 F0 00 0F 00 0F 00 00"},
        {"compare system register", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_SPRM, 0x7F, 0xFFFF).SetCommand(w); },
         "00 F0 00 0F 00 9F 00 00"},
        {"compare value", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_VALUE, 0x7F, 0xFFFF).SetCommand(w); },
         "00 F0 00 0F FF FF 00 00"},
        {"compare unknown kind", [=](tag_NV_CMD* w) { return C(cmp, P::Parameter(5), 0x7F, 0xFFFF).SetCommand(w); },
         "00 F0 00 00 00 00 00 00"},
        {"compare in a jump", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, 0x7F, 0xFFFF).SetCommandOne(w); },
         "00 70 00 00 00 00 0F 0F"},
        {"compare system register in a jump", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_SPRM, 0x7F, 0xFFFF).SetCommandOne(w); },
         "00 70 00 00 00 00 0F 9F"},
        {"compare from a system register in a jump",
         [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_SPRM, C::LEFT_SPRM | 0x7F, 0xFFFF).SetCommandOne(w); },
         "00 70 00 00 00 00 9F 9F"},
        {"compare from a system register after a value set",
         [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, C::LEFT_SPRM | 0x7F, 0xFFFF).SetCommandFour(w); },
         "00 70 00 00 9F 0F 00 00"},
        {"compare unknown kind in a jump", [=](tag_NV_CMD* w) { return C(cmp, P::Parameter(5), 0x7F, 0xFFFF).SetCommandOne(w); },
         "00 70 00 00 00 00 00 00"},
        {"compare beside a set", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, 0x7F, 0xFFFF).SetCommandTWO(w); },
         "00 F0 0F 00 00 00 00 0F"},
        {"compare value beside a set", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_VALUE, 0x7F, 0xFFFF).SetCommandTWO(w); },
         "00 F0 0F 00 00 00 FF FF"},
        {"compare after a type 4 set", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, 0x7F, 0xFFFF).SetCommandThree(w); },
         "00 FF 00 00 00 0F 00 00"},
        {"compare value after a type 4 set",
         [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_VALUE, 0x7F, 0xFFFF).SetCommandThree(w); }, "00 FF 00 00 FF FF 00 00"},
        {"compare after a value set", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_SPRM, 0x7F, 0xFFFF).SetCommandFour(w); },
         "00 70 00 00 0F 9F 00 00"},
        {"compare after a register set", [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_GPRM, 0x7F, 0xFFFF).SetCommandFive(w); },
         "00 F0 00 0F 00 0F 00 00"},
        {"compare value after a register set",
         [=](tag_NV_CMD* w) { return C(cmp, P::PARAM_VALUE, 0x7F, 0xFFFF).SetCommandFive(w); }, "00 F0 00 0F FF FF 00 00"},
        {"streams",
         [](tag_NV_CMD* w) { return SS(SS::SETSYS_STN, Stn(1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)).SetCommand(w); },
         "FF 00 00 8F FF 8F 00 00"},
        {"stream registers",
         [](tag_NV_CMD* w) { return SS(SS::SETSYS_STN, Stn(0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)).SetCommand(w); },
         "FF 00 00 8F FF 8F 00 00"},
        {"navigation timer", [](tag_NV_CMD* w) { return SS(SS::SETSYS_NVTMR, Nvtmr(1, 0xFFFF, 0xFFFF)).SetCommand(w); },
         "FF 00 FF FF FF FF 00 00"},
        {"register mode", [](tag_NV_CMD* w) { return SS(SS::SETSYS_GPRMMD, Gprmmd(1, 0xFFFF, -1, 0xFF)).SetCommand(w); },
         "FF 00 FF FF 00 8F 00 00"},
        {"mixing flags", [=](tag_NV_CMD* w) { return SS(SS::SETSYS_AMXMD, Amxmd(1, mix, 0xFF)).SetCommand(w); },
         "FF 00 00 00 1C 1C 00 00"},
        {"mixing register", [=](tag_NV_CMD* w) { return SS(SS::SETSYS_AMXMD, Amxmd(0, mix, 0xFF)).SetCommand(w); },
         "FF 00 00 00 00 FF 00 00"},
        {"button", [](tag_NV_CMD* w) { return SS(SS::SETSYS_HL_BTNN, HlBtnn(1, 0xFF)).SetCommand(w); },
         "FF 00 00 00 FC 00 00 00"},
        {"button register", [](tag_NV_CMD* w) { return SS(SS::SETSYS_HL_BTNN, HlBtnn(0, 0xFF)).SetCommand(w); },
         "FF 00 00 00 00 FF 00 00"},
        {"set-system option 5", [](tag_NV_CMD* w) { return SS(SS::SETSYSTEMOPTION(5), HlBtnn(1, 0xFF)).SetCommand(w); },
         "EF 00 00 00 00 00 00 00"},
    };
    // Unknown kinds count as success with fewer bits: a set from kind 7 owns only bits of byte 0
    // and a comparison with kind 5 only bits of byte 1. PARAM_NONE differs, since it makes the set
    // encoders fail. Link option 2 and set-system option 5 also succeed, writing their option but
    // no operands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the whole mask as text shows in one failure which byte is wrong, next to the
        // name of the form.
        EXPECT_EQ(OwnedBits(c.encode), c.owned);
    }
}

// Values are cut to their fields: the low bits land in place, the rest is dropped.
TEST(CommandEncoders, ValuesAreMaskedToTheirFields)
{
    // Only bit 0 of each entry counts. 3, 1 and 0x81 have it set and 2, 0 and 0xFE do not, so
    // three bits appear in the expected bytes 14 10. A test for non-zero would wrongly switch on
    // the entries 2 and 0xFE.
    const std::uint8_t mix[6] = {3, 2, 1, 0, 0xFE, 0x81};
    struct Case {
        const char* what;
        Encoder encode;
        // The complete word, not only the encoder's own bits, because each case starts from zero
        // bits.
        const char* word;
    };
    // Examples of the cut: PGC 0x8001 loses its top bit and is written as 1; part of title 0x0705
    // keeps 0x305, and button 3, shifted left by two, makes byte 6 0C | 03 = 0F. The layout
    // follows the whole option, not its cut field: set-system option 0x13 writes 3 into the option
    // bits but gets no operands, as it equals no known option. An Immediate of 0x100 has a zero
    // low byte and still has to give the value form, first byte 51 and not 41.
    const std::vector<Case> cases = {
        {"title number 0x1234 of a title set menu jump keeps its low byte",
         [](tag_NV_CMD* w) { return J(J::JUMP_SS, 2, 0x1234, J::DOMAIN_VTSM, J::MENUID(0x13)).SetCommand(w); },
         "30 06 00 34 02 83 00 00"},
        {"option 0x18 writes 8 and, being no known option, no operands",
         [](tag_NV_CMD* w) { return J(J::JUMPOPTION(0x18), 2, 0x0305, J::DOMAINID(7), J::MENU_NONE).SetCommand(w); },
         "30 08 00 00 00 00 00 00"},
        {"call to domain 7 writes domain 3",
         [](tag_NV_CMD* w) { return J(J::JUMP_CALLSS, 2, 0x0305, J::DOMAINID(7), J::MENUID(0x12)).SetCommand(w); },
         "30 08 03 05 02 C2 00 00"},
        {"part of title 0x7FF keeps 10 bits",
         [](tag_NV_CMD* w) { return J(J::JUMP_VTS_PTT, 1, 0x07FF, J::DOMAIN_FP, J::MENU_NONE).SetCommand(w); },
         "30 05 03 FF 00 01 00 00"},
        {"link sub-instruction 0x110 and button 0x41",
         [](tag_NV_CMD* w) { return L(L::LINK_SUBINS, L::LINKSubs(0x110), 0, 0x41).SetCommand(w); }, "20 01 00 00 00 00 04 10"},
        {"link PGC 0x8001 keeps 15 bits", [](tag_NV_CMD* w) { return L(L::LINK_PGCN, L::LinkNoLink, 0x8001, 0).SetCommand(w); },
         "20 04 00 00 00 00 00 01"},
        {"link part of title 0x0705 keeps 10 bits",
         [](tag_NV_CMD* w) { return L(L::LINK_PTTN, L::LinkNoLink, 0x0705, 3).SetCommand(w); }, "20 05 00 00 00 00 0F 05"},
        {"set g0x12 = s0x25", [](tag_NV_CMD* w) { return S(S::SET_SWP, P::PARAM_SPRM, 0x12, 0x25).SetCommand(w); },
         "62 00 00 02 00 85 00 00"},
        {"set g1 = g0x21", [](tag_NV_CMD* w) { return S(S::SET_MOV, P::PARAM_GPRM, 1, 0x21).SetCommand(w); },
         "61 00 00 01 00 01 00 00"},
        {"compare operation 10 and g0x13 with g0x11",
         [](tag_NV_CMD* w) { return C(C::CMP(10), P::PARAM_GPRM, 0x13, 0x11).SetCommand(w); }, "00 20 00 03 00 01 00 00"},
        {"compare with s20", [](tag_NV_CMD* w) { return C(C::CMP_GE, P::PARAM_SPRM, 1, 20).SetCommand(w); },
         "00 40 00 01 00 94 00 00"},
        {"compare without kind is a register compare",
         [](tag_NV_CMD* w) { return C(C::CMP_LT, P::PARAM_NONE, 2, 3).SetCommand(w); }, "00 70 00 02 00 03 00 00"},
        {"set-system option 0x13", [](tag_NV_CMD* w) { return SS(SS::SETSYSTEMOPTION(0x13), HlBtnn(1, 3)).SetCommand(w); },
         "43 00 00 00 00 00 00 00"},
        {"stream numbers keep their field widths",
         [](tag_NV_CMD* w) { return SS(SS::SETSYS_STN, Stn(1, 3, 0x21, 2, 3, 0x45, 0x11, 0x19)).SetCommand(w); },
         "51 00 00 81 45 89 00 00"},
        {"mixing flags keep bit 0", [=](tag_NV_CMD* w) { return SS(SS::SETSYS_AMXMD, Amxmd(1, mix, 0)).SetCommand(w); },
         "54 00 00 00 14 10 00 00"},
        {"register mode with counter flag 3",
         [](tag_NV_CMD* w) { return SS(SS::SETSYS_GPRMMD, Gprmmd(0, 0x0102, 3, 0x17)).SetCommand(w); },
         "43 00 01 02 00 87 00 00"},
        {"timer and PGC", [](tag_NV_CMD* w) { return SS(SS::SETSYS_NVTMR, Nvtmr(1, 0x0A0B, 0x0C0D)).SetCommand(w); },
         "52 00 0A 0B 0C 0D 00 00"},
        {"button 0x45", [](tag_NV_CMD* w) { return SS(SS::SETSYS_HL_BTNN, HlBtnn(1, 0x45)).SetCommand(w); },
         "56 00 00 00 14 00 00 00"},
        // Immediate is a yes/no field: any non-zero value selects the value layout, and the flag in
        // the word must say so too.
        {"button with Immediate 2", [](tag_NV_CMD* w) { return SS(SS::SETSYS_HL_BTNN, HlBtnn(2, 3)).SetCommand(w); },
         "56 00 00 00 0C 00 00 00"},
        {"streams with Immediate 0x100",
         [](tag_NV_CMD* w) { return SS(SS::SETSYS_STN, Stn(0x100, 1, 1, 0, 0, 0, 0, 0)).SetCommand(w); },
         "51 00 00 81 00 00 00 00"},
        {"button register", [](tag_NV_CMD* w) { return SS(SS::SETSYS_HL_BTNN, HlBtnn(0, 3)).SetCommand(w); },
         "46 00 00 00 00 03 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tag_NV_CMD word = Filled(0);
        // Dropping high bits is no failure here: the encoder returns true for PGC 0x8001 too.
        // Refusing numbers that are too large is left to the level above, where Assemble rejects
        // LinkPGCN 40000.
        EXPECT_TRUE(c.encode(&word));
        EXPECT_EQ(Hex(word), c.word);
        // The same expected word is required a second time by way of the text, also for rows whose
        // option is unknown, such as 30 08 with zero operands. On failure the text from
        // Disassemble is printed, which helps to tell a wrong text from a wrong reading of it.
        EXPECT_EQ(AssembledFromItsText(word), c.word) << Disassemble(word);
    }
}

// An encoder without a place for its operands returns false before it writes anything.
TEST(CommandEncoders, FailingEncodersLeaveTheWordUntouched)
{
    // Has no expected word, because the word must equal the fill it started from.
    struct Case {
        const char* what;
        Encoder encode;
    };
    // The operation and the numbers 1 and 2 are the same in these four sets, so only the operand
    // kind can decide whether a form refuses.
    const S none(S::SET_ADD, P::PARAM_NONE, 1, 2);
    // A value needs 16 bits, but SetCommandTWO has only byte 2 for its source (mask 1F or 9F), so
    // it must refuse this object.
    const S value(S::SET_ADD, P::PARAM_VALUE, 1, 2);
    // The opposite case: SetCommandThree writes bytes 2 and 3 as a number. If it accepted this
    // object or the next, register 2 would turn into the value 2.
    const S gprm(S::SET_ADD, P::PARAM_GPRM, 1, 2);
    const S sprm(S::SET_ADD, P::PARAM_SPRM, 1, 2);
    // Plain SetCommand is not in the table for this object, because it takes a comparison without
    // kind as one between registers and succeeds. The forms One to Five refuse it.
    const C cmpNone(C::CMP_EQ, P::PARAM_NONE, 1, 2);
    // Refused in a jump and after a value set, the two forms whose right side is a single register
    // byte. The other forms have two bytes there and accept a value.
    const C cmpValue(C::CMP_EQ, P::PARAM_VALUE, 1, 2);
    // Option 0 is a failure, unlike option 2 in the mask table above, which succeeds and writes no
    // operands. The sub-instruction and the numbers are ordinary, so the option alone causes the
    // refusal.
    const L noLink(L::LINKOPTION(0), L::LinkTopC, 1, 1);
    // The lambdas capture by reference, so the objects above have to outlive the table. They do,
    // since all calls are made inside this test.
    const std::vector<Case> cases = {
        {"set without kind", [&](tag_NV_CMD* w) { return none.SetCommand(w); }},
        {"type 4 set without kind", [&](tag_NV_CMD* w) { return none.SetCommandOne(w); }},
        {"type 5 set without kind", [&](tag_NV_CMD* w) { return none.SetCommandTWO(w); }},
        {"type 5 value set without kind", [&](tag_NV_CMD* w) { return none.SetCommandThree(w); }},
        {"value where only a register fits", [&](tag_NV_CMD* w) { return value.SetCommandTWO(w); }},
        {"register where only a value fits", [&](tag_NV_CMD* w) { return gprm.SetCommandThree(w); }},
        {"system register where only a value fits", [&](tag_NV_CMD* w) { return sprm.SetCommandThree(w); }},
        {"compare without kind in a jump", [&](tag_NV_CMD* w) { return cmpNone.SetCommandOne(w); }},
        {"compare without kind beside a set", [&](tag_NV_CMD* w) { return cmpNone.SetCommandTWO(w); }},
        {"compare without kind after a type 4 set", [&](tag_NV_CMD* w) { return cmpNone.SetCommandThree(w); }},
        {"compare without kind after a value set", [&](tag_NV_CMD* w) { return cmpNone.SetCommandFour(w); }},
        {"compare without kind after a register set", [&](tag_NV_CMD* w) { return cmpNone.SetCommandFive(w); }},
        {"value compare in a jump", [&](tag_NV_CMD* w) { return cmpValue.SetCommandOne(w); }},
        {"value compare after a value set", [&](tag_NV_CMD* w) { return cmpValue.SetCommandFour(w); }},
        {"link option 0", [&](tag_NV_CMD* w) { return noLink.SetCommand(w); }},
        {"link option 0, operands only", [&](tag_NV_CMD* w) { return noLink.SetCommandOne(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fill is not enough: a stray write of zeros does not show on a 0x00 word, nor a stray
        // write of ones on a 0xFF word. 0x5A has both kinds of bits in each byte.
        for (unsigned char fill : {0x00, 0x5A, 0xFF}) {
            tag_NV_CMD word = Filled(fill);
            EXPECT_FALSE(c.encode(&word));
            // Differs from Assemble and EncodeCommand, which zero the word on failure. A part
            // encoder may be handed a word that already holds other parts, so its refusal has to
            // keep them. The check has to come before the first write, the option and operation
            // bits included.
            EXPECT_EQ(Hex(word), Hex(Filled(fill)));
        }
    }
}

} // namespace

// Compound command objects refer to their parts rather than copying them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "support/bytes.h"
#include "zerlin/command.h"
#include "zerlin/command_decode.h"

namespace {

using namespace ZERLIN;

TEST(CompoundObjects, EncodeThePartsAsTheyAreNowAndCopiesShareThem)
{
    C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 5);
    S set(S::SET_MOV, P::PARAM_GPRM, 2, 3);
    L link(L::LINK_SUBINS, L::LinkTopC, 0, 0);
    CCompareThenSetLinkObj compound(cmp, set, link);
    const CCompareThenSetLinkObj copy(compound);

    CDVDCommand command;
    ASSERT_TRUE(command.COMM_CompareThenSetLink(compound));
    // Byte 0 holds the set operation, byte 1 the immediate flag 0x80, comparison 2 and destination
    // register 2, byte 2 source register 3, byte 3 the compared register 1, bytes 4-5 the constant
    // 5 and bytes 6-7 the link.
    EXPECT_EQ(Hex(command.GetCommand()), "A1 A2 03 01 00 05 00 01");

    // Replacing the parts changes what both the object and its copy encode.
    cmp = C(C::CMP_LT, P::PARAM_GPRM, 1, 4);
    set = S(S::SET_ADD, P::PARAM_VALUE, 2, 0x0304);
    link = L(L::LINK_SUBINS, L::LinkTailPGC, 0, 1);
    tag_NV_CMD viaCopy = Filled(0);
    ASSERT_TRUE(copy.SetCommand(&viaCopy));
    ASSERT_TRUE(command.COMM_CompareThenSetLink(compound));
    // The constant 0x0304 now fills bytes 2-3, so the compared registers 1 and 4 sit in bytes 4
    // and 5. The button lies above the low ten bits of the link: 0x0400 + 0x0D = 0x040D.
    EXPECT_EQ(Hex(command.GetCommand()), "B3 72 03 04 01 04 04 0D");
    EXPECT_EQ(Hex(viaCopy), Hex(command.GetCommand()));

    // And validity follows the parts too.
    set = S(S::SET_ADD, P::PARAM_NONE, 2, 0);
    EXPECT_FALSE(compound.IsValid());
    EXPECT_FALSE(command.COMM_CompareThenSetLink(compound));
    // A refused command leaves the zero word, so nothing of the earlier successful encoding
    // remains.
    EXPECT_EQ(Hex(command.GetCommand()), "00 00 00 00 00 00 00 00");

    const C constCompare(C::CMP_NE, P::PARAM_VALUE, 1, 0);
    G go(G::GOTO_LINE, 3, 0);
    CCompareGotoObj guarded(constCompare, go);
    const CCompareGotoObj guardedCopy(guarded);
    // Assigned after both objects exist, so a line number of 3 in either result would mean the
    // goto had been copied.
    go = G(G::GOTO_LINE, 7, 0);
    ASSERT_TRUE(command.COMM_CompareGoto(guarded));
    EXPECT_EQ(Hex(command.GetCommand()), "00 B1 00 01 00 00 00 07");
    tag_NV_CMD viaGotoCopy = Filled(0);
    ASSERT_TRUE(guardedCopy.SetCommand(&viaGotoCopy));
    EXPECT_EQ(Hex(viaGotoCopy), "00 B1 00 01 00 00 00 07");
}

// SetCommand runs the parts in order and stops at the first that has no encoding: later parts and
// the command type are not written.
TEST(CompoundObjects, SetCommandStopsAtTheFirstPartWithoutEncoding)
{
    C valueCompare(C::CMP_EQ, P::PARAM_VALUE, 1, 0x0203);
    C registerCompare(C::CMP_EQ, P::PARAM_GPRM, 1, 2);
    S valueSet(S::SET_ADD, P::PARAM_VALUE, 1, 0x0405);
    S noneSet(S::SET_ADD, P::PARAM_NONE, 1, 0x0405);
    // Option 0 has no encoding, which makes the link the failing part wherever this object is
    // used.
    L noLink(L::LINKOPTION(0), L::LinkTopC, 0, 1);
    L link(L::LINK_SUBINS, L::LinkTopC, 0, 1);
    CJumpObj jump(CJumpObj::JUMP_TT, 3, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);

    struct Case {
        const char* what;
        // Only a reference is held, so the objects named in the table are locals that outlive it.
        const CCommandOBJ& command;
        const char* word; // from a word of 0xEE bytes
    };
    const CCompareJumpObj jumpFirstFails(valueCompare, jump);
    const CCompareLinkObj linkFails(valueCompare, noLink);
    const CSetLinkObj setLinkFails(valueSet, noLink);
    const CCompareSetObj setFails(valueCompare, noneSet);
    const CSetCompareLinkInsObj lastFails(valueSet, valueCompare, noLink);
    // The set is encoded before the compare here, although the compare is the first argument. With
    // 0x0405 in bytes 2-3 there is no place for a second constant, so the compare fails and the
    // valid link is not reached.
    const CCompareThenSetLinkObj compareFails(valueCompare, valueSet, link);
    const CCompareSetThenLinkObj linkLastFails(registerCompare, valueSet, noLink);
    const std::vector<Case> cases = {
        {"compare part fails first", jumpFirstFails, "EE EE EE EE EE EE EE EE"},
        {"link fails after the compare", linkFails, "EE AE EE E1 02 03 EE EE"},
        {"link fails after the set", setLinkFails, "73 EE EE E1 04 05 EE EE"},
        {"set fails after the compare", setFails, "EE AE E1 EE EE EE 02 03"},
        {"link fails after set and compare", lastFails, "F3 A1 04 05 02 03 EE EE"},
        {"compare fails after the set", compareFails, "F3 E1 04 05 EE EE EE EE"},
        {"link fails after set and compare, type 6", linkLastFails, "F3 A1 04 05 E1 E2 EE EE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0xEE pattern also shows untouched bits inside a byte: register 1 written to the low
        // half gives E1, with the upper half kept.
        tag_NV_CMD word = Filled(0xEE);
        EXPECT_FALSE(c.command.SetCommand(&word));
        EXPECT_EQ(Hex(word), c.word);
    }
}

// A comparison from a system register has a register byte for its left operand in most forms;
// in a type 3 or type 4 word the left operand is four bits of a general register, and the
// command is refused there.
TEST(CompoundObjects, ASystemRegisterIsComparedWhereTheWordHasRoomForIt)
{
    C fromSystem(C::CMP_EQ, P::PARAM_GPRM, C::LEFT_SPRM | 8, 2); // SPRM8 == GPRM2
    S valueSet(S::SET_ADD, P::PARAM_VALUE, 2, 5);
    S registerSet(S::SET_MOV, P::PARAM_GPRM, 2, 3);
    S noSet(S::SET_NONE, P::PARAM_GPRM, 0, 0); // leaves the shared field to the comparison
    L link(L::LINK_SUBINS, L::LinkTopC, 0, 0);
    L linkCell(L::LINK_CN, L::LinkNoLink, 2, 0);
    G go(G::GOTO_LINE, 3, 0);
    J jump(J::JUMP_VTS_TT, 1, 0, J::DOMAIN_FP, J::MENU_NONE);
    struct Case {
        const char* what;
        std::function<bool(CDVDCommand&)> encode;
        const char* text; // "" when refused
    };
    const std::vector<Case> cases = {
        {"goto",
         [&](CDVDCommand& w) {
             CCompareGotoObj o(fromSystem, go);
             return w.COMM_CompareGoto(o);
         },
         "if (SPRM8 (highlighted button) == GPRM2) Goto 3"},
        {"link",
         [&](CDVDCommand& w) {
             CCompareLinkObj o(fromSystem, linkCell);
             return w.COMM_CompareLink(o);
         },
         "if (SPRM8 (highlighted button) == GPRM2) LinkCN 2"},
        {"jump",
         [&](CDVDCommand& w) {
             CCompareJumpObj o(fromSystem, jump);
             return w.COMM_CompareJump(o);
         },
         "if (SPRM8 (highlighted button) == GPRM2) JumpVTS_TT 1"},
        {"type 5, value set",
         [&](CDVDCommand& w) {
             CCompareThenSetLinkObj o(fromSystem, valueSet, link);
             return w.COMM_CompareThenSetLink(o);
         },
         "if (SPRM8 (highlighted button) == GPRM2) { GPRM2 += 5; LinkTopC }"},
        {"type 6, register set",
         [&](CDVDCommand& w) {
             CCompareSetThenLinkObj o(fromSystem, registerSet, link);
             return w.COMM_CompareSetThenLink(o);
         },
         "if (SPRM8 (highlighted button) == GPRM2) { GPRM2 = GPRM3 }; LinkTopC"},
        {"type 3",
         [&](CDVDCommand& w) {
             CCompareSetObj o(fromSystem, registerSet);
             return w.COMM_CompareSet(o);
         },
         ""},
        {"type 4",
         [&](CDVDCommand& w) {
             CSetCompareLinkInsObj o(noSet, fromSystem, link);
             return w.COMM_SetCompareLink(o);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDVDCommand word;
        EXPECT_EQ(c.encode(word), *c.text != '\0');
        EXPECT_EQ(*c.text ? Disassemble(word.GetCommand()) : Hex(word.GetCommand()),
                  *c.text ? c.text : "00 00 00 00 00 00 00 00");
    }
    EXPECT_FALSE(C(C::CMP_EQ, P::PARAM_GPRM, C::LEFT_SPRM | 24, 2).IsValid()) << "the player has system registers 0-23";
    EXPECT_FALSE(C(C::CMP_EQ, P::PARAM_GPRM, 0x40 | 3, 2).IsValid());
}

// The word the compound object of a type 4 to 6 description encodes, built from the parts the
// description names; "invalid" when the object refuses them.
std::string ObjectWord(const tag_CMD_DESCRIPTION& d)
{
    // No set and no comparison take no operands: a general register 0 of no kind.
    const bool setNone = d.Set.Op == S::SET_NONE;
    const bool compareNone = d.Condition.Op == C::CMP_NONE;
    S set(d.Set.Op, setNone ? P::PARAM_GPRM : d.Set.Source.Kind, d.Set.Destination, d.Set.Source.Value);
    const bool systemLeft = d.Condition.Left.Kind == P::PARAM_SPRM;
    C compare(d.Condition.Op, compareNone ? P::PARAM_NONE : d.Condition.Right.Kind,
              static_cast<unsigned char>(d.Condition.Left.Value | (systemLeft ? C::LEFT_SPRM : 0)), d.Condition.Right.Value);
    L link(L::LINK_SUBINS, d.Link.SubIns, 0, d.Link.Button);
    CDVDCommand command;
    bool encoded = false;
    if (d.Group == CMD_SET_COMPARE_LINK) {
        CSetCompareLinkInsObj object(set, compare, link);
        encoded = command.COMM_SetCompareLink(object);
    } else if (d.Group == CMD_COMPARE_SET_LINK) {
        CCompareThenSetLinkObj object(compare, set, link);
        encoded = command.COMM_CompareThenSetLink(object);
    } else {
        CCompareSetThenLinkObj object(compare, set, link);
        encoded = command.COMM_CompareSetThenLink(object);
    }
    return encoded ? Hex(command.GetCommand()) : "invalid";
}

// Every word of types 4 to 6 that the decoder names comes from the compound object of its parts:
// the hand-picked forms where a part is missing or the set target is not the compared register,
// then a sweep of words with sparse bits under each type.
TEST(CompoundObjects, EveryNamedWordOfTypesFourToSixHasItsObject)
{
    const std::vector<Bytes> hand = {
        {0x97, 0x05, 0x9F, 0x92, 0x00, 0x00, 0x00, 0x07}, // GPRM5 %= 40850; if (true) LinkPrevPG
        {0x81, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01}, // GPRM5 = GPRM3; if (true) LinkTopC
        {0x80, 0x23, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01}, // no set; if (GPRM3 == GPRM4) LinkTopC
        {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}, // no set, no comparison: RSM
        {0xA1, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, // { GPRM2 = GPRM3; LinkTopC }
        {0xB1, 0x02, 0x01, 0x02, 0x00, 0x00, 0x04, 0x05}, // { GPRM2 = 0x102; LinkTopPG (button 1) }
        {0xC0, 0x20, 0x00, 0x01, 0x00, 0x02, 0x00, 0x09}, // if (GPRM1 == GPRM2) {}; LinkTopPGC
        {0xD3, 0x32, 0x00, 0x07, 0x05, 0x86, 0x00, 0x0C}, // if (GPRM5 != SPRM6) { GPRM2 += 7 }; LinkGoUpPGC
    };
    int named = 0;
    const auto expectObject = [&named](const tag_NV_CMD& word) {
        tag_CMD_DESCRIPTION d;
        if (!DecodeCommand(word, d))
            return false;
        EXPECT_GE(d.Group, CMD_SET_COMPARE_LINK);
        EXPECT_EQ(ObjectWord(d), Hex(word)) << Disassemble(word);
        ++named;
        return true;
    };
    for (const Bytes& bytes : hand) {
        tag_NV_CMD word{};
        std::copy(bytes.begin(), bytes.end(), word.bytes);
        SCOPED_TRACE(Hex(word));
        EXPECT_TRUE(expectObject(word)) << "the decoder names " << Disassemble(word);
    }
    std::mt19937 random(20270103);
    for (int type = 4; type <= 6; ++type) {
        SCOPED_TRACE(type);
        int tries = 0;
        for (const int before = named; named < before + 20000 && tries < 2000000; ++tries) {
            tag_NV_CMD word{};
            word.bytes[0] = static_cast<unsigned char>((type << 5) | (random() & 0x1F));
            for (int k = 1; k < 8; ++k)
                word.bytes[k] = random() % 2 ? static_cast<unsigned char>(random() & (0xFF >> (random() % 8))) : 0;
            if (!expectObject(word))
                continue;
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_LT(tries, 2000000) << "the sweep names too few words of type " << type;
    }
}

} // namespace

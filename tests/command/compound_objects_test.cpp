// Compound command objects refer to their parts rather than copying them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "zerlin/command.h"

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

} // namespace

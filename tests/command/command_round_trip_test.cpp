// Commands as a language, both ways: every word the decoder names assembles from its text into the
// same word, and every word an encoder writes from a valid object is named and decodes to the
// operation and operands the object was built from.
//
// The random sweeps run a slice by default; ZERLIN_COMMAND_SAMPLES=1000000 runs a million of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "zerlin/command.h"
#include "zerlin/command_decode.h"

namespace {

using namespace ZERLIN;

// An unset variable, text without a leading number, zero and negative numbers all give the default
// of 50000. Only leading digits count: "1e6" is read as 1.
long Samples()
{
    const char* text = std::getenv("ZERLIN_COMMAND_SAMPLES");
    const long samples = text ? std::atol(text) : 0;
    return samples > 0 ? samples : 50000;
}

bool SameWord(const tag_NV_CMD& a, const tag_NV_CMD& b) { return std::memcmp(a.bytes, b.bytes, 8) == 0; }

// ---- Words to text and back ----------------------------------------------------------------

// A word with sparse bits under a random first byte, so that the sweep reaches the named forms.
tag_NV_CMD SparseWord(std::mt19937& random)
{
    tag_NV_CMD word{};
    // The first byte takes its full range, as it holds the command type and the operation.
    word.bytes[0] = static_cast<unsigned char>(random());
    // About two bytes in three are zero outright. The others lose up to seven high bits, which
    // favours small numbers: a shift of 5 leaves the mask 0x07, so the byte is at most 7.
    for (int k = 1; k < 8; ++k)
        word.bytes[k] = (random() % 3 == 0) ? static_cast<unsigned char>(random() & (0xFF >> (random() % 8))) : 0;
    return word;
}

TEST(CommandRoundTrip, EveryNamedRandomWordAssemblesFromItsText)
{
    // The fixed seed gives the same words on each run, so a reported failure can be repeated.
    std::mt19937 random(20261225);
    const long wanted = Samples();
    long named = 0, raw = 0;
    // Counts named words, not tries: words the decoder does not name use up a try without bringing
    // the loop closer to its end.
    for (long tries = 0; named < wanted; ++tries) {
        // Keeps the loop finite if the decoder stops naming words: 50000 wanted words allow two
        // million tries.
        ASSERT_LT(tries, wanted * 40) << "the sweep names too few words";
        const tag_NV_CMD word = SparseWord(random);
        tag_CMD_DESCRIPTION description;
        const std::string text = Disassemble(word);
        tag_NV_CMD back;
        std::string error;
        if (!DecodeCommand(word, description)) {
            // Raw words come back from their bytes too.
            if (raw++ < 1000) {
                // Only the first 1000 unnamed words are checked, so that the run time goes mainly
                // to the named ones.
                ASSERT_TRUE(Assemble(text.c_str(), back, &error)) << text << ": " << error;
                ASSERT_TRUE(SameWord(back, word)) << text;
            }
            continue;
        }
        ++named;
        ASSERT_TRUE(Assemble(text.c_str(), back, &error)) << Hex(word) << " " << text << ": " << error;
        ASSERT_TRUE(SameWord(back, word)) << Hex(word) << " " << text << " assembles to " << Hex(back);
        // The second way back skips the text and encodes the decoded fields directly. If this
        // fails after the text check has passed, the fields are at fault and not the parser.
        ASSERT_TRUE(EncodeCommand(description, back, &error)) << text << ": " << error;
        ASSERT_TRUE(SameWord(back, word)) << text;
    }
    std::printf("named words assembled back: %ld\n", named);
}

// ---- Objects to words ------------------------------------------------------------------------

using Param = CCommandOBJ::Parameter;

// Takes a plain int because callers pass either an enumerator or a randomly drawn number. The
// value is cut to 16 bits, the width of the operand field.
tag_CMD_OPERAND Operand(int kind, unsigned value)
{
    return tag_CMD_OPERAND{static_cast<Param>(kind), static_cast<std::uint16_t>(value)};
}
// The form an unused operand must have. The value has to be zero as well as the kind, because the
// comparison below looks at both.
const tag_CMD_OPERAND NO_OPERAND = {P::PARAM_NONE, 0};

// Kind and value both count: register 5 and the immediate 5 are different operands.
bool operator==(const tag_CMD_OPERAND& a, const tag_CMD_OPERAND& b) { return a.Kind == b.Kind && a.Value == b.Value; }

// Field by field: the parts the group does not use must be zero in both.
bool SameDescription(const tag_CMD_DESCRIPTION& a, const tag_CMD_DESCRIPTION& b)
{
    // A field added to the description must be added to this comparison too, or a wrong value in
    // it goes unnoticed.
    const tag_CMD_CONDITION &c = a.Condition, &d = b.Condition;
    const tag_CMD_SET_SYSTEM &s = a.SetSystem, &t = b.SetSystem;
    return a.Group == b.Group && c.Op == d.Op && c.Left == d.Left && c.Right == d.Right && a.Special.Option == b.Special.Option &&
           a.Special.Line == b.Special.Line && a.Special.Level == b.Special.Level && a.Jump.Option == b.Jump.Option &&
           a.Jump.Number == b.Jump.Number && a.Jump.SubNumber == b.Jump.SubNumber && a.Jump.Domain == b.Jump.Domain &&
           a.Jump.Menu == b.Jump.Menu && s.Option == t.Option && s.Audio == t.Audio && s.Subpicture == t.Subpicture &&
           s.SubpDisplay == t.SubpDisplay && s.Angle == t.Angle && s.Value == t.Value && s.PGCN == t.PGCN &&
           s.Register == t.Register && s.CounterMode == t.CounterMode && a.Set.Op == b.Set.Op &&
           a.Set.Destination == b.Set.Destination && a.Set.Source == b.Set.Source && a.Link.Option == b.Link.Option &&
           a.Link.SubIns == b.Link.SubIns && a.Link.Target == b.Link.Target && a.Link.Button == b.Link.Button;
}

// The arguments of each command object, drawn mostly from and around the valid ranges, and what a
// command built from them means.
struct GotoArgs {
    // Plain ints, so that numbers outside the enumerations, such as -1, can be held and passed on.
    int option, line, level;
    G Make() const { return G(G::GOTOOPTION(option), static_cast<unsigned char>(line), static_cast<unsigned char>(level)); }
};
struct JumpArgs {
    int option, number, sub, domain, menu;
    J Make() const
    {
        return J(J::JUMPOPTION(option), static_cast<unsigned char>(number), static_cast<unsigned short>(sub), J::DOMAINID(domain),
                 J::MENUID(menu));
    }
};
struct LinkArgs {
    int option, sub, target, button;
    L Make() const
    {
        return L(L::LINKOPTION(option), L::LINKSubs(sub), static_cast<unsigned short>(target),
                 static_cast<unsigned char>(button));
    }
};
struct SetArgs {
    int op, param, reg, source;
    S Make() const
    {
        return S(S::SET(op), P::Parameter(param), static_cast<unsigned char>(reg), static_cast<unsigned short>(source));
    }
};
struct CompareArgs {
    int op, param, reg, operand;
    C Make() const
    {
        return C(C::CMP(op), P::Parameter(param), static_cast<unsigned char>(reg), static_cast<unsigned short>(operand));
    }
};
struct SetSystemArgs {
    // Unlike the other argument structs this one keeps the finished parameter list, since which
    // member is filled depends on the option.
    int option;
    SS::PARAMLIST params;
    SS Make() const { return SS(SS::SETSYSTEMOPTION(option), params); }
};

// Source of the random arguments. One generator serves all methods, so an added or removed draw
// changes each object that follows. The results of uniform_int_distribution are not fixed by the
// C++ standard, and the same seed may give other objects with another library.
class CRandomArgs {
public:
    explicit CRandomArgs(unsigned seed) : m_Random(seed) {}

    // Both ends are included. Pick(0, 3) used as a condition is therefore true three times out of
    // four.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    // Mostly small numbers, sometimes anything of 16 bits.
    int Small(int high) { return Pick(0, 9) == 0 ? Pick(0, 0xFFFF) : Pick(0, high); }
    // Gives 2 or 3 in about one draw out of twenty, so that flags other than 0 and 1 are tried as
    // well.
    int Flag() { return Pick(0, 9) == 0 ? Pick(0, 3) : Pick(0, 1); }

    // The braces matter in these methods: a braced list evaluates its draws from left to right,
    // while the order of function arguments is open.
    GotoArgs Goto() { return {Pick(-1, 5), Small(130), Small(9)}; }
    JumpArgs Jump() { return {Pick(-1, 10), Small(100) & 0xFF, Small(1000), Pick(-1, 4), Pick(-1, 16)}; }
    LinkArgs Link() { return {Pick(-1, 9), Pick(-1, 18), Small(300), Small(40) & 0xFF}; }
    // Types 4 to 6 hold only sub-instructions: mostly one of those.
    LinkArgs LinkSub() { return Pick(0, 3) ? LinkArgs{L::LINK_SUBINS, Pick(0, 16), Small(300), Small(40) & 0xFF} : Link(); }
    // A set or compare that is mostly left empty or with operands of the kind its op needs.
    SetArgs Set()
    {
        // One set in six is empty. A random operation would seldom give that, and the compound
        // objects need it to reach their forms without a set.
        if (Pick(0, 5) == 0)
            return {0, P::PARAM_GPRM, 0, 0};
        // Operations and kinds are drawn at random, and registers mostly up to 16, one past the
        // last general register g15, so both sides of the limit are reached.
        return {Pick(-1, 13), Pick(-1, 4), Small(16) & 0xFF, Small(25)};
    }
    CompareArgs Compare()
    {
        if (Pick(0, 5) == 0)
            return {0, Pick(0, 1), 0, 0};
        return {Pick(-1, 8), Pick(-1, 4), Small(16) & 0xFF, Small(25)};
    }
    SetSystemArgs SetSystem()
    {
        // The parameter list starts out as zeros, so fields that the chosen branch does not fill
        // have a known value.
        SetSystemArgs args{Pick(-1, 7), SS::PARAMLIST()};
        SS::PARAMLIST& p = args.params;
        // May be 2 or 3. Meaning takes any nonzero value as immediate.
        const std::uint32_t immediate = static_cast<std::uint32_t>(Flag());
        switch (args.option) {
        case SS::SETSYS_STN:
            p.STN = {immediate,
                     static_cast<std::uint8_t>(Flag()),
                     static_cast<std::uint8_t>(Small(16) & 0xFF),
                     static_cast<std::uint8_t>(Flag()),
                     static_cast<std::uint8_t>(Flag()),
                     static_cast<std::uint8_t>(Pick(0, 3) == 0 ? 63 : Small(32) & 0xFF),
                     static_cast<std::uint8_t>(Flag()),
                     static_cast<std::uint8_t>(Small(16) & 0xFF)};
            // Streams that are not set mostly have no number, as a host writes them.
            if (!p.STN.AudioOn && Pick(0, 3) != 0)
                p.STN.Audio = 0;
            // The number and the display flag are cleared together, since both belong to a stream
            // that is not being set. In the remaining quarter they stay, and Meaning still expects
            // no sub-picture.
            if (!p.STN.SubpOn && Pick(0, 3) != 0)
                p.STN.Subp = p.STN.SubpDisplay = 0;
            if (!p.STN.AngleOn && Pick(0, 3) != 0)
                p.STN.Angle = 0;
            if (!immediate && Pick(0, 3) != 0)
                p.STN.SubpDisplay = 0;
            break;
        case SS::SETSYS_NVTMR:
            p.NVTMR = {immediate, static_cast<std::uint16_t>(Small(16)), static_cast<std::uint16_t>(Small(40000))};
            break;
        case SS::SETSYS_GPRMMD:
            // The range -2 to 2 gives negative values as well. Meaning reads each nonzero one as
            // counter mode.
            p.GPRMMD = {immediate, static_cast<std::uint16_t>(Small(16)), Pick(-2, 2),
                        static_cast<std::uint8_t>(Small(16) & 0xFF)};
            break;
        case SS::SETSYS_AMXMD:
            p.AMXMD.Immediate = immediate;
            for (std::uint8_t& mix : p.AMXMD.Mix)
                mix = static_cast<std::uint8_t>(Flag());
            p.AMXMD.Register = static_cast<std::uint8_t>(Small(16) & 0xFF);
            break;
        // Also fills the parameters for numbers that are no option, such as -1, so that the
        // encoder meets an undefined option with ordinary contents.
        default: p.HL_BTNN = {immediate, static_cast<std::uint8_t>(Small(40) & 0xFF)}; break;
        }
        return args;
    }

private:
    std::mt19937 m_Random;
};

// What each object asks for, as the decoder describes it.
tag_CMD_CONDITION Meaning(const CompareArgs& c)
{
    // Without an operation the remaining arguments mean nothing, and the decoder is expected to
    // report empty operands whatever they were.
    if (c.op == C::CMP_NONE)
        return tag_CMD_CONDITION{C::CMP_NONE, NO_OPERAND, NO_OPERAND};
    // A comparison without kind of operand compares registers.
    const int kind = c.param == P::PARAM_NONE ? P::PARAM_GPRM : c.param;
    // The left register number also carries a flag that selects the system registers. It is split
    // off here, because the description expresses it as the operand kind.
    const bool systemLeft = (c.reg & C::LEFT_SPRM) != 0;
    return tag_CMD_CONDITION{C::CMP(c.op), Operand(systemLeft ? P::PARAM_SPRM : P::PARAM_GPRM, c.reg & ~C::LEFT_SPRM),
                             Operand(kind, c.operand)};
}

tag_CMD_SPECIAL Meaning(const GotoArgs& g)
{
    tag_CMD_SPECIAL s{G::GOTOOPTION(g.option), 0, 0};
    if (g.option == G::GOTO_LINE || g.option == G::GOTO_SETTMPPML)
        s.Line = static_cast<std::uint8_t>(g.line);
    if (g.option == G::GOTO_SETTMPPML)
        s.Level = static_cast<std::uint8_t>(g.level);
    return s;
}

// Number and sub-number change their sense with option and domain. A call with 1, 2 and the PGC
// domain means resume cell 1 and PGC 2, while a jump to a title set menu takes the same two as
// title set 1 and title 2. What a form does not use stays at its default, which the decoder must
// report too.
tag_CMD_JUMP Meaning(const JumpArgs& j)
{
    tag_CMD_JUMP m{J::JUMPOPTION(j.option), 0, 0, J::DOMAIN_FP, J::MENU_NONE};
    const auto number = static_cast<std::uint8_t>(j.number);
    const auto sub = static_cast<std::uint16_t>(j.sub);
    switch (j.option) {
    case J::JUMP_TT:
    case J::JUMP_VTS_TT: m.Number = number; break;
    case J::JUMP_VTS_PTT:
        m.Number = number;
        m.SubNumber = sub;
        break;
    case J::JUMP_SS:
    case J::JUMP_CALLSS:
        m.Domain = J::DOMAINID(j.domain);
        // These two domains are the ones entered through a menu. In the others a drawn menu code
        // is left out of the expectation.
        if (j.domain == J::DOMAIN_VMGM || j.domain == J::DOMAIN_VTSM)
            m.Menu = J::MENUID(j.menu);
        if (j.domain == J::DOMAIN_VMGM_PGC)
            m.SubNumber = sub;
        // For a call the number is the resume cell in whatever domain, so a call to a title set
        // menu carries neither title set nor title here.
        if (j.option == J::JUMP_CALLSS)
            m.Number = number; // the resume cell
        else if (j.domain == J::DOMAIN_VTSM) {
            m.Number = number; // title set
            m.SubNumber = sub; // title within it
        }
        break;
    default: break;
    }
    return m;
}

// Sub-instruction and target exclude each other, and a PGC link has no button: PGC 3 with button
// 50 means PGC 3 with button 0.
tag_CMD_LINK Meaning(const LinkArgs& l)
{
    tag_CMD_LINK m{l.option, L::LinkNoLink, 0, 0};
    if (l.option == L::LINK_SUBINS)
        m.SubIns = L::LINKSubs(l.sub);
    else
        m.Target = static_cast<std::uint16_t>(l.target);
    if (l.option != L::LINK_PGCN)
        m.Button = static_cast<std::uint8_t>(l.button);
    return m;
}

// An empty set drops its register and source. A missing source kind is passed on unchanged, unlike
// in a compare, because such a set is not valid.
tag_CMD_SET Meaning(const SetArgs& s)
{
    if (s.op == S::SET_NONE)
        return tag_CMD_SET{S::SET_NONE, 0, NO_OPERAND};
    return tag_CMD_SET{S::SET(s.op), static_cast<std::uint8_t>(s.reg), Operand(s.param, s.source)};
}

tag_CMD_SET_SYSTEM Meaning(const SetSystemArgs& y)
{
    tag_CMD_SET_SYSTEM m{};
    m.Option = SS::SETSYSTEMOPTION(y.option);
    const SS::PARAMLIST& p = y.params;
    // Read through STN for all options. This relies on the parameter structs sharing storage and
    // each beginning with Immediate, so that member must stay first.
    const int kind = p.STN.Immediate != 0 ? P::PARAM_VALUE : P::PARAM_GPRM;
    switch (y.option) {
    case SS::SETSYS_STN:
        // A stream that is off leaves its operand empty even when a number was drawn for it.
        if (p.STN.AudioOn)
            m.Audio = Operand(kind, p.STN.Audio);
        if (p.STN.SubpOn) {
            m.Subpicture = Operand(kind, p.STN.Subp);
            m.SubpDisplay = p.STN.SubpDisplay != 0;
        }
        if (p.STN.AngleOn)
            m.Angle = Operand(kind, p.STN.Angle);
        break;
    case SS::SETSYS_NVTMR:
        m.Value = Operand(kind, p.NVTMR.Timer);
        m.PGCN = p.NVTMR.PGCN;
        break;
    case SS::SETSYS_GPRMMD:
        m.Value = Operand(kind, p.GPRMMD.Value);
        m.Register = p.GPRMMD.Register;
        m.CounterMode = p.GPRMMD.CounterMode != 0;
        break;
    case SS::SETSYS_AMXMD: {
        // Flags 1-3 are bits 2-4 of byte 4, flags 4-6 bits 2-4 of byte 5.
        unsigned mode = 0;
        // The mode is a 16-bit value whose high byte is byte 4 of the word, hence the shifts by 10
        // and by 2. With the first and the sixth flag set it is 0x0400 | 0x0010 = 0x0410.
        for (int i = 0; i < 3; ++i)
            mode |= (unsigned(p.AMXMD.Mix[i]) << (10 + i)) | (unsigned(p.AMXMD.Mix[3 + i]) << (2 + i));
        // In the register form the flags are ignored, as the mode is then read from the register
        // at run time.
        m.Value = kind == P::PARAM_VALUE ? Operand(kind, mode) : Operand(kind, p.AMXMD.Register);
        break;
    }
    default: m.Value = Operand(kind, p.HL_BTNN.Button); break;
    }
    return m;
}

// One random object of each of the fifteen encoding operations, its encoding and its meaning.
struct Encoded {
    // The encoder's own verdict. Word and meaning are filled in either case but are worth
    // comparing only when this is true.
    bool valid;
    tag_NV_CMD word;
    tag_CMD_DESCRIPTION meaning;
};

// Draws arguments of all six kinds whatever the operation, then encodes the ones it needs and
// describes the same arguments through Meaning. The expectation thus comes from the drawn numbers
// and not from the encoded word.
Encoded EncodeRandom(int which, CRandomArgs& r)
{
    // Starts the meaning as zeros, so that parts the operation does not use match the zeros
    // expected from the decoder.
    Encoded e{false, tag_NV_CMD{}, tag_CMD_DESCRIPTION{}};
    tag_CMD_DESCRIPTION& m = e.meaning;
    CDVDCommand word;
    const GotoArgs ga = r.Goto();
    const JumpArgs ja = r.Jump();
    const LinkArgs la = which >= 12 ? r.LinkSub() : r.Link();
    const SetArgs sa = r.Set();
    const CompareArgs ca = r.Compare();
    const SetSystemArgs ya = r.SetSystem();
    G g = ga.Make();
    J j = ja.Make();
    L l = la.Make();
    S s = sa.Make();
    C c = ca.Make();
    SS y = ya.Make();
    switch (which) {
    case 0:
        e.valid = word.COMM_GoTo(g);
        m.Group = CMD_SPECIAL;
        m.Special = Meaning(ga);
        break;
    case 1:
        e.valid = word.COMM_Jump(j);
        m.Group = CMD_JUMP;
        m.Jump = Meaning(ja);
        break;
    case 2:
        e.valid = word.COMM_Link(l);
        m.Group = CMD_LINK;
        m.Link = Meaning(la);
        break;
    case 3:
        e.valid = word.COMM_SetSystem(y);
        m.Group = CMD_SET_SYSTEM;
        m.SetSystem = Meaning(ya);
        break;
    case 4:
        e.valid = word.COMM_Set(s);
        m.Group = CMD_SET;
        m.Set = Meaning(sa);
        break;
    case 5: {
        CCompareGotoObj o(c, g);
        e.valid = word.COMM_CompareGoto(o);
        m.Group = CMD_SPECIAL;
        m.Special = Meaning(ga);
        break;
    }
    case 6: {
        CCompareJumpObj o(c, j);
        e.valid = word.COMM_CompareJump(o);
        m.Group = CMD_JUMP;
        m.Jump = Meaning(ja);
        break;
    }
    case 7: {
        CCompareLinkObj o(c, l);
        e.valid = word.COMM_CompareLink(o);
        m.Group = CMD_LINK;
        m.Link = Meaning(la);
        break;
    }
    case 8: {
        CCompareSetSystemObj o(c, y);
        e.valid = word.COMM_CompareSetsystem(o);
        m.Group = CMD_SET_SYSTEM;
        m.SetSystem = Meaning(ya);
        break;
    }
    case 9: {
        CSetSystemLinkObj o(y, l);
        e.valid = word.COMM_SetSystemLink(o);
        m.Group = CMD_SET_SYSTEM;
        m.SetSystem = Meaning(ya);
        m.Link = Meaning(la);
        break;
    }
    case 10: {
        CCompareSetObj o(c, s);
        e.valid = word.COMM_CompareSet(o);
        m.Group = CMD_SET;
        m.Set = Meaning(sa);
        break;
    }
    case 11: {
        CSetLinkObj o(s, l);
        e.valid = word.COMM_SetLink(o);
        m.Group = CMD_SET;
        m.Set = Meaning(sa);
        m.Link = Meaning(la);
        break;
    }
    case 12: {
        // The set destination is the compare register; mostly make them agree.
        const CompareArgs shared{ca.op, ca.param, ca.op == C::CMP_NONE ? 0 : sa.reg, ca.operand};
        // One time in four the registers are left as drawn, so that objects whose registers
        // disagree are offered too.
        const CompareArgs used = r.Pick(0, 3) ? shared : ca;
        C k = used.Make();
        CSetCompareLinkInsObj o(s, k, l);
        e.valid = word.COMM_SetCompareLink(o);
        m.Group = CMD_SET_COMPARE_LINK;
        m.Set = Meaning(sa);
        // Must describe the compare that was encoded, which may differ from the one drawn at the
        // top.
        m.Condition = Meaning(used);
        m.Link = Meaning(la);
        break;
    }
    case 13: {
        CCompareThenSetLinkObj o(c, s, l);
        e.valid = word.COMM_CompareThenSetLink(o);
        m.Group = CMD_COMPARE_SET_LINK;
        m.Set = Meaning(sa);
        m.Link = Meaning(la);
        break;
    }
    default: {
        CCompareSetThenLinkObj o(c, s, l);
        e.valid = word.COMM_CompareSetThenLink(o);
        m.Group = CMD_COMPARE_SET_THEN_LINK;
        m.Set = Meaning(sa);
        m.Link = Meaning(la);
        break;
    }
    }
    // Operations 0 to 4 have no compare, nor do 9 and 11, which join a link to a set-system or a
    // set. Operation 12 has filled in its own condition above.
    if (which >= 5 && which != 9 && which != 11 && which != 12)
        m.Condition = Meaning(ca);
    e.word = word.GetCommand();
    return e;
}

// Encodes random objects until enough were accepted, then demands that the decoder gives back the
// meaning worked out from the arguments. Refused objects are skipped, so this test says nothing
// about whether a refusal was right.
TEST(CommandRoundTrip, EveryValidObjectIsNamedAsWhatItAsksFor)
{
    CRandomArgs random(1225);
    const long wanted = Samples();
    long valid[15] = {};
    long total = 0;
    for (long tries = 0; total < wanted; ++tries) {
        ASSERT_LT(tries, wanted * 40) << "too few random objects are valid";
        // Takes the operations in turn, so each gets the same share of tries. The shares of valid
        // objects differ, which is why they are counted one by one.
        const int which = static_cast<int>(tries % 15);
        const Encoded e = EncodeRandom(which, random);
        if (!e.valid)
            continue;
        ++valid[which];
        ++total;
        tag_CMD_DESCRIPTION decoded;
        // Checked before the fields are compared, since a word without a name has no description
        // to compare.
        ASSERT_TRUE(DecodeCommand(e.word, decoded)) << "encoding " << which << " wrote " << Hex(e.word)
                                                    << ", which names nothing; it should be " << FormatCommand(e.meaning);
        // Catches a word that is well formed but means something else, such as an operand in the
        // wrong field. The message shows both readings.
        ASSERT_TRUE(SameDescription(decoded, e.meaning)) << "encoding " << which << " wrote " << Hex(e.word) << " = "
                                                         << Disassemble(e.word) << ", asked for " << FormatCommand(e.meaning);
        tag_NV_CMD back;
        std::string error;
        // Takes the encoded word through its text as well, which reaches forms that the sparse
        // words of the other test may miss.
        ASSERT_TRUE(Assemble(Disassemble(e.word).c_str(), back, &error)) << error;
        ASSERT_TRUE(SameWord(back, e.word)) << Disassemble(e.word);
    }
    // Guards against an operation that hardly ever accepts its object, which the total alone would
    // hide. With 50000 samples each operation must have more than 500 valid ones.
    for (int which = 0; which < 15; ++which)
        EXPECT_GT(valid[which], wanted / 100) << "encoding " << which << " is hardly reached";
    std::printf("valid objects encoded and named: %ld\n", total);
}

} // namespace

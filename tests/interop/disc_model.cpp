// The disc model of the interop tests, built from the library's objects and compared field by field.
#include "interop/disc_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace interop {

using namespace ZERLIN;

namespace {

// Compares two disc models field by field with gtest expectations, and fills library objects from
// such a model. The comparisons for a title set and for the video manager descend through shared
// helpers for streams, chain tables, menus and cell addresses, with scoped traces naming the place
// of a failure. The builders descend in a similar way and share one routine for program chains.
// They append to the lists of the object they are given, so it has to start empty. A failed ASSERT
// leaves only the function it stands in, and the caller goes on with its next step. Labels count
// from one, so index 0 of the cells reads "cell 1".
std::string At(const char* what, std::size_t index) { return std::string(what) + " " + std::to_string(index + 1); }

// Joins two bytes with the first as the high one, whatever the byte order of the host: 0x65, 0x6E
// gives 0x656E.
std::uint16_t BE16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The menu stream attributes, which the management tables of a title set and of the video manager
// hold alike.
template <class Model> void ExpectSameMenuStreams(const Model& actual, const Model& expected)
{
    EXPECT_EQ(actual.menuVideo, expected.menuVideo) << "menu video";
    EXPECT_EQ(actual.menuAudioCount, expected.menuAudioCount) << "menu audio streams";
    // Compared even when the stream count is zero, so a menu without audio needs the same
    // attribute bytes on both sides. The sub-picture attributes below follow the same rule.
    EXPECT_EQ(actual.menuAudio, expected.menuAudio) << "menu audio";
    EXPECT_EQ(actual.menuSubPicCount, expected.menuSubPicCount) << "menu sub-picture streams";
    EXPECT_EQ(actual.menuSubPic, expected.menuSubPic) << "menu sub-picture";
}

} // namespace

// The plain fields come before the cells, because a differing number of cells ends the function
// and would otherwise hide their differences.
void ExpectSameChain(const ChainModel& actual, const ChainModel& expected)
{
    EXPECT_EQ(actual.time, expected.time) << "playback time";
    EXPECT_EQ(actual.prohibited, expected.prohibited) << "prohibited user operations";
    EXPECT_EQ(actual.audio, expected.audio) << "audio stream control";
    EXPECT_EQ(actual.subPictures, expected.subPictures) << "sub-picture stream control";
    EXPECT_EQ(actual.next, expected.next) << "next PGCN";
    EXPECT_EQ(actual.prev, expected.prev) << "previous PGCN";
    EXPECT_EQ(actual.goUp, expected.goUp) << "go-up PGCN";
    EXPECT_EQ(actual.mode, expected.mode) << "program playback mode";
    EXPECT_EQ(actual.still, expected.still) << "still time";
    EXPECT_EQ(actual.palette, expected.palette) << "palette";
    EXPECT_EQ(actual.pre, expected.pre) << "pre-commands";
    EXPECT_EQ(actual.post, expected.post) << "post-commands";
    EXPECT_EQ(actual.cellCommands, expected.cellCommands) << "cell commands";
    EXPECT_EQ(actual.programs, expected.programs) << "program map";
    // Has to be fatal: the loop indexes both lists by the expected size and would read past the
    // end of a shorter actual list.
    ASSERT_EQ(actual.cells.size(), expected.cells.size()) << "cells";
    for (std::size_t i = 0; i < expected.cells.size(); ++i) {
        // The trace lasts for one pass of the loop, so a failure below reports the cell it belongs
        // to and the next cell starts with a fresh label.
        SCOPED_TRACE(At("cell", i));
        const CellModel& a = actual.cells[i];
        const CellModel& e = expected.cells[i];
        EXPECT_EQ(a.category, e.category) << "category";
        EXPECT_EQ(a.time, e.time) << "playback time";
        EXPECT_EQ(a.firstSector, e.firstSector) << "first VOBU start sector";
        EXPECT_EQ(a.firstIlvuEnd, e.firstIlvuEnd) << "first ILVU end sector";
        EXPECT_EQ(a.lastVobuStart, e.lastVobuStart) << "last VOBU start sector";
        EXPECT_EQ(a.lastSector, e.lastSector) << "last VOBU end sector";
        EXPECT_EQ(a.vob, e.vob) << "VOB id";
        EXPECT_EQ(a.cell, e.cell) << "cell id";
    }
}

// Checks the pointers first and then the chains they refer to. If the number of pointers differs,
// the function ends there and the chains are not compared.
void ExpectSameChainTable(const ChainTableModel& actual, const ChainTableModel& expected)
{
    ASSERT_EQ(actual.pointers.size(), expected.pointers.size()) << "search pointers";
    for (std::size_t i = 0; i < expected.pointers.size(); ++i) {
        SCOPED_TRACE(At("search pointer", i));
        EXPECT_EQ(actual.pointers[i].category, expected.pointers[i].category) << "category";
        EXPECT_EQ(actual.pointers[i].parental, expected.pointers[i].parental) << "parental mask";
        // Compares indexes into the chain list, not chain contents, so sharing is checked too:
        // pointers to chains 0, 1, 0 differ from pointers to 0, 1, 2 even if the first and third
        // chain are equal.
        EXPECT_EQ(actual.pointers[i].chain, expected.pointers[i].chain) << "chain";
    }
    ASSERT_EQ(actual.chains.size(), expected.chains.size()) << "distinct program chains";
    for (std::size_t i = 0; i < expected.chains.size(); ++i) {
        SCOPED_TRACE(At("program chain", i));
        // A fatal mismatch inside one chain, such as its cell count, ends only that call; the
        // chains after it are still compared.
        ExpectSameChain(actual.chains[i], expected.chains[i]);
    }
}

// Language units are matched by position, not by language code, so the same units in another order
// count as different.
void ExpectSameMenus(const std::vector<MenuLanguageModel>& actual, const std::vector<MenuLanguageModel>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "menu language units";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(At("menu language unit", i));
        EXPECT_EQ(actual[i].code, expected[i].code) << "language code";
        EXPECT_EQ(actual[i].extension, expected[i].extension) << "language extension";
        EXPECT_EQ(actual[i].exists, expected[i].exists) << "menu existence flags";
        ExpectSameChainTable(actual[i].table, expected[i].table);
    }
}

void ExpectSameCellAddr(const CellAddrModel& actual, const CellAddrModel& expected)
{
    // Two empty tables are equal whatever their VOB counts, since BuildCellAddr does not pass on
    // the count of an empty one. With only one side empty, the size check below fails.
    if (expected.pieces.empty() && actual.pieces.empty())
        return;
    EXPECT_EQ(actual.vobCount, expected.vobCount) << "VOB count";
    ASSERT_EQ(actual.pieces.size(), expected.pieces.size()) << "cell pieces";
    for (std::size_t i = 0; i < expected.pieces.size(); ++i) {
        SCOPED_TRACE(At("cell piece", i));
        EXPECT_EQ(actual.pieces[i].vob, expected.pieces[i].vob) << "VOB id";
        EXPECT_EQ(actual.pieces[i].cell, expected.pieces[i].cell) << "cell id";
        EXPECT_EQ(actual.pieces[i].first, expected.pieces[i].first) << "first sector";
        EXPECT_EQ(actual.pieces[i].last, expected.pieces[i].last) << "last sector";
    }
}

void ExpectSameStreams(const StreamAttrModel& actual, const StreamAttrModel& expected)
{
    // The template needs only the five menu members by name, so it accepts this model as well as
    // the video manager's, which holds them directly.
    ExpectSameMenuStreams(actual, expected);
    EXPECT_EQ(actual.video, expected.video) << "title video";
    EXPECT_EQ(actual.audioCount, expected.audioCount) << "title audio streams";
    // Runs over all eight slots, not just the number in use, so unused slots must match as well.
    // The array has a fixed size on both sides, so no size check is needed. The 32 sub-picture
    // slots below are treated alike.
    for (std::size_t i = 0; i < expected.audio.size(); ++i)
        EXPECT_EQ(actual.audio[i], expected.audio[i]) << At("title audio stream", i);
    EXPECT_EQ(actual.subPicCount, expected.subPicCount) << "title sub-picture streams";
    for (std::size_t i = 0; i < expected.subPic.size(); ++i)
        EXPECT_EQ(actual.subPic[i], expected.subPic[i]) << At("title sub-picture stream", i);
}

// Each table has its own block, so that its trace ends before the next table begins. An ASSERT
// written directly in this function ends the whole comparison, while one inside a helper ends only
// the helper.
void ExpectSameTitleSet(const TitleSetModel& actual, const TitleSetModel& expected)
{
    {
        SCOPED_TRACE("VTSI_MAT");
        EXPECT_EQ(actual.id, expected.id) << "identifier";
        EXPECT_EQ(actual.lastSector, expected.lastSector) << "last sector of the title set";
        EXPECT_EQ(actual.version, expected.version) << "version";
        EXPECT_EQ(actual.category, expected.category) << "category";
        EXPECT_EQ(actual.menuVobs, expected.menuVobs) << "menu VOBS sector";
        EXPECT_EQ(actual.titleVobs, expected.titleVobs) << "title VOBS sector";
        ExpectSameStreams(actual.streams, expected.streams);
        for (std::size_t i = 0; i < expected.multichannel.size(); ++i)
            EXPECT_EQ(actual.multichannel[i], expected.multichannel[i]) << At("multichannel audio", i);
    }
    {
        SCOPED_TRACE("VTS_PTT_SRPT");
        // On a mismatch the function returns here, and the chains, menus, time maps and address
        // tables below stay unchecked.
        ASSERT_EQ(actual.titles.size(), expected.titles.size()) << "title units";
        for (std::size_t t = 0; t < expected.titles.size(); ++t) {
            SCOPED_TRACE(At("title", t));
            // Guards the chapter index below. It too leaves the whole function, so later titles
            // and tables are not compared once a chapter count differs.
            ASSERT_EQ(actual.titles[t].size(), expected.titles[t].size()) << "chapters";
            for (std::size_t p = 0; p < expected.titles[t].size(); ++p) {
                EXPECT_EQ(actual.titles[t][p].pgcn, expected.titles[t][p].pgcn) << At("PGCN of chapter", p);
                EXPECT_EQ(actual.titles[t][p].pgn, expected.titles[t][p].pgn) << At("PGN of chapter", p);
            }
        }
    }
    {
        SCOPED_TRACE("VTS_PGCIT");
        ExpectSameChainTable(actual.chains, expected.chains);
    }
    {
        SCOPED_TRACE("VTSM_PGCI_UT");
        ExpectSameMenus(actual.menus, expected.menus);
    }
    {
        SCOPED_TRACE("VTS_TMAPT");
        ASSERT_EQ(actual.timeMaps.size(), expected.timeMaps.size()) << "time maps";
        for (std::size_t i = 0; i < expected.timeMaps.size(); ++i) {
            SCOPED_TRACE(At("time map", i));
            EXPECT_EQ(actual.timeMaps[i].unit, expected.timeMaps[i].unit) << "time unit";
            // Compares the raw 32-bit values as a whole list, so a difference in length or in the
            // discontinuity bit alone is a failure.
            EXPECT_EQ(actual.timeMaps[i].entries, expected.timeMaps[i].entries) << "entries";
        }
    }
    {
        SCOPED_TRACE("VTSM_C_ADT");
        ExpectSameCellAddr(actual.menuCells, expected.menuCells);
    }
    // The message carries the table name itself, as no trace is active here.
    EXPECT_EQ(actual.menuVobus, expected.menuVobus) << "VTSM_VOBU_ADMAP";
    {
        SCOPED_TRACE("VTS_C_ADT");
        ExpectSameCellAddr(actual.titleCells, expected.titleCells);
    }
    EXPECT_EQ(actual.titleVobus, expected.titleVobus) << "VTS_VOBU_ADMAP";
}

void ExpectSameVideoManager(const VideoManagerModel& actual, const VideoManagerModel& expected)
{
    {
        SCOPED_TRACE("VMGI_MAT");
        EXPECT_EQ(actual.id, expected.id) << "identifier";
        EXPECT_EQ(actual.lastSector, expected.lastSector) << "last sector of the video manager";
        EXPECT_EQ(actual.version, expected.version) << "version";
        EXPECT_EQ(actual.category, expected.category) << "category";
        EXPECT_EQ(actual.volumes, expected.volumes) << "volumes";
        EXPECT_EQ(actual.volume, expected.volume) << "volume number";
        EXPECT_EQ(actual.side, expected.side) << "side";
        EXPECT_EQ(actual.titleSets, expected.titleSets) << "title sets";
        EXPECT_EQ(actual.provider, expected.provider) << "provider identifier";
        EXPECT_EQ(actual.menuVobs, expected.menuVobs) << "menu VOBS sector";
        // The video manager's model has no separate stream member, so the model itself is handed
        // to the template.
        ExpectSameMenuStreams(actual, expected);
    }
    {
        SCOPED_TRACE("TT_SRPT");
        ASSERT_EQ(actual.titles.size(), expected.titles.size()) << "titles";
        for (std::size_t i = 0; i < expected.titles.size(); ++i) {
            SCOPED_TRACE(At("title", i));
            const TitleModel& a = actual.titles[i];
            const TitleModel& e = expected.titles[i];
            EXPECT_EQ(a.playbackType, e.playbackType) << "playback type";
            EXPECT_EQ(a.angles, e.angles) << "angles";
            EXPECT_EQ(a.parts, e.parts) << "chapters";
            EXPECT_EQ(a.parental, e.parental) << "parental identifier";
            EXPECT_EQ(a.titleSet, e.titleSet) << "title set";
            EXPECT_EQ(a.titleSetTitle, e.titleSetTitle) << "title in the title set";
            EXPECT_EQ(a.titleSetSector, e.titleSetSector) << "title set sector";
        }
    }
    {
        SCOPED_TRACE("first-play PGC");
        // Fatal, so that a present chain is not compared with the default one of a model that has
        // none. When both lack it, there is nothing more to check.
        ASSERT_EQ(actual.hasFirstPlay, expected.hasFirstPlay);
        if (expected.hasFirstPlay) {
            ExpectSameChain(actual.firstPlay, expected.firstPlay);
        }
    }
    {
        SCOPED_TRACE("VMGM_PGCI_UT");
        ExpectSameMenus(actual.menus, expected.menus);
    }
    {
        SCOPED_TRACE("PTL_MAIT");
        ASSERT_EQ(actual.countries.size(), expected.countries.size()) << "countries";
        // The number of title sets counts only when there are countries, the same condition under
        // which BuildVideoManager sets it.
        if (!expected.countries.empty()) {
            EXPECT_EQ(actual.parentalTitleSets, expected.parentalTitleSets) << "title sets";
        }
        for (std::size_t i = 0; i < expected.countries.size(); ++i) {
            SCOPED_TRACE(At("country", i));
            EXPECT_EQ(actual.countries[i].code, expected.countries[i].code) << "country code";
            // Compares the nested list in one step, so a differing number of title sets shows up
            // here as well as a differing mask.
            EXPECT_EQ(actual.countries[i].masks, expected.countries[i].masks) << "masks";
        }
    }
    {
        SCOPED_TRACE("VTS_ATRT");
        ASSERT_EQ(actual.titleSetAttrs.size(), expected.titleSetAttrs.size()) << "title sets";
        for (std::size_t i = 0; i < expected.titleSetAttrs.size(); ++i) {
            SCOPED_TRACE(At("title set", i));
            EXPECT_EQ(actual.titleSetAttrs[i].category, expected.titleSetAttrs[i].category) << "category";
            ExpectSameStreams(actual.titleSetAttrs[i].streams, expected.titleSetAttrs[i].streams);
        }
    }
    {
        SCOPED_TRACE("VMGM_C_ADT");
        ExpectSameCellAddr(actual.menuCells, expected.menuCells);
    }
    EXPECT_EQ(actual.menuVobus, expected.menuVobus) << "VMGM_VOBU_ADMAP";
}

CDVDCommand Command(const Byte8& bytes)
{
    tag_NV_CMD word;
    // The length is that of the destination field, which must not be larger than the eight bytes
    // of the model.
    std::memcpy(word.bytes, bytes.data(), sizeof word.bytes);
    return CDVDCommand(word);
}

// The fixed fields are set, but commands, programs and cells are appended, so building twice into
// one chain would double those lists.
void BuildChain(CPGCInfo& chain, const ChainModel& model)
{
    tag_PRESENT_TIME time = {model.time[0], model.time[1], model.time[2], model.time[3]};
    chain.SetPlayBackTime(time);
    tag_PGC_UOP_CTL uops;
    // Splits the number with its highest byte first: 0x01020304 becomes the bytes 1, 2, 3, 4, as
    // the shift goes from 24 down to 0.
    for (int i = 0; i < 4; ++i)
        uops.bytes[i] = static_cast<unsigned char>(model.prohibited >> (24 - 8 * i));
    chain.SetUserOPCtrl(uops);
    // The top bit gives the availability and the whole high byte goes along as the state. For
    // 0x8300 the call gets true and 0x83, with the availability bit still in it; the low byte is
    // not passed.
    for (int i = 0; i < 8; ++i)
        chain.SetAudioStreamState(i, (model.audio[i] & 0x8000) != 0, static_cast<unsigned char>(model.audio[i] >> 8));
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t v = model.subPictures[i];
        // Hands over the four bytes from high to low, and the top bit once more as the
        // availability: 0x81020304 gives true, 0x81, 2, 3, 4.
        chain.SetSubPicStreamState(i, (v & 0x80000000u) != 0, static_cast<unsigned char>(v >> 24),
                                   static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                   static_cast<unsigned char>(v));
    }
    // SetNVCtrl takes its five values by address, so local copies stand between it and the const
    // model.
    std::uint16_t next = model.next, prev = model.prev, goUp = model.goUp;
    unsigned char mode = model.mode, still = model.still;
    chain.SetNVCtrl(&next, &prev, &goUp, &mode, &still);
    for (int i = 0; i < 16; ++i) {
        // Unpacks 0x00YYCrCb: 0x00EB8070 gives Y 0xEB, Cr 0x80 and Cb 0x70. The top byte is not
        // passed on.
        unsigned char y = static_cast<unsigned char>(model.palette[i] >> 16);
        unsigned char cr = static_cast<unsigned char>(model.palette[i] >> 8);
        unsigned char cb = static_cast<unsigned char>(model.palette[i]);
        chain.SetSubPicPalette(i, &y, &cr, &cb);
    }
    // Pairs each command kind with its list, so one loop fills all three. The lists are held by
    // pointer, which avoids copying them and is valid because the model outlives the loop.
    const std::pair<unsigned char, const std::vector<Byte8>*> lists[] = {
        {PGC_CMD_PRE, &model.pre}, {PGC_CMD_POST, &model.post}, {PGC_CMD_CELL, &model.cellCommands}};
    for (const auto& list : lists)
        for (const Byte8& bytes : *list.second)
            *chain.GetCmdTable().AddNode(list.first) = Command(bytes);
    // AddNode appends an entry and returns its address, and the program's entry cell is written
    // through it at once.
    for (unsigned char entry : model.programs)
        *chain.GetProgramMap().AddNode() = entry;
    for (const CellModel& c : model.cells) {
        tag_C_INFO* cell = chain.GetCellTable().AddNode();
        // The category is copied as four raw bytes, while the sector and id fields below are
        // assigned as numbers without any byte swapping.
        std::memcpy(cell->C_CAT, c.category.data(), 4);
        cell->C_PBTM = {c.time[0], c.time[1], c.time[2], c.time[3]};
        cell->C_FVOBU_SA = c.firstSector;
        cell->C_FILVU_EA = c.firstIlvuEnd;
        cell->C_LVOBU_SA = c.lastVobuStart;
        cell->C_LVOBU_EA = c.lastSector;
        cell->C_VOB_IDN = c.vob;
        cell->C_CELL_IDN = c.cell;
    }
}

namespace {

// CPGCInfoTable and CLanguageUnit share the search table's interface.
template <class Table> void BuildSearchTable(Table& table, const ChainTableModel& model)
{
    // The chains go in before the pointers, so that a chain is already in the table when a pointer
    // names its index.
    for (const ChainModel& chain : model.chains)
        BuildChain(*table.AddPGC(), chain);
    for (const SearchPointerModel& p : model.pointers) {
        auto* srp = table.AddSRP();
        srp->PGC_CAT[0] = p.category[0];
        srp->PGC_CAT[1] = p.category[1];
        srp->PTL_ID_FLD = p.parental;
        // The pointer just added is the last one, hence count minus one: after the second AddSRP
        // the index is 1. Several pointers may name one chain, so 0, 1, 0 gives three pointers on
        // two chains. A refused index ends this function, and the remaining pointers are not
        // added.
        ASSERT_TRUE(table.SetPGCIndexOfSRP(table.GetSRPCount() - 1, p.chain));
    }
}

// The callers pass the size of the library's record, so the model's byte array must be at least
// that long.
void CopyAttr(void* field, const unsigned char* bytes, std::size_t size) { std::memcpy(field, bytes, size); }

// Title audio and sub-picture attributes of a VTSI management table hold their language code in
// host order; every other attribute record is carried as stored.
tag_AUDIO_ATR TitleAudio(const Byte8& bytes)
{
    tag_AUDIO_ATR attr;
    CopyAttr(&attr, bytes.data(), sizeof attr);
    // Must follow the copy, which would otherwise overwrite it. The bytes 0x65, 0x6E ("en") become
    // the number 0x656E, where a plain copy would read as 0x6E65 on a little-endian host.
    attr.LANG_CODE = BE16(&bytes[2]);
    return attr;
}

tag_SUB_PICTURE_ATR TitleSubPic(const Byte6& bytes)
{
    tag_SUB_PICTURE_ATR attr;
    CopyAttr(&attr, bytes.data(), sizeof attr);
    // The same conversion as in TitleAudio, from the same byte positions of the shorter record.
    attr.LANG_CODE = BE16(&bytes[2]);
    return attr;
}

// The menu attributes of either management table; no audio or sub-picture attributes are set
// for a menu without such streams.
template <class MAT, class Model> void SetMenuStreams(MAT& mat, const Model& model)
{
    tag_VIDEO_ATR video;
    CopyAttr(&video, model.menuVideo.data(), sizeof video);
    mat.SetMenuVideoAttr(video);
    // Only zero or not zero matters: the count itself is not passed on, so 2 would lead to the
    // same single call as 1.
    if (model.menuAudioCount) {
        tag_AUDIO_ATR audio;
        CopyAttr(&audio, model.menuAudio.data(), sizeof audio);
        mat.SetMenuAudioAttr(audio);
    }
    if (model.menuSubPicCount) {
        tag_SUB_PICTURE_ATR subPic;
        CopyAttr(&subPic, model.menuSubPic.data(), sizeof subPic);
        mat.SetMenuSubPicAttr(subPic);
    }
}

} // namespace

// Gives the file-local template a name that other sources can call; BuildMenus uses the template
// directly on its language units.
void BuildChainTable(CPGCInfoTable& table, const ChainTableModel& model) { BuildSearchTable(table, model); }

void BuildMenus(CMenuPGCIUnitTable& table, const std::vector<MenuLanguageModel>& model)
{
    for (const MenuLanguageModel& language : model) {
        tag_MENU_LU_INFO* unit = table.AddNode();
        unit->LANG_CD = language.code;
        unit->LANG_CD_EXT = language.extension;
        unit->MENU_EXIST_FLAG = language.exists;
        // The unit's fields and its chains go into the node just added, and the order of the model
        // is kept, as ExpectSameMenus compares by position.
        BuildSearchTable(unit->languageUnit, language.table);
    }
}

void BuildCellAddr(CCellAddrTable& table, const CellAddrModel& model)
{
    // Leaves the table untouched, VOB count included, which is the case that ExpectSameCellAddr
    // accepts as equal.
    if (model.pieces.empty())
        return;
    table.SetVOBCount(model.vobCount);
    for (const CellPieceModel& p : model.pieces) {
        tag_CPI* piece = table.AddNode();
        piece->VOB_IDN = p.vob;
        piece->C_IDN = p.cell;
        piece->C_SA = p.first;
        piece->C_EA = p.last;
    }
}

void BuildVobus(CVOBUAddrMap& map, const std::vector<std::uint32_t>& model)
{
    for (std::uint32_t sector : model)
        *map.AddNode() = sector;
}

// Sets the management table first and then appends the other tables. A second call on the same
// object would append their entries again.
void BuildTitleSet(CVTSInfo& info, const TitleSetModel& model)
{
    CVTSI_MAT& mat = info.GetMAT();
    mat.SetID(model.id.c_str());
    mat.SetVTS_EA(model.lastSector);
    mat.SetVersion(model.version);
    // Only the low 8 of the 32 category bits are passed on: 0x00000001 arrives as 1, and higher
    // bits are dropped.
    mat.SetAppType(static_cast<unsigned char>(model.category));
    mat.SetVTSM_VOBS_SA(model.menuVobs);
    mat.SetVTSTT_VOBS_SA(model.titleVobs);
    const StreamAttrModel& s = model.streams;
    SetMenuStreams(mat, s);
    tag_VIDEO_ATR video;
    CopyAttr(&video, s.video.data(), sizeof video);
    mat.SetVideoAttr(video);
    mat.SetAudioStreamCount(s.audioCount);
    // Sets all eight slots whatever the stream count, because ExpectSameStreams compares the
    // unused ones too. The same goes for the 32 sub-picture slots below.
    for (int i = 0; i < 8; ++i)
        mat.SetAudioAttr(i, TitleAudio(s.audio[i]));
    mat.SetSubPicStreamCount(s.subPicCount);
    for (int i = 0; i < 32; ++i)
        mat.SetSubPicAttr(i, TitleSubPic(s.subPic[i]));
    for (int i = 0; i < 8; ++i) {
        tag_VTS_MU_AST_ATR multichannel;
        CopyAttr(&multichannel, model.multichannel[i].data(), sizeof multichannel);
        mat.SetMultiChannelAudioAttr(i, multichannel);
    }

    for (const std::vector<PartModel>& title : model.titles) {
        // A unit is added before its chapters are looked at, so a title without chapters still
        // takes its place and later titles keep their numbers.
        CTitleUnit* unit = info.GetTitleSRPTable().AddNode();
        for (const PartModel& part : title) {
            tag_PTT_SRP* ptt = unit->AddNode();
            ptt->PGCN = part.pgcn;
            // The model holds the program number in 16 bits, the library in two bytes. The high
            // one goes to RESERVED: 5 is stored as 0 and 5, 0x0102 as 1 and 2.
            ptt->RESERVED = static_cast<unsigned char>(part.pgn >> 8);
            ptt->PGN = static_cast<unsigned char>(part.pgn);
        }
    }
    BuildChainTable(info.GetPGCTable(), model.chains);
    BuildMenus(info.GetMenuPGCIUnitTable(), model.menus);
    for (const TimeMapModel& t : model.timeMaps) {
        CVTSTimeMap* map = info.GetTimeMapTable().AddNode();
        map->SetTimeUnit(t.unit);
        // Entries are stored whole, with the discontinuity flag still in bit 31 next to the
        // sector.
        for (std::uint32_t entry : t.entries)
            map->AddNode()->VALUE = entry;
    }
    BuildCellAddr(info.GetMenuCellAddrTable(), model.menuCells);
    BuildVobus(info.GetMenuVOBUAddrMap(), model.menuVobus);
    BuildCellAddr(info.GetCellAddrTable(), model.titleCells);
    BuildVobus(info.GetVOBUAddrMap(), model.titleVobus);
}

void BuildVideoManager(CVMGInfo& info, const VideoManagerModel& model)
{
    CVMGI_MAT& mat = info.GetMAT();
    mat.SetID(model.id.c_str());
    mat.SetVMG_EA(model.lastSector);
    mat.SetVersion(model.version);
    // Takes bits 23-16 of the category as the region byte, so 0x00FE0000 gives 0xFE. The other
    // bits are not passed on.
    mat.SetRegion(tag_REGION{static_cast<unsigned char>(model.category >> 16)});
    mat.SetVolumeID(model.volumes, model.volume, model.side);
    // Narrows 16 bits to 8, so the model's number must not exceed 255; 256 would arrive as 0.
    mat.SetVTSCount(static_cast<unsigned char>(model.titleSets));
    mat.SetProviderID(model.provider.c_str());
    mat.SetVMGM_VOBS_SA(model.menuVobs);
    SetMenuStreams(mat, model);
    // The first-play chain lives in the management table and is filled by the same routine as the
    // chains of the menus.
    if (model.hasFirstPlay)
        BuildChain(mat.GetFirstPlayPGC(), model.firstPlay);

    for (const TitleModel& t : model.titles) {
        tag_TT_SRP* title = info.GetTitleSRPTable().AddNode();
        title->TT_PB_TY = t.playbackType;
        title->AGL_Ns = t.angles;
        title->PTT_Ns = t.parts;
        // Stores the 16-bit identifier with its high byte first: 0x0102 becomes 1 and 2.
        title->TT_PTL_ID_FLD[0] = static_cast<unsigned char>(t.parental >> 8);
        title->TT_PTL_ID_FLD[1] = static_cast<unsigned char>(t.parental);
        title->VTSN = t.titleSet;
        title->VTS_TTN = t.titleSetTitle;
        title->VTS_SA = t.titleSetSector;
    }
    BuildMenus(info.GetMenuPGCIUnitTable(), model.menus);
    CParentalMgrTable& parental = info.GetParentalMgrTable();
    // A model without countries leaves the count alone, and ExpectSameVideoManager then skips it
    // as well.
    if (!model.countries.empty())
        parental.SetVTSCount(static_cast<unsigned char>(model.parentalTitleSets));
    for (const CountryModel& c : model.countries) {
        tag_PTL_MA_INFO* country = parental.AddNode();
        country->CTY_CD = c.code;
        // The model lists masks by title set and then by level, the library by level and then by
        // title set, so the loops swap the two. For instance, masks[2][0] becomes the second node
        // of the first level.
        for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level) {
            CParentalLevel& masks = country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level));
            // Reads masks[0] without a check, so each country needs at least that entry. The
            // expectation is not fatal: a value other than 0 is reported, and building goes on.
            EXPECT_EQ(c.masks[0][static_cast<std::size_t>(level)], 0) << "no setter for the video manager mask";
            // Starts at 1 because entry 0 belongs to the video manager. A country with three
            // entries therefore adds two nodes to each level.
            for (std::size_t vts = 1; vts < c.masks.size(); ++vts)
                *masks.AddVtsNode() = c.masks[vts][static_cast<std::size_t>(level)];
        }
    }
    BuildCellAddr(info.GetMenuCellAddrTable(), model.menuCells);
    BuildVobus(info.GetMenuVOBUAddrMap(), model.menuVobus);
}

} // namespace interop

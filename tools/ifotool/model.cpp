// The object model of a loaded information file as a JSON tree, in file order.
#include "model.h"

#include <cstring>

namespace ifotool {

using namespace ZERLIN;

namespace {

// Menu types of the entry search pointers of a language unit (PGC_CAT byte 0, bits 3-0).
std::string MenuType(unsigned type)
{
    // Indexed by the type itself; the null entries 0 and 1 have no name and fall through to the
    // number. Type 3 gives "root", type 1 gives "type 1" and type 9, beyond the array, gives "type
    // 9".
    static const char* const names[8] = {nullptr, nullptr, "title", "root", "subpicture", "audio", "angle", "ptt"};
    if (type < 8 && names[type] != nullptr)
        return names[type];
    return "type " + std::to_string(type);
}

// The count has to be the one for the same kind of command, as PGC() passes it, because the node
// returned for each index is used without a null test.
Json Commands(CPGCCmdTable& table, unsigned char kind, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const CDVDCommand* command = table.GetNode(kind, i);
        list.push_back(Command(command->GetCommand()));
    }
    return list;
}

Json Cell(const tag_C_INFO& cell)
{
    Json json;
    // The category is decoded from the whole field, while its third and fourth bytes, the still
    // time and the cell command number, are also shown on their own as plain numbers.
    json["category"] = CellCategory(cell.C_CAT);
    json["still_time"] = cell.C_CAT[2];
    json["cell_command"] = cell.C_CAT[3];
    json["playback_time"] = PlaybackTime(cell.C_PBTM);
    json["first_vobu_sector"] = cell.C_FVOBU_SA;
    json["first_ilvu_end_sector"] = cell.C_FILVU_EA;
    json["last_vobu_sector"] = cell.C_LVOBU_SA;
    json["last_sector"] = cell.C_LVOBU_EA;
    json["vob"] = cell.C_VOB_IDN;
    json["vob_cell"] = cell.C_CELL_IDN;
    return json;
}

// What a stream number is to a chain, as the JSON names it.
const char* StreamUseName(tag_STREAM_USE use)
{
    // Without a default label a compiler can warn when a new use is added to the enumeration. A
    // value outside it ends up at "none" like STREAM_NONE.
    switch (use) {
    case STREAM_USED: return "used";
    case STREAM_UNUSED: return "described, not available";
    case STREAM_UNDESCRIBED: return "available, not described";
    case STREAM_NONE: break;
    }
    return "none";
}

// A program chain; audioStreams and subpictureStreams are the stream counts of its domain, whose
// control entries are shown whether available or not.
Json PGC(CPGCInfo& pgc, int audioStreams, int subpictureStreams)
{
    const tag_PGC_GI& h = pgc.GetHeader();
    Json json;
    // The counts here come from the chain's header, while the program map and cell list further
    // down are as long as the tables themselves. When the two disagree, the dump shows both.
    json["programs"] = h.PG_Ns & PG_Ns_COUNT;
    json["cells"] = h.C_Ns;
    json["playback_time"] = PlaybackTime(h.PGC_PB_TM);
    json["prohibited_operations"] = ProhibitedOperations(h.PGC_UOP_CTL.bytes);
    Json audio = Json::array();
    // The streams the domain declares, and any entry beyond them marked available.
    int audioCount = audioStreams < 8 ? audioStreams : 8;
    // The loop starts at the declared count and raises it to one past the last available entry.
    // With 2 declared streams and entry 4 marked available the count becomes 5, so entries 2 and 3
    // are shown too, as not available, and positions keep matching stream numbers.
    for (int i = audioCount; i < 8; ++i) {
        if (h.PGC_AST_CTL[i][0] & 0x80)
            audioCount = i + 1;
    }
    for (int i = 0; i < audioCount; ++i) {
        // Bit 7 of the first byte is the available flag and bits 2-0 the stream to decode: 0x82
        // reads as available, decoding stream 2.
        const unsigned char* c = h.PGC_AST_CTL[i];
        audio.push_back(Json{{"stream", i},
                             {"available", (c[0] & 0x80) != 0},
                             {"use", StreamUseName(pgc.GetAudioStreamUse(i, audioStreams))},
                             {"decodes", c[0] & 0x07}});
    }
    json["audio_streams"] = audio;
    Json subpictures = Json::array();
    int subpictureCount = subpictureStreams < 32 ? subpictureStreams : 32;
    // Same extension as for audio, over 32 entries instead of 8.
    for (int i = subpictureCount; i < 32; ++i) {
        if (h.PGC_SPST_CTL[i][0] & 0x80)
            subpictureCount = i + 1;
    }
    for (int i = 0; i < subpictureCount; ++i) {
        // One byte for each display mode, with the stream number in its low five bits (0 to 31).
        // The first byte also carries the available flag in bit 7, so 0x83 means available, with
        // stream 3 for 4:3.
        const unsigned char* c = h.PGC_SPST_CTL[i];
        subpictures.push_back(Json{{"stream", i},
                                   {"available", (c[0] & 0x80) != 0},
                                   {"use", StreamUseName(pgc.GetSubPicStreamUse(i, subpictureStreams))},
                                   {"4:3", c[0] & 0x1F},
                                   {"wide", c[1] & 0x1F},
                                   {"letterbox", c[2] & 0x1F},
                                   {"pan-scan", c[3] & 0x1F}});
    }
    json["subpicture_streams"] = subpictures;
    json["next_pgc"] = h.NEXT_PGCN;
    json["previous_pgc"] = h.PREV_PGCN;
    json["go_up_pgc"] = h.GOUP_PGCN;
    json["playback_mode"] = h.PG_PB_MODE;
    json["still_time"] = h.PGC_STILL_TM;
    Json palette = Json::array();
    // Each of the 16 colours starts with a byte that is skipped; the three bytes after it are
    // written as hex.
    for (int i = 0; i < 16; ++i)
        palette.push_back(HexBytes(h.PGC_SP_PLT[i] + 1, 3));
    json["palette"] = palette;

    // One table holds the three kinds of command; each list is fetched with its own kind and its
    // own count.
    CPGCCmdTable& commands = pgc.GetCmdTable();
    json["pre_commands"] = Commands(commands, PGC_CMD_PRE, commands.GetPreCmdCount());
    json["post_commands"] = Commands(commands, PGC_CMD_POST, commands.GetPostCmdCount());
    json["cell_commands"] = Commands(commands, PGC_CMD_CELL, commands.GetCellCmdCount());

    Json map = Json::array();
    const CPGCProgramMap& programs = pgc.GetProgramMap();
    for (int i = 0; i < programs.GetCount(); ++i)
        map.push_back(*programs.GetNode(i));
    json["program_entry_cells"] = map;

    Json cells = Json::array();
    const CPGCCellTable& table = pgc.GetCellTable();
    for (int i = 0; i < table.GetCount(); ++i)
        cells.push_back(Cell(*table.GetNode(i)));
    json["cell_list"] = cells;
    return json;
}

// The search pointers and chains of a PGC information table or a language unit.
template <class Table, class SRP> void Chains(Table& table, Json& json, bool menu, int audioStreams, int subpictureStreams)
{
    // SRP appears only in the body and cannot be deduced from the arguments, so callers name both
    // template arguments. The title table uses tag_VTS_PGC_CAT and a language unit
    // tag_MENU_PGC_CAT.
    Json pointers = Json::array();
    for (int i = 0; i < table.GetSRPCount(); ++i) {
        // Set by GetSRP() to the zero-based index of the chain the pointer leads to. Chains are
        // numbered from 1 in the output, so index 0 is written as 1, and a value still below zero
        // becomes null, which marks a pointer that names no chain.
        int chain = -1;
        const SRP* srp = table.GetSRP(i, &chain);
        Json p;
        p["entry"] = (srp->PGC_CAT[0] & 0x80) != 0;
        // The low bits of the category byte mean different things in the two domains: a menu type,
        // given only for an entry chain, or the number of the title the chain belongs to.
        if (menu) {
            if (srp->PGC_CAT[0] & PGC_CAT_ENTRY)
                p["menu"] = MenuType(srp->PGC_CAT[0] & PGC_CAT_MENU_TYPE);
        } else {
            p["title"] = srp->PGC_CAT[0] & PGC_CAT_TITLE_NUMBER;
        }
        p["parental_mask"] = ParentalMask(srp->PTL_ID_FLD);
        if (chain >= 0)
            p["pgc"] = chain + 1;
        else
            p["pgc"] = nullptr;
        pointers.push_back(p);
    }
    json["search_pointers"] = pointers;
    // Chains are listed apart from the pointers because a pointer refers to its chain by number.
    // Two pointers to one chain show the same "pgc" and the chain is written once.
    Json chains = Json::array();
    for (int i = 0; i < table.GetPGCCount(); ++i)
        chains.push_back(PGC(*table.GetPGC(i), audioStreams, subpictureStreams));
    json["pgcs"] = chains;
}

Json MenuUnits(CMenuPGCIUnitTable& table, bool videoManager, int audioStreams, int subpictureStreams)
{
    Json units = Json::array();
    for (int i = 0; i < table.GetCount(); ++i) {
        tag_MENU_LU_INFO* unit = table.GetNode(i);
        Json u;
        u["language"] = LanguageWithName(unit->LANG_CD);
        u["language_extension"] = unit->LANG_CD_EXT;
        // The flag byte is read differently for the video manager and for a title set, hence the
        // parameter: VMGModel() passes true and VTSModel() false.
        u["menus"] = MenuExistence(unit->MENU_EXIST_FLAG, videoManager);
        Chains<CLanguageUnit, tag_MENU_PGC_CAT>(unit->languageUnit, u, true, audioStreams, subpictureStreams);
        units.push_back(u);
    }
    return units;
}

Json CellAddresses(CCellAddrTable& table)
{
    Json json;
    // Taken from the table, not counted from the entries below, so a count that does not fit the
    // entries stays visible.
    json["vobs"] = table.GetVOBCount();
    Json entries = Json::array();
    for (int i = 0; i < table.GetCount(); ++i) {
        const tag_CPI* e = table.GetNode(i);
        entries.push_back(Json{{"vob", e->VOB_IDN}, {"cell", e->C_IDN}, {"first_sector", e->C_SA}, {"last_sector", e->C_EA}});
    }
    json["cells"] = entries;
    return json;
}

Json VOBUAddresses(CVOBUAddrMap& map)
{
    Json entries = Json::array();
    for (int i = 0; i < map.GetCount(); ++i)
        entries.push_back(*map.GetNode(i));
    return Json{{"vobu_sectors", entries}};
}

// The stream counts and attributes of a menu or title domain, from the bytes of the attribute block
// as stored (disc order): the count at countAt (bits 3-0 of its second byte for audio, bits 5-0
// for sub-pictures) and room for `room` attributes of `size` bytes from attrAt. A count beyond the
// room shows the attributes there is room for.
Json StreamList(const unsigned char* block, std::size_t attrAt, int count, int room, std::size_t size, bool audio)
{
    Json list = Json::array();
    // Both limits are needed: the count comes from the file and may claim more than there is room
    // for. A count of 3 with room for 1 gives a list of one entry, while StreamBlock() still
    // reports the 3.
    for (int i = 0; i < count && i < room; ++i) {
        Json entry{{"stream", i}};
        entry.update(audio ? AudioAttributes(block + attrAt + size * i) : SubPictureAttributes(block + attrAt + size * i));
        list.push_back(entry);
    }
    return list;
}

// Stream attributes laid out as in bytes 0x100-0x3FF of a VTSI management table, all as stored:
// menu video at 0x000, menu audio count and attribute at 0x002, menu sub-picture at 0x054, title
// video at 0x100, audio at 0x102, sub-pictures at 0x154.
Json StreamBlock(const unsigned char* block, bool withMenus)
{
    Json json;
    if (withMenus) {
        json["menu_video"] = VideoAttributes(block);
        // Counts take two bytes with the high one first, so the low bits of the second byte hold
        // the number. 0x003 is the second byte of the count at 0x002, and the attributes follow
        // directly at 0x004.
        json["menu_audio_streams"] = block[0x003] & 0x0F;
        json["menu_audio"] = StreamList(block, 0x004, block[0x003] & 0x0F, 1, 8, true);
        json["menu_subpicture_streams"] = block[0x055] & 0x3F;
        json["menu_subpictures"] = StreamList(block, 0x056, block[0x055] & 0x3F, 1, 6, false);
    }
    json["video"] = VideoAttributes(block + 0x100);
    json["audio_streams"] = block[0x103] & 0x0F;
    // Audio attributes take 8 bytes each, so stream 2 is read at 0x104 + 16 = 0x114. Sub-picture
    // attributes take 6, so stream 2 is at 0x156 + 12 = 0x162.
    json["audio"] = StreamList(block, 0x104, block[0x103] & 0x0F, 8, 8, true);
    json["subpicture_streams"] = block[0x155] & 0x3F;
    json["subpictures"] = StreamList(block, 0x156, block[0x155] & 0x3F, 32, 6, false);
    return json;
}

// Major and minor number share the second byte, four bits each: 0x11 reads as "1.1" and 0x12 as
// "1.2".
std::string Version(const unsigned char vern[2]) { return std::to_string(vern[1] >> 4) + "." + std::to_string(vern[1] & 0x0F); }

// The menu attribute block shared by both management tables, in disc order.
Json MenuStreams(const unsigned char video[2], const unsigned char audioCount[2], const tag_AUDIO_ATR& audio,
                 const unsigned char subpictureCount[2], const tag_SUB_PICTURE_ATR& subpicture)
{
    unsigned char bytes[8];
    Json json;
    json["menu_video"] = VideoAttributes(video);
    json["menu_audio_streams"] = audioCount[1] & 0x0F;
    Json audios = Json::array();
    // The management tables hold a single menu audio attribute, so a nonzero count gives one entry
    // whatever its value, and the count itself is reported unchanged above. The sub-picture part
    // below works in the same way.
    if (audioCount[1] & 0x0F) {
        // The attribute is turned back into bytes first, so that AudioAttributes() serves both the
        // loaded structures here and the raw blocks that StreamBlock() reads. Menu streams pass
        // false and title streams, in VTSIMat(), pass true.
        AudioBytes(audio, false, bytes);
        Json entry{{"stream", 0}};
        entry.update(AudioAttributes(bytes));
        audios.push_back(entry);
    }
    json["menu_audio"] = audios;
    json["menu_subpicture_streams"] = subpictureCount[1] & 0x3F;
    Json subpictures = Json::array();
    if (subpictureCount[1] & 0x3F) {
        SubPictureBytes(subpicture, false, bytes);
        Json entry{{"stream", 0}};
        entry.update(SubPictureAttributes(bytes));
        subpictures.push_back(entry);
    }
    json["menu_subpictures"] = subpictures;
    return json;
}

Json VTSIMat(CVTSI_MAT& mat)
{
    const tag_VTSI_MAT_HEADER& h = mat.GetHeader();
    Json json;
    json["VTS_ID"] = TextField(h.VTS_ID, 12);
    json["VTS_EA"] = h.VTS_EA;
    json["VTSI_EA"] = h.VTSI_EA;
    json["version"] = Version(h.VERN);
    json["application_type"] = h.VTS_CAT[3] & 0x0F;
    json["VTSI_MAT_EA"] = h.VTSI_MAT_EA;
    json["VTSM_VOBS_SA"] = h.VTSM_VOBS_SA;
    json["VTSTT_VOBS_SA"] = h.VTSTT_VOBS_SA;
    json["VTS_PTT_SRPT_SA"] = h.VTS_PTT_SRPT_SA;
    json["VTS_PGCIT_SA"] = h.VTS_PGCIT_SA;
    json["VTSM_PGCI_UT_SA"] = h.VTSM_PGCI_UT_SA;
    json["VTS_TMAPT_SA"] = h.VTS_TMAPT_SA;
    json["VTSM_C_ADT_SA"] = h.VTSM_C_ADT_SA;
    json["VTSM_VOBU_ADMAP_SA"] = h.VTSM_VOBU_ADMAP_SA;
    json["VTS_C_ADT_SA"] = h.VTS_C_ADT_SA;
    json["VTS_VOBU_ADMAP_SA"] = h.VTS_VOBU_ADMAP_SA;
    // Merges the menu keys into this object instead of nesting them, so they stand beside the
    // title streams under names of their own.
    json.update(MenuStreams(h.VTSM_V_ATR.ATTR, h.VTSM_AST_Ns, h.VTSM_AST_ATR, h.VTSM_SPST_Ns, h.VTSM_SPST_ATR));

    unsigned char bytes[8];
    json["video"] = VideoAttributes(h.VTS_V_ATR.ATTR);
    json["audio_streams"] = h.VTS_AST_Ns[1] & 0x0F;
    Json audio = Json::array();
    // The masked count can be as high as 15, but the table has 8 attributes; the second limit
    // keeps the loop inside it. For sub-pictures the mask allows 63 and the table has 32.
    for (int i = 0; i < (h.VTS_AST_Ns[1] & 0x0F) && i < 8; ++i) {
        AudioBytes(h.VTS_AST_ATRT[i], true, bytes);
        Json entry{{"stream", i}};
        entry.update(AudioAttributes(bytes));
        audio.push_back(entry);
    }
    json["audio"] = audio;
    json["subpicture_streams"] = h.VTS_SPST_Ns[1] & 0x3F;
    Json subpictures = Json::array();
    for (int i = 0; i < (h.VTS_SPST_Ns[1] & 0x3F) && i < 32; ++i) {
        SubPictureBytes(h.VTS_SPST_ATRT[i], true, bytes);
        Json entry{{"stream", i}};
        entry.update(SubPictureAttributes(bytes));
        subpictures.push_back(entry);
    }
    json["subpictures"] = subpictures;
    return json;
}

Json VTSModel(CVTSInfo& f)
{
    const tag_VTSI_MAT_HEADER& h = f.GetMAT().GetHeader();
    Json json;
    json["VTSI_MAT"] = VTSIMat(f.GetMAT());

    // A start sector of 0 means the file has no such table, and its key is then left out instead
    // of written empty. Each table in this function and in VMGModel() follows this rule. When a
    // model is compared before and after a completion, a table that appears or goes away shows as
    // one whole field.
    if (h.VTS_PTT_SRPT_SA != 0) {
        Json titles = Json::array();
        CVTSTitleSRPTable& ptt = f.GetTitleSRPTable();
        for (int t = 0; t < ptt.GetCount(); ++t) {
            CTitleUnit* unit = ptt.GetNode(t);
            Json chapters = Json::array();
            for (int c = 0; c < unit->GetCount(); ++c)
                chapters.push_back(Json{{"pgc", unit->GetNode(c)->PGCN}, {"program", unit->GetNode(c)->PGN}});
            titles.push_back(Json{{"chapters", chapters}});
        }
        json["VTS_PTT_SRPT"] = Json{{"titles", titles}};
    }
    if (h.VTS_PGCIT_SA != 0) {
        Json pgcit;
        // The title domain's stream counts go along so that each chain lists the control entries
        // of those streams. The menu tables below pass the menu counts instead.
        Chains<CPGCInfoTable, tag_VTS_PGC_CAT>(f.GetPGCTable(), pgcit, false, h.VTS_AST_Ns[1] & 0x0F, h.VTS_SPST_Ns[1] & 0x3F);
        json["VTS_PGCIT"] = pgcit;
    }
    if (h.VTSM_PGCI_UT_SA != 0)
        json["VTSM_PGCI_UT"] = Json{
            {"language_units", MenuUnits(f.GetMenuPGCIUnitTable(), false, h.VTSM_AST_Ns[1] & 0x0F, h.VTSM_SPST_Ns[1] & 0x3F)}};
    if (h.VTS_TMAPT_SA != 0) {
        Json maps = Json::array();
        CVTSTimeMapTable& tmapt = f.GetTimeMapTable();
        for (int m = 0; m < tmapt.GetCount(); ++m) {
            CVTSTimeMap* map = tmapt.GetNode(m);
            Json entries = Json::array();
            for (int e = 0; e < map->GetCount(); ++e) {
                const std::uint32_t value = map->GetNode(e)->VALUE;
                // The top bit marks a discontinuity and the other 31 hold the sector: 0x80000010
                // is sector 16 with the mark set.
                entries.push_back(Json{{"vobu_sector", value & 0x7FFFFFFF}, {"discontinuity", (value >> 31) != 0}});
            }
            maps.push_back(Json{{"time_unit", map->GetTimeUnit()}, {"entries", entries}});
        }
        json["VTS_TMAPT"] = Json{{"maps", maps}};
    }
    if (h.VTSM_C_ADT_SA != 0)
        json["VTSM_C_ADT"] = CellAddresses(f.GetMenuCellAddrTable());
    if (h.VTSM_VOBU_ADMAP_SA != 0)
        json["VTSM_VOBU_ADMAP"] = VOBUAddresses(f.GetMenuVOBUAddrMap());
    if (h.VTS_C_ADT_SA != 0)
        json["VTS_C_ADT"] = CellAddresses(f.GetCellAddrTable());
    if (h.VTS_VOBU_ADMAP_SA != 0)
        json["VTS_VOBU_ADMAP"] = VOBUAddresses(f.GetVOBUAddrMap());
    return json;
}

Json VMGIMat(CVMGI_MAT& mat)
{
    const tag_VMGI_MAT_HEADER& h = mat.GetHeader();
    Json json;
    json["VMG_ID"] = TextField(h.VMG_ID, 12);
    json["VMG_EA"] = h.VMG_EA;
    json["VMGI_EA"] = h.VMGI_EA;
    json["version"] = Version(h.VERN);
    // Only the second byte of the category goes into the region mask.
    json["region_mask"] = Regions(h.VMG_CAT[1]);
    json["volumes"] = h.VLM_Ns;
    json["volume"] = h.VLM_No;
    json["side"] = h.SIDE_ID;
    // The second byte of a two-byte count stored high byte first; it holds the whole number as
    // long as that stays below 256.
    json["title_sets"] = h.VTS_Ns[1];
    json["provider"] = TextField(h.PVR_ID, 32);
    json["VMGI_MAT_EA"] = h.VMGI_MAT_EA;
    json["FP_PGCI_SA"] = h.FP_PGCI_SA;
    json["VMGM_VOBS_SA"] = h.VMGM_VOBS_SA;
    json["TT_SRPT_SA"] = h.TT_SRPT_SA;
    json["VMGM_PGCI_UT_SA"] = h.VMGM_PGCI_UT_SA;
    json["PTL_MAIT_SA"] = h.PTL_MAIT_SA;
    json["VTS_ATRT_SA"] = h.VTS_ATRT_SA;
    json["TXTDT_MG_SA"] = h.TXTDT_MG_SA;
    json["VMGM_C_ADT_SA"] = h.VMGM_C_ADT_SA;
    json["VMGM_VOBU_ADMAP_SA"] = h.VMGM_VOBU_ADMAP_SA;
    json.update(MenuStreams(h.VMGM_V_ATR.ATTR, h.VMGM_AST_Ns, h.VMGM_AST_ATR, h.VMGM_SPST_Ns, h.VMGM_SPST_ATR));
    // The key is written in both cases, with null for a disc without a first play chain, so a
    // reader need not test whether it is there. Its streams are those of the video manager's menu
    // domain.
    if (mat.HasFirstPlayPGC())
        json["first_play_pgc"] = PGC(mat.GetFirstPlayPGC(), h.VMGM_AST_Ns[1] & 0x0F, h.VMGM_SPST_Ns[1] & 0x3F);
    else
        json["first_play_pgc"] = nullptr;
    return json;
}

Json VMGModel(CVMGInfo& f)
{
    const tag_VMGI_MAT_HEADER& h = f.GetMAT().GetHeader();
    Json json;
    json["VMGI_MAT"] = VMGIMat(f.GetMAT());

    if (h.TT_SRPT_SA != 0) {
        Json titles = Json::array();
        CVMGTitleSRPTable& tt = f.GetTitleSRPTable();
        // Bit 1 of TT_PB_TY prohibits chapter search on DVD-Video and marks free space on DVD+VR.
        const bool plusVR = f.GetType() == CVMGInfo::VMG_DVD_VR;
        for (int t = 0; t < tt.GetCount(); ++t) {
            const tag_TT_SRP* e = tt.GetNode(t);
            // Joins the two stored bytes, high byte first: 0x12 and 0x34 make 0x1234.
            // ParentalMask() takes the finished 16-bit value.
            const std::uint16_t mask = static_cast<std::uint16_t>((e->TT_PTL_ID_FLD[0] << 8) | e->TT_PTL_ID_FLD[1]);
            titles.push_back(Json{{"playback_type", PlaybackType(e->TT_PB_TY, plusVR)},
                                  {"angles", e->AGL_Ns},
                                  {"chapters", e->PTT_Ns},
                                  {"parental_mask", ParentalMask(mask)},
                                  {"title_set", e->VTSN},
                                  {"title_in_set", e->VTS_TTN},
                                  {"title_set_sector", e->VTS_SA},
                                  {"free_space", plusVR && tt.IsFreeSpaceTitle(t)}});
        }
        json["TT_SRPT"] = Json{{"titles", titles}};
    }
    if (h.VMGM_PGCI_UT_SA != 0)
        json["VMGM_PGCI_UT"] = Json{
            {"language_units", MenuUnits(f.GetMenuPGCIUnitTable(), true, h.VMGM_AST_Ns[1] & 0x0F, h.VMGM_SPST_Ns[1] & 0x3F)}};

    if (h.PTL_MAIT_SA != 0) {
        CParentalMgrTable& ptl = f.GetParentalMgrTable();
        Json countries = Json::array();
        // Three levels deep: country, parental level, title set. The level index starts at 0 and
        // is shown from 1, and the masks keep the order of the title sets.
        for (int c = 0; c < ptl.GetCount(); ++c) {
            tag_PTL_MA_INFO* country = ptl.GetNode(c);
            Json levels = Json::array();
            for (int l = 0; l < CParentalMgr::LEVEL_COUNT; ++l) {
                CParentalLevel& level = country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(l));
                // The video manager mask has no accessor; it is the first two bytes of the level.
                std::vector<unsigned char> bytes(level.GetDataSize());
                // Writes the whole level into the buffer, which therefore has to be sized by
                // GetDataSize() beforehand. The mask is then taken from bytes 0 and 1, and null
                // stands for a level too short to have them.
                level.GetData(bytes.data());
                Json masks = Json::array();
                for (int v = 0; v < level.GetVtsCount(); ++v)
                    masks.push_back(ParentalMask(*level.GetVtsNode(v)));
                levels.push_back(Json{
                    {"level", l + 1},
                    {"video_manager_mask",
                     bytes.size() >= 2 ? ParentalMask(static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1])) : Json(nullptr)},
                    {"title_set_masks", masks}});
            }
            countries.push_back(Json{{"country", LanguageFromHost(country->CTY_CD)}, {"levels", levels}});
        }
        // This number comes from the table's header, while each level lists as many masks as it
        // holds; a disagreement between them can be seen in the output.
        json["PTL_MAIT"] = Json{{"title_sets", ptl.GetHeader().VTS_Ns[1]}, {"countries", countries}};
    }

    if (h.VTS_ATRT_SA != 0) {
        CVTSAttrTable& atrt = f.GetVTSAttrTable();
        Json sets = Json::array();
        for (int v = 0; v < atrt.GetCount(); ++v) {
            const tag_VTS_ATR_DETAIL* detail = atrt.GetNode(v);
            // These blocks are copies of the title sets' stream attributes kept as raw bytes, so
            // they are decoded from offsets and not through the header fields that VTSIMat() uses.
            Json set = StreamBlock(detail->ATR_BLOCK, true);
            Json entry;
            entry["application_type"] = detail->VTS_CAT[3] & 0x0F;
            entry.update(set);
            sets.push_back(entry);
        }
        json["VTS_ATRT"] = Json{{"title_sets", sets}};
    }
    if (h.VMGM_C_ADT_SA != 0)
        json["VMGM_C_ADT"] = CellAddresses(f.GetMenuCellAddrTable());
    if (h.VMGM_VOBU_ADMAP_SA != 0)
        json["VMGM_VOBU_ADMAP"] = VOBUAddresses(f.GetMenuVOBUAddrMap());
    return json;
}

Json Name(const tag_VRM_NAME_FORMAT& format, const unsigned char* name, const unsigned char* alternative)
{
    // The lengths come from the file and are held to 64 bytes, so a larger value cannot make
    // TextField() read past that. A stored length of 200 gives 64 and one of 10 stays 10.
    const std::size_t length = format.NAME_LEN < 64 ? format.NAME_LEN : 64;
    const std::size_t altLength = format.ALT_NAME_LEN < 64 ? format.ALT_NAME_LEN : 64;
    return Json{{"name", TextField(name, length)}, {"alternative_name", TextField(alternative, altLength)}};
}

Json VRMModel(CVRMInfo& f)
{
    const tag_VRMI_MAT_HEADER& h = f.GetMAT().GetHeader();
    Json mat;
    mat["VRMI_ID"] = TextField(h.VRMI_ID, 12);
    mat["VRMI_SZ"] = h.VRMI_SZ;
    mat["version"] = Version(h.VERN);
    // The status is in the top two bits: 0x80 reads as 2 and 0xC0 as 3.
    mat["disc_status"] = h.DISC_STATUS >> 6;
    mat["last_change"] = BCDDate(h.LAST_CHG_DATE) + " " + BCDTime(h.LAST_CHG_TIME);
    mat["disc_key_frame"] = Json{{"number", h.DISC_KEYFRM_N}, {"address", h.DISC_KEYFRM_ADR}};
    mat.update(Name(h.NAME_FMT, h.DISC_NAME, h.ALT_DISC_NAME));
    mat["manufacturer"] = TextField(h.MANUFACTURER_ID, 32);
    mat["player_model"] = TextField(h.PLAYER_MODEL_ID, 16);
    mat["firmware"] = TextField(h.FIRMWARE_ID, 16);
    mat["menu_layout"] = h.MENU_LAYOUT_ID;
    mat["full_titles"] = h.FULL_TT_Ns;
    Json sequence = Json::array();
    // Stops at 99 entries even if the stored count is higher.
    for (int i = 0; i < h.DISC_PBSEQ_Ns && i < 99; ++i)
        sequence.push_back(h.DISC_PBSEQ[i]);
    mat["playback_sequence"] = sequence;

    Json chapters = Json::array();
    const CVRMChapterTable& table = f.GetChapterTable();
    for (int c = 0; c < table.GetCount(); ++c) {
        const tag_VRCHPI* chapter = table.GetNode(c);
        // The CHP_DATA fields are shown as plain hex bytes under their field names, without an
        // interpretation.
        chapters.push_back(Json{{"number", chapter->CHP_NUMBER},
                                {"CHP_DATA_0", HexBytes(chapter->CHP_DATA_0, 4)},
                                {"CHP_DATA_8", HexBytes(chapter->CHP_DATA_8, 8)}});
    }

    Json recordings = Json::array();
    const CVRMRecInfoTable& records = f.GetRecInfoTable();
    for (int r = 0; r < records.GetCount(); ++r) {
        const tag_VRMI_RECI& rec = records.GetNode(r)->GetRecord();
        Json json;
        json["status"] = rec.REC_STS;
        // Takes two bytes starting at REC_MODE1, so the byte that follows it in the record is part
        // of the value.
        json["modes"] = HexBytes(&rec.REC_MODE1, 2);
        json["quality"] = rec.REC_QUALITY;
        json["source"] = rec.REC_SOURCE;
        json["content_category"] = rec.REC_CONTENT_CAT;
        json["recorded"] = BCDDate(rec.REC_DATE) + " " + BCDTime(rec.REC_TIME);
        json["playback_time"] = PlaybackTime(rec.REC_PB_TM);
        json["end_address"] = rec.REC_EA;
        json["chapter_markers"] = rec.CHP_MARKER_Ns;
        json["key_frame"] = Json{{"number", rec.KEYFRM_N}, {"address", rec.KEYFRM_ADR}};
        json.update(Name(rec.NAME_FMT, rec.REC_NAME, rec.ALT_REC_NAME));
        json["playlist"] = rec.VRPL_N;
        json["playlist_flags"] = Flags(rec.VRPL_FLAGS, nullptr, 8);
        recordings.push_back(json);
    }
    // The chapter and recording tables are written even when they are empty, unlike the tables of
    // the other two models, which depend on a start sector.
    return Json{{"VRMI_MAT", mat},
                {"chapter_table", Json{{"chapters", chapters}}},
                {"recording_table", Json{{"recordings", recordings}}}};
}

Json Header(InfoFile& file)
{
    Json json;
    json["file"] = file.Path();
    json["kind"] = KindName(file.GetKind());
    json["size"] = file.Bytes().size();
    // The two failure keys exist only after a failed load, so their presence is itself the sign of
    // it.
    if (!file.Loaded()) {
        json["load_failure"] = file.LoadMessage();
        json["load_failure_reason"] = file.LoadReason();
    }
    // Each table as the file stores it: the size its header claims (null when the header is not
    // in the file or the library does not read the table), the whole sectors of that size, and
    // how many of its bytes the file holds, which is less than the size in a truncated file.
    Json tables = Json::array();
    for (const tag_TABLE_EXTENT& t : file.Tables()) {
        Json table{{"table", t.TABLE->FULL_NAME}, {"start_sector", t.SECTOR}};
        // Size and sectors are both set or both null. TableSize() in file_commands.cpp relies on
        // this: it tests the size for null and then reads the sectors without a test of their own.
        if (t.TABLE->KEPT && t.CLAIMED != 0) {
            table["size"] = t.CLAIMED;
            // Rounds up to whole sectors: with sectors of 2048 bytes, 2048 bytes take 1 and 2049
            // take 2.
            table["sectors"] = (t.CLAIMED + DVD_SECTOR_SIZE - 1) / DVD_SECTOR_SIZE;
        } else {
            table["size"] = nullptr;
            table["sectors"] = nullptr;
        }
        table["in_file"] = t.HELD;
        table["read_by_library"] = t.TABLE->KEPT;
        tables.push_back(table);
    }
    json["tables"] = tables;
    return json;
}

int SumPGCs(CMenuPGCIUnitTable& table)
{
    // Adds up the chains of the separate language units, so a menu present in two languages counts
    // twice: two units of 5 chains each give 10.
    int count = 0;
    for (int i = 0; i < table.GetCount(); ++i)
        count += table.GetNode(i)->languageUnit.GetPGCCount();
    return count;
}

} // namespace

Json Summary(InfoFile& file)
{
    // Starts from the same header as Model(), which gives Info() its kind and table list, and adds
    // counts in place of the full tree.
    Json json = Header(file);
    Json counts;
    if (file.GetKind() == Kind::TitleSet) {
        CVTSInfo& f = file.VTS();
        int chapters = 0;
        // Chapters are kept per title, so the total is their sum: titles of 12, 3 and 1 chapters
        // give 16.
        for (int t = 0; t < f.GetTitleSRPTable().GetCount(); ++t)
            chapters += f.GetTitleSRPTable().GetNode(t)->GetCount();
        const tag_VTSI_MAT_HEADER& h = f.GetMAT().GetHeader();
        // These numbers are taken from the loaded tables without looking at the start sectors, so
        // the same keys appear for each title set, while VTSModel() leaves out tables the file
        // lacks.
        counts["titles"] = f.GetTitleSRPTable().GetCount();
        counts["chapters"] = chapters;
        counts["title_pgcs"] = f.GetPGCTable().GetPGCCount();
        counts["menu_language_units"] = f.GetMenuPGCIUnitTable().GetCount();
        counts["menu_pgcs"] = SumPGCs(f.GetMenuPGCIUnitTable());
        counts["time_maps"] = f.GetTimeMapTable().GetCount();
        counts["title_cells"] = f.GetCellAddrTable().GetCount();
        counts["title_vobus"] = f.GetVOBUAddrMap().GetCount();
        counts["menu_cells"] = f.GetMenuCellAddrTable().GetCount();
        counts["menu_vobus"] = f.GetMenuVOBUAddrMap().GetCount();
        counts["audio_streams"] = h.VTS_AST_Ns[1] & 0x0F;
        counts["subpicture_streams"] = h.VTS_SPST_Ns[1] & 0x3F;
    } else if (file.IsVideoManager()) {
        CVMGInfo& f = file.VMG();
        counts["titles"] = f.GetTitleSRPTable().GetCount();
        counts["title_sets"] = f.GetMAT().GetHeader().VTS_Ns[1];
        counts["first_play_pgc"] = f.GetMAT().HasFirstPlayPGC();
        counts["menu_language_units"] = f.GetMenuPGCIUnitTable().GetCount();
        counts["menu_pgcs"] = SumPGCs(f.GetMenuPGCIUnitTable());
        counts["parental_countries"] = f.GetParentalMgrTable().GetCount();
        counts["title_set_attributes"] = f.GetVTSAttrTable().GetCount();
        counts["menu_cells"] = f.GetMenuCellAddrTable().GetCount();
        counts["menu_vobus"] = f.GetMenuVOBUAddrMap().GetCount();
    } else {
        // Whatever is neither a title set nor a video manager is taken as a DVD+VR manager. A
        // further kind would need a branch of its own before this one, here and in Model().
        CVRMInfo& f = file.VRM();
        counts["recordings"] = f.GetRecInfoTable().GetCount();
        counts["chapters"] = f.GetChapterTable().GetCount();
        counts["full_titles"] = f.GetMAT().GetHeader().FULL_TT_Ns;
    }
    json["counts"] = counts;
    return json;
}

Json Model(InfoFile& file)
{
    // The header keys and the tables are merged into one object at the same level, so a table name
    // must not be the same as a header key such as "size" or "tables", or it would replace it.
    Json json = Header(file);
    if (file.GetKind() == Kind::TitleSet)
        json.update(VTSModel(file.VTS()));
    else if (file.IsVideoManager())
        json.update(VMGModel(file.VMG()));
    else
        json.update(VRMModel(file.VRM()));
    return json;
}

// Leaves out the header with path, file size and load state, and needs no InfoFile. DiscEdit
// compares two such trees of one disc, taken before and after completion, so only fields of the
// object model can show up as changes.
Json VideoManagerModel(CVMGInfo& vmg) { return VMGModel(vmg); }

// The counterpart for one title set; Models() in disc_edit.cpp calls it for sets 1 to n and keeps
// each result at the index of its set.
Json TitleSetModel(CVTSInfo& vts) { return VTSModel(vts); }

} // namespace ifotool

// libdvdread as an independent reader of the files the library writes.
#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <initializer_list>
#include <map>

namespace interop {

namespace {

// libdvdread hands most bit fields out one by one; these put them back at their bits in the disc
// layout of the DVD-Video standard.

unsigned char Bits(unsigned value, int shift) { return static_cast<unsigned char>(value << shift); }

// Rebuilds the two video attribute bytes, highest field first. With mpeg_version 1, video_format
// 1, display_aspect_ratio 3 and permitted_df 0 the first byte is 0x40 | 0x10 | 0x0C = 0x5C. The
// unknown bit is put back as well, so a stray value there is not lost.
Byte2 VideoBytes(const video_attr_t& v)
{
    return {static_cast<unsigned char>(Bits(v.mpeg_version, 6) | Bits(v.video_format, 4) | Bits(v.display_aspect_ratio, 2) |
                                       Bits(v.permitted_df, 0)),
            static_cast<unsigned char>(Bits(v.line21_cc_1, 7) | Bits(v.line21_cc_2, 6) | Bits(v.unknown1, 5) |
                                       Bits(v.bit_rate, 4) | Bits(v.picture_size, 2) | Bits(v.letterboxed, 1) |
                                       Bits(v.film_mode, 0))};
}

// Rebuilds the eight audio attribute bytes. libdvdread holds lang_code as one 16-bit number, so it
// is split high byte first: "en" is 0x656E and gives 0x65, 0x6E. The last byte is read through the
// karaoke view of app_info whatever application_mode says; its five fields cover all eight bits,
// so the byte comes back whole for other modes too.
Byte8 AudioBytes(const audio_attr_t& a)
{
    return {static_cast<unsigned char>(Bits(a.audio_format, 5) | Bits(a.multichannel_extension, 4) | Bits(a.lang_type, 2) |
                                       Bits(a.application_mode, 0)),
            static_cast<unsigned char>(Bits(a.quantization, 6) | Bits(a.sample_frequency, 4) | Bits(a.unknown1, 3) |
                                       Bits(a.channels, 0)),
            static_cast<unsigned char>(a.lang_code >> 8),
            static_cast<unsigned char>(a.lang_code),
            a.lang_extension,
            a.code_extension,
            a.unknown3,
            static_cast<unsigned char>(Bits(a.app_info.karaoke.unknown4, 7) | Bits(a.app_info.karaoke.channel_assignment, 4) |
                                       Bits(a.app_info.karaoke.version, 2) | Bits(a.app_info.karaoke.mc_intro, 1) |
                                       Bits(a.app_info.karaoke.mode, 0))};
}

// Rebuilds the six subpicture attribute bytes: code_mode in bits 7-5, the reserved zero1 in bits
// 4-2, type in bits 1-0. The reserved fields are carried along instead of being assumed zero, and
// the language code is split high byte first as in AudioBytes.
Byte6 SubPicBytes(const subp_attr_t& s)
{
    return {static_cast<unsigned char>(Bits(s.code_mode, 5) | Bits(s.zero1, 2) | Bits(s.type, 0)),
            s.zero2,
            static_cast<unsigned char>(s.lang_code >> 8),
            static_cast<unsigned char>(s.lang_code),
            s.lang_extension,
            s.code_extension};
}

// Rebuilds the 24 bytes of one multichannel extension: five bytes of flags, one for each of the
// channels ach0 to ach4, then 19 reserved bytes.
Byte24 MultichannelBytes(const multichannel_ext_t& m)
{
    Byte24 bytes{};
    bytes[0] = static_cast<unsigned char>(Bits(m.zero1, 1) | Bits(m.ach0_gme, 0));
    bytes[1] = static_cast<unsigned char>(Bits(m.zero2, 1) | Bits(m.ach1_gme, 0));
    bytes[2] = static_cast<unsigned char>(Bits(m.zero3, 4) | Bits(m.ach2_gv1e, 3) | Bits(m.ach2_gv2e, 2) | Bits(m.ach2_gm1e, 1) |
                                          Bits(m.ach2_gm2e, 0));
    bytes[3] = static_cast<unsigned char>(Bits(m.zero4, 4) | Bits(m.ach3_gv1e, 3) | Bits(m.ach3_gv2e, 2) | Bits(m.ach3_gmAe, 1) |
                                          Bits(m.ach3_se2e, 0));
    bytes[4] = static_cast<unsigned char>(Bits(m.zero5, 4) | Bits(m.ach4_gv1e, 3) | Bits(m.ach4_gv2e, 2) | Bits(m.ach4_gmBe, 1) |
                                          Bits(m.ach4_seBe, 0));
    // 5 + 19 = 24, so this fills the array exactly to its end.
    for (int i = 0; i < 19; ++i)
        bytes[5 + i] = m.zero6[i];
    return bytes;
}

// Bit 0 is title or time play, bit 24 video presentation mode change; bits 31-25 libdvdread calls
// zero.
std::uint32_t UserOps(const user_ops_t& u)
{
    // The position in this array is the bit number, so the order of the entries must not change.
    // Only stop set, at index 3, gives 0x00000008; only video_pres_mode_change, at index 24, gives
    // 0x01000000.
    const unsigned bits[] = {u.title_or_time_play,
                             u.chapter_search_or_play,
                             u.title_play,
                             u.stop,
                             u.go_up,
                             u.time_or_chapter_search,
                             u.prev_or_top_pg_search,
                             u.next_pg_search,
                             u.forward_scan,
                             u.backward_scan,
                             u.title_menu_call,
                             u.root_menu_call,
                             u.subpic_menu_call,
                             u.audio_menu_call,
                             u.angle_menu_call,
                             u.chapter_menu_call,
                             u.resume,
                             u.button_select_or_activate,
                             u.still_off,
                             u.pause_on,
                             u.audio_stream_change,
                             u.subpic_stream_change,
                             u.angle_change,
                             u.karaoke_audio_pres_mode_change,
                             u.video_pres_mode_change};
    // The seven reserved bits start the value, so one that is set on the disc shows up in the
    // result instead of being dropped.
    std::uint32_t value = std::uint32_t(u.zero) << 25;
    for (std::size_t i = 0; i < sizeof bits / sizeof bits[0]; ++i)
        value |= std::uint32_t(bits[i] & 1u) << i;
    return value;
}

// The bytes are passed on undecoded: hours, minutes and seconds stay binary-coded decimal, and
// frame_u keeps the frame rate in its top two bits beside the frame count.
Byte4 TimeBytes(const dvd_time_t& t) { return {t.hour, t.minute, t.second, t.frame_u}; }

// Rebuilds the four category bytes of a cell: two of bit fields, then the still time and the cell
// command number as they are. A cell with block_mode 1 and block_type 1 and no other flag starts
// with 0x40 | 0x10 = 0x50.
Byte4 CellCategory(const cell_playback_t& c)
{
    return {
        static_cast<unsigned char>(Bits(c.block_mode, 6) | Bits(c.block_type, 4) | Bits(c.seamless_play, 3) |
                                   Bits(c.interleaved, 2) | Bits(c.stc_discontinuity, 1) | Bits(c.seamless_angle, 0)),
        static_cast<unsigned char>(Bits(c.zero_1, 7) | Bits(c.playback_mode, 6) | Bits(c.restricted, 5) | Bits(c.cell_type, 0)),
        c.still_time, c.cell_cmd_nr};
}

// Packs eight one-bit flags into the title's playback type byte. With only the
// chapter_search_or_play and title_or_time_play flags set, the result is 0x03.
unsigned char PlaybackType(const playback_type_t& p)
{
    return static_cast<unsigned char>(Bits(p.zero_1, 7) | Bits(p.multi_or_random_pgc_title, 6) |
                                      Bits(p.jlc_exists_in_cell_cmd, 5) | Bits(p.jlc_exists_in_prepost_cmd, 4) |
                                      Bits(p.jlc_exists_in_button_cmd, 3) | Bits(p.jlc_exists_in_tt_dom, 2) |
                                      Bits(p.chapter_search_or_play, 1) | Bits(p.title_or_time_play, 0));
}

// Copies count commands of eight bytes each without interpreting them. With a count of 0 the
// pointer is not touched and the list is empty, so a table that lacks one kind of command needs no
// check by the caller.
std::vector<Byte8> Commands(const vm_cmd_t* commands, int count)
{
    std::vector<Byte8> list;
    for (int i = 0; i < count; ++i) {
        Byte8 bytes;
        for (int b = 0; b < 8; ++b)
            bytes[static_cast<std::size_t>(b)] = commands[i].bytes[b];
        list.push_back(bytes);
    }
    return list;
}

// Reads a fixed-width field that need not end in a null. The string is first built with the full
// size and then cut at the first null; when there is none, find gives npos and substr keeps the
// whole field, as with the 12 characters of "DVDVIDEO-VTS".
std::string Text(const char* field, std::size_t size)
{
    std::string text(field, size);
    return text.substr(0, text.find('\0'));
}

} // namespace

// Turns one program chain of libdvdread into a plain model that owns its data, so it no longer
// depends on the open ifo handle. The checks on the way are EXPECTs: an inconsistency fails the
// running test, but the model is still filled and returned.
ChainModel ChainFrom(const pgc_t& pgc)
{
    ChainModel model;
    model.time = TimeBytes(pgc.playback_time);
    model.prohibited = UserOps(pgc.prohibited_ops);
    for (int i = 0; i < 8; ++i)
        model.audio[static_cast<std::size_t>(i)] = pgc.audio_control[i];
    for (int i = 0; i < 32; ++i)
        model.subPictures[static_cast<std::size_t>(i)] = pgc.subp_control[i];
    model.next = pgc.next_pgc_nr;
    model.prev = pgc.prev_pgc_nr;
    model.goUp = pgc.goup_pgc_nr;
    model.mode = pgc.pg_playback_mode;
    model.still = pgc.still_time;
    for (int i = 0; i < 16; ++i)
        model.palette[static_cast<std::size_t>(i)] = pgc.palette[i];
    // A chain without commands may have no table at all; the three lists are then left as they
    // were constructed. For the check below, 2 pre, 1 post and 0 cell commands make 8 * (1 + 3) =
    // 32 bytes, so last_byte must be 31.
    if (const pgc_command_tbl_t* table = pgc.command_tbl) {
        model.pre = Commands(table->pre_cmds, table->nr_of_pre);
        model.post = Commands(table->post_cmds, table->nr_of_post);
        model.cellCommands = Commands(table->cell_cmds, table->nr_of_cell);
        // The end address is the table's last byte: 8 header bytes and 8 per command.
        EXPECT_EQ(table->last_byte + 1u, 8u * (1u + table->nr_of_pre + table->nr_of_post + table->nr_of_cell))
            << "end address of the command table";
    }
    // The map has one byte per program, the number of its first cell. It may be missing only when
    // the chain counts no programs.
    if (pgc.program_map)
        model.programs.assign(pgc.program_map, pgc.program_map + pgc.nr_of_programs);
    else
        EXPECT_EQ(pgc.nr_of_programs, 0) << "programs without a program map";
    // A cell is described in two parallel tables: category, time and sectors come from the
    // playback table, the VOB and cell numbers from the same index of the position table. Both are
    // needed, so if either is missing the chain must count no cells.
    if (pgc.cell_playback && pgc.cell_position) {
        for (int i = 0; i < pgc.nr_of_cells; ++i) {
            const cell_playback_t& playback = pgc.cell_playback[i];
            CellModel cell;
            cell.category = CellCategory(playback);
            cell.time = TimeBytes(playback.playback_time);
            cell.firstSector = playback.first_sector;
            cell.firstIlvuEnd = playback.first_ilvu_end_sector;
            cell.lastVobuStart = playback.last_vobu_start_sector;
            cell.lastSector = playback.last_sector;
            cell.vob = pgc.cell_position[i].vob_id_nr;
            cell.cell = pgc.cell_position[i].cell_nr;
            model.cells.push_back(cell);
        }
    } else {
        EXPECT_EQ(pgc.nr_of_cells, 0) << "cells without cell playback and position tables";
    }
    return model;
}

// Reads a table of program chains into two lists: the distinct chains, and the search pointers
// that refer to them by index. Pointers to chains A, B, A give the chains {A, B} and the indices
// 0, 1, 0, so the model shows which pointers share a chain. A null table gives an empty model.
ChainTableModel ChainTableFrom(const pgcit_t* pgcit)
{
    ChainTableModel model;
    if (!pgcit)
        return model;
    // libdvdread reads a chain once and lets every search pointer with the same offset share it.
    std::map<const pgc_t*, int> index;
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
        const pgci_srp_t& srp = pgcit->pgci_srp[i];
        SearchPointerModel pointer;
        // Two bytes: the entry id, then block mode in bits 7-6, block type in bits 5-4 and the
        // reserved bits below them.
        pointer.category = {srp.entry_id,
                            static_cast<unsigned char>(Bits(srp.block_mode, 6) | Bits(srp.block_type, 4) | Bits(srp.zero_1, 0))};
        pointer.parental = srp.ptl_id_mask;
        // An unread chain fails the test but does not end the loop. The pointer is still added,
        // with -1 as an index no chain can have, so the pointers after it keep their positions.
        if (!srp.pgc) {
            ADD_FAILURE() << "libdvdread could not read the program chain of search pointer " << i + 1;
            pointer.chain = -1;
        } else {
            auto found = index.find(srp.pgc);
            if (found == index.end()) {
                // The size is taken before the push_back below, so it is the index the new chain
                // is about to get. Swapping the two steps would make each index one too high.
                found = index.emplace(srp.pgc, static_cast<int>(model.chains.size())).first;
                model.chains.push_back(ChainFrom(*srp.pgc));
            }
            pointer.chain = found->second;
        }
        model.pointers.push_back(pointer);
    }
    return model;
}

// Reads the menu chains, one entry per language unit in disc order; a null table gives an empty
// list. Each unit goes through its own ChainTableFrom call, so chain indices count from 0 within a
// unit and sharing is seen only inside it.
std::vector<MenuLanguageModel> MenusFrom(const pgci_ut_t* pgciUt)
{
    std::vector<MenuLanguageModel> model;
    if (!pgciUt)
        return model;
    for (int i = 0; i < pgciUt->nr_of_lus; ++i) {
        const pgci_lu_t& lu = pgciUt->lu[i];
        MenuLanguageModel language;
        language.code = lu.lang_code;
        language.extension = lu.lang_extension;
        language.exists = lu.exists;
        language.table = ChainTableFrom(lu.pgcit);
        model.push_back(language);
    }
    return model;
}

// Reads a cell address table. The number of entries is worked out from the end address and not
// from nr_of_vobs, because a VOB can have several cells and a cell several pieces. A null table
// gives an empty model.
CellAddrModel CellAddrFrom(const c_adt_t* cAdt)
{
    CellAddrModel model;
    if (!cAdt)
        return model;
    model.vobCount = cAdt->nr_of_vobs;
    // libdvdread holds every entry up to the end address.
    const std::size_t count = (cAdt->last_byte + 1 - 8) / 12;
    // The count above takes off 8 header bytes and divides by 12 per entry: a last_byte of 43
    // means 44 bytes, (44 - 8) / 12 = 3 entries.
    for (std::size_t i = 0; i < count; ++i) {
        const cell_adr_t& entry = cAdt->cell_adr_table[i];
        model.pieces.push_back({entry.vob_id, entry.cell_id, entry.start_sector, entry.last_sector});
    }
    return model;
}

// Reads the start sectors of a VOBU address map, or an empty list when the disc has no such map.
std::vector<std::uint32_t> VobusFrom(const vobu_admap_t* map)
{
    if (!map)
        return {};
    // The table is its 4-byte end address followed by 4 bytes per VOBU: a last_byte of 15 means 16
    // bytes and (16 - 4) / 4 = 3 sectors.
    const std::size_t count = (map->last_byte + 1 - 4) / 4;
    return std::vector<std::uint32_t>(map->vobu_start_sectors, map->vobu_start_sectors + count);
}

// Builds the model of a title set from what libdvdread parsed of its information file. Only the
// management table is required: without it the test fails and an empty model comes back. The other
// tables are optional, and a missing one leaves its part of the model empty.
TitleSetModel TitleSetFrom(const ifo_handle_t& ifo)
{
    TitleSetModel model;
    const vtsi_mat_t* mat = ifo.vtsi_mat;
    if (!mat) {
        ADD_FAILURE() << "libdvdread holds no VTSI management table";
        return model;
    }
    model.id = Text(mat->vts_identifier, sizeof mat->vts_identifier);
    model.lastSector = mat->vts_last_sector;
    model.version = mat->specification_version;
    model.category = mat->vts_category;
    model.menuVobs = mat->vtsm_vobs;
    model.titleVobs = mat->vtstt_vobs;
    StreamAttrModel& s = model.streams;
    s.menuVideo = VideoBytes(mat->vtsm_video_attr);
    s.menuAudioCount = mat->nr_of_vtsm_audio_streams;
    s.menuAudio = AudioBytes(mat->vtsm_audio_attr);
    s.menuSubPicCount = mat->nr_of_vtsm_subp_streams;
    s.menuSubPic = SubPicBytes(mat->vtsm_subp_attr);
    s.video = VideoBytes(mat->vts_video_attr);
    s.audioCount = mat->nr_of_vts_audio_streams;
    // The eight audio slots are copied whatever audioCount says, and the 32 subpicture slots below
    // likewise, so data left in a slot beyond the count is visible in the model.
    for (int i = 0; i < 8; ++i)
        s.audio[static_cast<std::size_t>(i)] = AudioBytes(mat->vts_audio_attr[i]);
    s.subPicCount = mat->nr_of_vts_subp_streams;
    for (int i = 0; i < 32; ++i)
        s.subPic[static_cast<std::size_t>(i)] = SubPicBytes(mat->vts_subp_attr[i]);
    for (int i = 0; i < 8; ++i)
        model.multichannel[static_cast<std::size_t>(i)] = MultichannelBytes(mat->vts_mu_audio_attr[i]);

    // The outer index is the title within this set, from 0 for its first title; the inner one is
    // the part. Each part is a program chain number and a program number in that chain.
    if (const vts_ptt_srpt_t* ptt = ifo.vts_ptt_srpt) {
        for (int t = 0; t < ptt->nr_of_srpts; ++t) {
            std::vector<PartModel> title;
            for (int p = 0; p < ptt->title[t].nr_of_ptts; ++p)
                title.push_back({ptt->title[t].ptt[p].pgcn, ptt->title[t].ptt[p].pgn});
            model.titles.push_back(title);
        }
    }
    // ChainTableFrom, MenusFrom, CellAddrFrom and VobusFrom each accept null, so the tables handed
    // to them here and below need no check first.
    model.chains = ChainTableFrom(ifo.vts_pgcit);
    model.menus = MenusFrom(ifo.pgci_ut);
    if (const vts_tmapt_t* tmapt = ifo.vts_tmapt) {
        for (int i = 0; i < tmapt->nr_of_tmaps; ++i) {
            const vts_tmap_t& map = tmapt->tmap[i];
            TimeMapModel timeMap;
            timeMap.unit = map.tmu;
            // A time map may have no entries, and then no array; it is still added below so that
            // the maps keep their place in the list.
            if (map.map_ent)
                timeMap.entries.assign(map.map_ent, map.map_ent + map.nr_of_entries);
            model.timeMaps.push_back(timeMap);
        }
    }
    model.menuCells = CellAddrFrom(ifo.menu_c_adt);
    model.menuVobus = VobusFrom(ifo.menu_vobu_admap);
    model.titleCells = CellAddrFrom(ifo.vts_c_adt);
    model.titleVobus = VobusFrom(ifo.vts_vobu_admap);
    return model;
}

// Builds the model of the video manager in the same way as TitleSetFrom does for a title set: the
// management table is required, and the test fails with an empty model when it is missing. The
// title list, first-play chain, parental masks and title set attributes are each read only when
// present.
VideoManagerModel VideoManagerFrom(const ifo_handle_t& ifo)
{
    VideoManagerModel model;
    const vmgi_mat_t* mat = ifo.vmgi_mat;
    if (!mat) {
        ADD_FAILURE() << "libdvdread holds no VMGI management table";
        return model;
    }
    model.id = Text(mat->vmg_identifier, sizeof mat->vmg_identifier);
    model.lastSector = mat->vmg_last_sector;
    model.version = mat->specification_version;
    model.category = mat->vmg_category;
    model.volumes = mat->vmg_nr_of_volumes;
    model.volume = mat->vmg_this_volume_nr;
    model.side = mat->disc_side;
    model.titleSets = mat->vmg_nr_of_title_sets;
    model.provider = Text(mat->provider_identifier, sizeof mat->provider_identifier);
    model.menuVobs = mat->vmgm_vobs;
    model.menuVideo = VideoBytes(mat->vmgm_video_attr);
    model.menuAudioCount = mat->nr_of_vmgm_audio_streams;
    model.menuAudio = AudioBytes(mat->vmgm_audio_attr);
    model.menuSubPicCount = mat->nr_of_vmgm_subp_streams;
    model.menuSubPic = SubPicBytes(mat->vmgm_subp_attr);

    if (const tt_srpt_t* titles = ifo.tt_srpt) {
        for (int i = 0; i < titles->nr_of_srpts; ++i) {
            const title_info_t& t = titles->title[i];
            // The values are matched to the model's members by position, so their order here must
            // follow the order of declaration there.
            model.titles.push_back({PlaybackType(t.pb_ty), t.nr_of_angles, t.nr_of_ptts, t.parental_id, t.title_set_nr, t.vts_ttn,
                                    t.title_set_sector});
        }
    }
    // Kept apart from the chain itself, so that a missing first-play chain can be told from one
    // whose fields are empty.
    model.hasFirstPlay = ifo.first_play_pgc != nullptr;
    if (ifo.first_play_pgc)
        model.firstPlay = ChainFrom(*ifo.first_play_pgc);
    model.menus = MenusFrom(ifo.pgci_ut);
    if (const ptl_mait_t* ptl = ifo.ptl_mait) {
        model.parentalTitleSets = ptl->nr_of_vtss;
        for (int i = 0; i < ptl->nr_of_countries; ++i) {
            CountryModel country;
            country.code = ptl->countries[i].country_code;
            // The bound is inclusive: row 0 belongs to the video manager and rows 1 to nr_of_vtss
            // to the title sets. With 3 title sets a country has 4 rows of 8 masks.
            for (int vts = 0; vts <= ptl->nr_of_vtss; ++vts) {
                std::array<std::uint16_t, 8> levels;
                for (int level = 0; level < 8; ++level)
                    levels[static_cast<std::size_t>(level)] = ptl->countries[i].pf_ptl_mai[vts][level];
                country.masks.push_back(levels);
            }
            model.countries.push_back(country);
        }
    }
    // The video manager repeats the attributes of each title set. They go into the same
    // StreamAttrModel that TitleSetFrom fills, through the same byte functions, so the two can be
    // compared directly.
    if (const vts_atrt_t* atrt = ifo.vts_atrt) {
        for (int i = 0; i < atrt->nr_of_vtss; ++i) {
            const vts_attributes_t& a = atrt->vts[i];
            TitleSetAttrModel attrs;
            attrs.category = a.vts_cat;
            StreamAttrModel& s = attrs.streams;
            s.menuVideo = VideoBytes(a.vtsm_vobs_attr);
            s.menuAudioCount = a.nr_of_vtsm_audio_streams;
            s.menuAudio = AudioBytes(a.vtsm_audio_attr);
            s.menuSubPicCount = a.nr_of_vtsm_subp_streams;
            s.menuSubPic = SubPicBytes(a.vtsm_subp_attr);
            s.video = VideoBytes(a.vtstt_vobs_video_attr);
            s.audioCount = a.nr_of_vtstt_audio_streams;
            for (int k = 0; k < 8; ++k)
                s.audio[static_cast<std::size_t>(k)] = AudioBytes(a.vtstt_audio_attr[k]);
            s.subPicCount = a.nr_of_vtstt_subp_streams;
            for (int k = 0; k < 32; ++k)
                s.subPic[static_cast<std::size_t>(k)] = SubPicBytes(a.vtstt_subp_attr[k]);
            // Each entry is 4 + 772 bytes: its end address is 775.
            const std::uint32_t lastByte = a.last_byte; // a copy: the packed field may be misaligned
            EXPECT_EQ(lastByte, 775u) << "end address of VTS_ATR " << i + 1;
            model.titleSetAttrs.push_back(attrs);
        }
    }
    model.menuCells = CellAddrFrom(ifo.menu_c_adt);
    model.menuVobus = VobusFrom(ifo.menu_vobu_admap);
    return model;
}

namespace {

// A field libdvdread read next to the field the library wrote. Both are copied first: packed
// fields need not be aligned.
struct Field {
    // Printed when the two numbers differ, since the values alone would not tell which field is
    // meant.
    const char* name;
    std::uint32_t read;
    std::uint32_t written;
};

// Compares each pair with EXPECT_EQ, so a mismatch does not hide those after it. Taking Field
// values rather than references matters: EXPECT_EQ binds its arguments by reference, which must
// not be done with misaligned packed fields.
void ExpectFields(std::initializer_list<Field> fields)
{
    for (const Field& field : fields)
        EXPECT_EQ(field.read, field.written) << field.name;
}

} // namespace

// Checks the sizes and table positions in a title set's information file, which the models above
// leave out. Numbers are compared by value, and libdvdread has already turned its own into the
// host's byte order, so written must be in host order as well.
void ExpectTitleSetLayout(const ifo_handle_t& ifo, const ZERLIN::tag_VTSI_MAT_HEADER& written, std::uintmax_t fileSize)
{
    const vtsi_mat_t* mat = ifo.vtsi_mat;
    // Ends only this function, so a caller that goes on to use the table has to check for itself.
    ASSERT_NE(mat, nullptr);
    // Sectors count from 0, so a last sector of 9 means 10 * 2048 = 20480 bytes, and a file that
    // does not end on a sector boundary fails. The value is widened before 1 is added, which keeps
    // the sum and product out of 32-bit arithmetic.
    EXPECT_EQ((std::uintmax_t(mat->vtsi_last_sector) + 1) * 2048, fileSize) << "file size";
    ExpectFields({{"last sector of the information file", mat->vtsi_last_sector, written.VTSI_EA},
                  {"end address of VTSI_MAT", mat->vtsi_last_byte, written.VTSI_MAT_EA},
                  {"VTS_PTT_SRPT sector", mat->vts_ptt_srpt, written.VTS_PTT_SRPT_SA},
                  {"VTS_PGCIT sector", mat->vts_pgcit, written.VTS_PGCIT_SA},
                  {"VTSM_PGCI_UT sector", mat->vtsm_pgci_ut, written.VTSM_PGCI_UT_SA},
                  {"VTS_TMAPT sector", mat->vts_tmapt, written.VTS_TMAPT_SA},
                  {"VTSM_C_ADT sector", mat->vtsm_c_adt, written.VTSM_C_ADT_SA},
                  {"VTSM_VOBU_ADMAP sector", mat->vtsm_vobu_admap, written.VTSM_VOBU_ADMAP_SA},
                  {"VTS_C_ADT sector", mat->vts_c_adt, written.VTS_C_ADT_SA},
                  {"VTS_VOBU_ADMAP sector", mat->vts_vobu_admap, written.VTS_VOBU_ADMAP_SA}});
}

// The counterpart of ExpectTitleSetLayout for the video manager's information file, with the same
// need for host byte order in written.
void ExpectVideoManagerLayout(const ifo_handle_t& ifo, const ZERLIN::tag_VMGI_MAT_HEADER& written, std::uintmax_t fileSize)
{
    const vmgi_mat_t* mat = ifo.vmgi_mat;
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ((std::uintmax_t(mat->vmgi_last_sector) + 1) * 2048, fileSize) << "file size";
    // The first-play chain is located by a byte offset, the other tables by sector. The text data
    // manager is compared with a fixed 0 instead of a written field, so a file that points to one
    // fails here.
    ExpectFields({{"last sector of the information file", mat->vmgi_last_sector, written.VMGI_EA},
                  {"end address of VMGI_MAT", mat->vmgi_last_byte, written.VMGI_MAT_EA},
                  {"first-play PGC offset", mat->first_play_pgc, written.FP_PGCI_SA},
                  {"TT_SRPT sector", mat->tt_srpt, written.TT_SRPT_SA},
                  {"VMGM_PGCI_UT sector", mat->vmgm_pgci_ut, written.VMGM_PGCI_UT_SA},
                  {"PTL_MAIT sector", mat->ptl_mait, written.PTL_MAIT_SA},
                  {"VTS_ATRT sector", mat->vts_atrt, written.VTS_ATRT_SA},
                  {"TXTDT_MG sector", mat->txtdt_mgi, 0},
                  {"VMGM_C_ADT sector", mat->vmgm_c_adt, written.VMGM_C_ADT_SA},
                  {"VMGM_VOBU_ADMAP sector", mat->vmgm_vobu_admap, written.VMGM_VOBU_ADMAP_SA}});
}

} // namespace interop

#endif

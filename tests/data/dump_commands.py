#!/usr/bin/env python3
"""List the navigation commands stored in the IFO files of a DVD-Video folder.

Usage: dump_commands.py VIDEO_TS_DIR [SOURCE_XML]

For every program chain (first-play PGC, VMGM menus, VTSM menus, titles) it
prints one line per 8-byte command:

    VTS_01_0.IFO title PGC 1 pre 1: 73 00 00 00 00 01 00 00   # g0 += 1

The text after '#' is a best-effort reading of the bytes made by this script
(it is not an oracle).  When SOURCE_XML (the dvdauthor control file the disc
was made from) is given, each block is preceded by the statements it was
compiled from.

All numbers in an IFO are big-endian; sectors are 2048 bytes.
"""

import os
import struct
import sys
import xml.etree.ElementTree as ET

SECTOR = 2048


def u16(b, o):
    return struct.unpack_from(">H", b, o)[0]


def u32(b, o):
    return struct.unpack_from(">I", b, o)[0]


# ---------------------------------------------------------------------------
# Command rendering (best effort, dvdauthor-like wording)
# ---------------------------------------------------------------------------

CMP = {1: "&", 2: "==", 3: "!=", 4: ">=", 5: ">", 6: "<=", 7: "<"}
SET = {1: "=", 2: "<->", 3: "+=", 4: "-=", 5: "*=", 6: "/=", 7: "%=",
       8: "= random", 9: "&=", 10: "|=", 11: "^="}
SPRM_NAMES = {1: "audio", 2: "subtitle", 3: "angle", 8: "button"}
LINK_SUB = {0: "nop", 1: "link top cell", 2: "link next cell",
            3: "link prev cell", 5: "link top program", 6: "link next program",
            7: "link prev program", 9: "link top pgc", 10: "link next pgc",
            11: "link prev pgc", 12: "link up pgc", 13: "link pgc tail",
            16: "resume"}
MENU_ID = {0: "?", 2: "title", 3: "root", 4: "subtitle", 5: "audio",
           6: "angle", 7: "ptt"}


def bits(c, start, count):
    """Bits [start .. start-count+1] of the 64-bit command, bit 63 first."""
    v = int.from_bytes(c, "big")
    return (v >> (start - count + 1)) & ((1 << count) - 1)


def reg(r):
    if r & 0x80:
        n = r & 0x1F
        return SPRM_NAMES.get(n, "s%d" % n)
    return "g%d" % (r & 0x0F)


def reg_or_imm(c, imm, start):
    if imm:
        return "%d" % bits(c, start, 16)
    return reg(bits(c, start - 8, 8))


def cond_v1(c):
    """Compare of type 0 and link commands: register byte 3 against bytes 4-5."""
    op = bits(c, 54, 3)
    if not op:
        return ""
    return "if (%s %s %s) " % (reg(c[3]), CMP[op], reg_or_imm(c, bits(c, 55, 1), 31))


def cond_v2(c):
    """Compare of jump and set-system commands: register byte 6 against byte 7."""
    op = bits(c, 54, 3)
    if not op:
        return ""
    return "if (%s %s %s) " % (reg(c[6]), CMP[op], reg(c[7]))


def link(c, optional):
    op = bits(c, 51, 4)
    if op == 0:
        return "" if optional else "link nop"
    if op == 1:
        sub = bits(c, 4, 5)
        btn = bits(c, 15, 6)
        s = LINK_SUB.get(sub, "link sub %d" % sub)
        return s + (" (button %d)" % btn if btn else "")
    if op == 4:
        return "link pgc %d" % bits(c, 14, 15)
    if op == 5:
        btn = bits(c, 15, 6)
        return "link ptt %d" % bits(c, 9, 10) + (" (button %d)" % btn if btn else "")
    if op == 6:
        btn = bits(c, 15, 6)
        return "link program %d" % bits(c, 6, 7) + (" (button %d)" % btn if btn else "")
    if op == 7:
        btn = bits(c, 15, 6)
        return "link cell %d" % bits(c, 7, 8) + (" (button %d)" % btn if btn else "")
    return "link op %d ?" % op


def jump(c):
    op = bits(c, 51, 4)
    if op == 1:
        return "exit"
    if op == 2:
        return "jump title %d" % bits(c, 22, 7)
    if op == 3:
        return "jump vts title %d" % bits(c, 22, 7)
    if op == 5:
        return "jump vts title %d chapter %d" % (bits(c, 22, 7), bits(c, 41, 10))
    if op in (6, 8):
        verb = "jump" if op == 6 else "call"
        kind = bits(c, 23, 2)
        rsm = " resume cell %d" % bits(c, 31, 8) if op == 8 else ""
        if kind == 0:
            return "%s first-play%s" % (verb, rsm)
        if kind == 1:
            m = bits(c, 19, 4)
            return "%s vmgm menu entry %s%s" % (verb, MENU_ID.get(m, str(m)), rsm)
        if kind == 2:
            m = bits(c, 19, 4)
            if op == 6:
                return "jump titleset %d menu entry %s (title %d)" % (
                    bits(c, 30, 7), MENU_ID.get(m, str(m)), bits(c, 38, 7))
            return "call vtsm menu entry %s%s" % (MENU_ID.get(m, str(m)), rsm)
        return "%s vmgm pgc %d%s" % (verb, bits(c, 46, 15), rsm)
    return "jump op %d ?" % op


def set_system(c):
    op = bits(c, 59, 4)
    direct = bits(c, 60, 1)
    if op == 1:
        parts = []
        for name, byte in (("audio", 3), ("subtitle", 4), ("angle", 5)):
            v = c[byte]
            if v & 0x80:
                val = v & 0x7F
                parts.append("%s = %s" % (name, str(val) if direct else reg(val)))
        return "; ".join(parts) if parts else "set stream (none)"
    if op == 6:
        return "button = %s" % reg_or_imm(c, direct, 31)
    if op == 2:
        return "set nav timer %s, pgc %d" % (reg_or_imm(c, direct, 47), bits(c, 15, 16))
    if op == 3:
        return "set g%d counter mode %d = %s" % (c[7] & 0x0F, c[7] >> 7,
                                                  reg_or_imm(c, direct, 31))
    if op == 4:
        return "set karaoke mode %s" % reg_or_imm(c, direct, 31)
    return "set-system op %d ?" % op


def describe(c):
    t = bits(c, 63, 3)
    if t == 0:
        op = bits(c, 51, 4)
        s = {0: "nop", 2: "break"}.get(op)
        if op == 1:
            s = "goto %d" % c[7]
        elif op == 3:
            s = "set parental level %d, goto %d" % (c[6] & 0x0F, c[7])
        return cond_v1(c) + (s or "special %d ?" % op)
    if t == 1:
        if bits(c, 60, 1):
            return cond_v2(c) + jump(c)
        return cond_v1(c) + link(c, False)
    if t == 2:
        lk = link(c, True)
        return cond_v2(c) + set_system(c) + ("; " + lk if lk else "")
    if t == 3:
        op = bits(c, 59, 4)
        r = "g%d" % bits(c, 35, 4)
        src = reg_or_imm(c, bits(c, 60, 1), 31)
        if op == 8:
            s = "%s = random(%s)" % (r, src)
        elif op in SET:
            s = "%s %s %s" % (r, SET[op], src)
        else:
            s = "set op %d ?" % op
        if bits(c, 54, 3):
            s = "(with compare) " + s
        lk = link(c, True)
        return s + ("; " + lk if lk else "")
    return "type %d ?" % t


# ---------------------------------------------------------------------------
# IFO walking
# ---------------------------------------------------------------------------

def pgc_blocks(ifo, pgc):
    """Returns [(kind, [cmd bytes])] for the pre, post and cell commands."""
    off = u16(ifo, pgc + 0xE4)
    if off == 0:
        return []
    t = pgc + off
    npre, npost, ncell = u16(ifo, t), u16(ifo, t + 2), u16(ifo, t + 4)
    cmds = [bytes(ifo[t + 8 + 8 * i:t + 16 + 8 * i]) for i in range(npre + npost + ncell)]
    return [("pre", cmds[:npre]), ("post", cmds[npre:npre + npost]),
            ("cell", cmds[npre + npost:])]


def cell_users(ifo, pgc):
    """Maps cell command number -> list of cells whose playback entry points at it."""
    ncells = ifo[pgc + 3]
    pb = u16(ifo, pgc + 0xE8)
    users = {}
    if pb == 0:
        return users
    for i in range(ncells):
        n = ifo[pgc + pb + 24 * i + 3]
        if n:
            users.setdefault(n, []).append(i + 1)
    return users


def pgcit(ifo, base):
    """Yields (pgc number, category u32, pgc byte offset) of a PGC table."""
    n = u16(ifo, base)
    for i in range(n):
        sp = base + 8 + 8 * i
        yield i + 1, u32(ifo, sp), base + u32(ifo, sp + 4)


def pgci_ut(ifo, base):
    """Yields (language, pgc number, category, pgc byte offset) of a menu table."""
    n = u16(ifo, base)
    for i in range(n):
        sp = base + 8 + 8 * i
        lang = ifo[sp:sp + 2].decode("latin-1")
        unit = base + u32(ifo, sp + 4)
        for num, cat, off in pgcit(ifo, unit):
            yield lang, num, cat, off


# ---------------------------------------------------------------------------
# Source statements from the control file
# ---------------------------------------------------------------------------

def clean(text):
    return " ".join((text or "").split())


def source_blocks(pgc_el):
    out = {}
    for kind in ("pre", "post"):
        el = pgc_el.find(kind)
        if el is not None and clean(el.text):
            out[kind] = [clean(el.text)]
    cells = []
    for vob in pgc_el.findall("vob"):
        for cell in vob.findall("cell"):
            if clean(cell.text):
                cells.append(clean(cell.text))
    if cells:
        out["cell"] = cells
    return out


def load_sources(xml_path):
    """Returns {(ifo name, domain, lang, pgc number): {kind: [text]}}."""
    src = {}
    root = ET.parse(xml_path).getroot()
    vmgm = root.find("vmgm")
    if vmgm is not None:
        fpc = vmgm.find("fpc")
        if fpc is not None and clean(fpc.text):
            src[("VIDEO_TS.IFO", "first-play", "", 0)] = {"pre": [clean(fpc.text)]}
        for menus in vmgm.findall("menus"):
            lang = menus.get("lang", "")
            for i, p in enumerate(menus.findall("pgc")):
                src[("VIDEO_TS.IFO", "menu", lang, i + 1)] = source_blocks(p)
    for ts, titleset in enumerate(root.findall("titleset")):
        name = "VTS_%02d_0.IFO" % (ts + 1)
        for menus in titleset.findall("menus"):
            lang = menus.get("lang", "")
            for i, p in enumerate(menus.findall("pgc")):
                src[(name, "menu", lang, i + 1)] = source_blocks(p)
        titles = titleset.find("titles")
        if titles is not None:
            for i, p in enumerate(titles.findall("pgc")):
                src[(name, "title", "", i + 1)] = source_blocks(p)
    return src


# ---------------------------------------------------------------------------

def print_pgc(name, domain, lang, num, cat, ifo, pgc, sources):
    label = "%s %s%s PGC %s" % (name, domain, " " + lang if lang else "",
                                num if num else "")
    label = label.rstrip()
    extra = ""
    if domain == "menu":
        extra = "  (category %08X%s)" % (
            cat, ", entry " + MENU_ID.get((cat >> 24) & 0x0F, "?")
            if cat & 0x80000000 else "")
    elif domain == "title":
        extra = "  (category %08X)" % cat
    print("## %s%s" % (label, extra))
    src = sources.get((name, domain, lang, num), {})
    users = cell_users(ifo, pgc)
    for kind, cmds in pgc_blocks(ifo, pgc):
        texts = src.get(kind, [])
        per_command = kind == "cell" and len(texts) == len(cmds)
        if not per_command:
            for s in texts:
                print("#   source %s: %s" % (kind, s))
        for i, c in enumerate(cmds):
            if per_command:
                print("#   source cell: %s" % texts[i])
            where = ""
            if kind == "cell" and (i + 1) in users:
                where = " (cell %s)" % ",".join(str(u) for u in users[i + 1])
            print("%s %s %d: %s   # %s%s" % (label, kind, i + 1,
                                           " ".join("%02X" % b for b in c),
                                           describe(c), where))
    print()


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = argv[1]
    sources = load_sources(argv[2]) if len(argv) > 2 else {}
    names = sorted(n for n in os.listdir(folder) if n.upper().endswith(".IFO"))
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            ifo = f.read()
        if name.upper() == "VIDEO_TS.IFO":
            fp = u32(ifo, 0x84)
            if fp:
                print_pgc(name, "first-play", "", 0, 0, ifo, fp, sources)
            ut = u32(ifo, 0xC8)
            if ut:
                for lang, num, cat, off in pgci_ut(ifo, ut * SECTOR):
                    print_pgc(name, "menu", lang, num, cat, ifo, off, sources)
        else:
            ut = u32(ifo, 0xD0)
            if ut:
                for lang, num, cat, off in pgci_ut(ifo, ut * SECTOR):
                    print_pgc(name, "menu", lang, num, cat, ifo, off, sources)
            it = u32(ifo, 0xCC)
            if it:
                for num, cat, off in pgcit(ifo, it * SECTOR):
                    print_pgc(name, "title", "", num, cat, ifo, off, sources)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

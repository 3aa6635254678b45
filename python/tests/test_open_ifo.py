"""Single information files through zerlin.open_ifo: the object of each kind, and an edit of one
saved back."""

import shutil

import pytest

import zerlin
from conftest import DATA


def test_a_video_manager_file(tmp_path):
    with zerlin.open_ifo(DATA / "menus" / "VIDEO_TS" / "VIDEO_TS.IFO") as vmg:
        assert isinstance(vmg, zerlin.VideoManager)
        assert vmg.title_count == 2
        assert [c.text for c in vmg.first_play.pre_commands][-1] == "JumpSS VMGM PGC 1"
        assert [(u.code, len(u.chains)) for u in vmg.menu_languages] == [("en", 2)]
    assert vmg.closed


@pytest.mark.parametrize("name, number", [("VTS_01_0.IFO", 1), ("VTS_01_0.BUP", 1), ("vts_07_0.ifo", 7), ("title.ifo", 1)])
def test_a_title_set_file_takes_its_number_from_its_name(name, number, tmp_path):
    path = tmp_path / name
    shutil.copyfile(DATA / "menus" / "VIDEO_TS" / "VTS_01_0.IFO", path)
    with zerlin.open_ifo(path) as vts:
        assert isinstance(vts, zerlin.TitleSet)
        assert vts.number == number
        assert [len(t) for t in vts.titles] == [3, 3]
        assert [c.name for c in vts.chains] == [f"title set {number} PGC 1", f"title set {number} PGC 2"]
        assert [(a.language, a.coding, a.channels) for a in vts.audio] == [(None, "AC-3", 1)]


def test_a_title_set_file_saves_an_edited_command(tmp_path):
    path = tmp_path / "VTS_01_0.IFO"
    shutil.copyfile(DATA / "menus" / "VIDEO_TS" / "VTS_01_0.IFO", path)
    with zerlin.open_ifo(path) as vts:
        vts.chains[1].set_command("cell", 2, "GPRM2 = 5")
        vts.save()
    with zerlin.open_ifo(path) as vts:
        assert [c.text for c in vts.chains[1].cell_commands] == ["GPRM2 = 1", "GPRM2 = 5", "if (GPRM1 == 99) LinkPTTN 1"]
    assert path.stat().st_size == (DATA / "menus" / "VIDEO_TS" / "VTS_01_0.IFO").stat().st_size


def test_a_dvd_vr_manager_file(tmp_path):
    # An empty manager file: the identifier, the size of 16 sectors, and no recording.
    data = bytearray(32768)
    data[0:12] = b"DVD_RTR_VMG0"
    data[28:32] = (16).to_bytes(4, "big")
    data[0x80:0x84] = b"NAME"  # DISC_NAME
    path = tmp_path / "VR_MANGR.IFO"
    path.write_bytes(bytes(data))
    with zerlin.open_ifo(path) as vrm:
        assert isinstance(vrm, zerlin.VRManager)
        assert (vrm.recording_count, vrm.chapter_count) == (0, 0)
        assert vrm.disc_name == b"NAME" + bytes(60)
        vrm.save()
    assert path.read_bytes() == bytes(data)


def test_a_file_of_no_kind_is_refused(tmp_path):
    path = tmp_path / "NOTHING.IFO"
    path.write_bytes(b"not an information file")
    with pytest.raises(zerlin.Error) as raised:
        zerlin.open_ifo(path)
    assert raised.value.operation == "open_ifo"
    assert raised.value.cause is not None

"""The Python example of the README runs as written on a copy of a fixture disc."""

import contextlib
import io
import re

import zerlin
from conftest import SOURCE


def test_the_readme_example_runs_on_a_disc(disc_folder):
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## Python\n"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    folder = disc_folder("menus")
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(code.replace('"BACKUP"', repr(str(folder))), {})
    lines = out.getvalue().splitlines()
    assert lines[:2] == ["1 0:00:02 3 ['English']", "2 0:00:02 2 ['English']"]
    with zerlin.Disc.open(folder) as disc:
        assert disc.vmg.regions == [2]
        assert [c.text for c in disc.title_sets[1].chains[0].post_commands] == ["LinkPGCN 2"]
        assert [c.text for c in disc.vmg.first_play.pre_commands] == ["JumpTT 1"]
        assert disc.check() == []


def test_the_readme_example_of_the_buttons_and_removals_runs_on_a_disc(disc_folder):
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## Python\n"):]
    code = re.findall(r"```python\n(.*?)```", section, re.S)[1]
    folder = disc_folder("buttons")
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(code.replace('"MENUS"', repr(str(folder))), {"zerlin": zerlin})
    lines = out.getvalue().splitlines()
    assert lines[:3] == ["video manager menu en PGC 1 cell 1 1 40 2 JumpTT 1",
                         "video manager menu en PGC 1 cell 1 2 40 1 JumpTT 2",
                         "video manager menu en PGC 1 cell 1 3 200 3 JumpSS VTSM vts 1 title 1 menu root"]
    # Two packs carry the highlight: in each, one byte of the command and one of the neighbours change.
    assert lines[7] == "4"
    assert lines[8:10] == ["menu [2]", "[] [] []"]
    assert lines[10] == "[]"
    assert "menus removed" in lines[11]
    assert not (folder / "VIDEO_TS" / "VTS_01_0.VOB").exists()
    with zerlin.Disc.open(folder) as disc:
        assert disc.title_sets[1].menu_languages == []
        assert [(b.command.text, b.neighbours["up"]) for b in disc.buttons[0].buttons][1] == ("JumpTT 1", 3)

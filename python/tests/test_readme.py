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

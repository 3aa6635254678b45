"""Each example of examples/python, run on fixture discs as a user runs it."""

import csv
import io
import os
import pathlib
import subprocess
import sys

import pytest

import zerlin
from conftest import SOURCE, copy_disc, make_image

EXAMPLES = SOURCE / "examples" / "python"


def run(example, *args, env=None):
    environment = dict(os.environ, **(env or {}))
    return subprocess.run([sys.executable, str(EXAMPLES / example), *map(str, args)], capture_output=True, text=True,
                          env=environment)


def prohibit_everything(image):
    with zerlin.Disc.open(image) as disc:
        for vts in disc.title_sets.values():
            for chain in vts.chains:
                chain.user_operations = zerlin.UOP_ALL
        disc.save()


@pytest.fixture
def shelf(tmp_path):
    """A folder of two images whose title chains prohibit every operation, and a file that is no image."""
    folder = tmp_path / "shelf"
    folder.mkdir()
    for name in ("menus", "twosets"):
        prohibit_everything(make_image(copy_disc(name, tmp_path / "src"), folder / f"{name}.iso"))
    (folder / "notes.txt").write_text("not a disc")
    return folder


def title_operations(image):
    with zerlin.Disc.open(image) as disc:
        return [c.user_operations for vts in disc.title_sets.values() for c in vts.chains]


def test_remove_prohibited_lists_first_and_removes_after(shelf):
    before = {p.name: p.read_bytes() for p in shelf.iterdir()}
    dry = run("remove_prohibited.py", shelf, "--dry-run")
    assert dry.returncode == 0, dry.stderr
    assert dry.stdout.splitlines() == [f"{shelf / 'menus.iso'}: 2 of 6 chains prohibit operations",
                                       f"{shelf / 'twosets.iso'}: 2 of 3 chains prohibit operations"]
    assert {p.name: p.read_bytes() for p in shelf.iterdir()} == before

    done = run("remove_prohibited.py", shelf)
    assert done.returncode == 0, done.stderr
    assert f"{shelf / 'menus.iso'}: removed" in done.stdout.splitlines()
    assert title_operations(shelf / "menus.iso") == [0, 0]
    assert title_operations(shelf / "twosets.iso") == [0, 0]
    again = run("remove_prohibited.py", shelf, "--dry-run")
    assert f"{shelf / 'menus.iso'}: 0 of 6 chains prohibit operations" in again.stdout.splitlines()


def test_titles_csv_has_a_row_per_title_of_every_disc(tmp_path, shelf):
    collection = tmp_path / "collection"
    copy_disc("menus", collection / "films")
    copy_disc("twosets", collection / "films")
    (collection / "images").mkdir()
    (shelf / "twosets.iso").rename(collection / "images" / "twosets.iso")
    out = tmp_path / "titles.csv"
    result = run("titles_csv.py", collection, "-o", out)
    assert result.returncode == 0, result.stderr
    rows = list(csv.DictReader(io.StringIO(out.read_text())))
    expected = []
    for disc_path in zerlin.find_discs(collection):
        with zerlin.Disc.open(disc_path) as disc:
            for t in disc.titles:
                expected.append((disc_path, str(t.number), str(len(t.chapters)), f"{t.length.total_seconds():.3f}",
                                 " ".join(a.language or "-" for a in t.audio)))
    assert [(r["disc"], r["title"], r["chapters"], r["seconds"], r["audio"]) for r in rows] == expected
    assert [r["disc"] for r in rows] == [str(collection / "films" / "menus")] * 2 + [str(collection / "films" / "twosets")] * 2 + \
        [str(collection / "images" / "twosets.iso")] * 2
    assert rows[0]["audio"] == "en" and rows[0]["seconds"] == "2.000"


@pytest.fixture
def collection(tmp_path):
    root = tmp_path / "collection"
    copy_disc("menus", root)
    copy_disc("stale", root)
    return root


def test_check_collection_counts_without_tqdm(collection, tmp_path):
    # A tqdm that cannot be imported, ahead of any installed one.
    hide = tmp_path / "no-tqdm"
    hide.mkdir()
    (hide / "tqdm.py").write_text("raise ImportError('hidden for the test')\n")
    path = os.pathsep.join([str(hide)] + sys.path)
    result = run("check_collection.py", collection, env={"PYTHONPATH": path})
    assert result.returncode == 1
    assert result.stderr.splitlines() == ["checked 1/2", "checked 2/2"]
    lines = result.stdout.splitlines()
    assert lines[-1].startswith("2 discs, ")
    assert all(line.startswith(str(collection / "stale")) for line in lines[:-1])
    assert f"{collection / 'stale'}: VTS_01_0.IFO: differs from VTS_01_0.BUP" in lines


def test_check_collection_shows_a_bar_with_tqdm(collection):
    pytest.importorskip("tqdm")
    result = run("check_collection.py", collection)
    assert result.returncode == 1
    assert "checking" in result.stderr and "2/2" in result.stderr
    assert "checked 1/2" not in result.stderr


def test_check_collection_of_clean_discs_exits_0(tmp_path):
    root = tmp_path / "clean"
    copy_disc("menus", root)
    copy_disc("twosets", root)
    result = run("check_collection.py", root)
    assert result.returncode == 0, result.stdout
    assert result.stdout.splitlines()[-1] == "2 discs, 0 findings"

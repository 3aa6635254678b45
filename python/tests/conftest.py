"""Shared fixtures of the Python tests: copies of the fixture discs, disc images made from them,
and the paths of the source and build trees (CTest passes them; a run by hand finds the source
tree from this file and the build tree in build/gcc)."""

import os
import pathlib
import shutil
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("ZERLIN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BUILD = pathlib.Path(os.environ.get("ZERLIN_BUILD_DIR", SOURCE / "build" / "gcc"))
DATA = SOURCE / "tests" / "data"
DISCS = ("menus", "twosets", "stale")


def copy_disc(name: str, where: pathlib.Path) -> pathlib.Path:
    """A copy of fixture disc name (tests/data/discs) at where/name, with a BUP beside every IFO
    that has none, as discs have; returns where/name."""
    folder = where / name
    shutil.copytree(DATA / "discs" / name / "VIDEO_TS", folder / "VIDEO_TS")
    for ifo in (folder / "VIDEO_TS").glob("*.IFO"):
        bup = ifo.with_suffix(".BUP")
        if not bup.exists():
            shutil.copyfile(ifo, bup)
    return folder


def make_image(folder: pathlib.Path, image: pathlib.Path) -> pathlib.Path:
    """A DVD-Video disc image of folder, made with genisoimage (the test skips without it)."""
    if shutil.which("genisoimage") is None:
        pytest.skip("genisoimage is not installed")
    subprocess.run(["genisoimage", "-quiet", "-dvd-video", "-udf", "-o", str(image), str(folder)], check=True)
    return image


@pytest.fixture
def disc_folder(tmp_path):
    """A function that copies a fixture disc into the test's folder."""
    return lambda name: copy_disc(name, tmp_path)


@pytest.fixture
def disc_image(tmp_path):
    """A function that makes an image of a fixture disc in the test's folder."""
    def make(name: str) -> pathlib.Path:
        return make_image(copy_disc(name, tmp_path / "image-source"), tmp_path / f"{name}.iso")
    return make


def program_environment():
    """The environment for a program of the build: without the sanitizer runtime that the
    sanitizer build preloads for the interpreter, since its programs hold their own."""
    return {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}


@pytest.fixture
def ifotool():
    """The ifotool of the build tree, the oracle of several tests (skipped when not built)."""
    tool = BUILD / "tools" / "ifotool"
    if not tool.exists():
        pytest.skip(f"ifotool is not built at {tool}")
    return tool

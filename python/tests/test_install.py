"""The package as users install it: cmake --install into a prefix, and pip from a copy of the
source tree into a virtual environment, offline; each then imports and reads a disc."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

from conftest import BUILD, DATA, SOURCE

READ_A_DISC = ("import sys, zerlin; print(zerlin.__file__); "
               "d = zerlin.Disc.open(sys.argv[1]); print(len(d.titles), d.titles[0].audio[0].language_name)")


def reads_a_disc(python, env=None):
    """The package file an interpreter imports, after it read the menus disc."""
    result = subprocess.run([str(python), "-c", READ_A_DISC, str(DATA / "discs" / "menus")], capture_output=True, text=True,
                            env=env, cwd="/")
    assert result.returncode == 0, result.stderr
    where, titles = result.stdout.splitlines()
    assert titles == "2 English"
    return pathlib.Path(where)


def test_cmake_install_puts_the_package_into_the_prefix(tmp_path):
    cache = BUILD / "CMakeCache.txt"
    if not cache.exists():
        pytest.skip(f"no build tree at {BUILD}")
    site = re.search(r"^ZERLIN_PYTHON_INSTALL_DIR:PATH=(.*)$", cache.read_text(), re.M).group(1)
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], check=True, capture_output=True)
    package = prefix / site / "zerlin"
    assert sorted(p.name for p in package.iterdir() if p.suffix != ".so") == sorted(
        p.name for p in (SOURCE / "python" / "zerlin").iterdir() if p.name != "__pycache__")
    env = dict(os.environ, PYTHONPATH=str(prefix / site))
    assert reads_a_disc(sys.executable, env) == package / "__init__.py"


def test_pip_installs_offline_from_a_copy_of_the_sources(tmp_path):
    clone = tmp_path / "clone"
    shutil.copytree(SOURCE, clone, ignore=shutil.ignore_patterns(".git", "build", "build-*", "__pycache__", "*.egg-info"))
    venv = tmp_path / "venv"
    made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], capture_output=True, text=True)
    if made.returncode != 0:
        pytest.skip(f"no virtual environment with pip (Debian: python3-venv): {made.stderr.strip()}")
    python = venv / "bin" / "python"
    env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4"), PIP_NO_INDEX="1")
    env.pop("PYTHONPATH", None)
    installed = subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation", "--no-index", str(clone)],
                               capture_output=True, text=True, env=env)
    assert installed.returncode == 0, installed.stdout[-3000:] + installed.stderr[-3000:]
    where = reads_a_disc(python, env)
    assert venv in where.parents
    assert (where.parent / "__init__.pyi").exists() and (where.parent / "py.typed").exists()

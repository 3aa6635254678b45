"""Builds the Python package zerlin for pip: the compiled core with the library's own CMake
build (python/CMakeLists.txt), the pure-Python modules from python/zerlin."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version() -> str:
    """The library's version, from include/zerlin/version.h as CMake reads it."""
    text = (ROOT / "include" / "zerlin" / "version.h").read_text()
    return ".".join(re.search(rf"#define ZERLIN_VERSION_{part} (\d+)", text).group(1) for part in ("MAJOR", "MINOR", "PATCH"))


class CMakeBuild(build_ext):
    """Configures the library with only the Python module, builds it, and takes the module."""

    def build_extension(self, ext: Extension) -> None:
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DZERLIN_BUILD_TESTS=OFF", "-DZERLIN_BUILD_TOOLS=OFF", "-DZERLIN_BUILD_EXAMPLES=OFF",
                        "-DZERLIN_PYTHON=ON", f"-DPYTHON_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "_zerlin", "-j", jobs], check=True)
        built = build / "python" / "zerlin" / pathlib.Path(self.get_ext_filename(ext.name)).name
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=version(),
    packages=["zerlin"],
    package_dir={"zerlin": "python/zerlin"},
    package_data={"zerlin": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("zerlin._zerlin", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)

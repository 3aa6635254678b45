"""Runs the pytest suite of the Python package from CTest: run.py PACKAGE_PARENT TESTS [pytest args].

The package is imported from PACKAGE_PARENT (the build tree's python folder). Exits 77, which
CTest reports as a skip, when this interpreter has no pytest; a run that collects no test fails,
since the suite has tests and one that finds none has lost them.
"""

import os
import sys

NO_TESTS_COLLECTED = 5


def main() -> int:
    package_parent, tests = sys.argv[1], sys.argv[2]
    try:
        import pytest
    except ImportError:
        print("pytest is not installed for", sys.executable, "(Debian: python3-pytest): skipped")
        return 77
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_parent, os.environ.get("PYTHONPATH")]))
    sys.path.insert(0, package_parent)
    status = pytest.main(["-q", "-p", "no:cacheprovider", tests] + sys.argv[3:])
    if status == NO_TESTS_COLLECTED:
        print("pytest collected no test from", tests)
        return 1
    return int(status)


if __name__ == "__main__":
    sys.exit(main())

"""The runner CTest starts: its exit status for a suite that passes, fails or finds nothing."""

import subprocess
import sys

import pytest

from conftest import BUILD, SOURCE

RUNNER = SOURCE / "python" / "tests" / "run.py"


@pytest.mark.parametrize("tests, status", [
    ({"test_good.py": "def test_good():\n    assert True\n"}, 0),
    ({"test_bad.py": "def test_bad():\n    assert 1 == 2\n"}, 1),
    ({"helper.py": "VALUE = 1\n"}, 1),  # no test collected
    ({}, 1),
])
def test_the_runner_fails_a_failing_or_empty_suite(tests, status, tmp_path):
    suite = tmp_path / "suite"
    suite.mkdir()
    for name, text in tests.items():
        (suite / name).write_text(text)
    result = subprocess.run([sys.executable, str(RUNNER), str(BUILD / "python"), str(suite)], capture_output=True, text=True)
    assert result.returncode == status, result.stdout
    if not tests or "helper.py" in tests:
        assert "collected no test" in result.stdout

#!/usr/bin/env python3
"""Validates `ifotool dump --json` of every fixture file, and of a truncated copy of each (a load
that fails), and of every whole fixture disc, against docs/ifotool.schema.json; with --files, of
the files given instead (files that load).

usage: validate_schema.py IFOTOOL SCHEMA DATA_DIR
       validate_schema.py IFOTOOL SCHEMA --files FILE...
Exits 77 (skipped) when the jsonschema module is not installed."""
import glob
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema not found: skipping the schema validation")
    sys.exit(77)

tool, schema_path = sys.argv[1:3]
given = sys.argv[4:] if sys.argv[3] == "--files" else None
data = None if given is not None else sys.argv[3]
with open(schema_path) as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)

files = given if given is not None else sorted(glob.glob(os.path.join(data, "**", "VIDEO_TS", "*.IFO"), recursive=True))
if not files:
    sys.exit("no files to validate")
failures = 0
checked = 0
with tempfile.TemporaryDirectory() as tmp:
    inputs = []
    for path in files:
        inputs.append((path, True))
        if given is not None:
            continue
        # The management table and 10 bytes of the next sector: the load fails on the first table.
        cut = os.path.join(tmp, os.path.basename(os.path.dirname(os.path.dirname(path))) + "-" + os.path.basename(path))
        with open(path, "rb") as src, open(cut, "wb") as dst:
            dst.write(src.read(2048 + 10))
        inputs.append((cut, False))
    for path, loads in inputs:
        run = subprocess.run([tool, "dump", "--json", path], capture_output=True, text=True)
        if run.returncode != (0 if loads else 1):
            print(f"{path}: ifotool exited with {run.returncode}: {run.stderr}")
            failures += 1
            continue
        dump = json.loads(run.stdout)
        if ("load_failure" in dump) == loads:
            print(f"{path}: load_failure is {'present' if loads else 'missing'}")
            failures += 1
        for error in validator.iter_errors(dump):
            print(f"{path}: /{'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
            failures += 1
        checked += 1
# The whole discs, whose dump is their buttons.
discs = [] if data is None else sorted(glob.glob(os.path.join(data, "discs", "*", "VIDEO_TS")))
for folder in discs:
    disc = os.path.dirname(folder)
    run = subprocess.run([tool, "dump", "--json", disc], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"{disc}: ifotool exited with {run.returncode}: {run.stderr}")
        failures += 1
        continue
    for error in validator.iter_errors(json.loads(run.stdout)):
        print(f"{disc}: /{'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
        failures += 1
    checked += 1
print(f"{checked} dumps checked against {schema_path}, {failures} problems")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""Sums the JUnit files CTest wrote for each tree and prints one totals line, alone on its line:
"N passed, N failed, N skipped". A tree whose file is missing (its run did not finish) counts
as one failure. Skipped tests are named so nobody misses them, and so are the cases a Wine test
program (one CTest test) skipped inside while passing."""
import os
import re
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
skipped_names = []
inner_skips = []  # cases a Wine test program skipped while the program passed
for path in sys.argv[1:]:
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"totals: no results from {path}: {e}", file=sys.stderr)
        failed += 1
        continue
    tree = os.path.basename(os.path.dirname(os.path.abspath(path)))
    for case in root.iter('testcase'):
        status = case.get('status', '')
        if status == 'run' and case.find('failure') is None:
            passed += 1
            out = case.findtext('system-out') or ''
            for m in re.finditer(r'^\[  SKIPPED \] (\S+) \(\d+ ms\)', out, re.M):
                inner_skips.append(f"{tree}: {case.get('name')}: {m.group(1)}")
        elif status in ('notrun', 'disabled') or case.find('skipped') is not None:
            skipped += 1
            skipped_names.append(f"{tree}: {case.get('name')}")
        else:
            failed += 1
for name in skipped_names:
    print(f"skipped  {name}")
for name in inner_skips:
    print(f"skipped inside a passing program  {name}")
print(f"{passed} passed, {failed} failed, {skipped} skipped")
sys.exit(1 if failed else 0)

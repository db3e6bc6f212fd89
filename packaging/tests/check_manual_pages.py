#!/usr/bin/env python3
"""Checks the installed manual pages as man shows them in an 80-column terminal: no line runs
past column 80, and orvalis(1) says where Log.txt goes in one place.

Usage: check_manual_pages.py MAN1_FOLDER
"""
import os
import subprocess
import sys


def rendered(page):
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)
    run = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit("man -l %s failed: %s" % (page, run.stderr))
    return run.stdout.split("\n")


def main():
    folder = sys.argv[1]
    failures = passes = 0
    for name in ("orvalis.1.gz", "ridgewright.1.gz"):
        lines = rendered(os.path.join(folder, name))
        wide = [line for line in lines if len(line) > 80]
        for line in wide:
            print("%s: %d columns: %s" % (name, len(line), line))
        failures += bool(wide)
        passes += not wide
        if name.startswith("orvalis"):
            mentions = sum(line.count("Log.txt") for line in lines)
            if mentions != 1:
                print("%s names Log.txt %d times" % (name, mentions))
            failures += mentions != 1
            passes += mentions == 1
    print("%d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

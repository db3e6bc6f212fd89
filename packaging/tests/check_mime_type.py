#!/usr/bin/env python3
"""Checks the landscape package's MIME type as the desktop sees it: the type file is registered
in a temporary XDG_DATA_HOME and `xdg-mime query filetype` names the type of real packages (by
their suffix and by their contents alone) and of files that are not packages.

Usage: check_mime_type.py TYPE_FILE PACKAGE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

LANDSCAPE = "application/x-orvalis-landscape"


def main():
    type_file, package = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        data = os.path.join(home, "data")
        os.makedirs(os.path.join(data, "mime", "packages"))
        shutil.copy(type_file, os.path.join(data, "mime", "packages"))
        subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True)

        files = os.path.join(home, "files")
        os.makedirs(files)
        shutil.copy(package, os.path.join(files, "hills.lnd"))
        shutil.copy(package, os.path.join(files, "renamed"))  # known by its contents only
        with zipfile.ZipFile(os.path.join(files, "other.zip"), "w") as other:
            other.writestr("readme.txt", "not a landscape")
        with zipfile.ZipFile(os.path.join(files, "made-elsewhere"), "w") as made:
            made.writestr("VALLEY.LND", b"\0" * 64)
            made.writestr("VALLEY.LND_CONFIG_", "0\r\n")
            made.writestr("VALLEY.LND_XLIST_", "0\r\n")
        with open(os.path.join(files, "notes.txt"), "w") as notes:
            notes.write("plain text\n")
        expected = {"hills.lnd": LANDSCAPE, "renamed": LANDSCAPE, "made-elsewhere": LANDSCAPE,
                    "other.zip": "application/zip", "notes.txt": "text/plain"}

        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "KDE_", "GNOME_", "DESKTOP"))}
        env.update(HOME=home, XDG_DATA_HOME=data, XDG_DATA_DIRS="/usr/local/share:/usr/share")
        env.pop("DISPLAY", None)
        failures = 0
        for name, want in expected.items():
            got = subprocess.run(["xdg-mime", "query", "filetype", os.path.join(files, name)], env=env,
                                 capture_output=True, text=True, timeout=60).stdout.strip()
            if got != want:
                print("%s: %r, expected %r" % (name, got, want))
                failures += 1
        print("%d passed, %d failed" % (len(expected) - failures, failures))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

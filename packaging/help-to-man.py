#!/usr/bin/env python3
"""Writes a program's manual page, gzip-compressed, from what its --help prints.

The usage block (up to the first blank line) becomes the synopsis and the rest the description,
both kept as the program lays them out. The program's own name in the text is replaced by the
installed command's name. The date comes from SOURCE_DATE_EPOCH when it is set, so builds of the
same sources make the same page.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys
import textwrap
import time

# man sets the page's text 7 columns in: preformatted lines wider than this would run past an
# 80-column terminal, so they are wrapped, their continuations indented 2 more than the line.
PREFORMATTED_WIDTH = 73


def escape(line):
    line = line.replace("\\", "\\e").replace("-", "\\-")
    # A line that starts with a control character would be read as a request.
    return "\\&" + line if line.startswith((".", "'")) else line


def wrapped(line):
    if len(line) <= PREFORMATTED_WIDTH:
        return [line]
    indent = len(line) - len(line.lstrip(" "))
    return textwrap.wrap(line, width=PREFORMATTED_WIDTH, subsequent_indent=" " * (indent + 2),
                         break_long_words=False, break_on_hyphens=False)


def preformatted(lines):
    return [".nf"] + [escape(part) for line in lines for part in wrapped(line)] + [".fi"]


def page(help_text, args, date):
    lines = help_text.rstrip("\n").split("\n")
    blank = lines.index("") if "" in lines else len(lines)
    usage = [re.sub(r"^(Usage: | {7})", "", line) for line in lines[:blank]]
    rest = lines[blank + 1:]
    out = [
        '.TH %s %s "%s" "%s %s" "User Commands"' % (args.command.upper(), args.section, date, args.title,
                                                     args.version),
        ".SH NAME",
        "%s \\- %s" % (args.command, escape(args.summary)),
        ".SH SYNOPSIS",
    ] + preformatted(usage) + [".SH DESCRIPTION", escape(args.description), ".PP"] + preformatted(rest)
    out += [".SH FILES", escape(args.files)]
    if args.see_also:
        out.append(".SH SEE ALSO")
        for name in args.see_also:  # "command(section)"
            out.append(".BR %s (%s)" % tuple(name.rstrip(")").split("(")))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--command", required=True, help="the installed command's name")
    parser.add_argument("--program-name", required=True, help="the name the help text gives the program")
    parser.add_argument("--title", required=True, help="the program's title in the page's footer")
    parser.add_argument("--version", required=True)
    parser.add_argument("--section", default="1")
    parser.add_argument("--summary", required=True, help="the one line of the NAME section")
    parser.add_argument("--description", required=True, help="the paragraph before the help text")
    parser.add_argument("--files", required=True, help="the FILES section")
    parser.add_argument("--see-also", action="append", default=[])
    parser.add_argument("--output", required=True)
    parser.add_argument("executable")
    args = parser.parse_args()

    run = subprocess.run([args.executable, "--help"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("%s --help failed with status %d: %s" % (args.executable, run.returncode, run.stderr))
    text = re.sub(r"\b%s\b" % re.escape(args.program_name), args.command, run.stdout)
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    date = time.strftime("%Y-%m-%d", time.gmtime(stamp))
    with open(args.output, "wb") as raw:
        # No name and no time in the gzip header, as Debian's tools expect of a manual page.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as packed:
            packed.write(page(text, args, date).encode("utf-8"))


if __name__ == "__main__":
    main()

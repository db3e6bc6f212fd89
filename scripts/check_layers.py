#!/usr/bin/env python3
"""Checks every #include of the source tree against the layer table (docs/layers.txt).

Every library takes the repository root as its include folder, so the compiler lets any file
include any other; this check is what keeps a layer from including one above it. A file belongs
to the table row whose path pattern matches it most specifically. Its code may include its own
row, the rows it uses (and everything those use), and the outside headers its row lists. Files
below a `tests/` or `bench/` folder of a row may also include the test helpers, the test and
benchmark frameworks and the rows named after "tests:". A class or struct declared ahead
(`class X;`) is held to the same rows as an include of the file that defines it, so a layer
cannot hold another's type through a forward declaration that no include and no link shows.

Usage: check_layers.py ROOT [--table FILE] [--qt-include DIR]
Prints one line per violation (file:line: what is included, and the layer it belongs to) and
exits with status 1 when there is any.
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".cc")
SKIPPED_TOP_FOLDERS = {".git"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A class or struct defined here (its body or base list follows the name), and one declared ahead.
DEFINITION = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\s*(?:final\s*)?[:{]')
FORWARD_DECLARATION = re.compile(r'^\s*(class|struct)\s+(\w+)\s*;')

# Outside headers by the start of their spelling; Qt headers are found in Qt's include folder.
OUTSIDE_PREFIXES = [
    ("GL/", {"GL"}), ("EGL/", {"GL"}), ("KHR/", {"GL"}),
    ("assimp/", {"assimp"}), ("zip.h", {"libzip"}), ("meshoptimizer.h", {"meshoptimizer"}),
    ("stb/", {"stb"}), ("glm/", {"glm"}), ("gtest/", {"gtest"}), ("gmock/", {"gtest"}),
    ("benchmark/", {"benchmark"}),
    ("gdal", {"gdal"}), ("cpl_", {"gdal"}), ("ogr_", {"gdal"}), ("fuzzer/", {"fuzzer"}),
]
# Naming a Qt module allows the modules it is built on.
QT_IMPLIES = {
    "QtGui": {"QtCore"}, "QtWidgets": {"QtGui", "QtCore"}, "QtOpenGL": {"QtGui", "QtCore"},
    "QtOpenGLWidgets": {"QtOpenGL", "QtWidgets", "QtGui", "QtCore"}, "QtTest": {"QtCore"},
    "QtConcurrent": {"QtCore"},
}
# What test and benchmark code may always include.
TEST_OUTSIDE = {"gtest", "benchmark", "QtTest"}
TEST_HELPERS = "testing"


class Row:
    def __init__(self, name, patterns, uses, outside, test_uses, line):
        self.name = name
        self.patterns = patterns
        self.uses = uses
        self.outside = outside
        self.test_uses = test_uses
        self.line = line


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as table:
        for number, text in enumerate(table, 1):
            text = text.split("#", 1)[0].strip()
            if not text:
                continue
            cells = [cell.strip() for cell in text.split("|")]
            if len(cells) not in (4, 5):
                raise SystemExit(f"{path}:{number}: expected 'name | paths | uses | outside [| tests: uses]'")
            words = lambda cell: [] if cell in ("", "-") else cell.split()
            test_cell = cells[4] if len(cells) == 5 else ""
            if test_cell.startswith("tests:"):
                test_cell = test_cell[len("tests:"):]
            name = cells[0]
            if name in rows:
                raise SystemExit(f"{path}:{number}: row '{name}' given twice")
            rows[name] = Row(name, words(cells[1]), words(cells[2]), words(cells[3]), words(test_cell), number)
    for row in rows.values():
        for used in row.uses + row.test_uses:
            if used not in rows:
                raise SystemExit(f"{path}:{row.line}: row '{row.name}' uses unknown row '{used}'")
    return rows


def row_of(relative, rows):
    """The row whose pattern holds the file most specifically: a longer folder wins, and a file
    pattern (with * or ?) wins over the folder it is in. Tests of a folder belong to its row."""
    best, best_key = None, None
    for row in rows.values():
        for pattern in row.patterns:
            folder = pattern.rstrip("/")
            if "*" in pattern or "?" in pattern:
                matched = fnmatch.fnmatchcase(relative, pattern)
            else:
                matched = relative == folder or relative.startswith(folder + "/")
            if matched:
                key = len(folder.replace("*", ""))
                if best_key is None or key > best_key:
                    best, best_key = row, key
    return best


def closure(names, rows):
    seen, todo = set(), list(names)
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(rows[name].uses)
    return seen


def is_test_code(relative):
    parts = relative.split("/")[:-1]
    return "tests" in parts or "bench" in parts


def expand_qt(modules):
    result = set(modules)
    for module in modules:
        result |= QT_IMPLIES.get(module, set())
    return result


def outside_needs(header, qt_include):
    for prefix, needs in OUTSIDE_PREFIXES:
        if header.startswith(prefix):
            return needs
    if not header.startswith("Q") or not qt_include:
        return set()
    needs = set()
    if "/" in header:
        module, name = header.split("/", 1)
        needs.add(module)
    else:
        name = header
        for module in sorted(os.listdir(qt_include)):
            if os.path.isfile(os.path.join(qt_include, module, name)):
                needs.add(module)
                break
    if name.startswith("QOpenGL") or any(m.startswith("QtOpenGL") for m in needs):
        needs.add("GL")
    return needs


def resolve(including, header, root, search_rows):
    """The repository-relative path a quoted include names, or None when it is generated."""
    candidates = [os.path.join(os.path.dirname(including), header), header]
    for row in search_rows:
        candidates += [os.path.join(p.rstrip("/"), header) for p in row.patterns if "*" not in p]
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate)
    return None


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        relative_folder = os.path.relpath(folder, root)
        if relative_folder == ".":
            subfolders[:] = sorted(s for s in subfolders
                                   if s not in SKIPPED_TOP_FOLDERS and not s.startswith("build"))
        else:
            subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(relative_folder, name))


def defining_rows(root, rows):
    """Each class or struct name defined in the tree, with the rows of the files defining it."""
    defined = {}
    for relative in source_files(root):
        row = row_of(relative, rows)
        if row is None:
            continue
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
            for text in source:
                match = DEFINITION.match(text)
                if match and not text.lstrip().startswith("enum"):
                    defined.setdefault(match.group(1), set()).add(row.name)
    return defined


def check(root, rows, qt_include):
    problems = []
    defined = defining_rows(root, rows)
    for relative in source_files(root):
        row = row_of(relative, rows)
        if row is None:
            problems.append(f"{relative}:1: belongs to no layer of the table")
            continue
        test_code = is_test_code(relative)
        own = [row.name] + row.uses + (row.test_uses + [TEST_HELPERS] if test_code else [])
        allowed_rows = closure([n for n in own if n in rows], rows)
        if test_code:
            allowed_outside = set(TEST_OUTSIDE)
            for name in allowed_rows:
                allowed_outside |= set(rows[name].outside)
        else:
            allowed_outside = set(row.outside)
        allowed_outside = expand_qt(allowed_outside)
        search_rows = [rows[name] for name in sorted(allowed_rows)]
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                declared = FORWARD_DECLARATION.match(text)
                if declared:
                    kind, name = declared.groups()
                    owners = defined.get(name, set())
                    if owners and not owners & allowed_rows:
                        problems.append(f"{relative}:{number}: {kind} {name} is declared ahead but defined in layer "
                                        f"'{' '.join(sorted(owners))}', which layer '{row.name}' may not include")
                    continue
                match = INCLUDE.match(text)
                if not match:
                    continue
                kind, header = match.groups()
                if kind == '"':
                    if header.endswith(".moc"):
                        continue
                    target = resolve(relative, header, root, search_rows)
                    if target is None:
                        problems.append(f"{relative}:{number}: \"{header}\" is not in the tree")
                        continue
                    target_row = row_of(target, rows)
                    if target_row is None:
                        problems.append(f"{relative}:{number}: \"{header}\" belongs to no layer of the table")
                    elif target_row.name not in allowed_rows:
                        problems.append(f"{relative}:{number}: \"{header}\" is in layer '{target_row.name}', "
                                        f"which layer '{row.name}' may not include")
                else:
                    missing = outside_needs(header, qt_include) - allowed_outside
                    if missing:
                        problems.append(f"{relative}:{number}: <{header}> needs {' '.join(sorted(missing))}, "
                                        f"which layer '{row.name}' may not include")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--table", help="the layer table (default: ROOT/docs/layers.txt)")
    parser.add_argument("--qt-include", help="Qt's include folder, holding QtCore/, QtGui/, ...")
    arguments = parser.parse_args()
    rows = read_table(arguments.table or os.path.join(arguments.root, "docs", "layers.txt"))
    problems = check(arguments.root, rows, arguments.qt_include)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

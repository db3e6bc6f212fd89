#!/usr/bin/env python3
"""The layer check on small trees of its own: it must name the file, the line and the layer of
every include that breaks the table, and pass a tree that keeps to it."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "check_layers.py")

TABLE = """\
base    | base            | -          | -
middle  | middle          | base       | QtCore
widgets | middle/Window.* | middle     | QtWidgets
top     | top             | middle     | -       | tests: widgets
testing | base/testing    | base       | gtest
"""


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.qt = os.path.join(self.root, "qt")
        for module, header in (("QtCore", "QString"), ("QtWidgets", "QWidget"), ("QtGui", "QOpenGLContext")):
            self.write(os.path.join("qt", module, header), "")
        self.write("docs/layers.txt", TABLE)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)

    def run_check(self):
        done = subprocess.run([sys.executable, CHECKER, self.root, "--qt-include", self.qt],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.splitlines()

    def write_sound_tree(self):
        self.write("base/Base.h", "#pragma once\n")
        self.write("middle/Middle.h", '#pragma once\n#include "base/Base.h"\n#include <QString>\n')
        self.write("middle/Window.h", '#include "middle/Middle.h"\n#include <QWidget>\n')
        self.write("top/Top.cpp", '#include "middle/Middle.h"\n#include "base/Base.h"\n#include <vector>\n')
        self.write("top/tests/TopTest.cpp",
                   '#include "top/Top.h"\n#include "middle/Window.h"\n#include "base/testing/Helper.h"\n'
                   '#include <gtest/gtest.h>\n#include <QWidget>\n#include "TopTest.moc"\n')
        self.write("top/Top.h", "#pragma once\n")
        self.write("base/testing/Helper.h", "#pragma once\n")

    def test_a_tree_that_keeps_to_the_table_passes(self):
        self.write_sound_tree()
        self.assertEqual(self.run_check(), (0, []))

    def test_an_include_of_a_higher_layer_is_named_with_its_file_line_and_layer(self):
        self.write_sound_tree()
        self.write("base/Base.cpp", '#include "base/Base.h"\n\n#include "middle/Middle.h"\n')
        self.assertEqual(self.run_check(), (1, [
            "base/Base.cpp:3: \"middle/Middle.h\" is in layer 'middle', which layer 'base' may not include"]))

    def test_a_file_pattern_is_a_layer_of_its_own(self):
        self.write_sound_tree()
        self.write("middle/Model.cpp", '#include "middle/Window.h"\n')
        self.assertEqual(self.run_check(), (1, [
            "middle/Model.cpp:1: \"middle/Window.h\" is in layer 'widgets', which layer 'middle' may not include"]))

    def test_layers_come_with_what_they_use_but_not_with_their_tests_extras(self):
        self.write_sound_tree()
        self.write("top/Top.cpp", '#include "base/Base.h"\n#include "middle/Window.h"\n')
        self.assertEqual(self.run_check(), (1, [
            "top/Top.cpp:2: \"middle/Window.h\" is in layer 'widgets', which layer 'top' may not include"]))

    def test_outside_headers_are_held_to_the_row(self):
        self.write_sound_tree()
        self.write("base/Base.cpp", "#include <QString>\n#include <GL/gl.h>\n#include <QOpenGLContext>\n")
        code, lines = self.run_check()
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            "base/Base.cpp:1: <QString> needs QtCore, which layer 'base' may not include",
            "base/Base.cpp:2: <GL/gl.h> needs GL, which layer 'base' may not include",
            "base/Base.cpp:3: <QOpenGLContext> needs GL QtGui, which layer 'base' may not include"])

    def test_a_widget_header_in_core_code_is_caught(self):
        self.write_sound_tree()
        self.write("middle/Middle.cpp", '#include "middle/Middle.h"\n#include <QWidget>\n')
        self.assertEqual(self.run_check(), (1, [
            "middle/Middle.cpp:2: <QWidget> needs QtWidgets, which layer 'middle' may not include"]))

    def test_a_type_of_a_higher_layer_declared_ahead_is_caught(self):
        self.write_sound_tree()
        self.write("middle/Window.h", '#include "middle/Middle.h"\n#include <QWidget>\nclass Window : public QWidget {};\n')
        self.write("top/Top.h", "#pragma once\nstruct Top {\n};\n")
        self.write("middle/Model.h", "#pragma once\nclass Window;\nstruct Top;\nclass QWidget;\nclass Model;\n")
        self.write("top/tests/TopTest.cpp", "class Window;\nstruct Top;\n")
        self.assertEqual(self.run_check(), (1, [
            "middle/Model.h:2: class Window is declared ahead but defined in layer 'widgets', "
            "which layer 'middle' may not include",
            "middle/Model.h:3: struct Top is declared ahead but defined in layer 'top', "
            "which layer 'middle' may not include"]))

    def test_files_outside_every_layer_and_missing_headers_are_reported(self):
        self.write_sound_tree()
        self.write("loose/Loose.cpp", "")
        self.write("top/Other.cpp", '#include "top/Gone.h"\n')
        self.assertEqual(self.run_check(), (1, [
            "loose/Loose.cpp:1: belongs to no layer of the table",
            "top/Other.cpp:1: \"top/Gone.h\" is not in the tree"]))


if __name__ == "__main__":
    unittest.main()

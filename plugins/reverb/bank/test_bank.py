#!/usr/bin/env python3
"""Checks the committed preset bank: the generator reproduces it byte for byte, and
it holds eight distinct, named programs of five values within 0..1 that Quillon reads.

    python3 -m unittest discover -s plugins/reverb/bank -p 'test_*.py'
"""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate_bank  # noqa: E402


def read_bank(data):
    """The programs as Quillon's loader reads them: (name, values) in order."""
    assert data[0:4] == b'CcnK' and data[8:12] == b'FxBk'
    count = struct.unpack_from('>i', data, 24)[0]
    at = 156
    programs = []
    for _ in range(count):
        values = struct.unpack_from('>i', data, at + 24)[0]
        name = data[at + 28:at + 56].split(b'\0')[0].decode('ascii')
        floats = struct.unpack_from('>%df' % values, data, at + 56)
        programs.append((name, floats))
        at += 56 + 4 * values
    assert at == len(data), 'bytes after the last program'
    return programs


class BankTest(unittest.TestCase):
    def setUp(self):
        with open(generate_bank.BANK, 'rb') as f:
            self.data = f.read()
        self.programs = read_bank(self.data)

    def test_generator_reproduces_the_committed_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'reverb.fxb')
            generate_bank.main(['generate_bank.py', path])
            with open(path, 'rb') as f:
                self.assertEqual(f.read(), self.data)

    def test_eight_named_distinct_programs(self):
        self.assertEqual(len(self.programs), 8)
        names = [name for name, _ in self.programs]
        self.assertEqual(len(set(names)), 8, names)
        for name in names:
            self.assertTrue(0 < len(name) <= 28, name)
        settings = [values for _, values in self.programs]
        self.assertEqual(len(set(settings)), 8, 'two programs sound the same')

    def test_five_values_each_within_their_range(self):
        for name, values in self.programs:
            self.assertEqual(len(values), 5, name)
            for v in values:
                self.assertTrue(0.0 <= v <= 1.0, (name, v))

    def test_header_sizes_count_what_follows(self):
        self.assertEqual(struct.unpack_from('>i', self.data, 4)[0], len(self.data) - 8)
        at = 156
        while at < len(self.data):
            size = struct.unpack_from('>i', self.data, at + 4)[0]
            self.assertEqual(self.data[at:at + 4], b'CcnK')
            self.assertEqual(size, 56 + 4 * 5 - 8)
            at += 8 + size


if __name__ == '__main__':
    unittest.main()

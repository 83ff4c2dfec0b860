#!/usr/bin/env python3
"""Writes Quillon's preset bank, reverb.fxb: eight named programs in the bank format
Quillon.dll reads from its own folder (big-endian; a 156-byte header, then one entry
of 56 + 4 * 5 bytes per program).

    python3 plugins/reverb/bank/generate_bank.py          # rewrite reverb.fxb here
    python3 plugins/reverb/bank/generate_bank.py OUT.fxb

Only the standard library is used and the output is byte-for-byte deterministic, so
the committed file can be checked against a fresh run. The LV2 build turns the same
file into Quillon.lv2's presets.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BANK = os.path.join(HERE, 'reverb.fxb')

# Settings in the units the LV2 ports show: the initial delay in milliseconds (0..500),
# the rest in percent. Whole numbers map exactly onto the module's 0..1 values.
#   room:     feedback of the six parallel elements, how long the tail lasts
#   damping:  how fast the highs die away
#   duration: spacing of the reflections, 50 % as built, 0 % an eighth, 100 % twice
#   mix:      0 % dry only, 50 % both full, 100 % reverberation only; the dry part is
#             the mono sum of both inputs, so from 75 % on it stays at unity or below
PROGRAMS = [
    # name               delay  room  damping  duration  mix   tail (RT60, about)
    ('Medium Hall',          30,   80,      35,       55,  80),  # 2.3 s
    ('Large Hall',           45,   84,      30,       70,  82),  # 3 s
    ('Small Room',            5,   62,      55,       18,  78),  # 0.5 s
    ('Large Room',           15,   76,      45,       38,  80),  # 1.4 s
    ('Bright Chamber',        8,   72,       0,       28,  80),  # 0.9 s, no damping
    ('Short Bright Space',    2,   50,       5,       10,  76),  # 0.5 s
    ('Long Ambience',        70,   88,      60,       95,  86),  # 5 s, dark
    ('Cathedral',           110,   88,      25,       85,  84),  # 5 s, long pre-delay
]

PARAMETERS = 5


def code(text):
    return text.encode('ascii')


def program_values(delay_ms, *percents):
    return [delay_ms / 500.0] + [p / 100.0 for p in percents]


def program_entry(name, values):
    body = (code('FxCk') + struct.pack('>i', 1) + code('KdRv') + struct.pack('>i', 1) +
            struct.pack('>i', len(values)))
    field = name.encode('ascii')
    assert len(field) <= 28, name
    body += field + bytes(28 - len(field))
    body += b''.join(struct.pack('>f', v) for v in values)
    # The chunk: its code, then the size of everything after the size field.
    return code('CcnK') + struct.pack('>i', len(body)) + body


def bank_bytes():
    entries = b''.join(program_entry(name, program_values(*settings))
                       for name, *settings in PROGRAMS)
    body = (code('FxBk') + struct.pack('>i', 1) + code('KdRv') + struct.pack('>i', 1) +
            struct.pack('>i', len(PROGRAMS)) + bytes(128) + entries)
    return code('CcnK') + struct.pack('>i', len(body)) + body


def main(argv):
    path = argv[1] if len(argv) > 1 else BANK
    with open(path, 'wb') as f:
        f.write(bank_bytes())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

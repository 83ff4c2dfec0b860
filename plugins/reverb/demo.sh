#!/usr/bin/env bash
# Renders the demo once more through a copy of Quillon with a bank beside it. The bank's
# first program, "Demo Cathedral" (long pre-delay, large room, long tail, some dry), is
# what the copy starts with instead of the factory "Hall".
# Env: PLUGHOST, DEMO_IN, OUT_DIR, DIST (see scripts/demo).
set -euo pipefail
folder="$OUT_DIR/reverb-bank"
mkdir -p "$folder"
cp "$DIST/Quillon.dll" "$folder/Quillon.dll"

# A big-endian bank: header ('CcnK', kind 'FxBk', one program), then the program entry.
word() { printf "\\x${1:0:2}\\x${1:2:2}\\x${1:4:2}\\x${1:6:2}"; }
zeros() { head -c "$1" /dev/zero; }
{
  printf 'CcnK'; word 00000000; printf 'FxBk'; word 00000001; printf 'KdRv'; word 00000001
  word 00000001; zeros 128
  printf 'CcnK'; word 00000000; printf 'FxCk'; word 00000001; printf 'KdRv'; word 00000001
  word 00000005
  name='Demo Cathedral'; printf '%s' "$name"; zeros $((28 - ${#name}))
  word 3F19999A  # Initial Delay 0.6 (0.3 s)
  word 3F733333  # Room Size 0.95
  word 3E4CCCCD  # Damping 0.2
  word 3F666666  # Duration 0.9 (time scale 1.8)
  word 3F4CCCCD  # Mix 0.8 (wet 1, dry 0.4)
} > "$folder/reverb.fxb"

$PLUGHOST info "$folder/Quillon.dll" || true
$PLUGHOST process "$folder/Quillon.dll" "$DEMO_IN" "$OUT_DIR/Quillon-bank.wav" --tail 6

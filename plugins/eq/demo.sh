#!/usr/bin/env bash
# Screenshots of Corvale's editor: the default program, four bands shaped into a curve
# (and the same bypassed), and both about screens. Without a display of our own, an
# Xvfb server stands in. Env: PLUGHOST, OUT_DIR, DIST (see scripts/demo).
set -euo pipefail
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi
shoot() {
  local label=$1
  shift
  # PLUGHOST is a command line: split on purpose.
  # shellcheck disable=SC2086
  "${run[@]}" $PLUGHOST editor "$DIST/Corvale.dll" "$@" --screenshot "Z:$OUT_DIR/Corvale-editor-$label.png"
}
# Low shelf +5 dB at 120 Hz, -6 dB at 350 Hz (factor 1.2), +7 dB at 2.5 kHz (factor 1.5),
# high shelf +4 dB at 9 kHz; typed in the parameters' units.
curve=(--param-text 2=0 --param-text 1=120 --param-text 0=5 --param-text 3=1
       --param-text 6=1.2 --param-text 5=350 --param-text 4=-6 --param-text 7=1
       --param-text 10=1.5 --param-text 9=2500 --param-text 8=7 --param-text 11=1
       --param-text 14=0 --param-text 13=9000 --param-text 12=4 --param-text 15=1)
shoot default
shoot four-bands "${curve[@]}"
shoot four-bands-bypassed "${curve[@]}" --param 16=1
shoot about-version --click 60,14
shoot about-commands --click 60,14 --click 60,14

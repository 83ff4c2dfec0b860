#!/usr/bin/env bash
# Screenshots of Lumbrel's editor: the fresh setting, width 0 (Mono) with Center on,
# inverted, and the about box. Without a display of our own, an Xvfb server stands in.
# Env: PLUGHOST, OUT_DIR, DIST (see scripts/demo).
set -euo pipefail
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi
shoot() {
  local label=$1
  shift
  # PLUGHOST is a command line: split on purpose.
  # shellcheck disable=SC2086
  "${run[@]}" $PLUGHOST editor "$DIST/Lumbrel.dll" "$@" --screenshot "Z:$OUT_DIR/Lumbrel-editor-$label.png"
}
shoot default
shoot mono-center --param 0=0 --param 2=1
shoot inverted --param 1=1
shoot about --click 250,10

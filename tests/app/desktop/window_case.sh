#!/bin/sh
# One window case under Xvfb: plays SCRIPT in the window in a fresh folder, then checks its
# screenshots by image statistics (png_check.py arguments follow).
#   window_case.sh MUDROAD WORK_DIR SCRIPT [--step SECONDS] [png_check arguments...]
# (a longer step draws fewer frames of the same game: the level cases take it)
set -u
mudroad=$1 work=$2 script=$3
shift 3
step=""
if [ "${1:-}" = "--step" ]; then step="--step $2"; shift 2; fi
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
if ! xvfb-run -a -s '-screen 0 1600x1000x24' "$mudroad" --window $step --data-dir data --script "$script" >out.jsonl 2>err.txt; then
  echo "the play script failed in the window:"; grep -v '"ok":true' out.jsonl; cat err.txt
  exit 1
fi
[ $# -eq 0 ] || python3 "$here/png_check.py" "$@"

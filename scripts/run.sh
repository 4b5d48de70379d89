#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kalvomir on a demo data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
demo="${DEMO_DIR:-$HOME/.local/share/dorvex-demo}"
mkdir -p "$demo"
[[ -e "$demo/Dorvex.DzD" ]] || cp data/demo/* "$demo/" 2>/dev/null || true
export DORVEX_WINDIR="$demo/windows"
mkdir -p "$DORVEX_WINDIR"
grep -qi '^DirData' "$DORVEX_WINDIR/Revuviv.ini" 2>/dev/null || printf '[Dorvex]\r\nDirData=%s\r\n' "$demo" >> "$DORVEX_WINDIR/Revuviv.ini"
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: start scripts/run.sh inside a desktop session." >&2
  exit 1
fi
cd build/bin
exec ./kalvomir "$@"

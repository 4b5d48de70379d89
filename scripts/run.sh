#!/usr/bin/env bash
# Installs what is missing, builds the four programs and starts Kalvomir on a demo
# data folder, with German regional settings for the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: start scripts/run.sh inside a desktop session." >&2
  exit 1
fi
bash scripts/install-deps.sh
bash scripts/build.sh kalvomir dorvex tessubar fimbrolt
demo="${DEMO_DIR:-$HOME/.local/share/dorvex-demo}"
mkdir -p "$demo"
[[ -e "$demo/Dorvex.DzD" ]] || cp data/demo/* "$demo/" 2>/dev/null || true
export DORVEX_WINDIR="$demo/windows"
mkdir -p "$DORVEX_WINDIR"
grep -qi '^DirData' "$DORVEX_WINDIR/Revuviv.ini" 2>/dev/null || printf '[Dorvex]\r\nDirData=%s\r\n' "$demo" >> "$DORVEX_WINDIR/Revuviv.ini"
bin="$PWD/build/bin"
cat <<TEXT
Kalvomir starts on the demo folder $demo.
The other three programs on the same folder:
  DORVEX_WINDIR="$DORVEX_WINDIR" LC_ALL=de_DE.UTF-8 "$bin/dorvex" /n
  DORVEX_WINDIR="$DORVEX_WINDIR" LC_ALL=de_DE.UTF-8 "$bin/tessubar"
  DORVEX_WINDIR="$DORVEX_WINDIR" LC_ALL=de_DE.UTF-8 "$bin/fimbrolt"
TEXT
cd "$bin"
# The programs expect German regional settings (they say so at start otherwise). The
# shell keeps its own: where that locale is not installed, it has nothing to say.
exec env LC_ALL=de_DE.UTF-8 ./kalvomir "$@"

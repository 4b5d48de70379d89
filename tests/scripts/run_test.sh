#!/usr/bin/env bash
# scripts/run.sh in a copy of its tree whose package check, build and Kalvomir are
# stood in for, on a machine that has no German locale: the shell says nothing about
# the locale, and Kalvomir is started with LC_ALL=de_DE.UTF-8.
# Usage: run_test.sh PATH/TO/scripts/run.sh
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
baum=$tmp/baum
mkdir -p "$baum/scripts" "$baum/build/bin" "$baum/data/demo" "$tmp/ohne-locales"
cp "$1" "$baum/scripts/run.sh"
for schritt in install-deps.sh build.sh; do
  printf '#!/usr/bin/env bash\n' > "$baum/scripts/$schritt"
done
printf '#!/bin/sh\nprintf "%%s" "$LC_ALL" > "%s"\n' "$tmp/lc_all" > "$baum/build/bin/kalvomir"
chmod +x "$baum/build/bin/kalvomir"

# Locales are looked for only in an empty folder: none is there, whatever the machine has.
gesagt=$(env -u LC_ALL -u LANG LOCPATH="$tmp/ohne-locales" DISPLAY=:0 DEMO_DIR="$tmp/demo" \
  bash "$baum/scripts/run.sh" 2>&1 >/dev/null)
if grep -q setlocale <<<"$gesagt"; then
  echo "The shell spoke of the locale: $gesagt"
  exit 1
fi
erhalten=$(cat "$tmp/lc_all" 2>/dev/null || echo "(not started)")
if [[ "$erhalten" != de_DE.UTF-8 ]]; then
  echo "Kalvomir got LC_ALL=$erhalten"
  exit 1
fi

#!/usr/bin/env bash
# Removes what the tests of other file systems (tests/support/Dateisysteme.h) left behind
# when their process was killed: their mounts, loop devices and images. Each carries the
# mark "dorvextest-PID-START" of the test process that made it (in the image's name, the
# FUSE mount's name or subtype, the tmpfs's source); the things of a process that still
# runs are left alone, and nothing without such a mark is touched.
#   einhaengungen.sh entfernen
# Under CTest it runs before and after the tests.
set -u

# lebt PID START: the process that made the mark still runs (the same process, not a
# later one of the same id: its start in ticks since boot is the 22nd field of its stat).
lebt() {
  local stat felder
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r -a felder <<<"${stat##*) }"
  [ "${felder[19]:-}" = "$2" ]
}

# The mark in the text, as "PID START"; nothing where there is none.
marke() {
  [[ $1 =~ dorvextest-([0-9]+)-([0-9]+) ]] && echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# A mark whose process is gone.
verwaist() {
  local m
  m=$(marke "$1") && [ -n "$m" ] && ! lebt $m
}

# The image behind a loop device, without the " (deleted)" of one removed meanwhile.
abbild() {
  local f
  f=$(cat "/sys/block/${1#/dev/}/loop/backing_file" 2>/dev/null) || return 1
  echo "${f% (deleted)}"
}

entfernen() {
  local zeile punkt rest typ quelle merkmal rc=0
  # The deepest mounts first: they come after those they lie in.
  while IFS= read -r zeile; do
    punkt=$(printf '%b' "$(cut -d' ' -f5 <<<"$zeile")")
    rest=${zeile#* - }
    read -r typ quelle _ <<<"$rest"
    merkmal="$typ $quelle"
    [[ $quelle == /dev/loop* ]] && merkmal+=" $(abbild "$quelle")"
    verwaist "$merkmal" || continue
    umount -l "$punkt" || { rc=1; continue; }
    echo "ausgehängt: $punkt ($typ $quelle)"
    local m
    m=$(marke "$merkmal")
    rm -f "$punkt.dorvextest-${m% *}-${m#* }.img"
  done < <(tac /proc/self/mountinfo)
  # Loop devices go by themselves once their file system is unmounted; one that was still
  # being set up goes here.
  local b geraet datei
  for b in /sys/block/loop*/loop/backing_file; do
    [ -e "$b" ] || continue
    geraet=/dev/$(basename "$(dirname "$(dirname "$b")")")
    datei=$(abbild "$geraet") || continue
    verwaist "$(basename "$datei")" || continue
    losetup -d "$geraet" && echo "gelöst: $geraet ($datei)" || rc=1
    rm -f "$datei"
  done
  return $rc
}

if [ "$(id -u)" != 0 ]; then
  echo "Nur root hängt ein; zu entfernen ist nichts."
  exit 0
fi
case "${1:-}" in
  entfernen) entfernen ;;
  *) echo "Aufruf: $0 entfernen" >&2; exit 2 ;;
esac

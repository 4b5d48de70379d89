#!/usr/bin/env bash
# The whole output process against Remind on the same appointments.
#
#   bash bench/prozesslauf.sh [RUNS] [N ...]      (defaults: 5 runs; 3000 30000 300000)
#
# For each N, bench/termine-erzeugen.py writes N appointments as an appointment file and as
# a Remind file. `dorvex /n` runs headless with the HTML export switched on and ends after the
# export, from a copy of build/bin in temporary folders; `remind -q FILE DATE` runs on the same
# entries for today's date, the date that dorvex works with. Runs alternate between the two
# programs. Printed are the medians of CPU seconds (user + system) and of the peak resident
# memory, and dorvex's CPU time as a multiple of Remind's (/usr/bin/time counts in hundredths
# of a second). Wall time means little for dorvex: its output runs at the first tick of a
# one-second timer.
set -euo pipefail
cd "$(dirname "$0")/.."
laeufe=${1:-5}
shift || true
groessen=("$@")
[ $# -eq 0 ] && groessen=(3000 30000 300000)

als_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
bereitstellen() {  # bereitstellen COMMAND PACKAGE
    command -v "$1" >/dev/null && return
    echo "Installiere $2 ..." >&2
    if ! { als_root apt-get update -qq && als_root apt-get install -y -qq "$2" >/dev/null; }; then
        echo "$1 fehlt; bitte installieren: sudo apt-get install $2" >&2
        exit 1
    fi
}
bereitstellen remind remind
bereitstellen python3 python3
[ -x /usr/bin/time ] || bereitstellen /usr/bin/time time
if [ ! -x build/bin/dorvex ]; then
    echo "build/bin/dorvex fehlt; zuerst bauen: bash scripts/build.sh" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
datum=$(date +%Y-%m-%d)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# messen FILE COMMAND...: appends "cpu_seconds peak_kB" of one run to FILE.
messen() {
    local ziel=$1; shift
    /usr/bin/time -f "%U %S %M" -o "$tmp/zeit" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$tmp/zeit" >>"$ziel"
}

echo "Datum $datum, $laeufe Läufe je Programm; Mediane"
printf '%8s  %12s %10s  %12s %10s  %8s\n' N "dorvex CPU s" "Spitze MiB" "remind CPU s" "Spitze MiB" Verhältnis
for n in "${groessen[@]}"; do
    o=$tmp/$n
    python3 bench/termine-erzeugen.py "$n" "$o/daten"
    mkdir -p "$o/win"
    cp -r build/bin "$o/prog"
    mkdir -p "$o/prog/Ausgabe"
    cp data/Ausgabe/Vorlage.htm "$o/prog/Ausgabe/"
    printf '[Allgemein]\r\nAktiviert=1\r\nZeigeDorvex=0\r\n' >"$o/prog/Ausgabe/Ausgabe.ini"
    printf '[Dorvex]\r\nDirData=%s\r\n' "$o/daten" >"$o/win/Revuviv.ini"

    dorvex() {
        (cd "$o/prog" && DORVEX_WINDIR="$o/win" DORVEX_APPDIR="$o/prog" QT_QPA_PLATFORM=offscreen \
            LANG=de_DE.UTF-8 messen "$1" ./dorvex /n)
    }
    # One run of each to warm the caches, not counted.
    dorvex /dev/null
    messen /dev/null remind -q "$o/daten/termine.rem" "$datum"
    for ((i = 0; i < laeufe; ++i)); do
        dorvex "$o/dorvex"
        messen "$o/remind" remind -q "$o/daten/termine.rem" "$datum"
    done
    [ -s "$o/prog/Ausgabe/Ausgabe.htm" ] || { echo "dorvex hat keine Ausgabe.htm geschrieben" >&2; exit 1; }

    d_cpu=$(cut -d' ' -f1 "$o/dorvex" | median)
    d_mb=$(cut -d' ' -f2 "$o/dorvex" | median)
    r_cpu=$(cut -d' ' -f1 "$o/remind" | median)
    r_mb=$(cut -d' ' -f2 "$o/remind" | median)
    awk -v n="$n" -v dc="$d_cpu" -v dm="$d_mb" -v rc="$r_cpu" -v rm="$r_mb" 'BEGIN {
        printf "%8d  %12.3f %10.1f  %12.3f %10.1f  %8s\n", n, dc, dm / 1024, rc, rm / 1024,
            (rc > 0 ? sprintf("%.2f", dc / rc) : "-") }'
    rm -rf "$o"
done

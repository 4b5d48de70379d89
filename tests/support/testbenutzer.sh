#!/usr/bin/env bash
# The users and groups of the tests of shared data folders, with names and ids of their
# own (tests/support/GeteilterOrdner.h has the same ids); nothing else in the user
# database is touched.
#   testbenutzer.sh anlegen    makes them, replacing what a killed run left half made
#   testbenutzer.sh entfernen  removes them, at once where no test process holds them,
#                              else by the last one that holds them, at its end
#   testbenutzer.sh benutzen   for a test process, whose pipe is the input: makes them
#                              where missing, prints "bereit" and holds them until the
#                              input ends (the process ended, however); if it made them,
#                              it then removes them as "entfernen" does
# Under CTest a fixture makes them before the tests and removes them afterwards, so no
# test process makes any. A lock of their own, held shared by each test process, keeps
# them from a removal while they are held; neither a making that finds them as they must
# be nor a removal waits for the holders, which may be the test runs of other checkouts.
set -u
teilen=dorvextest-teilen:47000
# Each user with the id of himself and of his own group, and whether he is in the shared group.
benutzer="dorvextest-besitzer:47001:ja dorvextest-mitglied:47002:ja dorvextest-zweites:47003:ja
          dorvextest-fremder:47004:nein dorvextest-aussen:47005:nein"
sperre=/run/lock/dorvextest-benutzer.lock
[ -d /run/lock ] || sperre=/tmp/dorvextest-benutzer.lock
# A removal asked for while they were held: the last holder does it.
auftrag=${sperre%.lock}.entfernen

# The entries of the database as they must be, and as they are.
soll() {
  local b mitglieder=
  for b in $benutzer; do
    set -- ${b//:/ }
    echo "$1:$2:$2"; echo "$1:$2"
    [ "$3" = ja ] && mitglieder+=${mitglieder:+,}$1
  done
  echo "${teilen}:$mitglieder"
}
ist() {
  local b
  for b in $benutzer; do
    getent passwd "${b%%:*}" | cut -d: -f1,3,4; getent group "${b%%:*}" | cut -d: -f1,3
  done
  getent group "${teilen%%:*}" | cut -d: -f1,3,4
}

# sperren -s|-x|-xn: takes the lock on fd 9, on the file that is still at its path (a
# removal takes the file away); with -n it fails where the lock is held.
sperren() {
  while :; do
    exec 9>>"$sperre" || return
    flock "$1" 9 || { exec 9>&-; return 1; }
    [ /dev/fd/9 -ef "$sperre" ] && return
    exec 9>&-
  done
}

# Runs the command again while another change of the database holds its lock (exit code
# 1 or 10 of useradd and the like); shows the error of the last try.
versuchen() {
  local i fehler rc
  for i in $(seq 150); do
    fehler=$("$@" 2>&1) && return
    rc=$?
    [ $rc = 1 ] || [ $rc = 10 ] || break
    sleep 0.2
  done
  echo "$*: $fehler" >&2
  return $rc
}

# Removes every user and group of the tests there is, by name (the caller holds the lock).
wegnehmen() {
  local b
  for b in $benutzer; do
    getent passwd "${b%%:*}" >/dev/null && { versuchen userdel -f "${b%%:*}" || return; }
    getent group "${b%%:*}" >/dev/null && { versuchen groupdel "${b%%:*}" || return; }
  done
  getent group "${teilen%%:*}" >/dev/null && { versuchen groupdel "${teilen%%:*}" || return; }
  return 0
}

anlegen() {
  local b
  # Wanted again: a removal asked for is no longer.
  rm -f "$auftrag"
  sperren -s
  if [ "$(ist)" = "$(soll)" ]; then
    exec 9>&-
    return 0
  fi
  exec 9>&-
  sperren -x
  if [ "$(ist)" != "$(soll)" ]; then
    wegnehmen && versuchen groupadd -g "${teilen#*:}" "${teilen%%:*}" || return
    for b in $benutzer; do
      set -- ${b//:/ }
      # No home, no entry in lastlog and faillog, no subordinate ids.
      versuchen groupadd -g "$2" "$1" &&
        versuchen useradd -M -N -l -d /nonexistent -s /usr/sbin/nologin -K SUB_UID_COUNT=0 -K SUB_GID_COUNT=0 \
          -u "$2" -g "$2" $([ "$3" = ja ] && echo "-G ${teilen%%:*}") "$1" || return
    done
  fi
  [ "$(ist)" = "$(soll)" ] || { echo "Die Benutzer der Tests sind nicht so, wie sie sein sollen." >&2; return 1; }
  exec 9>&-
}

# Removes them where nobody holds them (the lock taken alone, without waiting). Where
# they are held the request stays, and the last holder removes them at its end: each
# tries once its own hold is gone, so the last one finds the lock free.
wegnehmenWoFrei() {
  sperren -xn || {
    echo "Die Benutzer der Tests werden noch gehalten; der letzte Test, der sie hält, entfernt sie."
    return 0
  }
  wegnehmen
  local rc=$?
  [ $rc = 0 ] && rm -f "$auftrag"
  rm -f "$sperre"
  exec 9>&-
  return $rc
}

entfernen() {
  : >"$auftrag"
  wegnehmenWoFrei
}

benutzen() {
  local gemacht=
  while sperren -s; [ "$(ist)" != "$(soll)" ]; do
    exec 9>&-
    gemacht=ja
    anlegen || { entfernen; exit 1; }
  done
  echo bereit
  exec >/dev/null
  cat
  exec 9>&-
  [ -z "$gemacht" ] || : >"$auftrag"
  [ ! -e "$auftrag" ] || wegnehmenWoFrei
}

if [ "$(id -u)" != 0 ]; then
  echo "Nur root kann die Benutzer der Tests anlegen; die Tests, die sie brauchen, werden übersprungen."
  exit 0
fi
case "${1:-}" in
  anlegen | entfernen | benutzen) "$1" ;;
  *) echo "Aufruf: $0 anlegen|entfernen|benutzen" >&2; exit 2 ;;
esac

#!/usr/bin/env python3
"""termine-erzeugen.py N ORDNER -- N appointments twice: ORDNER/Dorvex.DzD and ORDNER/termine.rem.

The same N entries in both files, so that the output run and the Remind yardstick do the same
work. Entry i has the date 2026-01-01 + (i * 7919) % 1096 days and the advance 1 + i % 60 days:
  i % 3 == 0  yearly birthday with an age, 7 days' warning
  i % 3 == 1  every 14 days from the date, 2 days' warning, with the days still to go
  i % 3 == 2  one-time, with the advance as warning
The appointment file is written as the main program leaves it: Windows-1252, CR LF after every
line, the version header, the records in date order (date and message, by character code).
"""
import datetime
import os
import sys

n = int(sys.argv[1])
ordner = sys.argv[2]
beginn = datetime.date(2026, 1, 1)


def feld(text, breite):
    return text.ljust(breite)[:breite]


def satz(tag, von, bis, zyklus, meldung):
    # Date key, "melden ab", "melden bis", filter, cycle, recipient, message.
    return tag.strftime("%Y%m%d") + feld(von, 4) + feld(bis, 4) + feld("-", 10) + feld(zyklus, 4) \
        + feld("Alle", 7) + meldung


saetze = []
erinnerungen = []
for i in range(n):
    d = beginn + datetime.timedelta(days=(i * 7919) % 1096)
    vorlauf = 1 + i % 60
    art = i % 3
    if art == 0:
        jahr = 1950 + i % 60
        try:
            tag = d.replace(year=2026)
        except ValueError:  # 29 February: the next leap year
            tag = d.replace(year=2028)
        saetze.append(satz(tag, "7T", "-", "1J", f"Geburtstag {i}: {{diffja2:{d.day:02d}.{d.month:02d}.{jahr}}} Jahre"))
        erinnerungen.append(f"REM {d.day} {d.strftime('%b')} +7 MSG Geburtstag {i}: [year(trigdate())-{jahr}] Jahre%")
    elif art == 1:
        saetze.append(satz(d, "2T", "-", "14T", f"Zweiwoechentlich {i}, noch {{diffta:}}"))
        erinnerungen.append(f"REM {d.isoformat()} *14 +2 MSG Zweiwoechentlich {i}, noch [trigdate()-today()] Tage%")
    else:
        saetze.append(satz(d, f"{vorlauf}T", "-", "-", f"Termin {i} beim Zahnarzt"))
        erinnerungen.append(f"REM {d.isoformat()} +{vorlauf} MSG Termin {i} beim Zahnarzt%")

saetze.sort(key=lambda s: s[:8] + s[37:])
os.makedirs(ordner, exist_ok=True)
with open(os.path.join(ordner, "Dorvex.DzD"), "wb") as f:
    f.write("".join(z + "\r\n" for z in ["..Kalvomir 99.09.0388"] + saetze).encode("cp1252"))
with open(os.path.join(ordner, "termine.rem"), "w", encoding="utf-8") as f:
    f.write("".join(z + "\n" for z in erinnerungen))

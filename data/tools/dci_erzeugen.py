#!/usr/bin/env python3
"""Writes the shipped calendar-day files Feiertag.dci and Astro.dci into data/.

Feiertag.dci: the nationwide public holidays of Germany; the fixed ones as yearly
entries, the movable feasts (from the Gregorian Easter date) as one-time entries
for the years FIRST_YEAR to LAST_YEAR.

Astro.dci: the start of the four seasons (equinoxes and solstices) with the German
legal time of the event, and the start and end of summer time, for the same years.
The equinox and solstice instants follow the mean-epoch series with 24 periodic
terms from Meeus, "Astronomical Algorithms" (chapter 27; under a minute from the
exact solar longitude for 1951-2050), converted from dynamical time to UT with a
polynomial for Delta T, so the printed times are good to about two minutes
(Delta T after 2025 is an extrapolation); checked against published instants
for 2014, 2024, 2026 and 2038. The script stops when an instant lies within two
minutes of midnight, where the date itself would be uncertain.

Run: python3 data/tools/dci_erzeugen.py   (writes ../Feiertag.dci and ../Astro.dci)
"""

import datetime as dt
import math
import os
import sys

FIRST_YEAR = 2000
LAST_YEAR = 2050
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)


def easter_sunday(year):
    """Gregorian Easter Sunday (anonymous Gregorian algorithm)."""
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return dt.date(year, month, day + 1)


FIXED_HOLIDAYS = [
    ("01.01", "Neujahr"),
    ("01.05", "Tag der Arbeit"),
    ("03.10", "Tag der Deutschen Einheit"),
    ("25.12", "1. Weihnachtstag"),
    ("26.12", "2. Weihnachtstag"),
]

MOVABLE_HOLIDAYS = [  # days after Easter Sunday
    (-2, "Karfreitag"),
    (0, "Ostersonntag"),
    (1, "Ostermontag"),
    (39, "Christi Himmelfahrt"),
    (49, "Pfingstsonntag"),
    (50, "Pfingstmontag"),
]

# Holidays that were kept nationwide in one year only.
ONE_TIME_HOLIDAYS = [
    (dt.date(2017, 10, 31), "Reformationstag (500 Jahre Reformation)"),
]


def key(d):
    return d.strftime("%d.%m.%Y")


def holiday_file():
    lines = [
        "; Gesetzliche Feiertage in ganz Deutschland, %d bis %d." % (FIRST_YEAR, LAST_YEAR),
        "; Landesweite Feiertage einzelner Bundesländer können unter [Zyklisch]",
        "; (Schlüssel tt.mm) oder [Einmalig] (Schlüssel tt.mm.jjjj) ergänzt werden.",
        "[Allgemein]",
        "Beschreibung=Bundesweite gesetzliche Feiertage (%d-%d)" % (FIRST_YEAR, LAST_YEAR),
        "DruckFarbe=rot",
        "",
        "[Zyklisch]",
    ]
    lines += ["%s=%s" % f for f in FIXED_HOLIDAYS]
    lines += ["", "[Einmalig]"]
    entries = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        easter = easter_sunday(year)
        for offset, name in MOVABLE_HOLIDAYS:
            entries.append((easter + dt.timedelta(days=offset), name))
    entries += [e for e in ONE_TIME_HOLIDAYS if FIRST_YEAR <= e[0].year <= LAST_YEAR]
    seen = set()
    for day, name in sorted(entries):
        if day in seen:
            sys.exit("two movable holidays on %s" % day)
        seen.add(day)
        lines.append("%s=%s" % (key(day), name))
    return lines


# ---- equinoxes and solstices

MEAN_EPOCH = [  # JDE0 for years 2000-3000, Y = (year - 2000) / 1000
    (2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057),
    (2451716.56767, 365241.62603, 0.00325, 0.00888, -0.00030),
    (2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078),
    (2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032),
]

PERIODIC = [
    (485, 324.96, 1934.136), (203, 337.23, 32964.467), (199, 342.08, 20.186),
    (182, 27.85, 445267.112), (156, 73.14, 45036.886), (136, 171.52, 22518.443),
    (77, 222.54, 65928.934), (74, 296.72, 3034.906), (70, 243.58, 9037.513),
    (58, 119.81, 33718.147), (52, 297.17, 150.678), (50, 21.02, 2281.226),
    (45, 247.54, 29929.562), (44, 325.15, 31555.956), (29, 60.93, 4443.417),
    (18, 155.12, 67555.328), (17, 288.79, 4562.452), (16, 198.04, 62894.029),
    (14, 199.76, 31436.921), (12, 95.39, 14577.848), (12, 287.11, 31931.756),
    (12, 320.81, 34777.259), (9, 227.73, 1222.114), (8, 15.45, 16859.074),
]


def season_jde(year, index):
    y = (year - 2000) / 1000.0
    c = MEAN_EPOCH[index]
    jde0 = c[0] + c[1] * y + c[2] * y ** 2 + c[3] * y ** 3 + c[4] * y ** 4
    t = (jde0 - 2451545.0) / 36525.0
    w = math.radians(35999.373 * t - 2.47)
    dl = 1 + 0.0334 * math.cos(w) + 0.0007 * math.cos(2 * w)
    s = sum(a * math.cos(math.radians(b + cc * t)) for a, b, cc in PERIODIC)
    return jde0 + 0.00001 * s / dl


def delta_t_seconds(year):
    t = year - 2000
    if year < 2005:
        return 63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3
    return 62.92 + 0.32217 * t + 0.005589 * t ** 2


def jd_to_utc(jd):
    return dt.datetime(2000, 1, 1, 12) + dt.timedelta(days=jd - 2451545.0)


def last_sunday(year, month):
    d = dt.date(year, month, 31)
    return d - dt.timedelta(days=(d.weekday() + 1) % 7)


def german_time(utc):
    """Legal time in Germany: CET, CEST from the last Sunday of March 01:00 UTC
    to the last Sunday of October 01:00 UTC."""
    start = dt.datetime.combine(last_sunday(utc.year, 3), dt.time(1))
    end = dt.datetime.combine(last_sunday(utc.year, 10), dt.time(1))
    if start <= utc < end:
        return utc + dt.timedelta(hours=2), "MESZ"
    return utc + dt.timedelta(hours=1), "MEZ"


SEASONS = ["Frühlingsanfang", "Sommeranfang", "Herbstanfang", "Winteranfang"]
MARGIN = dt.timedelta(minutes=2)


def astro_file():
    lines = [
        "; Jahreszeitenbeginn (Tagundnachtgleichen und Sonnenwenden, gesetzliche Zeit",
        "; in Deutschland, auf etwa zwei Minuten genau) und Sommerzeit, %d bis %d." % (FIRST_YEAR, LAST_YEAR),
        "[Allgemein]",
        "Beschreibung=Jahreszeiten und Sommerzeit (%d-%d)" % (FIRST_YEAR, LAST_YEAR),
        "DruckFarbe=blau",
        "",
        "[Zyklisch]",
        "",
        "[Einmalig]",
    ]
    entries = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        for index, name in enumerate(SEASONS):
            utc = jd_to_utc(season_jde(year, index) - delta_t_seconds(year) / 86400.0)
            local, zone = german_time(utc + dt.timedelta(seconds=30))
            local = local.replace(second=0, microsecond=0)
            midnight = dt.datetime.combine(local.date(), dt.time())
            if local - midnight < MARGIN or midnight + dt.timedelta(days=1) - local < MARGIN:
                sys.exit("%s %d lies too close to midnight: %s" % (name, year, local))
            entries.append((local.date(), "%s (%s %s)" % (name, local.strftime("%H:%M"), zone)))
        entries.append((last_sunday(year, 3), "Beginn der Sommerzeit (Uhren von 2 auf 3 Uhr vor)"))
        entries.append((last_sunday(year, 10), "Ende der Sommerzeit (Uhren von 3 auf 2 Uhr zurück)"))
    seen = set()
    for day, text in sorted(entries):
        if day in seen:
            sys.exit("two entries on %s" % day)
        seen.add(day)
        lines.append("%s=%s" % (key(day), text))
    return lines


def write(name, lines):
    with open(os.path.join(DATA, name), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    write("Feiertag.dci", holiday_file())
    write("Astro.dci", astro_file())

/*
 * Finds the moon's phase by counting whole minutes between a time and a fixed reference new moon,
 * dividing by the mean synodic month and keeping the fraction. MondphaseAm turns that fraction
 * into the age in days, a phase in hundredths and a display text. MondTageszeilen picks rise, set
 * and libration times out of the text that the DCI file gives for the time. MondSchattenLinien
 * draws the shadow for a phase in hundredths.
 */
#include "output/Mondphase.h"

#include "library/Kalendertage.h"
#include "platform/Runtime.h"

#include <cmath>
#include <cstdlib>

namespace dorvex {

namespace {

// Minute boundaries passed since an arbitrary start, seconds ignored.
qint64 minutenNummer(const QDateTime& t)
{
    // Julian day times 1440 plus the minute of the day, so the difference of two such numbers is
    // whole minutes, even across a day boundary.
    return t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute();
}

}  // namespace

QDateTime ReferenzNeumond()
{
    return platform::CDate(QStringLiteral("17.04.1996 23:49"));
}

Mondphase MondphaseAm(const QDateTime& zeitpunkt)
{
    Mondphase p;
    // The absolute distance makes a time before the reference count backwards, mirroring the
    // phase.
    const qint64 minuten = std::llabs(minutenNummer(zeitpunkt) - minutenNummer(ReferenzNeumond()));
    const double tage = double(minuten) / 1440;
    const double n = tage / SynodischerMonat;
    // f is the fraction of the current cycle: 14.765 days give n 0.5, f 0.5 and x 50.
    const double f = n - platform::Int(n);
    p.alter = f * SynodischerMonat;
    p.text = QStringLiteral("Mondalter: ") + platform::Format(p.alter, QStringLiteral("0.00")) + QStringLiteral(" Tage~");
    p.x = platform::CLng(f * 100);

    // d, about 3.39, is one day's share of a cycle in hundredths; a phase within d of 0 or 100,
    // 25, 50 or 75 gets that name.
    const double d = 100 / SynodischerMonat;
    const int x = p.x;
    if (x < d || x > 100 - d)
        p.text += QStringLiteral("Neumond, ");
    if (50 - d < x && x < 50 + d)
        p.text += QStringLiteral("Vollmond, ");
    if (25 - d < x && x < 25 + d)
        p.text += QStringLiteral("Halbmond, ");
    if (75 - d < x && x < 75 + d)
        p.text += QStringLiteral("Halbmond, ");
    // x exactly 50 still counts as waxing.
    p.text += x > 50 ? QStringLiteral("ab") : QStringLiteral("zu");
    p.text += QStringLiteral("nehmend~");
    return p;
}

QString MondTageszeilen(const QDateTime& zeitpunkt)
{
    const QString tag = library::DciAuswerten(QStringLiteral("Astro_Mond-Infos.dci"),
                                              platform::Format(zeitpunkt, QStringLiteral("dd.mm.yyyy hh:nn:ss")));
    static const std::pair<const char*, const char*> marken[] = {
        {"Auf ", " Mondaufgang"}, {"Unt ", " Monduntergang"}, {"Lib ", " Libration"}};
    QString zeilen;
    for (const auto& [marke, bezeichnung] : marken) {
        // The first occurrence of each mark counts; the five characters after the four-character
        // mark are taken as the time.
        const qsizetype p = tag.indexOf(QLatin1String(marke));
        if (p >= 0)
            zeilen += tag.mid(p + 4, 5) + QString::fromUtf8(bezeichnung) + QStringLiteral("\r\n");
    }
    return zeilen;
}

QList<QLineF> MondSchattenLinien(int x, double breite, double hoehe)
{
    const double cx = breite / 2.05;
    const double cy = hoehe / 2.05;
    const double r = cx;
    double s;
    double e;
    // The line runs from s to e times the radius on either side of the centre: x 0 gives -1 to 1,
    // the full width; x 50 gives -1 to -1, nothing; x 75 gives centre to right edge; x 100 the
    // full width again.
    if (x <= 50) {
        s = -1;
        e = 1 - 0.04 * x;
    } else {
        s = 1;
        e = 3 - 0.04 * x;
    }
    QList<QLineF> linien;
    // 158 steps of 0.02 radians sweep half a turn, from one pole of the disc to the other.
    for (int i = 0; i < 158; ++i) {
        const double t = i * 0.02;
        const float y = float(cy + r * std::cos(t));
        const QLineF linie(float(cx + s * r * std::sin(t)), y, float(cx + e * r * std::sin(t)), y);
        // A line of no length paints nothing.
        if (linie.x1() != linie.x2())
            linien.append(linie);
    }
    return linien;
}

}  // namespace dorvex

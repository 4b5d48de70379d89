#include "companions/fimbrolt/Zeitplan.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/TageText.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"

#include <QStringList>

namespace fimbrolt {

namespace {

QDateTime aufSekunden(const QDateTime& zeit)
{
    return zeit.addMSecs(-zeit.time().msec());
}

bool familienProgramm(const QString& programm, const QStringList& argumente, bool vonSelbst = false)
{
    library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler aufgetreten."));
    bool gestartet = false;
    falle.schritt([&] {
        const QString ordner = library::IniLesen(library::ini::DorvexDir);
        if (!platform::familienProgrammStarten(programm, argumente, ordner, vonSelbst)) {
            // Where it was looked for, and why there.
            const QString schluessel = QStringLiteral("»") + library::IniDateiName(QString())
                                       + QStringLiteral("« im Abschnitt »Dorvex« unter »")
                                       + QString::fromUtf8(library::ini::DorvexDir.name) + QStringLiteral("«");
            platform::fehler(platform::ErrDateiNichtGefunden,
                             QStringLiteral("»") + platform::familienProgrammPfad(programm, ordner)
                                 + QStringLiteral("« lässt sich nicht starten. ")
                                 + (ordner.isEmpty() ? QStringLiteral("Es wurde im Programmordner gesucht, da in ")
                                                           + schluessel + QStringLiteral(" kein Ordner steht.")
                                                     : QStringLiteral("Der Ordner steht in ") + schluessel
                                                           + QLatin1Char('.')));
        }
        gestartet = true;
    });
    return gestartet;
}

}  // namespace

Entscheidung ZeitplanPruefen(const QString& um, const QString& alle, const QString& letzteAusgabe,
                             const QDateTime& eigenerStart, const QDateTime& jetzt)
{
    Entscheidung e;
    const QDateTime jetztSekunde = aufSekunden(jetzt);
    const auto zuletzt = platform::datumLesen(letzteAusgabe);
    if (!zuletzt) {
        e.bezLastTime = QStringLiteral("?");
        return e;  // without an age nothing is started
    }
    e.bezLastTime = QStringLiteral("vor ") + library::SekundenAlsText(double(zuletzt->secsTo(jetztSekunde)))
                    + QLatin1Char('.');

    // The age that decides counts from the later of the last output and the memo's own
    // last start, so that an output program that declines to run is not started again and again.
    QDateTime bezug = *zuletzt;
    if (eigenerStart.isValid() && aufSekunden(eigenerStart) > bezug)
        bezug = aufSekunden(eigenerStart);
    const qint64 alter = bezug.secsTo(jetztSekunde);
    // The field turns a typed comma into a point; one in the settings file is a decimal
    // comma all the same.
    const double stunden = platform::Val(QString(alle).replace(QLatin1Char(','), QLatin1Char('.')));

    bool starten = um.left(5) == platform::Format(jetzt, QStringLiteral("hh:nn"));
    if (double(alter) > stunden * 3600)
        starten = true;
    if (stunden <= 0)
        starten = false;
    if (alter < 60)
        starten = false;
    e.starten = starten;
    return e;
}

QString Zeitplan::pruefen(const QString& um, const QString& alle)
{
    const QString letzte = library::IniLesen(library::ini::DorvexLetzteAusgabe);
    const QDateTime jetzt = platform::jetzt();
    const Entscheidung e = ZeitplanPruefen(um, alle, letzte, eigenerStart, jetzt);
    // A start that failed is tried again a minute after its report was answered, not at
    // the repaint that the closing of the report brings. The report takes no keyboard and
    // is often answered late: the minute counts from the answer, not from the report.
    if (e.starten && !(m_fehlgeschlagen.isValid() && m_fehlgeschlagen.secsTo(jetzt) < 60)) {
        m_fehlgeschlagen = QDateTime();
        if (!DorvexStarten(true))
            m_fehlgeschlagen = platform::jetzt();
    }
    return e.bezLastTime;
}

bool Zeitplan::DorvexStarten(bool vonSelbst)
{
    if (!familienProgramm(QStringLiteral("Dorvex"), {QStringLiteral("/n")}, vonSelbst))
        return false;
    eigenerStart = platform::jetzt();
    return true;
}

bool Zeitplan::KalvomirStarten()
{
    return familienProgramm(QStringLiteral("Kalvomir"), {});
}

}  // namespace fimbrolt

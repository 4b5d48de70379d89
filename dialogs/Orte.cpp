/*
 * Reads the places of the city list, dropping lines whose numbers are malformed or out of range.
 * It also converts a place to the settings dialog's combo entry and back. OrteLesen, OrtEintrag
 * and OrtAusEintrag split lines with ListeZerlegen and read fields 1 to 4 of WortListe. The checks
 * share the number pattern and bounds that the settings dialog applies to typed input.
 */
#include "dialogs/Orte.h"

#include "library/Text.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace dialogs {

bool IstGradZahl(const QString& text)
{
    // " -10.25 " matches; "1,5" (comma) and ".5" (no digit before the point) do not.
    static const QRegularExpression zahl(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?\\s*$"));
    return zahl.match(text).hasMatch();
}

QString GradMitPunkt(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

bool OrtImBereich(const Ort& ort)
{
    // Latitude and longitude are read after their comma becomes a point; each amount must lie
    // within ± its bound.
    return std::abs(platform::Val(GradMitPunkt(ort.breite))) <= GrenzeBreite
        && std::abs(platform::Val(GradMitPunkt(ort.laenge))) <= GrenzeLaenge
        && std::abs(platform::Val(ort.ut)) <= GrenzeZeitzone;
}

QList<Ort> OrteLesen(const QString& pfad)
{
    QList<Ort> orte;
    QStringList zeilen;
    try {
        const QString datei = platform::vorhandeneDatei(pfad);
        if (!QFileInfo::exists(datei))
            return orte;
        zeilen = platform::dateiZeilenLesen(datei);
    } catch (const std::exception&) {
        return orte;
    }
    for (const QString& zeile : zeilen) {
        // Fewer than four fields: the line is skipped.
        if (library::ListeZerlegen(zeile, QStringLiteral(";")) < 4)
            continue;
        const auto& w = library::WortListe;
        // Degrees may have a decimal comma (the settings store the point); the offset
        // counts as far as it is a number ("1,5" is 1), as the choice reads it.
        static const QRegularExpression versatz(QStringLiteral("^\\s*[+-]?\\.?\\d"));
        const Ort ort{w[1], w[2], w[3], w[4]};
        if (IstGradZahl(GradMitPunkt(ort.breite)) && IstGradZahl(GradMitPunkt(ort.laenge))
            && versatz.match(ort.ut).hasMatch() && OrtImBereich(ort))
            orte.append(ort);
    }
    return orte;
}

QString OrtEintrag(const Ort& ort)
{
    return ort.name + QString(50, QLatin1Char(' ')) + QLatin1Char(';') + ort.breite + QLatin1Char(';') + ort.laenge
        + QLatin1Char(';') + ort.ut;
}

Ort OrtAusEintrag(const QString& eintrag)
{
    Ort ort;
    library::ListeZerlegen(eintrag, QStringLiteral(";"));
    const auto& w = library::WortListe;
    ort.name = platform::Trim(w[1]);
    ort.breite = platform::Trim(w[2]);
    ort.laenge = platform::Trim(w[3]);
    // Val followed by CStr turns the offset into a plain number before the point replacement.
    QString ut = platform::CStr(platform::Val(w[4]));
    ort.ut = ut.replace(QLatin1Char(','), QLatin1Char('.'));
    return ort;
}

}  // namespace dialogs

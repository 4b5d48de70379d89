/*
 * Builds display and print texts for the main window. It turns day counts into short intervals,
 * writes the date and time panels and a date's distance from today, previews a message against
 * today and against its date, and sets out the print text of one appointment. Message formulas are
 * evaluated by store::MeldungFormelnAuswerten. In the composed texts "~" marks a line break and is
 * replaced by CR LF at the end, including any tilde that an evaluated message brings with it.
 */
#include "mainwin/Feldtexte.h"

#include "library/DatumText.h"
#include "library/Kalendertage.h"
#include "library/TageText.h"
#include "library/Text.h"
#include "platform/Runtime.h"
#include "store/MeldungFormeln.h"

#include <cmath>

namespace kalvomir {

QString TageZuIntervall(qint64 tage)
{
    qint64 n = tage;
    QString text = QString::number(n) + QLatin1Char('T');
    const struct {
        double teiler;
        QChar einheit;
    } stufen[] = {{7, QLatin1Char('W')}, {30.4375, QLatin1Char('M')}, {365.25, QLatin1Char('J')}};
    for (const auto& stufe : stufen) {
        if (n <= 999)
            break;
        n = std::llround(double(tage) / stufe.teiler);
        text = QString::number(n) + stufe.einheit;
    }
    // More than 999 years is capped at "999J"; 999 days or fewer, including negative counts, stay
    // in days.
    if (n > 999)
        text = QStringLiteral("999J");
    return text;
}

QString GeheZuTextAus(const QStringList& argumente)
{
    static const QString kSchalter = QStringLiteral("gehezu:");
    for (const QString& argument : argumente) {
        // The switch is matched anywhere in an argument, ignoring case. The first argument that
        // holds it wins, and at most 15 characters after it are taken, trimmed.
        const qsizetype p = argument.indexOf(kSchalter, 0, Qt::CaseInsensitive);
        if (p >= 0)
            return platform::Trim(argument.mid(p + kSchalter.size(), 15));
    }
    return {};
}

QString DatumsPanelText(const QDate& tag)
{
    return library::DatumFormatDeutsch(QStringLiteral(" dddd, d. mmmm yyyy"),
                                       platform::Format(tag, QStringLiteral("dd.mm.yyyy")))
           + QStringLiteral(", ") + QString::number(library::Kalenderwoche(tag)) + QStringLiteral(". Woche ");
}

QString ZeitPanelText(const QDateTime& zeit)
{
    return QLatin1Char(' ') + platform::Format(zeit, QStringLiteral("hh:nn")) + QLatin1Char(' ');
}

QString AbstandText(const QDate& datum, const QDate& heute)
{
    // daysTo(heute) is positive for a past date, giving "vor …", and negative for a future one,
    // giving "in …". Example: tomorrow gives n = -1.
    const qint64 n = datum.daysTo(heute);
    QString text;
    if (n == 0)
        text = QStringLiteral("heute");
    else
        text = (n < 0 ? QStringLiteral("in ") : QStringLiteral("vor ")) + library::TageAlsText(double(n));
    return text + QLatin1Char('\n') + QString::number(library::Kalenderwoche(datum)) + QStringLiteral(". Woche");
}

QString VorschauText(const QString& meldung, const QString& datum, const QDate& heute)
{
    // The message is evaluated once against today (a) and once against the appointment's own date
    // (b). Both versions, each under its own heading, are shown only when they differ.
    const QString a = store::MeldungFormelnAuswerten(meldung, heute, datum);
    QString bezug = datum;
    const QString b = store::MeldungFormelnAuswerten(meldung, bezug, datum);
    QString text = a;
    if (a != b) {
        const auto termin = platform::datumLesen(datum);
        // A date that cannot be read is shown as it was written.
        const QString datumText = termin ? platform::Format(termin->date(), QStringLiteral("dd.mm.yyyy")) : datum;
        text = QStringLiteral("Meldung bezogen auf den ") + platform::Format(heute, QStringLiteral("dd.mm.yyyy"))
               + QStringLiteral(" (heute)~~") + a + QStringLiteral("~~~") + QStringLiteral("und bezogen auf den ")
               + datumText + QStringLiteral(" (Termindatum)~~") + b;
    }
    return library::TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n"));
}

QString EinTerminDruckText(const store::TerminFelder& felder, const QString& meldenVom, const QString& meldenBis,
                           const QDate& heute)
{
    // "24.12.2000 (So, 51.Woche)"
    const auto mitWoche = [](const QString& datum) {
        // The date texts are read with platform::CDate, and the part of the text before the
        // parentheses is kept as written.
        const QDate d = platform::CDate(datum).date();
        return datum + QStringLiteral(" (") + library::TagMonatName(platform::Weekday(d), QStringLiteral("wt2"))
               + QStringLiteral(", ") + QString::number(library::Kalenderwoche(d)) + QStringLiteral(".Woche)");
    };
    // On the runtime's date numbers, which know no change to summer time.
    const double sekunden = std::round(
        (platform::datumsZahl(platform::CDate(meldenBis)) - platform::datumsZahl(platform::CDate(meldenVom))) * 86400);
    // The reporting range in seconds is the difference of the two date numbers, which count in
    // days, times 86400, rounded. Example: 1.5 days gives 129600.
    const QString text = QStringLiteral("~~") + QStringLiteral("Termin für ") + mitWoche(felder.datum)
                         + QStringLiteral("~~")
                         + store::MeldungFormelnAuswerten(felder.meldung, heute, felder.datum) + QStringLiteral("~~~~~")
                         + QStringLiteral("Melden vom ") + mitWoche(meldenVom) + QStringLiteral("~")
                         + QStringLiteral("       bis ") + mitWoche(meldenBis) + QStringLiteral("~~")
                         + QStringLiteral("Meldebereich ") + library::SekundenAlsText(sekunden)
                         + QStringLiteral("~~~") + QStringLiteral("Melden an : ") + felder.adresse + QStringLiteral("~")
                         + QStringLiteral("Filter    : ") + felder.filter + QStringLiteral("~")
                         + QStringLiteral("Zyklus    : ") + felder.zyklus + QStringLiteral("~") + QStringLiteral("~~");
    return library::TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n"));
}

}  // namespace kalvomir

#include "store/MeldungFormeln.h"

#include "library/Fehlerfalle.h"
#include "library/Formel.h"
#include "library/Ini.h"
#include "library/Kalendertage.h"
#include "library/TageText.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace store {

namespace {

// Abbreviations whose texts hold placeholders are expanded in turn. An abbreviation
// nested deeper than this (a text that names itself), and every one past the total
// (texts that name themselves twice), stays "???...???".
constexpr int kMaxTiefe = 10;
constexpr int kMaxAbkuerzungen = 1000;

// Braces of an inserted error text, kept apart from the placeholders until the end.
constexpr QChar kAufMarke(0xE000);
constexpr QChar kZuMarke(0xE001);

QString datumText(const QDate& d)
{
    return platform::Format(d, QStringLiteral("dd.mm.yyyy"));
}

QString alsText(const QVariant& wert)
{
    if (wert.typeId() == QMetaType::QDate)
        return wert.toDate().isValid() ? datumText(wert.toDate()) : QString();
    if (wert.typeId() == QMetaType::QDateTime) {
        const QDateTime zeit = wert.toDateTime();
        if (!zeit.isValid())
            return {};
        return zeit.time() == QTime(0, 0) ? datumText(zeit.date())
                                          : platform::Format(zeit, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    }
    return wert.toString();
}

struct Auswertung {
    QDate bezug;
    QVariant ersatz;
    std::optional<QStringList> kuerzel;
    int abkuerzungen = 0;

    // The date written in a placeholder from the given 1-based position, else the
    // fallback date; nothing (and the error text in `ersatzText`) when neither is one.
    std::optional<QDate> formelDatum(const QString& inhalt, qsizetype ab, QString& ersatzText) const
    {
        QString d = platform::Trim(platform::Mid(inhalt, ab, 15));
        if (!platform::IsDate(d))
            d = alsText(ersatz);
        const auto datum = platform::datumZerlegen(d);
        if (!datum) {
            ersatzText = kAufMarke + QStringLiteral("Formeldatum: ") + d + QStringLiteral(" ist fehlerhaft") + kZuMarke;
            return std::nullopt;
        }
        return datum->datum;
    }

    static QString mitEndung(qint64 zahl, const QString& wort, const QString& endung)
    {
        return QString::number(zahl) + wort + (zahl == 1 ? QString() : endung);
    }

    // The days from d (included) towards the reference date (excluded) that are
    // Monday to Friday, or to Saturday, and no holiday; at most 3999. Whole weeks are
    // counted at once and the holidays of a year looked up together, year by year
    // until the count is reached.
    qint64 arbeitstage(const QDate& d, bool samstag) const
    {
        constexpr qint64 kHoechstens = 3999;
        const auto zaehlt = [samstag](const QDate& t) {
            const int wt = platform::Weekday(t);
            return wt >= 2 && (wt <= 6 || (samstag && wt == 7));
        };
        if (d == bezug)
            return 0;
        QDate von = d < bezug ? d : bezug.addDays(1);
        const QDate bis = d < bezug ? bezug.addDays(-1) : d;
        qint64 anzahl = 0;
        while (von <= bis && anzahl < kHoechstens) {
            const QDate ende = std::min(bis, QDate(von.year(), 12, 31));
            const qint64 tage = von.daysTo(ende) + 1;
            anzahl += tage / 7 * (samstag ? 6 : 5);
            for (QDate t = von.addDays(tage / 7 * 7); t <= ende; t = t.addDays(1))
                anzahl += zaehlt(t) ? 1 : 0;
            for (const QDate& feiertag : library::FeiertageZwischen(von, ende))
                anzahl -= zaehlt(feiertag) ? 1 : 0;
            von = ende.addDays(1);
        }
        return std::min(anzahl, kHoechstens);
    }

    // The replacement of a keyword placeholder; nothing when the content is no keyword.
    std::optional<QString> schluesselwort(const QString& inhalt, const QString& kontext) const
    {
        if (inhalt == QLatin1String("test"))
            return QStringLiteral("ok");
        if (inhalt == QLatin1String("m"))
            return QString::number(bezug.month());
        if (inhalt == QLatin1String("mt"))
            return platform::CStr(bezug.month() + bezug.day() / 32.0);
        if (inhalt == QLatin1String("j"))
            return platform::Format(bezug, QStringLiteral("yyyy"));

        auto mitDatum = [&](qsizetype ab, auto regel) -> QString {
            QString text;
            if (const auto d = formelDatum(inhalt, ab, text))
                text = regel(*d);
            return text;
        };
        if (inhalt.startsWith(QLatin1String("diff:"))) {
            return mitDatum(6, [&](const QDate& d) {
                QString text = library::TageAlsText(static_cast<double>(std::llabs(bezug.daysTo(d))));
                if (text.endsWith(QLatin1String("en")))
                    text.chop(1);
                if (!kontext.isEmpty() && !kontext.contains(QLatin1String("wird"))
                    && (kontext.contains(QLatin1String("seit")) || kontext.contains(QLatin1String("vor"))
                        || kontext.contains(QLatin1String("in")))
                    && text.endsWith(QLatin1Char('e')))
                    text += QLatin1Char('n');
                return text;
            });
        }
        if (inhalt.startsWith(QLatin1String("diffwt:")))
            return mitDatum(8, [&](const QDate& d) {
                return mitEndung(arbeitstage(d, true), QStringLiteral(" Werktag"), QStringLiteral("en"));
            });
        if (inhalt.startsWith(QLatin1String("diffat:")))
            return mitDatum(8, [&](const QDate& d) {
                return mitEndung(arbeitstage(d, false), QStringLiteral(" Arbeitstag"), QStringLiteral("en"));
            });
        if (inhalt.startsWith(QLatin1String("diffta:")))
            return mitDatum(8, [&](const QDate& d) {
                return mitEndung(std::llabs(bezug.daysTo(d)), QStringLiteral(" Tag"), QStringLiteral("e"));
            });
        if (inhalt.startsWith(QLatin1String("diffja:")))
            return mitDatum(8, [&](const QDate& d) {
                return mitEndung(std::abs(d.year() - bezug.year()), QStringLiteral(" Jahr"), QStringLiteral("e"));
            });
        if (inhalt.startsWith(QLatin1String("diffja2:")))
            return mitDatum(9, [&](const QDate& d) { return QString::number(std::abs(d.year() - bezug.year())); });
        if (inhalt.startsWith(QStringLiteral("zykluszähler:")))
            return platform::Str(platform::Val(platform::Mid(inhalt, 14, 4))).trimmed();
        return std::nullopt;
    }

    // The replacement text of an abbreviation, nothing when Kuerzel.lst has none.
    std::optional<QString> abkuerzung(const QString& inhalt)
    {
        if (!kuerzel) {
            const QString datei = DateiImSuchpfad(QStringLiteral("Kuerzel.lst"));
            kuerzel = datei.isEmpty() ? QStringList() : platform::dateiZeilenLesen(datei);
        }
        const QString gesucht = inhalt + QLatin1Char('\t');
        for (const QString& zeile : *kuerzel) {
            if (zeile.left(gesucht.size()).toLower() == gesucht)
                return zeile.mid(gesucht.size());
        }
        return std::nullopt;
    }
};

// Constants and function names in any letter case; a lone "e" is Euler's number.
QString ausdruckVorbereiten(const QString& ausdruck)
{
    QString aus;
    for (qsizetype i = 0; i < ausdruck.size();) {
        if (!ausdruck[i].isLetter()) {
            aus += ausdruck[i++];
            continue;
        }
        qsizetype ende = i;
        while (ende < ausdruck.size() && ausdruck[ende].isLetter())
            ++ende;
        const QString wort = ausdruck.mid(i, ende - i);
        aus += wort.compare(QLatin1String("e"), Qt::CaseInsensitive) == 0 ? QStringLiteral("e") : wort.toUpper();
        i = ende;
    }
    return aus;
}

}  // namespace

QString MeldungBerechnen(QString& text)
{
    for (;;) {
        const qsizetype auf = text.indexOf(QLatin1Char('['));
        if (auf < 0)
            break;
        const qsizetype zu = text.indexOf(QLatin1Char(']'), auf);
        if (zu < 0 || zu < auf + 2)
            break;
        const QString inhalt = text.mid(auf + 1, zu - auf - 1).toLower();
        const qsizetype semikolon = inhalt.indexOf(QLatin1Char(';'));
        const QString ausdruck = semikolon < 0 ? inhalt : inhalt.left(semikolon);
        const QString format = semikolon < 0 ? QStringLiteral("0.00") : inhalt.mid(semikolon + 1);

        QString wert;
        bool berechnet = false;
        library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler bei der Berechnung von ~~") + text
                                   + QStringLiteral("~~ aufgetreten."));
        falle.schritt([&] {
            QString formel = ausdruckVorbereiten(ausdruck);
            wert = platform::Format(library::FormelAuswerten(formel), format);
            berechnet = true;
        });
        if (falle.abgebrochen()) {
            text.clear();
            return {};
        }
        if (!berechnet && !library::Fehlerfalle::still([&] { wert = platform::Format(0.0, format); }))
            wert = QStringLiteral("0");
        // Every round removes one "]" and a format cannot hold one, so the loop ends.
        text = text.left(auf) + wert + text.mid(zu + 1);
    }
    return text;
}

QString MeldungFormelnAuswerten(const QString& text, QVariant& bezugsDatum, const QVariant& ersatzDatum)
{
    const auto bezug = library::datumAusWert(bezugsDatum);
    if (!bezug)
        return alsText(bezugsDatum) + QStringLiteral(" ist kein gültiges Datum!");
    bezugsDatum = datumText(*bezug);
    if (!text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('[')))
        return text;

    library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Auswerten der Formeln aufgetreten."));
    Auswertung a{*bezug, ersatzDatum, std::nullopt, 0};
    QString t = text;
    // The ends of the inserted abbreviation texts that enclose the current placeholder;
    // placeholders are taken from left to right, so the innermost text is the last.
    QList<qsizetype> eingefuegt;
    for (;;) {
        const qsizetype auf = t.indexOf(QLatin1Char('{'));
        if (auf < 0)
            break;
        const qsizetype zu = t.indexOf(QLatin1Char('}'));
        if (zu < 0 || zu < auf)
            break;
        const QString inhalt = t.mid(auf + 1, zu - auf - 1).toLower();
        QString ersatz = QStringLiteral("???") + inhalt + QStringLiteral("???");
        bool erledigt = false;
        falle.schritt([&] {
            const QString kontext = auf >= 5 ? t.mid(auf - 5, 5).toLower() : QString();
            if (const auto wert = a.schluesselwort(inhalt, kontext)) {
                ersatz = *wert;
                erledigt = true;
            }
        });
        while (!eingefuegt.isEmpty() && eingefuegt.last() <= auf)
            eingefuegt.removeLast();
        bool abgekuerzt = false;
        if (!erledigt && !inhalt.isEmpty() && eingefuegt.size() < kMaxTiefe && a.abkuerzungen < kMaxAbkuerzungen) {
            falle.schritt([&] {
                if (const auto wert = a.abkuerzung(inhalt)) {
                    ersatz = *wert;
                    abgekuerzt = true;
                    ++a.abkuerzungen;
                }
            });
        }
        if (falle.abgebrochen())
            return {};
        t = t.left(auf) + ersatz + t.mid(zu + 1);
        const qsizetype verschiebung = ersatz.size() - (zu + 1 - auf);
        for (qsizetype& ende : eingefuegt)
            ende = std::max(ende, zu + 1) + verschiebung;
        if (abgekuerzt)
            eingefuegt.append(auf + ersatz.size());
    }
    t.replace(kAufMarke, QLatin1Char('{'));
    t.replace(kZuMarke, QLatin1Char('}'));

    if (t.contains(QLatin1Char('['))) {
        bool rechnen = false;
        falle.schritt([&] {
            rechnen = platform::Val(library::IniLesen(QString(), QStringLiteral("Dorvex"),
                                                      QStringLiteral("Berechnungen"), QStringLiteral("1")))
                      != 0;
        });
        if (falle.abgebrochen())
            return {};
        if (rechnen) {
            QString kopie = platform::RTrim(t);
            t = MeldungBerechnen(kopie);
        }
    }
    return t;
}

QString MeldungFormelnAuswerten(const QString& text, QString& bezugsDatum, const QString& ersatzDatum)
{
    QVariant bezug = bezugsDatum;
    const QString ergebnis = MeldungFormelnAuswerten(text, bezug, QVariant(ersatzDatum));
    bezugsDatum = bezug.toString();
    return ergebnis;
}

QString MeldungFormelnAuswerten(const QString& text, const QDate& bezugsDatum, const QString& ersatzDatum)
{
    QVariant bezug = bezugsDatum;
    return MeldungFormelnAuswerten(text, bezug, QVariant(ersatzDatum));
}

}  // namespace store

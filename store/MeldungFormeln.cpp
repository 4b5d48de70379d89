#include "store/MeldungFormeln.h"

#include "library/Fehlerfalle.h"
#include "library/Formel.h"
#include "library/IniSchluessel.h"
#include "library/Kalendertage.h"
#include "library/TageText.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace store {

namespace {

// Abbreviations whose texts hold placeholders are expanded in turn. An abbreviation
// nested deeper than this (a text that names itself), and every one past the total
// (texts that name themselves twice), stays "???...???". So does one whose text would
// make the message longer than kMaxLaenge or bring the abbreviation text inserted into
// one message past kMaxEingefuegt: a Kuerzel.lst in a shared data folder must not
// stall the output of every station.
constexpr int kMaxTiefe = 10;
constexpr int kMaxAbkuerzungen = 1000;
constexpr qsizetype kMaxLaenge = 10000;
constexpr qsizetype kMaxEingefuegt = 100000;

// Braces of an inserted error text, kept apart from the placeholders until the end.
constexpr QChar kAufMarke(0xE000);
constexpr QChar kZuMarke(0xE001);

// The text still to be read, kept back to front: taking characters from its start
// and putting an inserted text before it then cost only the characters moved, so that
// a message is read once however many texts are inserted into it. A position is an
// index into the reversed text: the first character still to be read has the highest.
class Rest {
public:
    explicit Rest(QStringView text) { voranstellen(text); }

    qsizetype size() const { return m_r.size(); }
    QChar an(qsizetype pos) const { return m_r.at(pos); }

    // The position of the first of the characters from `vor` on towards the end
    // (below `vor`), -1 when none follows.
    qsizetype suchen(qsizetype vor, QChar a, QChar b) const
    {
        for (qsizetype i = vor - 1; i >= 0; --i) {
            if (m_r.at(i) == a || m_r.at(i) == b)
                return i;
        }
        return -1;
    }
    qsizetype suchen(QChar a, QChar b) const { return suchen(size(), a, b); }

    // Takes the characters down to position `bis` (excluded), in reading order.
    QString nehmen(qsizetype bis)
    {
        QString t;
        t.reserve(size() - bis);
        for (qsizetype i = size(); i > bis; --i)
            t += m_r.at(i - 1);
        m_r.truncate(bis);
        return t;
    }
    void verwerfen(qsizetype bis) { m_r.truncate(bis); }
    // What is left, in reading order, without taking it.
    QString text() const
    {
        QString t;
        t.reserve(size());
        for (qsizetype i = size(); i > 0; --i)
            t += m_r.at(i - 1);
        return t;
    }

    void voranstellen(QStringView text)
    {
        m_r.reserve(m_r.size() + text.size());
        for (qsizetype i = text.size(); i > 0; --i)
            m_r += text[i - 1];
    }

private:
    QString m_r;
};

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
    QHash<QString, qsizetype> kuerzelIndex;  // the lower-cased name before a line's first TAB, first line
    int abkuerzungen = 0;
    qsizetype eingefuegt = 0;  // the characters of the abbreviation texts inserted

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
            for (qsizetype i = 0; i < kuerzel->size(); ++i) {
                const qsizetype tab = kuerzel->at(i).indexOf(QLatin1Char('\t'));
                if (tab < 0)
                    continue;
                const QString name = kuerzel->at(i).left(tab).toLower();
                if (!kuerzelIndex.contains(name))  // the first line of a name counts
                    kuerzelIndex.insert(name, i);
            }
        }
        const QString gesucht = inhalt + QLatin1Char('\t');
        if (!inhalt.contains(QLatin1Char('\t'))) {
            const auto i = kuerzelIndex.constFind(inhalt);
            if (i == kuerzelIndex.cend())
                return std::nullopt;
            return kuerzel->at(*i).mid(gesucht.size());
        }
        // A name that holds a TAB itself reaches past the line's first TAB.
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
    QString aus;  // the text calculated so far; it holds no "["
    Rest rest(text);
    for (;;) {
        const qsizetype auf = rest.suchen(QLatin1Char('['), QLatin1Char('['));
        if (auf < 0)
            break;
        const qsizetype zu = rest.suchen(auf, QLatin1Char(']'), QLatin1Char(']'));
        if (zu < 0 || auf - zu < 2)
            break;
        aus += rest.nehmen(auf + 1);
        rest.verwerfen(auf);
        const QString roh = rest.nehmen(zu + 1);
        rest.verwerfen(zu);
        const QString inhalt = roh.toLower();
        const qsizetype semikolon = inhalt.indexOf(QLatin1Char(';'));
        const QString ausdruck = semikolon < 0 ? inhalt : inhalt.left(semikolon);
        const QString format = semikolon < 0 ? QStringLiteral("0.00") : inhalt.mid(semikolon + 1);

        QString wert;
        bool berechnet = false;
        const auto rechnen = [&] {
            QString formel = ausdruckVorbereiten(ausdruck);
            wert = platform::Format(library::FormelAuswerten(formel), format);
            berechnet = true;
        };
        try {
            rechnen();
        } catch (const std::exception&) {
            // The trap's text shows the whole message, so it is built for a failure only;
            // the trap reports the failure caught here and runs the calculation again
            // when the user asks for a retry.
            std::exception_ptr fehler = std::current_exception();
            library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler bei der Berechnung von ~~") + aus
                                       + QLatin1Char('[') + roh + QLatin1Char(']') + rest.text()
                                       + QStringLiteral("~~ aufgetreten."));
            falle.schritt([&] {
                if (fehler)
                    std::rethrow_exception(std::exchange(fehler, nullptr));
                rechnen();
            });
            if (falle.abgebrochen()) {
                text.clear();
                return {};
            }
        }
        if (!berechnet && !library::Fehlerfalle::still([&] { wert = platform::Format(0.0, format); }))
            wert = QStringLiteral("0");
        // Every round takes one "]" and a format cannot hold one, so the loop ends.
        rest.voranstellen(wert);
    }
    text = aus + rest.nehmen(0);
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
    Auswertung a{*bezug, ersatzDatum, std::nullopt, {}, 0, 0};
    // The placeholders are taken from left to right; an inserted text is read next.
    // Nothing read before the current placeholder holds a brace: the first "}" of the
    // text then closes the first "{", and a "}" before it ends the expansion.
    QString t;
    Rest rest(text);
    // The ends of the inserted abbreviation texts that enclose the current placeholder,
    // as positions in the rest; the innermost text is the last.
    QList<qsizetype> eingefuegt;
    for (;;) {
        const qsizetype auf = rest.suchen(QLatin1Char('{'), QLatin1Char('}'));
        if (auf < 0 || rest.an(auf) == QLatin1Char('}'))
            break;
        const qsizetype zu = rest.suchen(auf, QLatin1Char('}'), QLatin1Char('}'));
        if (zu < 0)
            break;
        t += rest.nehmen(auf + 1);
        rest.verwerfen(auf);
        const QString inhalt = rest.nehmen(zu + 1).toLower();
        rest.verwerfen(zu);
        QString ersatz = QStringLiteral("???") + inhalt + QStringLiteral("???");
        bool erledigt = false;
        falle.schritt([&] {
            const QString kontext = t.size() >= 5 ? t.right(5).toLower() : QString();
            if (const auto wert = a.schluesselwort(inhalt, kontext)) {
                ersatz = *wert;
                erledigt = true;
            }
        });
        while (!eingefuegt.isEmpty() && eingefuegt.last() > auf)
            eingefuegt.removeLast();
        bool abgekuerzt = false;
        if (!erledigt && !inhalt.isEmpty() && eingefuegt.size() < kMaxTiefe && a.abkuerzungen < kMaxAbkuerzungen) {
            falle.schritt([&] {
                const auto wert = a.abkuerzung(inhalt);
                if (!wert || t.size() + rest.size() + wert->size() > kMaxLaenge
                    || a.eingefuegt + wert->size() > kMaxEingefuegt)
                    return;
                ersatz = *wert;
                abgekuerzt = true;
                ++a.abkuerzungen;
                a.eingefuegt += wert->size();
            });
        }
        if (falle.abgebrochen())
            return {};
        // A text whose end lay inside the placeholder now ends with its replacement.
        for (qsizetype& ende : eingefuegt)
            ende = std::min(ende, zu);
        if (abgekuerzt)
            eingefuegt.append(zu);
        rest.voranstellen(ersatz);
    }
    t += rest.nehmen(0);
    t.replace(kAufMarke, QLatin1Char('{'));
    t.replace(kZuMarke, QLatin1Char('}'));

    if (t.contains(QLatin1Char('['))) {
        bool rechnen = false;
        falle.schritt([&] {
            rechnen = platform::Val(library::IniLesen(library::ini::Berechnungen)) != 0;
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

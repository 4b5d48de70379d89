#include "printing/DruckListe.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/gui/TextDruck.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "printing/DruckMeldung.h"
#include "store/Kalendertag.h"
#include "store/MeldungFormeln.h"

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

namespace printing {

namespace {

// Past this many lines the list ends with the day on which it passed them.
constexpr int kHoechstensZeilen = 201;
// Below the printable area, the room kept for the footer.
constexpr float kFussRaum = 1.7f;
// The day's header at the front of every line: its date or the blanks that stand for it.
constexpr qsizetype kKopfZeichen = 16;

}  // namespace

QString TagesKopf(const QDate& tag)
{
    return platform::Format(tag, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" (")
           + library::TagMonatName(platform::Weekday(tag), QStringLiteral("WT2")) + QStringLiteral(") ");
}

QStringList DruckListeBilden(const QStringList& termine, const QDate& von, const QDate& bis, bool alleTage,
                             int leerzeilen)
{
    const int notizen = alleTage ? std::max(leerzeilen, 0) : 0;
    const qint64 letzterTag = std::max<qint64>(von.daysTo(bis), 0);

    // The records of each day of the period, in list order, from one pass over the list.
    std::vector<std::pair<qint64, int>> tagesTermine;
    for (int i = 0; i < termine.size(); ++i) {
        const auto tag = store::schluesselTag(termine[i]);
        if (!tag)
            continue;
        const qint64 t = tag->nummer() - von.toJulianDay();
        if (t >= 0 && t <= letzterTag)
            tagesTermine.emplace_back(t, i);
    }
    std::stable_sort(tagesTermine.begin(), tagesTermine.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const QString leer = platform::Space(DruckZeilenBreite);
    const QString strich = platform::String(DruckZeilenBreite, QLatin1Char('_'));
    QStringList liste;
    auto naechster = tagesTermine.cbegin();
    for (qint64 t = 0;;) {
        const QDate tag = von.addDays(t);
        const QString kopf = TagesKopf(tag);
        const QString datum = platform::Format(tag, QStringLiteral("dd.mm.yyyy"));
        int zeilen = 0;
        for (; naechster != tagesTermine.cend() && naechster->first == t; ++naechster) {
            QString meldung = GedruckteMeldung(termine[naechster->second]);
            if (meldung.isEmpty())
                continue;
            meldung = store::MeldungFormelnAuswerten(meldung, tag, datum);
            for (qsizetype umbruch; (umbruch = meldung.indexOf(QStringLiteral("°°"))) >= 0;) {
                liste.append(kopf + meldung.left(umbruch));
                meldung = meldung.mid(umbruch + 2);
            }
            liste.append(kopf + meldung);
            ++zeilen;
        }
        for (int n = 0; n < notizen; ++n) {
            liste.append(kopf + leer);
            liste.append(kopf + strich);
            ++zeilen;
        }
        if (alleTage && zeilen == 0) {
            liste.append(kopf + platform::Space(255));
            zeilen = 1;
        }
        if (zeilen > 0)
            liste.append(leer);
        if (t >= letzterTag || liste.size() > kHoechstensZeilen)
            break;
        // Without the empty days, the days up to the next appointment give no line.
        if (!alleTage) {
            if (naechster == tagesTermine.cend())
                break;
            t = naechster->first;
        } else {
            ++t;
        }
    }

    for (QString& zeile : liste)
        zeile.truncate(DruckZeilenBreite);
    // Only the first line of a day shows its date.
    for (qsizetype i = liste.size() - 1; i >= 1; --i) {
        if (liste[i].left(15) == liste[i - 1].left(15))
            liste[i].replace(0, 15, platform::Space(15));
    }
    return liste;
}

QString ListenKopfZeile(const ListenEinstellungen& e, int seite)
{
    return QStringLiteral("Termine vom ") + e.von + QStringLiteral(" bis ") + e.bis + QStringLiteral(", Seite ")
           + QString::number(seite);
}

void DruckListeKopieDrucken(library::Fehlerfalle& falle, const QStringList& zeilen, const ListenEinstellungen& e,
                            const std::function<void(int seite)>& seiteBeginnt)
{
    platform::gui::Drucker& drucker = platform::gui::Printer();
    QFont schrift;
    double breite = 0;
    falle.schritt([&] {
        breite = drucker.ScaleLeft() + drucker.ScaleWidth();
        schrift = drucker.passendeSchrift(e.schrift, QStringList(zeilen) << ListenKopfZeile(e, e.hoechstensSeiten),
                                          breite);
    });
    int seite = 1;
    // The page begun has its header until its first line is printed.
    bool kopfOffen = true;
    for (const QString& zeile : zeilen) {
        if (falle.abgebrochen() || seite > e.hoechstensSeiten)
            break;
        // The printed lines of the list line, laid out as it comes to be printed: where
        // it is too wide even at the smallest size, its rest below, indented to where
        // its message begins.
        QList<platform::gui::Drucker::Zeilenteil> teile;
        falle.schritt([&] {
            drucker.setFont(schrift);
            const double einzug = std::min(drucker.TextWidth(zeile.left(kKopfZeichen)), breite / 2);
            teile = drucker.eingerueckt(zeile, breite, einzug);
        });
        for (const auto& teil : std::as_const(teile)) {
            if (falle.abgebrochen() || seite > e.hoechstensSeiten)
                break;
            if (kopfOffen) {
                if (seiteBeginnt)
                    seiteBeginnt(seite);
                falle.schritt([&] {
                    drucker.setFont(schrift);
                    drucker.setCurrentY(0);
                    drucker.setCurrentX(0);
                    drucker.Print(ListenKopfZeile(e, seite));
                    drucker.Print();
                    drucker.Print();
                });
                kopfOffen = false;
            }
            falle.schritt([&] {
                drucker.setCurrentX(teil.einzug);
                drucker.Print(teil.text);
            });
            bool voll = false;
            falle.schritt([&] {
                voll = float(drucker.ScaleTop() + drucker.ScaleHeight()) - kFussRaum
                       <= float(drucker.CurrentY()) + float(drucker.TextHeight(teil.text));
            });
            if (voll) {
                falle.schritt([] { library::DruckFusszeile(0); });
                falle.schritt([&] { drucker.EndDoc(); });
                kopfOffen = true;
                ++seite;
            }
        }
    }
    // Every page ends with its footer, and the next copy begins on a page of its own.
    if (!kopfOffen) {
        falle.schritt([] { library::DruckFusszeile(0); });
        falle.schritt([&] { drucker.EndDoc(); });
    }
}

}  // namespace printing

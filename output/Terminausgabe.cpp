#include "output/Terminausgabe.h"

#include "library/Dateien.h"
#include "library/Benutzer.h"
#include "library/DatumText.h"
#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Kalendertage.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "output/Export.h"
#include "output/Filter.h"
#include "output/Programmstart.h"
#include "output/TermineFortschreiben.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/Kalendertag.h"
#include "store/MeldungFormeln.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QDateTime>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace dorvex {

namespace {

const QString kFehlerText = QStringLiteral("Es ist ein Fehler bei der Terminausgabe aufgetreten.");
using platform::Zeilenumbruch;
const QString kNichtsFaellig = QStringLiteral("Für heute liegen keine Meldungen vor.");
const QString kKeineTermine = QStringLiteral("Dorvex, keine Termine gefunden");

// "dd.mm.yyyy" of a valid date of the years 100 to 9999.
QString anzeigeDatum(const QDate& d)
{
    QString t(10, QLatin1Char('.'));
    const auto ziffern = [&t](qsizetype an, int wert, int stellen) {
        for (int i = stellen - 1; i >= 0; --i, wert /= 10)
            t[an + i] = QLatin1Char(char('0' + wert % 10));
    };
    ziffern(0, d.day(), 2);
    ziffern(3, d.month(), 2);
    ziffern(6, d.year(), 4);
    return t;
}

bool terminDateiVorhanden(const QString& pfad)
{
    return !pfad.isEmpty() && QFileInfo(platform::vorhandeneDatei(pfad)).isFile();
}

// The appointments were not loaded for a reason outside the program: one box says why, and
// the output ends.
[[noreturn]] void abgewiesenBeenden(const platform::Abweisung& abweisung)
{
    library::AbweisungZeigen(QStringLiteral("Die Termine wurden nicht geladen."), abweisung, kKeineTermine,
                             QStringLiteral("Beende jetzt die Terminausgabe."));
    platform::End(0);
}

void dateiFehlt(const QString& pfad)
{
    // Where the data folder's disk may not be there, another working folder would split the data.
    if (const std::optional<platform::Abweisung> datentraeger = store::DatentraegerAbweisung())
        abgewiesenBeenden(*datentraeger);
    const QString zweiAbsaetze = QStringLiteral("\r\r");
    library::TonAusgeben(QStringLiteral("#SystemHand"));
    platform::MsgBox(QStringLiteral("Die Termindatei »") + pfad + QStringLiteral("« kann nicht gefunden werden.")
                         + zweiAbsaetze + QStringLiteral("Ist das Arbeitsverzeichnis richtig eingestellt?")
                         + zweiAbsaetze + QStringLiteral("Beende jetzt die Terminausgabe."),
                     platform::vbOKOnly | platform::vbCritical, kKeineTermine);
    platform::End(0);
}

// Nothing but blanks and line breaks: no version of the appointments, which Kalvomir's next
// start offers to take from the backup.
void leereDatei(const QString& pfad)
{
    const QString sicherung = library::SicherungsDatei(pfad);
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    const QString zweiAbsaetze = QStringLiteral("\r\r");
    platform::MsgBox(QStringLiteral("Die Termindatei »") + pfad
                         + QStringLiteral("« ist leer: sie enthält nichts als Leerzeichen und Zeilenumbrüche, also "
                                          "keine Termine; ein anderes Programm hat sie geleert.")
                         + zweiAbsaetze
                         + (QFileInfo(sicherung).isFile() && !QFileInfo(sicherung).isSymLink()
                                ? QStringLiteral("Kalvomir bietet beim nächsten Start an, die Termine aus der "
                                                 "Sicherungskopie »")
                                      + sicherung + QStringLiteral("« zu laden.")
                                : QStringLiteral("Eine Sicherungskopie gibt es nicht."))
                         + zweiAbsaetze + QStringLiteral("Beende jetzt die Terminausgabe."),
                     platform::vbOKOnly | platform::vbExclamation, kKeineTermine);
    platform::End(0);
}

void fremdeDatei(const QString& pfad)
{
    library::TonAusgeben(QStringLiteral("#SystemHand"));
    const QString zweiAbsaetze = QStringLiteral("\r\r");
    platform::MsgBox(store::FremdeDateiText(pfad) + zweiAbsaetze
                         + QStringLiteral("Ist das Arbeitsverzeichnis richtig eingestellt?") + zweiAbsaetze
                         + QStringLiteral("Beende jetzt die Terminausgabe."),
                     platform::vbOKOnly | platform::vbCritical, QStringLiteral("Dorvex, keine Termindatei"));
    platform::End(0);
}

void alteVersion(double version)
{
    library::TonAusgeben(QStringLiteral("#SystemHand"));
    const int antwort = platform::MsgBox(
        QStringLiteral("Oh, die Termine stammen aus einer alten DOS-Version. Bitte zuerst das Programm »KALVOMIR« "
                       "ausführen ... oder soll das Programm gleich gestartet werden?"),
        platform::vbYesNo | platform::vbExclamation,
        QStringLiteral("Dorvex ") + platform::Format(version / 100, QStringLiteral("0.00")));
    if (antwort == platform::vbYes)
        platform::familienProgrammStarten(QStringLiteral("Kalvomir"), {});
    platform::End(0);
}

// A record whose reminder window covers today and that passed the recipient test.
struct Kandidat {
    qsizetype index = 0;
    store::Kalendertag datum;
    store::Kalendertag beginn;  // the first day of the reminder window
    bool fremd = false;         // shown although it is meant for another station
};

// The window and the recipient test of one record; nothing when it is not due here.
std::optional<Kandidat> kandidatPruefen(const QString& satz, qsizetype index, const store::Kalendertag& heute,
                                        const QString& station, bool nurFuerAndere)
{
    // Records without a valid date are never due (and not rolled forward either).
    std::optional<store::Kalendertag> datum = store::schluesselTag(satz);
    if (!datum) {
        const auto d = store::SatzDatum(satz);
        if (!d)
            return std::nullopt;
        datum = store::Kalendertag::aus(*d);
    }
    QStringView von = QStringView(satz).mid(8, 4);
    while (von.endsWith(QLatin1Char(' ')))
        von.chop(1);
    // "-" before "-" moves nothing, as does "-" before nothing. The window opens "von"
    // before the date: the interval read with a "-" in front, on the stack.
    store::Kalendertag beginn = *datum;
    if (!von.isEmpty() && von != u"-") {
        char16_t vorher[5] = {u'-'};
        std::copy(von.utf16(), von.utf16() + von.size(), vorher + 1);
        beginn = store::intervallPlus(*datum, store::intervallLesen(QStringView(vorher, von.size() + 1)));
    }
    const store::Kalendertag ende = store::intervallPlus(*datum, store::intervallLesen(QStringView(satz).mid(12, 4)));
    if (beginn > heute || ende < heute)
        return std::nullopt;

    const QString adresse = store::SatzAdresse(satz).toLower();
    const bool fremd = adresse != QLatin1String("alle") && adresse != station;
    if (fremd && nurFuerAndere)
        return std::nullopt;
    return Kandidat{index, *datum, beginn, fremd};
}

// A due record: its formulas, the filter, then a message line or a program start.
void meldungZeigen(Terminausgabe& ausgabe, const Kandidat& k, const QDateTime& jetzt)
{
    const QString& satz = ausgabe.ListeTermine.at(k.index);
    const QDate datum = k.datum.datum();
    const QString datumText = anzeigeDatum(datum);
    QString meldung = platform::RTrim(store::SatzMeldung(satz));
    // Only a stored "@" starts a program: what formulas or abbreviations make begin with
    // "@" is shown as a line, so that text from elsewhere cannot start one.
    const bool programmStart = meldung.startsWith(QLatin1Char('@'));
    // Without braces or brackets there is nothing to expand.
    if (meldung.contains(QLatin1Char('{')) || meldung.contains(QLatin1Char('['))) {
        QVariant bezug = jetzt;
        meldung = store::MeldungFormelnAuswerten(meldung, bezug, QVariant(datumText));
    }
    if (k.fremd)
        meldung += QStringLiteral(" {") + library::GrossKleinSchreibung(store::SatzAdresse(satz).toLower())
                   + QLatin1Char('}');

    if (FilterPruefen(platform::RTrim(platform::Mid(satz, 17, 10)), jetzt, datumText, anzeigeDatum(k.beginn.datum()))
        == 0)
        return;

    QString& abschnitt = ausgabe.AusgabeTeile[size_t(AbschnittFuer(datum, jetzt.date()))];
    // A message meant for another station is only shown: it never starts a program.
    if (programmStart && !k.fremd) {
        const QString bericht = ProgrammAusMeldungStarten(meldung);
        if (!bericht.isEmpty()) {
            abschnitt += bericht + Zeilenumbruch;
            ++ausgabe.Startberichte;
        }
        return;
    }
    abschnitt += MeldungsZeile(datum, meldung, jetzt.date());
    ++ausgabe.AnzahlMeldungen;
}

void kalendertageZeilen(Terminausgabe& ausgabe, const QDate& heute)
{
    const int anzahl = library::ListeZerlegen(library::IniLesen(library::ini::DCIout), QStringLiteral("*"));
    const QStringList namen(library::WortListe.begin() + 1, library::WortListe.begin() + 1 + anzahl);
    for (const QString& name : namen) {
        if (name.isEmpty())
            continue;
        const QString zeilen = library::DciAuswerten(name, heute);
        if (zeilen.isEmpty())
            continue;
        ausgabe.AusgabeTeile[5] += Zeilenumbruch + zeilen + Zeilenumbruch;
        ++ausgabe.AnzahlMeldungen;
    }
}

}  // namespace

QString StationsSchluessel()
{
    return platform::Trim(library::BenutzerNameErmitteln().toLower().left(7));
}

QString KopfText(const QDate& heute)
{
    QString kopf = platform::Trim(library::IniLesen(library::ini::MsgHeader1));
    if (!kopf.isEmpty()) {
        kopf += QLatin1Char('~');
        kopf = library::TextErsetzen(kopf, QStringLiteral("~"), Zeilenumbruch);
        if (kopf.contains(QStringLiteral("{User}"), Qt::CaseInsensitive))
            kopf = library::TextErsetzen(kopf, QStringLiteral("{User}"), library::BenutzerNameErmitteln());
    }
    return kopf + library::DatumFormatDeutsch(QStringLiteral("dddd, d. mmmm yyyy"), anzeigeDatum(heute))
           + QStringLiteral(", ") + QString::number(library::Kalenderwoche(heute)) + QStringLiteral(". Woche")
           + Zeilenumbruch;
}

QString MeldungsZeile(const QDate& datum, const QString& meldung, const QDate& heute)
{
    return (datum == heute ? QStringLiteral("*") : QStringLiteral(" ")) + anzeigeDatum(datum) + QStringLiteral(" (")
           + library::TagMonatName(platform::Weekday(datum), QStringLiteral("wt2")) + QStringLiteral("): ") + meldung
           + Zeilenumbruch;
}

int AbschnittFuer(const QDate& datum, const QDate& heute)
{
    const qint64 t = heute.daysTo(datum);
    return t < 0 ? 1 : t == 0 ? 2 : 3;
}

void MeldungenAusgeben(Terminausgabe& ausgabe, const AusgabeFenster& fenster)
{
    library::Fehlerfalle falle(kFehlerText);
    std::optional<platform::SanduhrWache> sanduhr;
    sanduhr.emplace();
    auto& teile = ausgabe.AusgabeTeile;
    const QDateTime jetzt = platform::jetzt();
    const QDate heute = jetzt.date();

    if (fenster.mondUndSonne)
        falle.schritt(fenster.mondUndSonne);
    falle.schritt([&] {
        for (QString& teil : teile)
            teil.clear();
        if (fenster.sonnenText)
            teile[7] = fenster.sonnenText();
    });
    falle.schritt([&] { teile[0] = KopfText(heute); });
    QString station;
    falle.schritt([&] { station = StationsSchluessel(); });

    falle.schritt([&] { ausgabe.ListeTermine.clear(); });
    falle.schritt([&] {
        const QString pfad = store::TerminDatei();
        // A file in a folder whose disk is not there is not the office's appointments.
        if (!terminDateiVorhanden(pfad) || !store::DatentraegerFehlt().isEmpty())
            dateiFehlt(pfad);
    });
    store::TerminDateiInhalt inhalt;
    {
        // A file that the user may not read ends the output once refused, as a missing one
        // does; it is no old version.
        library::AbweisungenSammeln abweisungen;
        bool gelesen = false;
        falle.schritt([&] {
            inhalt = store::TerminDateiLesen(platform::vorhandeneDatei(store::TerminDatei()));
            gelesen = true;
        });
        if (const std::optional<platform::Abweisung>& a = falle.letzteAbweisung();
            !gelesen && a && abweisungen.nehmen(*a)) {
            sanduhr.reset();
            abgewiesenBeenden(*a);
        }
    }
    falle.schritt([&] {
        if (inhalt.leer) {
            sanduhr.reset();
            leereDatei(platform::vorhandeneDatei(store::TerminDatei()));
        }
        if (store::TerminDateiFremd(inhalt)) {
            sanduhr.reset();
            fremdeDatei(platform::vorhandeneDatei(store::TerminDatei()));
        }
        if (inhalt.version < 4) {
            sanduhr.reset();
            alteVersion(inhalt.version);
        }
    });
    falle.schritt([&] { ausgabe.ListeTermine = std::move(inhalt.saetze); });
    falle.schritt([&] { TermineVorruecken(ausgabe.ListeTermine); });

    // The tests that draw no chance and start nothing run over the whole list; the
    // due records then take the list's alphabetical order (that is, by date), and
    // their formulas, filters and program starts follow in that order.
    std::vector<Kandidat> kandidaten;
    const store::Kalendertag tag = store::Kalendertag::aus(heute);
    // Nothing between the recipient tests can change the setting, so it is read once.
    bool nurFuerAndere = true;
    falle.schritt([&] {
        nurFuerAndere = platform::Val(library::IniLesen(library::ini::UseMeldenAn4Out)) != 0;
    });
    const qsizetype anzahl = ausgabe.ListeTermine.size();
    qsizetype i = 0;
    // One step object for all records: each record is a step of the trap of its own.
    const std::function<void()> pruefen = [&] {
        if (auto k = kandidatPruefen(ausgabe.ListeTermine.at(i), i, tag, station, nurFuerAndere))
            kandidaten.push_back(*k);
    };
    for (i = 0; i < anzahl && !falle.abgebrochen(); ++i)
        falle.schritt(pruefen);
    std::vector<qsizetype> reihenfolge;
    falle.schritt([&] {
        QStringList saetze;
        saetze.reserve(qsizetype(kandidaten.size()));
        for (const Kandidat& k : kandidaten)
            saetze.append(ausgabe.ListeTermine.at(k.index));
        reihenfolge = platform::alphabetischeReihenfolge(saetze);
    });
    for (const qsizetype r : reihenfolge) {
        if (falle.abgebrochen())
            break;
        falle.schritt([&] { meldungZeigen(ausgabe, kandidaten[size_t(r)], jetzt); });
    }

    falle.schritt([&] { kalendertageZeilen(ausgabe, heute); });
    falle.schritt([&] {
        if (ausgabe.AnzahlMeldungen <= 0)
            teile[2] = kNichtsFaellig + Zeilenumbruch + teile[2];
    });
    falle.schritt([&] {
        const QString fortsetzung = Zeilenumbruch + QString(18, QLatin1Char(' '));
        for (QString& teil : teile)
            teil.replace(QStringLiteral("°°"), fortsetzung);
    });
    falle.schritt([&] {
        ausgabe.Text = teile[0] + QString(80, QLatin1Char('_')) + Zeilenumbruch + Zeilenumbruch + teile[1]
                       + teile[2] + teile[3] + teile[5];
        if (fenster.textZeigen)
            fenster.textZeigen(ausgabe.Text);
    });
    // A report of a failed program start counts as something shown.
    falle.schritt([&] {
        if (ausgabe.AnzahlMeldungen < 1 && ausgabe.Startberichte == 0
            && platform::Val(library::IniLesen(library::ini::DorvexAusBeiNix)) != 0)
            platform::End(0);
    });
    falle.schritt([&] {
        if (!TerminAusgabe_Export(teile))
            platform::End(0);
    });
    if (falle.abgebrochen())
        return;

    library::Fehlerfalle::still([&] {
        if (ausgabe.TonGespielt)
            return;
        ausgabe.TonGespielt = true;
        if (library::IniLesen(library::ini::Sound) == QLatin1String("1"))
            library::TonAusgeben(library::IniLesen(library::ini::SoundFile));
    });
    if (fenster.zeigen)
        library::Fehlerfalle::still(fenster.zeigen);
    sanduhr.reset();
}

}  // namespace dorvex

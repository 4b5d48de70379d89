#include "store/TerminListe.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/AltesFormat.h"
#include "store/DatenPfade.h"
#include "store/Fortschreiben.h"
#include "store/TerminDatei.h"
#include "store/TerminSortierung.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <optional>
#include <utility>

namespace store {

namespace {

const QString kLadeFehler = QStringLiteral("Es ist ein Fehler beim Laden der Termine aufgetreten.");
const QString kNichtGeladen = QStringLiteral("Die Termine wurden nicht geladen.");
const QString kSpeicherFehler = QStringLiteral("Es ist ein Fehler beim Speichern der Termine aufgetreten.");
const QString kNichtGespeichert = QStringLiteral("Die Termine wurden nicht gespeichert:");
const QString kBereit = QStringLiteral("Bereit");
// How often a save merges a version that a program outside the family wrote meanwhile.
constexpr int kVersuche = 5;

// Where the backup beside the appointment file holds an appointment file of this layout,
// the last whole version: a sentence that names it, else "".
QString ganzeFassungSatz(const QString& datei)
{
    const QString sicherung = library::SicherungsDatei(datei);
    if (const QFileInfo info(sicherung); !info.isFile() || info.isSymLink())
        return {};
    bool ganz = false;
    library::Fehlerfalle::still([&] {
        const TerminDateiInhalt inhalt = TerminDateiLesen(sicherung);
        ganz = !inhalt.leer && !TerminDateiFremd(inhalt) && (inhalt.version >= 4 || inhalt.version < 1);
    });
    return ganz ? QStringLiteral(" Die letzte ganze Fassung liegt in der Sicherungskopie »") + sicherung
                      + QStringLiteral("«.")
                : QString();
}

// The save's refusal of a file that it found as `grund` says and therefore does not write
// over: only a file that was read and holds no appointments is said to be no appointment
// file, and the backup that holds their last whole version is named; a file that could not
// be read for a fault is said to be unread; any other refusal (a right, a link, an entry,
// a lock) speaks for itself.
platform::Abweisung nichtUeberschrieben(const QString& datei, const platform::Abweisung& grund)
{
    using Ursache = platform::Abweisung::Ursache;
    const QString anfang =
        QStringLiteral("Kalvomir kann die Termindatei »") + datei + QStringLiteral("«, wie sie jetzt ist, ");
    const QString absatz = QStringLiteral("\r\n\r\n");
    if (grund.ursache() == Ursache::KeineTermindatei)
        return grund.umgeben(anfang + QStringLiteral("nicht als Termindatei lesen und überschreibt sie deshalb nicht.")
                                 + absatz,
                             ganzeFassungSatz(datei));
    if (grund.ursache() == Ursache::Unlesbar)
        return grund.umgeben(anfang + QStringLiteral("nicht lesen und überschreibt sie deshalb nicht.") + absatz);
    return grund;
}

}  // namespace

TerminListe::TerminListe(QObject* parent)
    : QAbstractListModel(parent)
{
}

int TerminListe::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_anzeige.size());
}

QVariant TerminListe::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_anzeige.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_anzeige[index.row()];
    return {};
}

void TerminListe::auswahlMelden(int index)
{
    if (haken.anzeigeAuswahlGeaendert)
        haken.anzeigeAuswahlGeaendert(index);
}

void TerminListe::status(const QString& text)
{
    if (haken.panelSetzen)
        haken.panelSetzen(QStringLiteral("Status"), text);
}

// ---------------------------------------------------------------- lists

void TerminListe::anzeigeAuswahlSetzen(int index)
{
    if (index < -1 || index >= m_anzeige.size())
        index = -1;
    if (index == m_auswahl)
        return;
    m_auswahl = index;
    auswahlMelden(index);
    if (index >= 0)
        ListeAnzeige_Click();
}

void TerminListe::ListeAnzeige_Click()
{
    m_aktuellerIndex = m_auswahl;
    if (haken.anzeigeGewaehlt)
        haken.anzeigeGewaehlt(m_aktuellerIndex);
    TerminAnzeigen();
    if (haken.panelSetzen) {
        haken.panelSetzen(QStringLiteral("Position"), QStringLiteral(" Termin ") + QString::number(m_aktuellerIndex + 1)
                                                          + QStringLiteral(" von ")
                                                          + QString::number(m_termine.size()) + QLatin1Char(' '));
        haken.panelSetzen(QStringLiteral("Unsaved"), m_aenderungOffen ? QStringLiteral("*") : QString());
    }
}

void TerminListe::ListenPruefen()
{
    if (m_termine.isEmpty()) {
        m_termine.append(BeispielSatz);
        m_anzeigeAufgebaut = false;
        beginInsertRows({}, int(m_anzeige.size()), int(m_anzeige.size()));
        m_anzeige.append(BeispielAnzeigeZeile());
        endInsertRows();
    }
    if (m_aktuellerIndex < 0)
        m_aktuellerIndex = 0;
    if (m_aktuellerIndex > m_anzeige.size() - 1)
        m_aktuellerIndex = int(m_anzeige.size()) - 1;
    if (m_anzeige.size() != m_termine.size() && haken.listenUngleich)
        haken.listenUngleich(m_anzeige.size(), m_termine.size());
}

void TerminListe::AnzeigeListeAufbauen()
{
    QStringList zeilen;
    zeilen.reserve(m_termine.size());
    for (const QString& satz : m_termine)
        zeilen.append(AnzeigeZeile(satz));
    m_anzeigeAufgebaut = true;
    anzeigeZeilenUebernehmen(std::move(zeilen));
}

void TerminListe::anzeigeZeilenUebernehmen(QStringList zeilen)
{
    beginResetModel();
    m_anzeige = std::move(zeilen);
    m_auswahl = -1;
    endResetModel();
    auswahlMelden(-1);
    if (m_anzeige.isEmpty())
        return;
    anzeigeAuswahlSetzen(m_aktuellerIndex <= m_anzeige.size() - 1 ? m_aktuellerIndex : 0);
}

void TerminListe::geordnetUebernehmen(const std::vector<qsizetype>& reihenfolge)
{
    const bool imSchritt = m_anzeigeAufgebaut && m_anzeige.size() == m_termine.size();
    m_termine = umgeordnet(m_termine, reihenfolge);
    if (imSchritt)
        anzeigeZeilenUebernehmen(umgeordnet(m_anzeige, reihenfolge));
    else
        AnzeigeListeAufbauen();
}

void TerminListe::TerminAnzeigen()
{
    ListenPruefen();
    if (m_aktuellerIndex >= 0 && m_aktuellerIndex < m_termine.size() && haken.felderZeigen)
        haken.felderZeigen(TerminSatzLesen(m_termine[m_aktuellerIndex]));
}

void TerminListe::TerminUebernehmen(const TerminFelder& felder)
{
    if (m_aktuellerIndex < 0 || m_aktuellerIndex >= m_termine.size())
        return;
    const QString satz = TerminSatzBilden(felder);
    if (satz == m_termine[m_aktuellerIndex])
        return;
    satzSetzen(m_aktuellerIndex, satz);
    m_aenderungOffen = true;
}

void TerminListe::satzSetzen(int index, const QString& satz)
{
    // An edit: the merge with another version names it as the record it replaced.
    const QString vorher = m_bearbeitet.take(m_termine[index]);
    m_bearbeitet.insert(satz, vorher.isNull() ? m_termine[index] : vorher);
    satzErsetzen(index, satz);
}

void TerminListe::satzErsetzen(int index, const QString& satz)
{
    m_termine[index] = satz;
    if (index < m_anzeige.size()) {
        const QString zeile = AnzeigeZeile(satz);
        if (zeile != m_anzeige[index]) {
            m_anzeige[index] = zeile;
            emit dataChanged(this->index(index), this->index(index));
        }
    }
}

void TerminListe::satzAnfuegen(QString satz)
{
    // By value: the record may be one of this list's, which the append can move.
    beginInsertRows({}, int(m_anzeige.size()), int(m_anzeige.size()));
    m_anzeige.append(AnzeigeZeile(satz));
    m_termine.append(std::move(satz));
    endInsertRows();
}

void TerminListe::anfuegenUndWaehlen(QStringList saetze)
{
    // By value: the records may be this list's own, which the appends change.
    if (saetze.isEmpty())
        return;
    for (const QString& satz : saetze)
        satzAnfuegen(satz);
    m_eigeneAenderung = true;
    m_aktuellerIndex = int(m_termine.size()) - 1;
    anzeigeAuswahlSetzen(m_aktuellerIndex);
}

void TerminListe::felderAnfuegenUndWaehlen(const TerminFelder& felder)
{
    felderAnfuegen(felder);
    anzeigeAuswahlSetzen(m_aktuellerIndex);
}

void TerminListe::felderAnfuegen(const TerminFelder& felder)
{
    satzAnfuegen(QStringLiteral(" "));
    m_aktuellerIndex = int(m_termine.size()) - 1;
    TerminUebernehmen(felder);
}

void TerminListe::satzEntfernen(int index)
{
    m_termine.removeAt(index);
    m_eigeneAenderung = true;
    if (index < m_anzeige.size()) {
        beginRemoveRows({}, index, index);
        m_anzeige.removeAt(index);
        if (m_auswahl == index)
            m_auswahl = -1;
        else if (m_auswahl > index)
            --m_auswahl;
        endRemoveRows();
    }
}

void TerminListe::termineSetzen(const QStringList& termine)
{
    m_termine = termine;
    AnzeigeListeAufbauen();
}

// ---------------------------------------------------------------- roll-forward and sorts

void TerminListe::ZyklenFortschreiben()
{
    Fortschreibung art = Fortschreibung::Hauptprogramm();
    art.sortierung = Fortschreibung::Sortierung::Keine;  // the date sort below keeps the current record
    art.abgelaufeneBehalten = m_dateiUngelesen;
    art.archivZurueck = std::exchange(m_archivZurueck, {});
    const bool imSchritt = m_anzeigeAufgebaut && m_anzeige.size() == m_termine.size();
    beginResetModel();
    FortschreibErgebnis ergebnis;
    try {
        ergebnis = store::ZyklenFortschreiben(m_termine, art);
    } catch (...) {
        endResetModel();
        // The records handled so far have changed: the display list follows them.
        AnzeigeListeAufbauen();
        throw;
    }
    if (imSchritt) {
        // Only the lines of removed and moved records change.
        QStringList zeilen;
        zeilen.reserve(m_termine.size());
        const auto& entferntBei = ergebnis.entferntBei;
        const auto& fortgeschriebenBei = ergebnis.fortgeschriebenBei;
        size_t entfernt = 0, fortgeschrieben = 0;
        for (qsizetype i = 0; i < m_anzeige.size(); ++i) {
            if (entfernt < entferntBei.size() && entferntBei[entfernt] == i) {
                ++entfernt;
                continue;
            }
            if (fortgeschrieben < fortgeschriebenBei.size() && fortgeschriebenBei[fortgeschrieben] == i) {
                ++fortgeschrieben;
                zeilen.append(AnzeigeZeile(m_termine[zeilen.size()]));
            } else {
                zeilen.append(m_anzeige[i]);
            }
        }
        m_anzeige = std::move(zeilen);
    } else {
        m_anzeigeAufgebaut = false;
    }
    m_auswahl = -1;
    endResetModel();
    auswahlMelden(-1);
    m_ungueltig = ergebnis.ungueltig;
    NachDatumOrdnen();
    ListenPruefen();
}

void TerminListe::NachDatumOrdnen()
{
    status(QStringLiteral("Termine nach Datum ordnen"));
    std::optional<QString> identitaet;
    if (m_aktuellerIndex >= 0 && m_aktuellerIndex < m_termine.size())
        identitaet = m_termine[m_aktuellerIndex].mid(8, 285);
    status(QStringLiteral("Termine nach Datum ordnen #2"));
    geordnetUebernehmen(DatumsReihenfolge(m_termine));
    m_aktuellerIndex = 0;
    if (identitaet) {
        for (int i = 0; i < m_termine.size(); ++i) {
            if (QStringView(m_termine[i]).mid(8, 285) == *identitaet)
                m_aktuellerIndex = i;
        }
    }
    if (!m_anzeige.isEmpty())
        anzeigeAuswahlSetzen(m_aktuellerIndex);
    status(kBereit);
}

void TerminListe::NachMeldungOrdnen()
{
    status(QStringLiteral("Termine nach Meldung ordnen"));
    std::optional<QString> aktuell;
    if (m_aktuellerIndex >= 0 && m_aktuellerIndex < m_termine.size())
        aktuell = m_termine[m_aktuellerIndex];
    geordnetUebernehmen(MeldungsReihenfolge(m_termine));
    m_aktuellerIndex = 0;
    if (aktuell) {
        for (int i = 0; i < m_termine.size(); ++i) {
            if (m_termine[i] == *aktuell)
                m_aktuellerIndex = i;
        }
    }
    if (!m_anzeige.isEmpty())
        anzeigeAuswahlSetzen(m_aktuellerIndex);
    status(kBereit);
}

// ---------------------------------------------------------------- load

LeseErgebnis TerminListe::TermineLesen(const TerminDateiBefund* andere)
{
    library::Fehlerfalle falle(kLadeFehler);
    status(QStringLiteral("Termine laden..."));
    m_altSichern = false;
    m_dateiUngelesen = false;
    m_ungueltig.clear();
    LeseErgebnis ergebnis;

    const QString pfad = TerminDatei();
    // Filled in by the read of the file itself; a missing one stays so.
    m_stand = {};
    m_standGespeichert = false;
    m_sicherungBewahren = false;
    m_ladenGeaendert = false;
    m_ausSicherung = false;
    m_archivZurueck.clear();
    TerminDateiInhalt inhalt;
    // What lies in a mount point with nothing mounted is hidden once the disk is: none of
    // the appointments, nor their backup.
    const bool verdeckt = !andere && DatentraegerNichtEingehaengt();
    const QString vorhanden = platform::vorhandeneDatei(pfad);
    const bool fehlt = DateiFehlt(vorhanden);
    if (andere) {
        // What a look read already.
        inhalt = andere->inhalt;
        m_stand = andere->stand;
    } else if (!verdeckt && !fehlt) {
        bool gelesen = false;
        ergebnis.weiter = falle.schritt(
            [&] {
                inhalt = TerminDateiLesen(pfad, &m_stand);
                gelesen = true;
            },
            kNichtGeladen);
        // Records that were not read must not be lost by the next save, nor replaced
        // without a question: a file with content counts as one this window does not know.
        m_altSichern = !gelesen;
        m_dateiUngelesen = !gelesen;
        if (!gelesen && m_stand.groesse > 0 && QFileInfo(vorhanden).isFile()) {
            m_stand.knoten = 0;
            m_stand.gelesen = false;
        }
        if (!ergebnis.weiter)
            return ergebnis;
    }
    ergebnis.leer = inhalt.leer;
    if (!andere && !verdeckt && (inhalt.leer || fehlt)
        && !sicherungAnbieten(inhalt, ergebnis))
        return ergebnis;
    if (TerminDateiFremd(inhalt)) {
        // The file is left as it is; the read-only run keeps every save from it.
        const QString quelle = m_ausSicherung ? library::SicherungsDatei(pfad) : vorhanden;
        library::NurLesenSetzen(true, FremdeDateiText(quelle));
        ergebnis.fremd = true;
        library::Fehlerfalle::still([&] { ergebnis.kopie = TerminDateiBeiseitelegen(quelle); });
        inhalt = {};
        m_ausSicherung = false;
    }

    const double version = inhalt.version;
    ergebnis.version = version;
    // The old layouts are written in the new one at the first save.
    if (version >= 1 && version < 4)
        m_ladenGeaendert = true;
    if (version >= 1 && version <= 3.48) {
        ergebnis.dosVersion = true;
        m_altSichern = true;
    } else if (version >= 3.49 && version <= 3.99) {
        // The conversion reads only some columns and skips lines without a date.
        m_altSichern = true;
        m_aktuellerIndex = 0;
        for (const QString& zeile : inhalt.saetze) {
            ergebnis.weiter = falle.schritt([&] {
                if (!platform::IsDate(AltesFormatDatum(zeile))) {
                    ergebnis.abgewiesen.append(zeile);
                    return;
                }
                felderAnfuegen(AltesFormatFelder(zeile));
            });
            if (!ergebnis.weiter)
                return ergebnis;
        }
    } else if (version >= 4 || version < 1) {
        m_termine = std::move(inhalt.saetze);
    } else {
        m_altSichern = true;
    }
    return ergebnis;
}

bool TerminListe::sicherungAnbieten(TerminDateiInhalt& inhalt, LeseErgebnis& ergebnis)
{
    // A missing file is a new start: no report, the list starts with the sample record. So
    // is an empty one, which holds no version of the appointments, but the user is told.
    // The backup, though, may be the only copy of the appointments: it is kept aside before
    // the user chooses whether to load it, and until he has chosen, or where no copy could
    // be made, no save replaces it. A save leaves only a plain file there; a link in its
    // place is no backup and is never followed. One that holds no appointments, or that
    // this user may not read (he is told why), is not offered.
    const QFileInfo sicherung(library::SicherungsDatei(TerminDatei()));
    if (!sicherung.isFile() || sicherung.isSymLink())
        return true;
    library::Fehlerfalle falle(kLadeFehler);
    TerminDateiInhalt gesichert;
    bool gelesen = false;
    ergebnis.weiter = falle.schritt(
        [&] {
            gesichert = TerminDateiLesen(sicherung.filePath());
            gelesen = true;
        },
        kNichtGeladen);
    // What this user cannot read may still be somebody's only copy.
    m_sicherungBewahren = !gesichert.leer;
    if (!gelesen || gesichert.leer || TerminDateiFremd(gesichert))
        return ergebnis.weiter;
    ergebnis.leer = false;
    QString kopie;
    if (!library::NurLesen())
        library::Fehlerfalle::still([&] { kopie = TerminDateiBeiseitelegen(sicherung.filePath()); });
    if (!haken.sicherungLaden)
        return true;
    if (!haken.sicherungLaden(sicherung.filePath(), kopie, inhalt.leer)) {
        m_sicherungBewahren = kopie.isEmpty();
        return true;
    }
    // Its records are the window's own: no file holds them, and every later merge keeps them.
    inhalt = std::move(gesichert);
    m_ausSicherung = true;
    m_sicherungBewahren = false;
    return true;
}

bool TerminListe::LadenAbschliessen()
{
    library::Fehlerfalle falle(kLadeFehler);
    m_aktuellerIndex = -1;
    if (!falle.schritt([&] { AnzeigeListeAufbauen(); }))
        return false;
    if (!falle.schritt([&] { ListenPruefen(); }))
        return false;
    const QStringList gelesen = m_termine;
    if (!falle.schritt([&] { ZyklenFortschreiben(); }))
        return false;
    if (m_termine != gelesen)
        m_ladenGeaendert = true;
    m_aktuellerIndex = 0;
    if (!falle.schritt([&] { TerminAnzeigen(); }))
        return false;
    if (!falle.schritt([&] { anzeigeAuswahlSetzen(0); }))
        return false;
    standSetzen(m_stand, false);
    status(kBereit);
    return true;
}

void TerminListe::standSetzen(const TerminDateiStand& stand, bool gespeichert)
{
    m_stand = stand;
    m_standGespeichert = gespeichert;
    m_wache.setzen(stand);
    if (gespeichert) {
        m_ladenGeaendert = false;
        m_ausSicherung = false;
    }
    // A list loaded from no file (one missing or empty) holds no version's records, and
    // those loaded from the backup are changes of the window's own: a merge keeps them all.
    if (m_ausSicherung || (!gespeichert && (!stand.vorhanden || stand.leer)))
        m_basis.clear();
    else if (gespeichert)
        basisNachziehen();
    else
        m_basis = m_termine;
    m_bearbeitet.clear();
    m_geleert.clear();
    m_aenderungOffen = false;
    m_eigeneAenderung = m_ausSicherung;
}

void TerminListe::basisNachziehen()
{
    if (m_basis.isEmpty() || m_basis.constData() == m_termine.constData()) {
        m_basis = m_termine;
        return;
    }
    // A record the save left as it was is the very text in both lists.
    const auto dieselben = [](const QString& a, const QString& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    const qsizetype nb = m_basis.size();
    const qsizetype nt = m_termine.size();
    qsizetype vorn = 0;
    while (vorn < nb && vorn < nt && dieselben(m_basis.at(vorn), m_termine.at(vorn)))
        ++vorn;
    qsizetype hinten = 0;
    while (hinten < nb - vorn && hinten < nt - vorn
           && dieselben(m_basis.at(nb - 1 - hinten), m_termine.at(nt - 1 - hinten)))
        ++hinten;
    const qsizetype alt = nb - vorn - hinten;
    const qsizetype neu = nt - vorn - hinten;
    if (alt > neu)
        m_basis.remove(vorn + neu, alt - neu);
    else if (neu > alt)
        m_basis.insert(vorn + alt, neu - alt, QString());
    for (qsizetype i = vorn; i < vorn + neu; ++i)
        m_basis[i] = m_termine.at(i);
}

TerminDateiBefund TerminListe::AnderswoGespeichert()
{
    // A list that is not the file's, and one in the middle of a save, has nothing to compare.
    if (m_dateiUngelesen || m_imSpeichern)
        return {};
    TerminDateiBefund befund = m_wache.blicken(TerminDatei());
    // An emptied file no longer holds the list: its records are the list's own now, which
    // no reload takes away and the next save writes again. A station that writes over the
    // empty file meanwhile may have started from the backup or from nothing, so what it
    // lacks of them is no deletion of its: every merge until the next save keeps them (a
    // record that it did delete comes back, and none is lost). What the user deletes here
    // from now on is deleted.
    if (befund.art == TerminDateiBefund::Art::Leer) {
        m_ladenGeaendert = true;
        m_basis = m_termine;
        m_geleert = m_termine;
        m_eigeneAenderung = true;
    }
    return befund;
}

// ---------------------------------------------------------------- save

AbgleichErgebnis TerminListe::abgleichen(const TerminDateiInhalt& andere)
{
    // Over an emptied file, the other version is taken with what it lacks of the list then.
    QStringList dort = andere.saetze;
    if (!m_geleert.isEmpty()) {
        QHash<QString, int> anzahl;
        for (const QString& s : andere.saetze)
            ++anzahl[s];
        for (const QString& s : std::as_const(m_geleert)) {
            if (int& n = anzahl[s]; n > 0)
                --n;
            else
                dort.append(s);
        }
    }
    AbgleichErgebnis ergebnis = TermineAbgleichen(m_basis, m_termine, dort, platform::heute(), m_bearbeitet);
    m_bearbeitet.clear();
    m_archivZurueck = ergebnis.archivZurueck;
    // The record shown stays current, in its new version where another station changed it.
    const qsizetype aktuell = m_aktuellerIndex >= 0 && m_aktuellerIndex < m_termine.size()
                                  ? ergebnis.hierWird[size_t(m_aktuellerIndex)]
                                  : -1;

    // The lines of the records the list had already stay; the others go before the new
    // ones are built, as do the records the merge dropped, so that the list is never held twice.
    const bool zeilenDa = m_anzeigeAufgebaut && m_anzeige.size() == m_termine.size();
    if (zeilenDa) {
        std::vector<bool> bleibt(size_t(m_anzeige.size()), false);
        for (const qsizetype alt : ergebnis.ausHier) {
            if (alt >= 0)
                bleibt[size_t(alt)] = true;
        }
        for (qsizetype i = 0; i < m_anzeige.size(); ++i) {
            if (!bleibt[size_t(i)])
                m_anzeige[i] = QString();
        }
    }
    m_termine = std::move(ergebnis.termine);
    // What the user changed is measured from the version merged now: a later merge takes
    // nothing of that version for a change of his.
    m_basis = std::move(dort);
    QStringList zeilen;
    zeilen.reserve(m_termine.size());
    for (qsizetype i = 0; i < m_termine.size(); ++i) {
        const qsizetype alt = ergebnis.ausHier[size_t(i)];
        zeilen.append(zeilenDa && alt >= 0 ? m_anzeige[alt] : AnzeigeZeile(m_termine[i]));
    }
    ergebnis.ausHier = {};
    ergebnis.hierWird = {};
    m_dateiUngelesen = false;
    m_aktuellerIndex = int(aktuell);
    m_anzeigeAufgebaut = true;
    anzeigeZeilenUebernehmen(std::move(zeilen));
    return ergebnis;
}

SpeicherErgebnis TerminListe::TermineSpeichern(SpeicherAnlass anlass)
{
    if (library::NurLesen())
        return {.gespeichert = true, .nurLesen = true};
    // A close right after a save writes nothing, and the backup keeps the version before;
    // unless the file was emptied since, which holds the list no more.
    if (!Ungeschrieben())
        AnderswoGespeichert();
    if (!Ungeschrieben())
        return {.gespeichert = true};
    // An empty mount point is no place for the office's appointments.
    if (const std::optional<platform::Abweisung> fehlt = DatentraegerAbweisung())
        return {.abgewiesen = fehlt->umgeben({}, QStringLiteral(" Speichern Sie noch einmal, sobald der Datenträger "
                                                                "wieder da ist."))};
    library::Fehlerfalle falle(kSpeicherFehler);
    const QScopedValueRollback imSpeichern(m_imSpeichern, true);
    status(QStringLiteral("Termine speichern..."));
    if (haken.ereignisseVerarbeiten)
        haken.ereignisseVerarbeiten();
    SpeicherErgebnis ergebnis = dateiErsetzen(anlass, falle);
    if (ergebnis.gespeichert && !ergebnis.fremdeBehalten) {
        TerminDateiFundortMerken();
        falle.schritt([&] { library::IniSchreiben(library::ini::OLneu, "1"); });
    }
    status(kBereit);
    return ergebnis;
}

SpeicherErgebnis TerminListe::dateiErsetzen(SpeicherAnlass anlass, library::Fehlerfalle& falle)
{
    using Ausgang = TerminDateiErsetzt::Ausgang;
    const QString pfad = TerminDatei();
    // At closing, a list without changes of its own leaves another version alone.
    const bool andereLassen = anlass == SpeicherAnlass::Schliessen && !EigeneAenderungen();
    SpeicherErgebnis ergebnis;
    bool abgebrochen = false;
    // Under the file's lock: another station's version first merged into the list.
    const auto fassung = [&](const TerminDateiInhalt* andere) -> std::optional<QStringList> {
        if (andere) {
            if (andereLassen)
                return std::nullopt;
            ergebnis.abgleich = abgleichen(*andere);
        }
        if (!falle.schritt([&] { ListenPruefen(); }) || !falle.schritt([&] { ZyklenFortschreiben(); })) {
            abgebrochen = true;
            return std::nullopt;
        }
        return m_termine;
    };
    // The file this save may replace: the known one, or the place of one gone that the
    // user agreed to write anew.
    TerminDateiStand ersetzbar = m_stand;
    const QString altKopie = m_altSichern ? pfad + QStringLiteral(".alt") : QString();
    int andereFassungen = 0;
    for (;;) {
        std::optional<TerminDateiErsetzt> e;
        falle.schritt(
            [&] { e = TerminDateiErsetzen(pfad, ersetzbar, fassung, altKopie, m_sicherungBewahren, &m_basis); },
            kNichtGespeichert);
        // Where it was not replaced, the old file and its backup stay as they were.
        if (!e) {
            if (falle.abgebrochen())
                return {};
            if (falle.letzteAbweisung())
                return {.abgewiesen = falle.letzteAbweisung()};
            return {.schreibFehler = falle.letzterFehler(), .schreibFehlerBei = falle.letzterZusatz()};
        }
        if (e->ausgang == Ausgang::Ersetzt) {
            alsGeschriebenUebernehmen(*e);
            ergebnis.gespeichert = true;
            return ergebnis;
        }
        if (abgebrochen)
            return {};
        if (e->ausgang == Ausgang::NichtLesbar)
            return {.abgewiesen = nichtUeberschrieben(platform::vorhandeneDatei(pfad), *e->grund)};
        if (andereLassen)
            return {.gespeichert = true, .fremdeBehalten = true};
        if (e->ausgang == Ausgang::Fehlt) {
            if (!haken.verschwundeneErsetzen || !haken.verschwundeneErsetzen(m_standGespeichert))
                return {};
            ersetzbar = e->stand;
            continue;
        }
        // Written meanwhile by a program outside the family, whose version the next try
        // merges, unless it keeps writing.
        if (++andereFassungen >= kVersuche)
            return {.abgewiesen = platform::Abweisung(
                        platform::Abweisung::Ursache::ImmerGeaendert,
                        QStringLiteral("Die Termindatei »") + platform::vorhandeneDatei(pfad)
                            + QStringLiteral("« wurde während des Speicherns immer wieder von einem Programm geändert, "
                                             "das ihre Sperre nicht nimmt (etwa einem Texteditor). Schließen Sie dieses "
                                             "Programm und speichern Sie dann noch einmal."))};
        ersetzbar = m_stand;
    }
}

void TerminListe::alsGeschriebenUebernehmen(const TerminDateiErsetzt& e)
{
    m_altSichern = false;
    // The list holds its records as the file does (a letter its code page lacks as "?"):
    // the next merge finds in it what the file holds.
    for (const qsizetype i : e.angepasst) {
        QString satz = m_termine[i];
        SatzWieGespeichert(satz);
        satzErsetzen(int(i), satz);
        if (i == m_aktuellerIndex && haken.felderZeigen)
            haken.felderZeigen(TerminSatzLesen(satz));
    }
    standSetzen(e.stand, true);
}

}  // namespace store

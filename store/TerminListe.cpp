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
const QString kBereit = QStringLiteral("Bereit");
// How often a save merges a version that a program outside the family wrote meanwhile.
constexpr int kVersuche = 5;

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

LeseErgebnis TerminListe::TermineLesen()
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
    // A missing file is a new start: no report, the list starts with the sample record.
    // Its backup, though, may be the only copy of the appointments: it is kept aside
    // before the user chooses whether to load it, and until he has chosen, or where no
    // copy could be made, no save replaces it. A save leaves only a plain file there; a
    // link in its place is no backup and is never followed.
    QString quelle = pfad;
    const QFileInfo sicherung(DateiFehlt(platform::vorhandeneDatei(pfad)) ? library::SicherungsDatei(pfad)
                                                                          : QString());
    if (sicherung.isFile() && !sicherung.isSymLink()) {
        m_sicherungBewahren = true;
        QString kopie;
        if (!library::NurLesen())
            library::Fehlerfalle::still([&] { kopie = TerminDateiBeiseitelegen(sicherung.filePath()); });
        if (haken.sicherungLaden) {
            if (haken.sicherungLaden(sicherung.filePath(), kopie))
                quelle = sicherung.filePath();
            else
                m_sicherungBewahren = kopie.isEmpty();
        }
    }
    TerminDateiInhalt inhalt;
    if (!DateiFehlt(platform::vorhandeneDatei(quelle))) {
        bool gelesen = false;
        ergebnis.weiter = falle.schritt(
            [&] {
                inhalt = quelle == pfad ? TerminDateiLesen(quelle, &m_stand) : TerminDateiLesen(quelle);
                gelesen = true;
            },
            kNichtGeladen);
        // Records that were not read must not be lost by the next save, nor replaced
        // without a question: a file with content counts as one this window does not know.
        m_altSichern = !gelesen;
        m_dateiUngelesen = !gelesen;
        if (!gelesen && m_stand.groesse > 0 && QFileInfo(quelle).isFile()) {
            m_stand.knoten = 0;
            m_stand.gelesen = false;
        }
        if (gelesen && quelle != pfad) {
            m_sicherungBewahren = false;
            m_ladenGeaendert = true;
        }
        if (!ergebnis.weiter)
            return ergebnis;
        if (gelesen && TerminDateiFremd(inhalt)) {
            // The file is left as it is; the read-only run keeps every save from it.
            library::NurLesenSetzen(true, FremdeDateiText(platform::vorhandeneDatei(quelle)));
            ergebnis.fremd = true;
            library::Fehlerfalle::still([&] { ergebnis.kopie = TerminDateiBeiseitelegen(quelle); });
            inhalt = {};
        }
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
    m_basis = m_termine;
    m_bearbeitet.clear();
    m_aenderungOffen = false;
    m_eigeneAenderung = false;
    if (gespeichert)
        m_ladenGeaendert = false;
}

bool TerminListe::AnderswoGespeichert()
{
    // A list that is not the file's, and one in the middle of a save, has nothing to compare.
    if (m_dateiUngelesen || m_imSpeichern)
        return false;
    return m_wache.anderswoGespeichert(TerminDatei());
}

// ---------------------------------------------------------------- save

AbgleichErgebnis TerminListe::abgleichen(const TerminDateiInhalt& andere)
{
    AbgleichErgebnis ergebnis = TermineAbgleichen(m_basis, m_termine, andere.saetze, platform::heute(), m_bearbeitet);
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
    m_basis = andere.saetze;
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
    // A close right after a save writes nothing, and the backup keeps the version before.
    if (!Ungeschrieben())
        return {.gespeichert = true};
    // An empty mount point is no place for the office's appointments.
    if (const QString fehlt = DatentraegerFehlt(); !fehlt.isEmpty())
        return {.abgewiesen = fehlt
                              + QStringLiteral(" Speichern Sie noch einmal, sobald der Datenträger wieder da ist.")};
    library::Fehlerfalle falle(kSpeicherFehler);
    const QString pfad = TerminDatei();
    const QScopedValueRollback imSpeichern(m_imSpeichern, true);
    status(QStringLiteral("Termine speichern..."));
    if (haken.ereignisseVerarbeiten)
        haken.ereignisseVerarbeiten();

    SpeicherErgebnis ergebnis;
    bool abgebrochen = false;
    // Under the file's lock: another station's version first merged into the list.
    const auto fassung = [&](const TerminDateiInhalt* andere) -> std::optional<QStringList> {
        if (andere) {
            // At closing, a list without changes of its own has nothing to add to it.
            if (anlass == SpeicherAnlass::Schliessen && !EigeneAenderungen())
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
    for (int versuch = 1;; ++versuch) {
        std::optional<TerminDateiErsetzt> e;
        falle.schritt(
            [&] { e = TerminDateiErsetzen(pfad, ersetzbar, fassung, altKopie, m_sicherungBewahren, &m_basis); });
        if (!e) {
            // The old file and its backup stay as they were.
            status(kBereit);
            if (falle.abgebrochen())
                return {};
            return {.schreibFehler = falle.letzterFehler(), .schreibFehlerBei = falle.letzterZusatz()};
        }
        using Ausgang = TerminDateiErsetzt::Ausgang;
        if (e->ausgang == Ausgang::Ersetzt) {
            m_altSichern = false;
            // The list is the file's as written: the next merge finds in it what the file holds.
            for (qsizetype i = 0; i < m_termine.size(); ++i) {
                if (QString satz = m_termine[i]; SatzWieGespeichert(satz)) {
                    satzErsetzen(int(i), satz);
                    if (i == m_aktuellerIndex && haken.felderZeigen)
                        haken.felderZeigen(TerminSatzLesen(satz));
                }
            }
            standSetzen(e->stand, true);
            break;
        }
        status(kBereit);
        if (abgebrochen)
            return {};
        if (e->ausgang == Ausgang::NichtLesbar)
            return {.abgewiesen = QStringLiteral("Kalvomir kann die Termindatei »") + platform::vorhandeneDatei(pfad)
                                  + QStringLiteral("«, wie sie jetzt ist, nicht als Termindatei lesen und überschreibt "
                                                   "sie deshalb nicht.\r\n\r\n")
                                  + e->grund};
        if (e->ausgang == Ausgang::Fehlt) {
            if (anlass == SpeicherAnlass::Schliessen && !EigeneAenderungen())
                return {.gespeichert = true, .fremdeBehalten = true};
            if (!haken.verschwundeneErsetzen || !haken.verschwundeneErsetzen(m_standGespeichert))
                return {};
            ersetzbar = e->stand;
            continue;
        }
        // Left alone at closing; or written meanwhile by a program outside the family,
        // whose version the next try merges, unless it keeps writing.
        if (anlass == SpeicherAnlass::Schliessen && !EigeneAenderungen())
            return {.gespeichert = true, .fremdeBehalten = true};
        if (versuch == kVersuche)
            return {.abgewiesen = QStringLiteral("Die Termindatei »") + platform::vorhandeneDatei(pfad)
                                  + QStringLiteral("« wurde während des Speicherns immer wieder von einem Programm "
                                                   "geändert, das ihre Sperre nicht nimmt (etwa einem Texteditor). "
                                                   "Schließen Sie dieses Programm und speichern Sie dann noch einmal.")};
        ersetzbar = m_stand;
    }
    TerminDateiFundortMerken();
    falle.schritt([&] { library::IniSchreiben(library::ini::OLneu, "1"); });
    status(kBereit);
    ergebnis.gespeichert = true;
    return ergebnis;
}

}  // namespace store

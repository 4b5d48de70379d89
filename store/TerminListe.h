#pragma once
// The record engine of Kalvomir's main window without the window: the record list
// ListeTermine, the display lines of ListeAnzeige (this model, shown by a list
// view), the current record and the unsaved mark, with the load, the roll-forward,
// the sorts and the save. What these steps need of the window (entry fields, status
// panels, pending events) goes through the hooks, which the main window fills.

#include "store/TerminSatz.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <vector>

namespace library {
class Fehlerfalle;
}

namespace store {

class TerminListe : public QAbstractListModel {
    Q_OBJECT

public:
    struct Haken {
        // A status bar panel ("Status", "Position", "Unsaved"), repainted at once.
        std::function<void(const QString& panel, const QString& text)> panelSetzen;
        // Shows the current record in the entry fields and refreshes their labels.
        std::function<void(const TerminFelder& felder)> felderZeigen;
        // The window's part of the display list's click handling (the undo copy),
        // run with the new current index before the record is shown.
        std::function<void(int index)> anzeigeGewaehlt;
        // Lets the window handle pending events once.
        std::function<void()> ereignisseVerarbeiten;
    };

    explicit TerminListe(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Haken haken;

    // Index of the current record in both lists; -1 while there is none.
    int AktuellerIndex = -1;
    // 1 after a record was changed, 0 after a load or a save.
    int AenderungOffen = 0;

    const QStringList& ListeTermine() const { return m_termine; }
    const QStringList& ListeAnzeige() const { return m_anzeige; }

    // The selected entry of ListeAnzeige (-1: none). Selecting another entry runs
    // the click handling, as a user's click does.
    int anzeigeAuswahl() const { return m_auswahl; }
    void anzeigeAuswahlSetzen(int index);
    void ListeAnzeige_Click();

    void ListenPruefen();
    void AnzeigeListeAufbauen();
    void TerminAnzeigen();
    // Builds the record from the field texts and stores it as the current record;
    // AenderungOffen becomes 1 only when the record changed.
    void TerminUebernehmen(const TerminFelder& felder);

    // Rolls the list forward, sorts it by date and checks it.
    void ZyklenFortschreiben();
    // The two orders of the list; both keep the current record current.
    void NachDatumOrdnen();
    void NachMeldungOrdnen();

    void TermineLaden();
    // False when the save failed or was abandoned: the file is then unchanged and
    // AenderungOffen keeps its value. A read-only run writes nothing and gives true.
    bool TermineSpeichern();

    // Changes of single records that keep the display line in step.
    void satzSetzen(int index, const QString& satz);
    void satzAnfuegen(const QString& satz);
    void satzEntfernen(int index);
    // Replaces every record and rebuilds the display list.
    void termineSetzen(const QStringList& termine);

    // Records whose date is no valid date, found by the last roll-forward.
    const QStringList& ungueltigeTermine() const { return m_ungueltig; }

signals:
    void anzeigeAuswahlGeaendert(int index);

protected:
    QStringList m_termine;
    QStringList m_anzeige;

private:
    // Puts the lines in place, then selects as the rebuild of the display list does.
    void anzeigeZeilenUebernehmen(QStringList zeilen);
    void geordnetUebernehmen(const std::vector<qsizetype>& reihenfolge);
    void status(const QString& text);
    bool altesFormatLaden(const QStringList& zeilen, const QString& titel, library::Fehlerfalle& falle);
    void ungueltigeMelden();
    void fremdeDateiMelden(const QString& pfad);

    int m_auswahl = -1;
    // Every display line is the one AnzeigeListeAufbauen would build for its record,
    // so that a sort may move the lines instead of building them again.
    bool m_anzeigeAufgebaut = true;
    // The file on disk holds records that were not loaded: keep a copy before the
    // first save replaces it.
    bool m_altSichern = false;
    QStringList m_ungueltig;
};

}  // namespace store

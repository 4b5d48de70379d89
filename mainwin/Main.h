#pragma once
// The main window of Kalvomir: the appointment list, the entry fields of the current
// appointment in the frame below it, the status bar and the menu; its start-up, its
// settings and layout, the record commands, the printout of one appointment and the
// orderly end of the program.

#include "store/TerminListe.h"
#include "store/TerminSatz.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace kalvomir {

class Termine;

// The message field: a multi-line text box that takes no more than its maximum
// length from the keyboard or the clipboard (a line break counts two characters, as
// the record's CR LF does). Text set by the program is never cut.
class MeldungsFeld : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int laenge) { m_maxLength = laenge; }

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    void insertFromMimeData(const QMimeData* quelle) override;

private:
    // How many characters may still be inserted in place of the selection.
    int platz() const;
    int m_maxLength = 1024;
};

class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // ---- Controls, each also named by its objectName.
    QListView* ListeAnzeige = nullptr;
    QFrame* Rahmen = nullptr;
    QLineEdit* STDatum = nullptr;
    QComboBox* SKVon = nullptr;
    QComboBox* SKBis = nullptr;
    QComboBox* SKFilter = nullptr;
    QComboBox* SKZyklus = nullptr;
    // Sorted: its entries stay in alphabetical order, whoever adds them.
    QComboBox* SKAdresse = nullptr;
    MeldungsFeld* STMeldung = nullptr;
    QLabel* SBVon = nullptr;
    QLabel* SBBis = nullptr;
    QLabel* BezIn = nullptr;
    // Captions of the fields, named Bezeichnung_0 to Bezeichnung_5.
    std::vector<QLabel*> Bezeichnung;
    QStatusBar* StatusBar = nullptr;
    QTimer* Zeit = nullptr;
    // Looks twice a minute whether another station saved the appointment file.
    QTimer* Abgleich = nullptr;

    // The tool buttons by index, named befSymbol_0 ...; other entries are null.
    std::vector<QToolButton*> befSymbol;
    QPushButton* bezZoomMeldung = nullptr;

    QMenu* PulDatei = nullptr;
    QAction* PulSpeichern = nullptr;
    QMenu* mnuDrucke = nullptr;
    QAction* mnuDruckenBlatt = nullptr;
    QAction* PulDruckenListe = nullptr;
    QAction* mnuDruckenEinen = nullptr;
    QAction* PulBeenden = nullptr;
    QAction* PulBeendenUndSpeichern = nullptr;
    QMenu* PulTermin = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* PulEingeben = nullptr;
    QAction* PulKopieren = nullptr;
    QAction* PulAusschneiden = nullptr;
    QAction* mnuTerminVorschauen = nullptr;
    QMenu* PulEinfuegen = nullptr;
    QAction* mnuFormelAssistent = nullptr;
    QMenu* mnuWizard = nullptr;
    QAction* mnuWizardGeb = nullptr;
    QAction* PulNotizEinfg = nullptr;
    QAction* PulSonderzeichenEinfg = nullptr;
    QAction* PulPrgStartEinfg = nullptr;
    QMenu* mnuImport = nullptr;
    QAction* mnuImpGeb = nullptr;
    QMenu* mnuTaustausch = nullptr;
    QAction* mnuTaustauschSave = nullptr;
    QAction* mnuTaustauschLoad = nullptr;
    QMenu* PulSuchenUndBearbeiten = nullptr;
    QAction* PulSuchen = nullptr;
    QAction* PulSuchenWdhg = nullptr;
    QAction* mnuFreizeit = nullptr;
    QMenu* mnuWeiteres = nullptr;
    QAction* PulSetup = nullptr;
    QMenu* PulOrdne = nullptr;
    QAction* PulOrdneDatum = nullptr;
    QAction* PulOrdneMeldung = nullptr;
    QAction* PulAbgelaufeneZeigen = nullptr;
    QAction* mnuTageZaehlen = nullptr;
    QAction* PulGoDorvex = nullptr;
    QMenu* mnuProgramme = nullptr;
    // The companion programs, named mnuPrg_0 to mnuPrg_3.
    std::vector<QAction*> mnuPrg;
    QMenu* PulHilfe = nullptr;
    QAction* PulAnleitung = nullptr;
    QAction* mnuTips = nullptr;
    QAction* PulInfo = nullptr;
    QAction* PulWerbung = nullptr;
    QMenu* mnuHlpWeb = nullptr;
    QAction* mnuURLHomePage = nullptr;
    QAction* mnuURLUpdate = nullptr;
    QAction* mnuOstrim = nullptr;  // never shown

    // ---- The records: ListeTermine and the display lines of ListeAnzeige, with the
    // current index AktuellerIndex and the unsaved mark AenderungOffen.
    Termine* Liste = nullptr;
    const QStringList& ListeTermine() const;
    int AktuellerIndex() const;
    // Fills the lists from the appointment file, telling the user what the file held that
    // could not be taken as it is; a load by itself (`vonSelbst`) does not tell again the
    // records without a date that this window told before. `andere`: the version that a
    // look read, which is taken without reading the file again.
    void TermineLaden(bool vonSelbst = false, const store::TerminDateiBefund* andere = nullptr);
    // False when the appointments could not be saved; the user has been told why. At
    // closing, another's newer file is left alone when this window changed nothing.
    bool TermineSpeichern(store::SpeicherAnlass anlass = store::SpeicherAnlass::Befehl);
    // Loads the file anew where another station saved it and this window holds nothing
    // of its own that is not saved: no change, no typing in the fields, no dialog open.
    // The record shown stays shown, in its new version where it was edited there, or none
    // is shown where it is gone. A file emptied or unreadable meanwhile changes nothing
    // shown, and is told once.
    void anderswoGespeichertZeigen();
    void anderenStandLaden(const store::TerminDateiBefund& andere);
    // Where the record `satz` of the list `vorher` is in the list loaded since: the same
    // record, or its only other version; -1 where it is gone.
    static qsizetype nachLadenWiederfinden(const QString& satz, const QStringList& vorher, const QStringList& jetzt);
    // No record current, the fields empty: the one shown is gone.
    void keinenTerminZeigen();

    // ---- State of the window.
    QString UndoZeile;        // display line of the current entry when it was selected
    QString UndoSatz;         // its record at that moment
    QString LetzterSuchtext;
    int SucheWiederholen = 0; // 1: the next search runs at once with LetzterSuchtext
    bool SucheWoertlich = false; // that search takes the text as it stands (the "gehezu:" hand-over)
    QString GeheZuText;       // search text of the command line, until its search ran
    QString NeuVorgabe;       // "dd.mm.yyyy" + one character + message, for the next new record
    QString HilfeDatei;
    bool ErsterPaint = false; // set at the first paint, never cleared

    // The text of a status panel ("Status", "Position", "Unsaved", "Datum", "Zeit").
    QString panel(const QString& schluessel) const;
    void panelSetzen(const QString& schluessel, const QString& text);

    // ---- Start-up, paint, settings, layout and end.
    void Form_Load();
    void Form_Paint();
    void Form_Resize();
    void EinstellungenAnwenden();
    void EinstellungenSpeichern();
    // Closing the window: ends the program (saving first unless read-only); returns
    // only when the save failed, and the window then stays open.
    void Form_QueryUnload();

    // ---- The current record and the entry fields.
    store::TerminFelder felder() const;
    void felderSetzen(const store::TerminFelder& felder);
    void TerminUebernehmen();
    void TerminAnzeigen();
    void TerminAuswaehlen(int zeigen);
    int TerminAnfuegen(const QString& datum, const QString& von, const QString& bis, const QString& adresse,
                       const QString& filter, const QString& zyklus, const QString& meldung);

public slots:
    void Zeit_Timer();
    void ListeAnzeige_Click();
    void ListeAnzeige_DblClick();

    // False when the appointments could not be saved.
    bool PulSpeichern_Click(store::SpeicherAnlass anlass = store::SpeicherAnlass::Befehl);
    void PulBeenden_Click();
    void PulBeendenUndSpeichern_Click();
    void PulTermin_Click();
    void mnuUndo_Click();
    void PulEingeben_Click();
    void PulAusschneiden_Click();
    void mnuTerminVorschauen_Click();
    void mnuTips_Click();
    // F2: the printout of the appointment in the entry fields.
    void mnuDruckenEinen_Click();
    void PulInfo_Click();
    void PulWerbung_Click();
    void mnuURLHomePage_Click();
    void mnuURLUpdate_Click();
    void mnuWeiteres_Click();
    void mnuPrg_Click(int index);

    void befSymbol_Click(int index);
    void bezZoomMeldung_Click();
    void mnuDruckenBlatt_Click();
    void PulDruckenListe_Click();
    void PulKopieren_Click();
    void mnuFormelAssistent_Click();
    void mnuWizardGeb_Click();
    void PulNotizEinfg_Click();
    void PulSonderzeichenEinfg_Click();
    void PulPrgStartEinfg_Click();
    void mnuImpGeb_Click();
    void mnuTaustauschSave_Click();
    void mnuTaustauschLoad_Click();
    void PulSuchen_Click();
    void PulSuchenWdhg_Click();
    void mnuFreizeit_Click();
    void PulSetup_Click();
    void PulOrdneDatum_Click();
    void PulOrdneMeldung_Click();
    void PulAbgelaufeneZeigen_Click();
    void mnuTageZaehlen_Click();
    void PulGoDorvex_Click();
    void PulAnleitung_Click();
    void mnuOstrim_Click();

    void STDatum_LostFocus();
    void STDatum_DblClick();
    void SBVon_Click();
    void SBBis_Click();
    // Ctrl+T in the message field: a separator line at the caret.
    void STMeldung_Trennlinie();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void datumsBezuegeZeigen();
    void steuerelementeAnlegen();
    void eingabeRahmenAnlegen();
    // A period's bound shown as a field that a click changes.
    QLabel* grenzeAnlegen(const QString& name, int links);
    void statusLeisteAnlegen();
    void menueAnlegen();
    void dateiMenueAnlegen();
    void bearbeitenMenueAnlegen();
    void suchenMenueAnlegen();
    void weiteresMenueAnlegen();
    void hilfeMenueAnlegen();
    void symbolleisteAnlegen();
    // Shows the menu entries and tool buttons whose window is built, hides the others.
    void fensterBefehleZeigen();
    void listeVerbinden();
    // Asks whether to go on with the two lists out of step; Cancel ends the program.
    static void listenUngleichMelden(qsizetype anzeige, qsizetype termine);
    // The appointment file that this window loaded or saved is gone. True: write a new
    // one in its place.
    static bool verschwundeneFragen(bool gespeichert);
    // The appointment file is missing, its backup is there (kept aside as `kopie`, "" for
    // none). True: load the backup's appointments.
    static bool sicherungLadenFragen(const QString& sicherung, const QString& kopie, bool leer);
    // The data folder's disk or share may not be there: where the folder is, the user
    // chooses whether the list starts anew in it; otherwise, and without his answer, the
    // run is read-only and writes nothing there.
    // True where the run is read-only for that reason alone, until the disk is back.
    static bool datentraegerFehltFragen();
    // The window waited for its disk, and it is back: true where the run may write again.
    bool datentraegerZurueck();
    // At closing a read-only run: changes of the user's own are in no file. True: end all
    // the same.
    static bool ungespeichertVerwerfenFragen();
    void auswahlListenLesen();
    // What a read-only run may not use is hidden or disabled; false shows it again.
    void nurLesenZeigen(bool nurLesen);
    QComboBox* kombiAnlegen(const QString& name, int links, int breite);
    void adressenSortieren();

    // The entry field that an event reached (a combo box's line edit counts as its
    // combo box), or null.
    QWidget* feldVon(QObject* objekt) const;
    void feldGotFocus(QWidget* feld);
    void feldLostFocus(QWidget* feld);
    void feldKeyUp(QWidget* feld);
    QString hilfeText(QWidget* feld) const;
    // What the program does before it ends without saving the appointments: the
    // settings written, the network reservation given up, the run counted.
    void beendenVorbereiten();
    // The end of the "/autoprint" run: a printout that failed is noted for the day, the
    // window goes, and the printout's notices stay until they are closed (ten minutes
    // at most); then the program ends. The run's lock is held to the end.
    void autoDruckBeenden();
    // A reminder day picked in the month sheet, written as the interval of `ziel`.
    void meldeGrenzeWaehlen(bool ab);
    // The date of STDatum, checked first when it holds none.
    QDate terminDatum();

    QWidget* m_flaeche = nullptr;
    // The list of the entry fields in tab order.
    std::vector<QWidget*> m_felder;
    // The entry field that has the focus within the window, whether or not the window
    // is active; null while another control has it.
    QWidget* m_fokusFeld = nullptr;
    // Colours of the list as Windows colour values (system colours as such).
    qint64 m_textFarbe = 0;
    qint64 m_grundFarbe = 0;
    // The list view follows the model's selection without reporting it back.
    int m_auswahlSperre = 0;
    bool m_sortiertGerade = false;
    bool m_erstePaintGeplant = false;
    // The "/autoprint" run has begun: it runs once, whatever calls the timer routine
    // meanwhile.
    bool m_autoDruckBegonnen = false;
    // The records without a date that a load told the user of.
    QSet<QString> m_ungueltigGemeldet;
    // The run is read-only until the disk of the data folder is back.
    bool m_wartetAufDatentraeger = false;
    // What the fields hold while no record is shown: anything else was typed.
    std::optional<store::TerminFelder> m_felderOhneTermin;
};

}  // namespace kalvomir

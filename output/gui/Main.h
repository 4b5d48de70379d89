#pragma once
// The output window of Dorvex: its start-up with the once-a-day rule, the output
// run of its first timer tick with the random line and the automatic printout, the
// printout of the output text, the clock panels, the moon picture, the sun times with
// the day dial, the layout on resizing and the orderly end of the program.

#include "output/AusgabeTeile.h"
#include "output/Terminausgabe.h"
#include "platform/gui/OhneTastatur.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTimer;
class QToolButton;

namespace dorvex {

class Bild;

class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget* parent = nullptr);

    // Controls, each also named by its objectName.
    QPlainTextEdit* Text = nullptr;
    QStatusBar* StatusBar = nullptr;
    Bild* BildMond = nullptr;
    Bild* BildSonne = nullptr;
    QLabel* BezSonne = nullptr;
    // Tool buttons by index (0 end, 2 save, 54 appointment entry, 55 print, 65 dial);
    // other entries are null.
    std::vector<QToolButton*> befSymbol;
    QTimer* Zeit = nullptr;
    QTimer* ZeitUhr = nullptr;
    QMenu* PulMeldungen = nullptr;
    QMenu* mnuWeiteres = nullptr;
    QAction* PulSpeichern = nullptr;
    QAction* PulDrucken = nullptr;
    QAction* PulEnde = nullptr;
    QAction* mnuTeleWaehlen = nullptr;
    QAction* mnuPrgKalvomir = nullptr;
    QAction* mnuAusgabeHeuteNichtMehr = nullptr;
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

    // Fields set at start-up.
    QStringList Befehlszeile;      // the arguments, trimmed and lower-cased
    QString SpeicherDateiName;
    QDateTime AutoEndeZeit;
    QString HilfeDatei;
    int MondNeuZeichnen = 0;       // 1 after a repaint: the next tick redraws the moon
    bool AusgabeErledigt = false;  // the first tick has produced the output
    // The output run: its sections, records, counters and screen text.
    Terminausgabe Ausgabe;
    Ausgabeabschnitte& AusgabeTeile = Ausgabe.AusgabeTeile;
    QStringList& ListeTermine = Ausgabe.ListeTermine;

    // The text of a status panel ("Status", "Datum", "Zeit").
    QString panel(const QString& schluessel) const;
    void panelSetzen(const QString& schluessel, const QString& text,
                     Qt::TextElideMode auslassung = Qt::ElideRight);
    // The caption of BezSonne with its line breaks as CR LF.
    QString BezSonneText() const;

    // The start-up; may end the program before the window is shown.
    void Form_Load();
    void EinmalAmTagPruefen();
    void FensterEinrichten();
    void FensterPositionSpeichern();
    void Form_Resize();
    void Form_Paint();
    // Whatever closes the window ends the program in order instead.
    void Form_QueryUnload(bool& abbrechen);

    void MondphaseBerechnen();
    void SonnenzeitenBerechnen();
    void SonnenuhrZeichnen(float& aufgang, float& untergang, Bild* bild);
    void TermineFortschreiben();
    bool TerminAusgabe_Export();

    // The output run of the first timer tick (it may end the program).
    void MeldungenAusgeben();
    // Appends the random line of the day to the text.
    void ZufallsTermineAusgeben();
    // Starts the automatic printout on a print day and gives it four seconds.
    void AutoDruckPruefen();

public slots:
    void PulEnde_Click();
    // The printout of the output text; asked for during the output run, after its end.
    void PulDrucken_Click();
    void mnuAusgabeHeuteNichtMehr_Click();
    // Saves the output text as a text file under a name the user confirms.
    void PulSpeichern_Click();
    // Starts Kalvomir, at the appointment of the selected text if there is one, and
    // ends the output program.
    void mnuPrgKalvomir_Click();
    // A double click opens the word under the mouse as an address, else starts
    // Kalvomir at it.
    void Text_DblClick();
    // The details of the last moon calculation.
    void BildMond_Click();
    // The sun dial is hidden until the program ends.
    void BildSonne_DblClick();
    // Dials the number in the selected text.
    void mnuTeleWaehlen_Click();
    void PulAnleitung_Click();
    void mnuTips_Click();
    // The about box; the moon that its showing covered is drawn again at once.
    void PulInfo_Click();
    void PulWerbung_Click();
    void mnuURLHomePage_Click();
    void mnuURLUpdate_Click();
    void mnuWeiteres_Click();
    void mnuPrg_Click(int index);
    void befSymbol_Click(int index);
    void Form_KeyPress(int taste);
    void ZeitUhr_Timer();
    void Zeit_Timer();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    void paintEvent(QPaintEvent* ereignis) override;

private:
    void steuerelementeAnlegen();
    // Appends CR LF text at the end of the text box and shows it from its first line.
    void textAnhaengen(const QString& text);
    void menueAnlegen();
    QToolButton* symbolKnopf(int index, const QString& tipp, int x);
    // The moon from `links` on, the sun dial with its caption.
    void sonneUndMondAnlegen(int links);

    // The printout of the output text, also the run's own for "/p".
    void AusgabeDrucken();
    // The whole output text and the selected part, their line breaks as CR LF.
    QString ganzerText() const;
    QString auswahlText() const;

    // The window policy of this run, from the window's making to the end of the output
    // run: a start by itself takes no key until then.
    std::optional<platform::gui::OhneTastatur> m_ohneTastatur{std::in_place};
    QWidget* m_flaeche = nullptr;
    bool m_imTick = false;
    // The output run is at work (its output, its automatic printout, its own
    // printout); printing and saving asked for meanwhile come after its end.
    bool m_ausgabeLaeuft = false;
    struct {
        bool drucken = false;
        bool speichern = false;
    } m_danach;
    // The status text of the last save, which the clock tick leaves standing.
    QString m_speicherHinweis;
    bool m_sonneVersteckt = false;
};

}  // namespace dorvex

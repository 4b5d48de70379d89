#pragma once
// The settings dialog "Dorvex - Einstellungen": six pages of the settings that the
// output program, the main window and the calendar sheet read from Revuviv.ini, and
// the operations that act at once (recipient list, list font and colours, moving the
// data folder, user name, city list, file searches, day files, INI editor).
//
// "Ok", Enter, Esc and the close box all write every key; there is nothing to undo.
// The main window keeps the dialog for the whole run; the close box unloads it. At
// every showing and after the INI editor the keys are read again, so that a value
// changed elsewhere in between is never written back stale.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTabWidget;

namespace kalvomir {
class Main;
}

namespace dialogs {

class Setup : public QDialog {
    Q_OBJECT

public:
    // The main window gives its lists and its display list; without one (tests) the
    // recipient and interval lists start empty and the font operations do nothing.
    explicit Setup(kalvomir::Main* haupt, QWidget* eltern = nullptr);

    QTabWidget* SSTab = nullptr;
    QPushButton* befSetupSpeziell = nullptr;
    QPushButton* befOk = nullptr;

    // Page 0
    QLabel* Label1 = nullptr;
    QCheckBox* OSetEinmal = nullptr;
    QCheckBox* OSetSound = nullptr;
    QLineEdit* OtxtSound = nullptr;
    QPushButton* befSuchSnd = nullptr;
    QCheckBox* OSetRndDat = nullptr;
    QLineEdit* OTxtRndDat = nullptr;
    QPushButton* befSuchRnd = nullptr;
    QComboBox* oKombiListeAutoPrint = nullptr;
    QComboBox* oKombiPrintLieblings = nullptr;
    QCheckBox* OSetAusNull = nullptr;
    QComboBox* oKombiMsgHead1 = nullptr;
    QCheckBox* OSetUseMeldenAn4Out = nullptr;
    // Page 1
    QLabel* Label2 = nullptr;
    QSlider* oSliderMeldSize = nullptr;
    QCheckBox* OSetNeu2MonBlatt = nullptr;
    QCheckBox* OSetSpeicherAlleGeloeschten = nullptr;  // objectName "OSetSpeicherAlleGelöschten"
    QCheckBox* OSetBestaetigeLoeschen = nullptr;       // objectName "OSetBestätigeLöschen"
    // Page 2
    QLabel* Label3 = nullptr;
    QComboBox* KSetVon = nullptr;
    QComboBox* KSetBis = nullptr;
    QComboBox* KSetAdresse = nullptr;
    std::vector<QPushButton*> BefAdrEdit;  // 1 add, 0 remove
    QPushButton* befUserName = nullptr;
    // Page 3
    QLabel* Label4 = nullptr;
    QComboBox* KSetStadt = nullptr;
    QLineEdit* TSetOrt = nullptr;
    QLineEdit* TSetBreite = nullptr;
    QLineEdit* TSetLaenge = nullptr;  // objectName "TSetLänge"
    QLineEdit* TSetUT = nullptr;
    QCheckBox* oMESZauto = nullptr;
    QCheckBox* OSetMond = nullptr;
    QCheckBox* OSetSonne = nullptr;
    QPushButton* befNoAstro = nullptr;
    // Page 4
    QPushButton* BefSchrift = nullptr;
    QPushButton* befHintergrund = nullptr;
    QPushButton* befDatenOrdnerFestlegen = nullptr;
    // Page 5
    QLabel* Label9 = nullptr;
    QListWidget* ListDCI = nullptr;
    QLabel* bezDCIInfo = nullptr;

    // True after the close box: the caller unloads the dialog.
    bool entladen() const { return m_entladen; }
    // Reads every key into its control again.
    void EinstellungenLesen();

public slots:
    void befOk_Click();
    void SSTab_Click(int seite);
    void BefAdrEdit_Click(int index);
    void befDatenOrdnerFestlegen_Click();
    void befHintergrund_Click();
    void BefSchrift_Click();
    void befNoAstro_Click();
    void befSetupSpeziell_Click();
    void befSuchRnd_Click();
    void befSuchSnd_Click();
    void befUserName_Click();
    void KSetStadt_Click();
    void ListDCI_Click(QListWidgetItem* eintrag);
    void ListDCI_DblClick(QListWidgetItem* eintrag);
    void OSetRndDat_Click();
    void OSetSound_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;

private:
    void steuerelementeAnlegen();
    // One page of controls each, in the order of the tabs.
    void seiteAusgabeAnlegen(QWidget* seite);
    void seiteEingabeAnlegen(QWidget* seite);
    void seiteVorgabenAnlegen(QWidget* seite);
    void seiteAstroAnlegen(QWidget* seite);
    void seiteSonstigesAnlegen(QWidget* seite);
    void seiteEinzugAnlegen(QWidget* seite);
    void verbinden();
    void Form_Load();
    // False, after telling the user, when a field holds what its reader cannot use.
    bool eingabenPruefen();
    // Writes every key; false when a field was refused and nothing was written.
    bool einstellungenSchreiben();

    kalvomir::Main* m_haupt = nullptr;
    bool m_entladen = false;
    // Text keys that were missing at the last reading, by key name.
    QStringList m_fehlend;
};

// The main window's settings command: shows the dialog that the main window keeps,
// loading it on first use.
void SetupZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

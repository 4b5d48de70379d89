#pragma once
// The window of Tessubar: the due list and the settings on two tabs, the status
// panels, the five-second timer that follows the main program's saves and the day,
// and the alarm every 45 seconds until the user clears the due list.

#include "companions/tessubar/Erinnerung.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace tessubar {

class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget* parent = nullptr);

    // Controls, each also named by its objectName (index arrays as "laufWarn_0").
    QTabWidget* SSTab1 = nullptr;
    QListWidget* Liste = nullptr;
    QCheckBox* strgNoBereich = nullptr;
    QLabel* bez2 = nullptr;
    std::vector<QScrollBar*> laufWarn;
    std::vector<QLabel*> bezWarn;
    QStatusBar* StatusBar = nullptr;
    QTimer* Zeit = nullptr;
    QTimer* ZeitAlarm = nullptr;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuWeiteres = nullptr;
    QMenu* mnuHilfe = nullptr;
    QAction* mnuEnde = nullptr;
    QAction* mnuListeClear = nullptr;
    QAction* mnuReset = nullptr;
    QMenu* mnuProgramme = nullptr;
    // The companion programs, named mnuPrg_0 to mnuPrg_3.
    std::vector<QAction*> mnuPrg;
    QAction* mnuAnleitung = nullptr;
    QAction* mnuInfo = nullptr;
    QAction* mnuWerbung = nullptr;

    // The scan: ListeTermine, ListeHeute and bezDatum.
    Erinnerung& suche() { return m_erinnerung; }

    // The text of a status panel ("Status", "Datum", "Zeit").
    QString panel(const QString& schluessel) const;

    // The start-up: a second copy ends here; the first tick loads and scans.
    void Form_Load();
    void OnlineEinstellungenLaden();
    void OnlineEinstellungenSpeichern();
    // A close by the user runs "&Ende" instead; leaving the session closes unsaved.
    void Form_QueryUnload(bool& abbrechen, bool durchBenutzer);

public slots:
    void Zeit_Timer();
    void ZeitAlarm_Timer();
    void laufWarn_Change(int index);
    void Liste_DblClick();
    void mnuEnde_Click();
    void mnuListeClear_Click();
    void mnuReset_Click();
    void strgNoBereich_Click();
    void mnuAnleitung_Click();
    void mnuWeiteres_Click();
    void mnuPrg_Click(int index);
    void mnuInfo_Click();
    void mnuWerbung_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

private:
    void steuerelementeAnlegen();
    // The tab of today's messages and the tab of the output period.
    QWidget* aktuellSeiteAnlegen();
    QWidget* eigenschaftenSeiteAnlegen();
    void menueAnlegen();
    void panelSetzen(const QString& schluessel, const QString& text);
    // Shows what the last tick computed: caption, panels and the due list.
    void anzeigen();

    Erinnerung m_erinnerung;
    bool m_imTick = false;
    bool m_sitzungEndet = false;
};

}  // namespace tessubar

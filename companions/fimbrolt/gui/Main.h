#pragma once
// The window of Fimbrolt: the age of the last output, the time of day and the hours
// of the next one, and the five-second schedule check that starts the output program.

#include "companions/fimbrolt/Zeitplan.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace fimbrolt {

class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget* parent = nullptr);

    // Controls, each also named by its objectName.
    QGroupBox* Rahmen1 = nullptr;
    QGroupBox* Rahmen2 = nullptr;
    QLabel* bezLastTime = nullptr;
    QLabel* Bezeichnung1 = nullptr;
    QLabel* Bezeichnung2 = nullptr;
    QLabel* Bezeichnung3 = nullptr;
    QLabel* Bezeichnung4 = nullptr;
    QLineEdit* txtOutAbs = nullptr;
    QLineEdit* txtOutRel = nullptr;
    QTimer* Zeit = nullptr;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuEinstellungen = nullptr;
    QMenu* mnuHilfe = nullptr;
    QAction* mnuDorvex = nullptr;
    QAction* mnuKalvomir = nullptr;
    QAction* mnuEnde = nullptr;
    QAction* mnuStartAsSym = nullptr;  // a check entry: its tick toggles itself
    QAction* mnuAnleitung = nullptr;
    QAction* mnuInfo = nullptr;
    QAction* mnuWerbung = nullptr;

    Zeitplan& zeitplan() { return m_zeitplan; }

    void Form_Load();
    void MemoEinstellungenLaden();
    void MemoEinstellungenSpeichern();
    // At the first paint the window is minimised or shown normal; every paint checks.
    void Form_Paint();

public slots:
    void Zeit_Timer();
    void mnuDorvex_Click();
    void mnuKalvomir_Click();
    void mnuEnde_Click();
    void mnuAnleitung_Click();
    void mnuInfo_Click();
    void mnuWerbung_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void steuerelementeAnlegen();
    void menueAnlegen();
    void zeichnenVormerken();

    Zeitplan m_zeitplan;
    bool m_ersterPaint = false;  // the first paint has happened
    bool m_paintVorgemerkt = false;
    bool m_imTick = false;
    bool m_fensterBeobachtet = false;
};

}  // namespace fimbrolt

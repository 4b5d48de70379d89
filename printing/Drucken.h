#pragma once
// "Termin-Liste drucken": the period of the appointment-list printout (a start day,
// an end day as a period from it or a picked day, at most so many pages), note lines
// per day and the days without appointments; its preview inside the widened dialog,
// the printout itself, and the four choices saved as defaults. Under "/autoprint" it
// prints by itself when it is first shown, once in the program's run.

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace kalvomir {
class Main;
}
namespace library {
class Fehlerfalle;
}

namespace printing {

class Drucken : public QDialog {
    Q_OBJECT

public:
    // Loaded over the main window with today as start day and the stored choices.
    explicit Drucken(kalvomir::Main& haupt);
    ~Drucken() override;

    QGroupBox* Rahmen2 = nullptr;  // "Druckbereich"
    QLabel* Bezeichnung5 = nullptr;
    QLabel* TDruckenAb = nullptr;  // the start day; a click picks another
    QLabel* Bezeichnung1 = nullptr;
    QLabel* BDruckenBis = nullptr;  // the end day; a click picks another
    QComboBox* KDruckenBis = nullptr;  // the period from the start day: 3W, 1M, 10T ...
    QScrollBar* TDruckenMaxSeiten = nullptr;
    QLabel* BezDruckenMaxSeiten = nullptr;
    QGroupBox* Rahmen1 = nullptr;  // "Druckoptionen"
    QScrollBar* TDruckenLeerzeilen = nullptr;
    QLabel* BezDruckenLeerzeilen = nullptr;
    QCheckBox* ODruckenAlleTage = nullptr;
    QPushButton* BefVorschau = nullptr;
    QPushButton* BefAbbruch = nullptr;
    QPushButton* BefOk = nullptr;
    // The print lines of the last printout or preview.
    QStringList Liste;
    // The preview, beside the options once the dialog has widened.
    QPlainTextEdit* Text = nullptr;
    QTimer* Zeit = nullptr;
    QMenuBar* Menue = nullptr;
    QMenu* mnuSetup = nullptr;
    QAction* mnuSetupSave = nullptr;

    // Set when "/autoprint" has started the printout; it starts only once per run.
    static inline bool AutoDruckGestartet = false;

    // The print lines of the chosen period, into Liste.
    void FillDruckListe();
    // One copy of the list on the current printer, built afresh and printed from the
    // scale's origin on, at most TDruckenMaxSeiten pages, with the copy and page on the
    // print button. Failures go through the trap.
    void kopieDrucken(library::Fehlerfalle& falle, int kopie);

public slots:
    void BefAbbruch_Click();
    void befOk_Click();
    void BefVorschau_Click();
    void TDruckenAb_Click();
    void BDruckenBis_Click();
    void KDruckenBis_Click();
    void ODruckenAlleTage_Click();
    void TDruckenLeerzeilen_Change();
    void TDruckenMaxSeiten_Change();
    void mnuSetupSave_Click();
    void Zeit_Timer();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void steuerelementeAnlegen();
    void druckbereichAnlegen();
    void druckoptionenAnlegen();
    QHBoxLayout* knopfZeileAnlegen();
    void Form_Load();
    void Form_Paint();
    // The captions of the two days; a change empties the working list, a new start
    // day also the preview.
    void startTagSetzen(const QString& tag);
    void endTagSetzen(const QString& tag);

    kalvomir::Main& m_haupt;
    QWidget* m_flaeche = nullptr;
    bool m_druckt = false;
};

// The main window's list-print command: shows the dialog until it hides itself.
void DruckenZeigen(kalvomir::Main& haupt);

}  // namespace printing

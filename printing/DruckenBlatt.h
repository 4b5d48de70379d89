#pragma once
// "Kalenderblatt drucken": monthly calendar sheets for a recipient, with a day
// counter, in colour or black and white, the font sizes of dates and texts, with or
// without the days of the neighbouring months, from a start month for one to twelve
// months; the choices saved as defaults with "Jetzt sichern". Under "/autoprint" it
// prints by itself when it is first shown, once in the program's run.

#include <QDialog>
#include <QString>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace kalvomir {
class Main;
}

namespace printing {

class DruckenBlatt : public QDialog {
    Q_OBJECT

public:
    // Loaded over the main window with the current month and the stored choices.
    explicit DruckenBlatt(kalvomir::Main& haupt);

    QComboBox* kombiAdresse = nullptr;  // the recipient, "Alle" for everybody
    QCheckBox* strgNoData = nullptr;
    QComboBox* kombiMonBltNochRestTg = nullptr;  // the counter, by list position
    QCheckBox* strgPrnSW = nullptr;  // three states; any but unchecked prints black and white
    // 0 the size of the dates, 1 that of the texts, items "3" to "12".
    std::vector<QComboBox*> kombiFontSize;
    QLabel* TDruckenAb = nullptr;  // the first day of the first month; a double click picks it
    // 0 a month back, 1 a month on.
    std::vector<QPushButton*> befSwitch;
    QScrollBar* LaufAnzMon = nullptr;  // 1 to 12 months
    QLabel* BezAnzMon = nullptr;
    QCheckBox* strgPrnGrenzMon = nullptr;
    QPushButton* befOk = nullptr;
    QPushButton* BefAbbruch = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QMenuBar* Menue = nullptr;
    QMenu* mnuEinstellungen = nullptr;
    QAction* mnuEinstellungenSichern = nullptr;

    // The sizes in points that the printout uses, set again from the lists when it starts.
    int FntSzDatum = 9;
    int FntSzText = 7;
    // 1 once "/autoprint" has started the printout: it starts only once per run.
    static inline int AutoDruckErledigt = 0;

public slots:
    void befOk_Click();
    void BefAbbruch_Click();
    void befSwitch_Click(int index);
    void LaufAnzMon_Change();
    void TDruckenAb_DblClick();
    void mnuEinstellungenSichern_Click();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void steuerelementeAnlegen();
    // The group boxes of the print source, the options and the months printed.
    QGroupBox* vonRahmenAnlegen();
    QGroupBox* optionenRahmenAnlegen();
    QGroupBox* bereichRahmenAnlegen();
    void Form_Load();
    void Form_Paint();
    // The controls take no input while the sheets print.
    void eingabenSperren(bool sperren);

    kalvomir::Main& m_haupt;
    std::vector<QGroupBox*> m_rahmen;
    bool m_druckt = false;
};

// The main window's calendar-sheet command: shows the dialog until it hides itself or
// is closed.
void DruckenBlattZeigen(kalvomir::Main& haupt);

}  // namespace printing

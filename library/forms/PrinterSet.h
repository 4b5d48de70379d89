#pragma once
// The print-options dialog that every printout passes before it prints: printer,
// orientation, left and top margin, copies and, where the caller offers it, the
// marked text only. It remembers the choices per print job in ZedeRod.ini of the
// Windows folder (one section per job name; [Allgemein] Druckerauswahl=0 takes the
// printer choice away on this PC), and a job stored with "Diesen Dialog künftig
// übergehen" confirms it by itself unless Shift is held.
//
// A caller sets DruckJobName, creates the dialog (which loads that job's settings),
// may change its caption, enable optBereich[1], disable ComboAnzahl or
// optAusrichtung[0], or start TimerAutoJob, and shows it with exec(). Abbruch ticked
// means cancelled; otherwise the chosen printer is current in the chosen orientation
// and the job name is the printer's, and Exemplare(), RandLinks(), RandOben() and
// optBereich[1] tell the rest. Then it deletes the dialog.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace library {

// The print job about to run; the caller sets it before it creates PrinterSet.
extern QString DruckJobName;

class PrinterSet : public QDialog {
    Q_OBJECT

public:
    explicit PrinterSet(QWidget* besitzer = nullptr);

    QCheckBox* CheckAutomatisch = nullptr;
    QCheckBox* CheckSichern = nullptr;
    QPushButton* befOk = nullptr;
    QPushButton* befAbbrechen = nullptr;
    QTimer* TimerAutoJob = nullptr;
    // Hidden: ticked when the dialog was cancelled.
    QCheckBox* Abbruch = nullptr;
    QComboBox* ComboAnzahl = nullptr;
    QLabel* bezAnzahl = nullptr;
    QLabel* ImageAnzahl = nullptr;
    QGroupBox* Frame4 = nullptr;
    QComboBox* ComboDrucker = nullptr;
    QLabel* bezDrucker = nullptr;
    QComboBox* ComboRandX = nullptr;
    QComboBox* ComboRandY = nullptr;
    QLabel* imgRandX = nullptr;
    QLabel* imgRandY = nullptr;
    // Index 0 "&Hochformat", 1 "&Querformat", and their pictures.
    std::vector<QRadioButton*> optAusrichtung;
    std::vector<QLabel*> imgAusrichtung;
    // Index 0 "&Alles", 1 "&Markierung" (offered by the caller).
    std::vector<QRadioButton*> optBereich;

    // The choices as the caller reads them: copies, margins in centimetres. A list
    // without a selection ("-1" stored) counts as its first item.
    int Exemplare() const;
    double RandLinks() const;
    double RandOben() const;

    // The stored settings of DruckJobName applied to the controls, and stored from them.
    void PresetLoad();
    void PresetSave();

public slots:
    void befOk_Click();
    void befAbbrechen_Click();
    void CheckAutomatisch_Click();
    void CheckSichern_Click();
    void ComboDrucker_Click();
    void optAusrichtung_Click(int index);
    void TimerAutoJob_Timer();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    // Escape cancels.
    void reject() override;

private:
    void steuerelementeAnlegen();
    void Form_Load();
    void Form_Paint();
    QString zedeRod() const;
};

}  // namespace library

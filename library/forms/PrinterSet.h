#pragma once
// The print-options dialog that every printout passes before it prints: printer,
// orientation, left and top margin, copies and, where the caller offers it, the
// marked text only. It remembers the choices per print job in ZedeRod.ini of the
// Windows folder (one section per job name; [Allgemein] Druckerauswahl=0 takes the
// printer choice away on this PC), and a job stored with "Diesen Dialog künftig
// übergehen" confirms it by itself unless Shift is held.
//
// DruckOptionenErfragen() shows the dialog for a job and hands back the choices, or
// nothing when the user cancelled; a printout asks it for its DruckLauf.

#include "library/gui/DruckLauf.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace library {

// What a printout offers beyond the common choices.
struct DruckAnfrage {
    // "&Markierung" may be chosen: a part of the text is marked.
    bool markierung = false;
    // The dialog confirms itself, unless Shift is held: an automatic run.
    bool automatisch = false;
};

// Lets pending events run, shows the print options of the job over `besitzer` with
// the caption "Drucken - ", the program's title and, when given, ", " and the
// caption of the printing window, then lets pending events run again. Confirmed, the
// chosen printer is current in the chosen orientation and its jobs bear the job's
// name; cancelled, nothing is handed back and the printer is as it was.
std::optional<DruckOptionen> DruckOptionenErfragen(QWidget* besitzer, const QString& job,
                                                   const QString& fenster = {}, DruckAnfrage anfrage = {});
// Asks the print options of the run's job over its window, `fenster` being that
// window's caption, and begins the run with them; false when the user cancelled or
// the run was abandoned.
bool DruckOptionenErfragen(DruckLauf& lauf, const QString& fenster = {}, DruckAnfrage anfrage = {});
// The dialog as DruckOptionenErfragen drives it. Before exec() the copies
// (ComboAnzahl) or the portrait format (optAusrichtung[0]) may be taken out of the
// user's hands by disabling them; afterwards Abbruch ticked means cancelled.
class PrinterSet : public QDialog {
    Q_OBJECT

public:
    // Loaded with the stored settings of the job.
    explicit PrinterSet(QString job, QWidget* besitzer = nullptr);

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

    // The stored settings of the job applied to the controls, and stored from them.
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
    QGroupBox* druckerRahmenAnlegen();
    QGroupBox* ausrichtungRahmenAnlegen();
    QGroupBox* raenderRahmenAnlegen();
    QGroupBox* exemplareRahmenAnlegen();
    QGroupBox* bereichRahmenAnlegen();
    QGroupBox* ausdruckRahmenAnlegen();
    void Form_Load();
    void Form_Paint();
    QString zedeRod() const;

    QString m_job;
};

}  // namespace library

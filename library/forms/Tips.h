#pragma once
// The tip of the day: one tip drawn from Tips.Bot in the program folder, avoiding the
// tips shown most recently, with the switch for the tip at program start (AutoTip).
//
// Tips.Bot, section [Tips]: Anzahl (number of tips), Zuletzt (the last tips shown,
// ".0007.0012", written after every pick), Frage (heading), Header (window title,
// "{Major}" the major version), Tip0001 ... (a tip; "~" an empty line, "{URL}" the
// home page).
//
// Callers show it modally and delete it afterwards (TippsZeigen does both).

#include <QDialog>
#include <QString>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QPushButton;

namespace library {

class Tips : public QDialog {
    Q_OBJECT

public:
    // The home page that "{URL}" in a tip stands for.

    // Sets up the window and shows the first tip.
    explicit Tips(QWidget* besitzer = nullptr);

    // Shows the window modally and deletes it.
    static void TippsZeigen(QWidget* besitzer);

    QLabel* bezTip0 = nullptr;
    QLabel* bezTip = nullptr;
    QCheckBox* strgAutoTip = nullptr;
    QPushButton* befNext = nullptr;
    QPushButton* befAbbrechen = nullptr;
    QLabel* Anzeige = nullptr;

    // The tips file that the window uses.
    QString tipsDatei() const { return m_tipsDatei; }

public slots:
    void befNext_Click();
    void befAbbrechen_Click();
    void strgAutoTip_Click();
    void KeineTippsAnzeigen();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    // Escape acts as the close button.
    void reject() override;

private:
    void Form_Load();
    void Form_QueryUnload(QCloseEvent* ereignis);

    QString m_tipsDatei;
};

}  // namespace library

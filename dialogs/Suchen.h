#pragma once
// The find dialog: looks for a text in the main window's display lines, from the line
// behind the selected one, downwards or upwards and round, and hands the index of the
// first match back. It keeps its last nine search texts in the key Suche, and stays
// loaded for the next search, with its text, history and direction.

#include <QDialog>
#include <QString>

class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kalvomir {
class Main;
}

namespace dialogs {

class Suchen : public QDialog {
    Q_OBJECT

public:
    explicit Suchen(kalvomir::Main& haupt);

    QComboBox* KomSuche = nullptr;
    QPushButton* BefSucheDatum = nullptr;
    QRadioButton* OptRichtung[2] = {nullptr, nullptr};  // 0 downwards, 1 upwards
    QPushButton* BefSuche = nullptr;
    QPushButton* BefAbbruch = nullptr;
    QLabel* Rueckgabe = nullptr;  // "auto", "-1" or the index found, " 12"
    QTimer* Zeit = nullptr;
    bool Woertlich = false;  // the automatic search takes its text literally

public slots:
    void BefSuche_Click();
    void BefSucheDatum_Click();
    void BefAbbruch_Click();
    void Zeit_Timer();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    void Form_Load();
    void Form_Paint();

    kalvomir::Main& m_haupt;
};

// The main window's find command: searches at once for its last search text when the
// search repeats (SucheWiederholen), else waits for the user; then takes the text as
// the last search text and selects and shows the appointment found.
void SuchenZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

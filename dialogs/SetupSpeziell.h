#pragma once
// The INI editor "Setup spezial": any key of Revuviv.ini read into an editable box and
// written back, one at a time. Sections and keys are offered as the file lists them
// (read as plain text); the start statistics are not offered but can be typed.
// Names and the path are shown with capitalised words; the file is read and written
// under its real path, and keys are found without regard to case.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCloseEvent;
class QComboBox;
class QPushButton;

namespace dialogs {

// The sections of the file in file order: lines "[name]" whose first "]" is their
// last character. A missing file has none.
QStringList IniAbschnitteLesen(const QString& pfad);
// The keys of every part of the file under a section of that name (compared without
// regard to case): the text before the first "=" of each line that has one, except
// the lines that contain "stat_" in any case. A line beginning with "[" that is no
// section line ends the section.
QStringList IniSchluesselLesen(const QString& pfad, const QString& abschnitt);

class SetupSpeziell : public QDialog {
    Q_OBJECT

public:
    explicit SetupSpeziell(QWidget* eltern = nullptr);

    QComboBox* txtDatei = nullptr;
    QComboBox* txtAbschnitt = nullptr;
    QComboBox* txtSchluessel = nullptr;  // objectName "txtSchlüssel"
    QComboBox* txtEintrag = nullptr;
    std::vector<QPushButton*> befLesen;  // 0 read, 1 write
    QPushButton* befAbbrechen = nullptr;

    // The real path of the chosen file.
    QString datei() const;

public slots:
    void txtDatei_Click();
    void txtAbschnitt_Click();
    void txtSchluessel_Click();
    void befLesen_Click(int index);
    void befAbbrechen_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;

private:
    void Form_Load();
};

}  // namespace dialogs

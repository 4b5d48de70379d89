#pragma once
// The birthday import: the birthdays found in an address list of the address
// program, of which the user marks those that become yearly appointments; and the
// birthday wizard, which turns the appointment being edited into a yearly birthday
// that tells the age.

#include <QDialog>
#include <QString>

#include <vector>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace kalvomir {
class Main;
}

namespace dialogs {

class ImpGeb : public QDialog {
    Q_OBJECT

public:
    // Placed over the main window; the first address list is read at once.
    explicit ImpGeb(QWidget* hauptfenster = nullptr);

    QListWidget* ListeAdr = nullptr;  // the address lists, in alphabetical order
    QListWidget* Liste = nullptr;     // the birthday lines; a click toggles a mark
    QLabel* Bezeichnung1 = nullptr;
    QLabel* Bezeichnung2 = nullptr;
    // Tells how many records of the list hold no usable birthday; hidden when none.
    QLabel* bezUebersprungen = nullptr;
    std::vector<QPushButton*> befMark;  // 0 removes every mark, 1 marks every line
    QPushButton* befOk = nullptr;
    QPushButton* befAbbrechen = nullptr;

    // The marked lines, from the first to the last; none after a cancel.
    QStringList markierteZeilen() const;

public slots:
    void ListeAdr_Click();
    void befMark_Click(int index);
    void befOk_Click();
    void befAbbrechen_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;

private:
    void AdresslistenLesen();
    void GeburtstageLesen();

    QString m_ordner;
};

// The main window's import command: appends a yearly appointment for every marked
// birthday and tells how many it appended.
void ImpGebZeigen(kalvomir::Main& haupt);

// The birthday wizard: inserts the age formula for the appointment's date at the
// caret of its message and makes it repeat every year.
void GeburtstagMitAlter(kalvomir::Main& haupt);

}  // namespace dialogs

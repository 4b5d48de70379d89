#pragma once
// The notes: short lines kept in the notes file, to be put into the message of an
// appointment. The user adds and deletes notes and hands one back; or loads the phone
// list of an address list of the address program, searches it as he types and hands
// a name with its number back instead.

#include <QDialog>
#include <QString>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace kalvomir {
class Main;
}

namespace dialogs {

class Notizen : public QDialog {
    Q_OBJECT

public:
    // Placed over the main window, with the notes loaded and the address lists found.
    explicit Notizen(QWidget* hauptfenster = nullptr);

    QPushButton* BefAufnehmen = nullptr;
    QPushButton* BefLoeschen = nullptr;
    QPushButton* BefEinfuegen = nullptr;
    QPushButton* BefAbbruch = nullptr;
    QLineEdit* Text = nullptr;
    QListWidget* Liste = nullptr;      // in alphabetical order
    QLabel* BezPosi = nullptr;
    QLineEdit* TxtSuche = nullptr;     // shown with a phone list
    QListWidget* ListeAdr = nullptr;   // shown when address lists are found
    QLabel* bezListeAdr = nullptr;
    QLabel* BezUebergabe = nullptr;    // the line handed back, "" for none
    QTimer* Zeit = nullptr;

    // 0 while the list holds the notes, 1 once a phone list is loaded.
    int TelefonModus = 0;

public slots:
    void BefAufnehmen_Click();
    void BefLoeschen_Click();
    void BefEinfuegen_Click();
    void BefAbbruch_Click();
    void Liste_Click();
    void ListeAdr_DblClick();
    void TxtSuche_KeyUp();
    void Zeit_Timer();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The buttons with the search field and the address lists beside the notes.
    QVBoxLayout* spalteAnlegen();
    void Form_Load(QWidget* hauptfenster);
    void NotizenLaden();
    void NotizenSpeichern();
    void NotizAdresslistenLesen();
    void TelefonlisteLesen();
    // Adds the line at its alphabetical place and returns its row.
    int einsortieren(const QString& zeile);
    void zeilenSetzen(const QStringList& zeilen);
    QStringList listenZeilen() const;

    QString m_telefonOrdner;
    bool m_nichtSpeichern = false;  // the notes file could not be read
    // The notes in the file when they were loaded (none without a file): what the list
    // holds besides, or no more, is this window's change, saved over what another
    // station may have saved meanwhile.
    QStringList m_dateiGeladen;
};

// The main window's command: inserts the line handed back at the caret of the message.
void NotizenZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

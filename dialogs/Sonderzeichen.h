#pragma once
// The special-character picker: characters that are hard to type, in a few sets,
// collected in a small text box that the main window inserts into its message.

#include <QDialog>
#include <QString>

class QCloseEvent;
class QKeyEvent;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kalvomir {
class Main;
}

namespace dialogs {

class Sonderzeichen : public QDialog {
    Q_OBJECT

public:
    explicit Sonderzeichen(QWidget* hauptfenster = nullptr);

    QComboBox* ComboSatz = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton* befKopieren = nullptr;
    QPushButton* BefLoeschen = nullptr;
    QLineEdit* Text = nullptr;
    QPushButton* BefOk = nullptr;
    QPushButton* BefAbbruch = nullptr;

    // The characters of a set: the code page from 32 to 255 without digits and the
    // letters A to Z ("Alle"), or one of the fixed sets.
    static QString AlleZeichen();

public slots:
    void ComboSatz_Click();
    void befKopieren_Click();
    void BefLoeschen_Click();
    void befOk_Click();
    void BefAbbruch_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void resizeEvent(QResizeEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    void Form_Load(QWidget* hauptfenster);
};

// The main window's command: shows the picker with the font of the appointment list
// and inserts what the user collected at the caret of the message field.
void SonderzeichenZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

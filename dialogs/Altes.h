#pragma once
// The archive viewer: the expired and deleted appointments of the archive, narrowed
// by a text filter, in date order and each once. An entry can be put back into the
// main window as the template of a new appointment, copied, deleted from the archive,
// previewed with its formulas worked out, and the list printed.

#include <QDialog>
#include <QString>

class QCloseEvent;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace kalvomir {
class Main;
}

namespace dialogs {

class Altes : public QDialog {
    Q_OBJECT

public:
    // Placed over the main window; the list is loaded at once.
    explicit Altes(QWidget* hauptfenster = nullptr);

    QListWidget* Liste = nullptr;
    QComboBox* txtFilter = nullptr;
    QLabel* Bezeichnung1 = nullptr;
    QPushButton* BefEinfuegen = nullptr;
    QPushButton* BefLoeschen = nullptr;
    QPushButton* befKopieren = nullptr;
    QPushButton* befListeLesen = nullptr;
    QPushButton* befListeDrucken = nullptr;
    QPushButton* BefZurueck = nullptr;
    QLabel* BezUebergabe = nullptr;  // the entry handed back, "" for none
    QStatusBar* StatusBar = nullptr;

    // The font of the printed list (the main window's list font).
    QString DruckSchrift;

    // The text of the status panel "Status" or "Position".
    QString panel(const QString& schluessel) const;

public slots:
    void befZurueck_Click();
    void befEinfuegen_Click();
    void befKopieren_Click();
    void befListeLesen_Click();
    void txtFilter_Click();
    void Liste_Click();
    void Liste_DblClick();
    void BefLoeschen_Click();
    void befListeDrucken_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The buttons and the text filter beside the list.
    QVBoxLayout* spalteAnlegen();
    void Form_Load(QWidget* hauptfenster);
    void panelSetzen(const QString& schluessel, const QString& text);
    void knoepfeSetzen(bool eintraege);
};

// The main window's command: shows the archive and starts a new appointment from the
// entry handed back.
void AltesZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

#pragma once
// The dialog "Telefonnummer wählen": the number to dial, the modem's port or the
// desktop's phone handler, and the modem's dial command. The caller presets the
// number, shows the dialog modally and deletes it.

#include <QDialog>

class QCloseEvent;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace dorvex {

class Telewahl : public QDialog {
    Q_OBJECT

public:
    explicit Telewahl(QWidget* besitzer = nullptr);

    QLineEdit* txtNummer = nullptr;
    QComboBox* kombiModem = nullptr;
    QComboBox* kombiString = nullptr;
    QPushButton* befWaehlen = nullptr;
    QPushButton* befAbbrechen = nullptr;

public slots:
    void befWaehlen_Click();
    void befAbbrechen_Click();

protected:
    // The close box acts as "Abbrechen".
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;

private:
    void Form_Load();
    void knoepfeFreigeben(bool frei);
};

}  // namespace dorvex

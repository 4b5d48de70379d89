#pragma once
// The zoomed message editor: a large, resizable editor for the message of the
// appointment that the main window edits, with font-size steps, the date and the
// time on Ctrl+D and Ctrl+U, and the line, position and fill in its status bar.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QCloseEvent;
class QPushButton;
class QStatusBar;
class QTimer;

namespace kalvomir {
class Main;
class MeldungsFeld;
}  // namespace kalvomir

namespace dialogs {

class ZoomText : public QDialog {
    Q_OBJECT

public:
    // Sized, placed and filled with the font size of ZoomFntSize over the main window.
    explicit ZoomText(QWidget* hauptfenster);

    kalvomir::MeldungsFeld* Text = nullptr;
    QPushButton* befOk = nullptr;
    QPushButton* befAbbrechen = nullptr;
    std::vector<QPushButton*> befFontSize;  // 0 smaller, 1 larger, 2 twelve points
    QCheckBox* Abbruch = nullptr;           // ticked: cancelled
    QTimer* ZeitInfo = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The panels' texts, for the tests.
    QString panel(const QString& schluessel) const;
    QString panelTipp(const QString& schluessel) const;

public slots:
    void befOk_Click();
    void befAbbrechen_Click();
    void befFontSize_Click(int index);
    void ZeitInfo_Timer();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void resizeEvent(QResizeEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Form_Load(QWidget* hauptfenster);
    void Form_Resize();
    void panelSetzen(const QString& schluessel, const QString& text, const QString& tipp = {});
};

// The main window's zoom command: opens the editor over the message field, and takes
// the edited text back into the field and the current appointment unless the user
// cancelled.
void ZoomTextZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

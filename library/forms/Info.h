#pragma once
// The about box of all four programs: the program's title and version in the title
// bar and as a painted two-colour heading, its icon, the rights notice, a notice line
// whose double click shows this PC's start statistics, and the user, folder, module
// pack, version and release date of the program file.
//
// InfoZeigen shows it modally and deletes it; "Ok", Space, Escape, Enter and the close
// box only hide it.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointF>
#include <QString>

class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QPaintDevice;
class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace library {

// The heading's font: the base font at the size at which the text fills the width
// less `rand` twips, at most `hoechstens` points. Widths are measured on the device.
QFont UeberschriftSchrift(const QFont& basis, const QString& text, int breite, const QPaintDevice* geraet,
                          int rand = 1800, qreal hoechstens = 45);

class Info : public QDialog {
    Q_OBJECT

public:
    explicit Info(QWidget* besitzer = nullptr);

    // Shows the box modally, without an owner, and deletes it afterwards.
    static void InfoZeigen();

    QLabel* Emblem = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* CopyrightName = nullptr;
    QLabel* CopyrightHinweis = nullptr;
    QPlainTextEdit* SysInfo = nullptr;
    QPushButton* befAbbrechen = nullptr;

    // The heading as it is painted: the text, its font, the top left corner of the
    // shadow (the text itself stands 2 pixels further left and higher) and both colours.
    struct Ueberschrift {
        QString text;
        QFont schrift;
        QPointF position;
        QColor schatten;
        QColor farbe;
    };
    const Ueberschrift& ueberschrift() const { return m_ueberschrift; }

public slots:
    void befAbbrechen_Click();
    void CopyrightHinweis_DblClick();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void reject() override;

private:
    void Form_Load();
    // Space, Escape and Enter close the box; true when the key was used up.
    bool Form_KeyPress(int taste);
    void Form_QueryUnload(QCloseEvent* ereignis);
    // The lines of SysInfo: user, folder, module pack, version and release date.
    QString sysInfoText() const;

    // The form's font, used for the heading only: its controls keep their own.
    QFont m_formSchrift;
    Ueberschrift m_ueberschrift;
};

// Paints the heading: the shadow at its position, the text 2 pixels up and left.
void UeberschriftZeichnen(QPainter& maler, const Info::Ueberschrift& u);

}  // namespace library

#pragma once
// The search by date: which appointments are reported on a chosen day, that is whose
// reporting window (date less "melden ab" to date plus "melden bis") holds it. The
// user steps the date, previews a message with its formulas expanded, and may ask the
// main window for a new appointment on that day.

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QCloseEvent;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace kalvomir {
class Main;
}

namespace dialogs {

// The result lines for the day, in the order of the records: the appointment's date,
// its reporting window in parentheses and its message, each date "dd.mm.yyyy", so
// that the message begins in column 36. Program starts ("@...") and separator lines
// (seven hyphens) are left out. A record whose date is no date is passed over; a
// window that would leave the years 100 to 9999 ends at that limit.
QStringList TermineAmTag(const QStringList& saetze, const QDate& tag);

// The weekday and the distance from today: "Montag, heute", "Dienstag, in 1 Tag",
// "Freitag, vor 3 Tagen".
QString TagesAbstand(const QDate& datum, const QDate& heute);

class Freizeit : public QDialog {
    Q_OBJECT

public:
    // The records are those of the main window's list; its display list lends the
    // result list its font and colours, its help file serves F1.
    explicit Freizeit(const QStringList& termine, kalvomir::Main* haupt = nullptr);

    QGroupBox* Rahmen1 = nullptr;
    QLineEdit* txtDatum = nullptr;
    QLabel* bezInfoDate = nullptr;
    // 0 "< Tag", 1 "Tag >", 2 "heute", 3 "< Woche", 4 "Woche >", 5 "Kalender".
    std::vector<QPushButton*> befDatum;
    QPushButton* befSuchen = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton* befTerminNeu = nullptr;
    QPushButton* befAbbrechen = nullptr;
    QStatusBar* StatusBar = nullptr;
    // Hidden: "dd.mm.yyyy ?" after the take-over, else empty.
    QLabel* BezUebergabe = nullptr;

    QString panel(const QString& schluessel) const;

public slots:
    void befSuchen_Click();
    void befDatum_Click(int index);
    void befTerminNeu_Click();
    void befAbbrechen_Click();
    void Liste_DblClick();
    void txtDatum_Change();
    void txtDatum_DblClick();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The date with its description; the buttons that move the date.
    void datumRahmenAnlegen();
    QHBoxLayout* datumKnoepfeAnlegen();
    void Form_Load();
    void panelSetzen(const QString& text);
    // The date of txtDatum; none after the exclamation sound when it holds no date.
    std::optional<QDate> gueltigesDatum(bool melden);

    const QStringList m_termine;
    kalvomir::Main* m_haupt;
};

// The main window's search by date: a new appointment on the chosen day when the user
// took it over.
void FreizeitZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

#pragma once
// The date picker of the main program: one month as a grid of day cells, Monday to
// Sunday, weekends and holidays in bold red, the chosen day framed.
//
// Calling it (it never calls its callers, and it cannot be cancelled):
//   Monatsblatt blatt(besitzer);
//   blatt.setWindowTitle("Wählen Sie ein Datum für den Termin");
//   blatt.Datum->setText("15.06.2024");          // the start date, a valid "dd.mm.yyyy"
//   blatt.befSwitch[1]->setText("24.12.2024");    // optional reference date; left at
//                                                 // KeinBezug the reference button is hidden
//   blatt.exec();                                 // returns when the user accepts
//   const QString gewaehlt = blatt.Datum->text(); // the chosen date "dd.mm.yyyy"
// DatumWaehlen does the same in one call. OK, Enter, Escape, a double click on a day
// and the close box all accept; exec() always returns QDialog::Accepted.

#include <QDialog>
#include <QString>

#include <vector>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QStatusBar;

namespace library {

class Monatsblatt : public QDialog {
    Q_OBJECT

public:
    // The caption of the reference button that means "no reference date".
    static inline const QString KeinBezug = QStringLiteral("88.88.8888");

    explicit Monatsblatt(QWidget* besitzer = nullptr);

    // Shows the picker modally with the question as caption and returns the date chosen.
    static QString DatumWaehlen(QWidget* besitzer, const QString& frage, const QString& start,
                                const QString& bezug = KeinBezug);

    // Hidden: the date in and out, "dd.mm.yyyy".
    QLabel* Datum = nullptr;
    // 0 "&Heute", 1 the reference date, 2 "Mona&t" (month back), 3 "&Monat" (month
    // forward), 4 "Jah&r" (year back), 5 "&Jahr" (year forward).
    std::vector<QPushButton*> befSwitch;
    QPushButton* befOk = nullptr;
    // The month title; while it reads "bezMonInfo" the grid is rebuilt at the next refresh.
    QLabel* bezMonInfo = nullptr;
    // The 42 day cells, 7 columns Monday to Sunday by 6 rows; property "Tag" holds the
    // cell's date "dd.mm.yyyy".
    std::vector<QLabel*> tg;
    // The weekday heads "Mo" to "So".
    std::vector<QLabel*> Label1;
    // Panels "Datum", "KW", "vor" and "Feiertag" (labels named by their key).
    QStatusBar* StatusBar = nullptr;

    QString panel(const QString& schluessel) const;

public slots:
    // Grid, title, frame, status panels and reference button brought up to date with Datum.
    void AnzeigeAuffrischen();
    void befOk_Click();
    void befSwitch_Click(int index);
    void tg_Click(int index);
    void tg_DblClick(int index);

public:
    // The keys that the dialog sees before the focused button: Shift = 1, Ctrl = 2,
    // Alt = 4. True when the key was used up.
    bool Form_KeyDown(int taste, int umschalt);

protected:
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;
    void keyReleaseEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    // Escape presses the OK button, which is also the cancel button.
    void reject() override;

private:
    // The month and year buttons and OK; the heading with the grid of days; the status bar.
    void knoepfeAnlegen();
    void blattAnlegen();
    void statusLeisteAnlegen();
    void Form_QueryUnload(QCloseEvent* ereignis);
    void panelSetzen(const QString& schluessel, const QString& text);
    bool tasteVerarbeiten(QKeyEvent* ereignis);

    // The month of the grid, "mm.yyyy".
    QString m_monatGebaut;
    // The key press that a button let through to the dialog after the preview, until
    // its release; it is not handled twice.
    const QEvent* m_vorabGesehen = nullptr;
};

}  // namespace library

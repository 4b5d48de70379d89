#pragma once
// The day counter: how many days of a period fall on chosen weekdays, with holidays
// counted or left out apart from their weekday; the outcome as a short text that the
// user can print.

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kalvomir {
class Main;
}

namespace dialogs {

// The ticks of the two columns by box: 0 Sunday ... 6 Saturday, 7 the holidays.
struct Zaehlregeln {
    std::array<bool, 8> zaehlen{};
    std::array<bool, 8> nichtZaehlen{};
};

struct Zaehlung {
    qint64 laenge = 0;    // days from the first to the second date
    qint64 gezaehlt = 0;  // of the days after the first up to the second, those counted
};

// Counts the days after `von` up to and including `bis` (von <= bis): a day counts
// when its weekday is ticked under "Zählen" or it is a holiday with "Feiertage"
// ticked there; its weekday under "Nicht zählen" excludes it, and "Feiertage" there
// excludes every holiday. `feiertag` is asked only where the answer can change the
// outcome; `fortschritt` hears the share done (0 to 100) whenever it grows.
Zaehlung TageAuszaehlen(const QDate& von, const QDate& bis, const Zaehlregeln& regeln,
                        const std::function<bool(const QDate&)>& feiertag,
                        const std::function<void(int)>& fortschritt = {});

// The result as the window shows it, lines joined by "\n", numbers grouped in German.
QString ZaehlErgebnis(const QString& von, const QString& bis, const Zaehlung& zaehlung, const Zaehlregeln& regeln);

class TageZaehlen : public QDialog {
    Q_OBJECT

public:
    // The main window lends its icon, its help file and its list's font to the printout.
    explicit TageZaehlen(kalvomir::Main* haupt = nullptr);

    QComboBox* txtDate1 = nullptr;
    QComboBox* txtDate2 = nullptr;
    // By index: 0 "So", 1 "Mo" ... 6 "Sa", 7 "Feiertage".
    std::array<QCheckBox*, 8> checkDay1{};  // "Zählen"
    std::array<QCheckBox*, 8> checkDay0{};  // "Nicht zählen"
    QPlainTextEdit* bezErgebnis = nullptr;
    QPushButton* befOk = nullptr;
    QPushButton* befPrint = nullptr;
    QPushButton* befAbbrechen = nullptr;
    QProgressBar* ProgressBar = nullptr;

public slots:
    void befOk_Click();
    void befPrint_Click();
    void befAbbrechen_Click();
    void ErgebnisLeeren();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    // The two dates; a column of day boxes, named `kasten`_0 to _7.
    QGroupBox* bereichRahmenAnlegen();
    QGroupBox* tageRahmenAnlegen(const QString& name, const QString& titel, const QString& kasten,
                                 std::array<QCheckBox*, 8>& boxen);
    void spaltenKoppeln();
    void tabFolgeSetzen();
    void Form_Load();
    // False after the message that the field holds no date.
    bool datumPruefen(const QComboBox* feld, QDate& datum);
    Zaehlregeln regeln() const;

    kalvomir::Main* m_haupt;
};

// The main window's day counter.
void TageZaehlenZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

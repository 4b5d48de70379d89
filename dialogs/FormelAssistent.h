#pragma once
// The formula assistant: the placeholders and calculations of the message notation
// with a description each, the built-in ones followed by those of Formeln.txt in the
// program folder, taken over into a text field (the date differences with a date
// picked in the month sheet) that the main window inserts into the message.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kalvomir {
class Main;
}

namespace dialogs {

// The list's entries: the built-in ones, then each line of the formula file (a
// missing or unreadable file adds nothing). An entry is the formula, optionally
// followed by a tab and its description; an empty entry is a separator.
QStringList FormelEintraege(const QString& formelDatei);
// The formula part of an entry: the text before its first tab.
QString FormelTeil(const QString& eintrag);

class FormelAssistent : public QDialog {
    Q_OBJECT

public:
    // The main window lends its icon, its help file and the appointment's date.
    explicit FormelAssistent(kalvomir::Main* haupt = nullptr);

    // Two columns, formula and description; each item keeps its whole entry.
    QTreeWidget* Liste = nullptr;
    // 0 "Übernahme &ohne Datum", 1 "Übernahme &mit Datum...".
    std::array<QPushButton*, 2> befTakeIt{};
    QLineEdit* txtFormel = nullptr;
    QPushButton* befOk = nullptr;
    QPushButton* befAbbrechen = nullptr;

    // The entry of a line of the list.
    QString eintrag(int index) const;

public slots:
    void Liste_Click();
    void Liste_DblClick();
    void befTakeIt_Click(int index);
    void befOk_Click();
    void befAbbrechen_Click();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    void Form_Load();
    int gewaehlt() const;

    kalvomir::Main* m_haupt;
};

// The main window's formula assistant: the composed text goes into the message at
// the caret.
void FormelAssistentZeigen(kalvomir::Main& haupt);

}  // namespace dialogs

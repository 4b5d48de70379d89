/*
 * Checks that TextEinfuegen replaces a field's selection with the given text, leaves the caret
 * right after what it inserted and gives focus to the field. It runs for a QLineEdit, a QTextEdit,
 * a QPlainTextEdit and an editable QComboBox, and also checks that a list without an edit field,
 * or a null widget, is left alone. alsFeld wraps each kind of widget in a Feld of three closures,
 * so one table of cases runs against all four.
 */
#include "library/gui/TextEinfuegen.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace library;

class TextEinfuegenTest : public DorvexTest {};

namespace {

// The field's text and caret, and a selection from `start` of `laenge` characters.
struct Feld {
    std::function<QString()> text;
    std::function<int()> caret;
    std::function<void(int start, int laenge)> waehlen;
};

Feld alsFeld(QWidget* w)
{
    // An editable combo box is read and selected through its own line edit, so it takes the
    // QLineEdit branch below.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (auto* zeile = qobject_cast<QLineEdit*>(w))
        return {[=] { return zeile->text(); }, [=] { return zeile->cursorPosition(); },
                [=](int s, int l) {
                    zeile->setCursorPosition(s);
                    // With a length of zero only the caret is placed at s, and nothing is
                    // selected.
                    if (l)
                        zeile->setSelection(s, l);
                }};
    // Any other widget is taken to be a QTextEdit or a QPlainTextEdit. The two share no base class
    // with textCursor or toPlainText, so each closure casts to both.
    auto cursorVon = [w] {
        auto* edit = qobject_cast<QTextEdit*>(w);
        return edit ? edit->textCursor() : qobject_cast<QPlainTextEdit*>(w)->textCursor();
    };
    auto cursorSetzen = [w](const QTextCursor& c) {
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            edit->setTextCursor(c);
        else
            qobject_cast<QPlainTextEdit*>(w)->setTextCursor(c);
    };
    auto text = [w] {
        auto* edit = qobject_cast<QTextEdit*>(w);
        return edit ? edit->toPlainText() : qobject_cast<QPlainTextEdit*>(w)->toPlainText();
    };
    return {text, [=] { return cursorVon().position(); },
            [=](int s, int l) {
                QTextCursor c = cursorVon();
                // The anchor stays at s and the position moves to s + l, so {6, 4} selects "Welt"
                // with the position at 10.
                c.setPosition(s);
                c.setPosition(s + l, QTextCursor::KeepAnchor);
                cursorSetzen(c);
            }};
}

}  // namespace

TEST_F(TextEinfuegenTest, ErsetztDieAuswahlUndSetztDieEinfuegemarke)
{
    QWidget fenster;
    auto* layout = new QVBoxLayout(&fenster);
    auto* zeile = new QLineEdit("Hallo Welt");
    auto* edit = new QTextEdit;
    edit->setPlainText("Hallo Welt");
    auto* plain = new QPlainTextEdit("Hallo Welt");
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText("Hallo Welt");
    // Takes focus before each case, so the focus check can only pass if TextEinfuegen moves focus
    // back to the field.
    auto* andere = new QLineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{zeile, edit, plain, combo, andere})
        layout->addWidget(w);
    fenster.show();
    QApplication::setActiveWindow(&fenster);

    struct Fall {
        int start, laenge;
        QString text, erwartet;
        int caret;
    };
    // Worked cases: "schöne " has seven characters, so inserting it at 6 puts the caret at 13;
    // replacing the four characters from 6 with "Leute" gives 6 + 5 = 11.
    const Fall faelle[] = {
        {6, 0, "sch\u00F6ne ", "Hallo sch\u00F6ne Welt", 13},
        {6, 4, "Leute", "Hallo Leute", 11},
        {0, 0, ">", ">Hallo Welt", 1},
        {10, 0, "!", "Hallo Welt!", 11},
        {0, 10, "", "", 0},
    };
    for (QWidget* w : std::initializer_list<QWidget*>{zeile, edit, plain, combo}) {
        const Feld feld = alsFeld(w);
        for (const Fall& f : faelle) {
            if (auto* z = qobject_cast<QLineEdit*>(w))
                z->setText("Hallo Welt");
            else if (auto* c = qobject_cast<QComboBox*>(w))
                c->setEditText("Hallo Welt");
            else if (auto* e = qobject_cast<QTextEdit*>(w))
                e->setPlainText("Hallo Welt");
            else
                qobject_cast<QPlainTextEdit*>(w)->setPlainText("Hallo Welt");
            andere->setFocus();
            feld.waehlen(f.start, f.laenge);
            TextEinfuegen(w, f.text);
            EXPECT_EQ(feld.text(), f.erwartet) << w->metaObject()->className();
            EXPECT_EQ(feld.caret(), f.caret) << w->metaObject()->className();
            EXPECT_EQ(QApplication::focusWidget(), w) << w->metaObject()->className();
        }
    }
}

TEST_F(TextEinfuegenTest, ListeOhneEingabefeldBleibtUnveraendert)
{
    QComboBox liste;
    liste.addItems({"eins", "zwei"});
    // A combo box that is not editable has no line edit, so its current text and its item count
    // stay as they were.
    TextEinfuegen(&liste, "drei");
    EXPECT_EQ(liste.currentText(), "eins");
    EXPECT_EQ(liste.count(), 2);
    TextEinfuegen(nullptr, "x");
}

/*
 * Inserts text into the entry field that the widget turns out to be, tried by qobject_cast in
 * turn. Line edits, and the line edit of an editable combo box, have their text rebuilt around the
 * selection. Text editors insert through their cursor. Every non-null widget gets the focus, even
 * when no type matched.
 */
#include "library/gui/TextEinfuegen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace library {

namespace {

void inZeile(QLineEdit* zeile, const QString& text)
{
    const QString alt = zeile->text();
    // With a selection its start counts, otherwise the caret. Example: "abcdef" with "cd" selected
    // gives start 2 and length 2; inserting "X" yields "abXef" with the caret at 3.
    const int start = zeile->hasSelectedText() ? zeile->selectionStart() : zeile->cursorPosition();
    const int laenge = zeile->hasSelectedText() ? int(zeile->selectedText().size()) : 0;
    zeile->setText(alt.left(start) + text + alt.mid(start + laenge));
    // setText leaves the caret at the end of the text, so it is placed behind the inserted text
    // again.
    zeile->setCursorPosition(start + int(text.size()));
}

void inCursor(QTextCursor& cursor, const QString& text)
{
    // The cursor replaces its selection and then stands behind the inserted text.
    cursor.insertText(text);
}

}  // namespace

void TextEinfuegen(QWidget* feld, const QString& text)
{
    // A null widget does nothing and takes no focus.
    if (!feld)
        return;
    if (auto* zeile = qobject_cast<QLineEdit*>(feld)) {
        inZeile(zeile, text);
    } else if (auto* kombi = qobject_cast<QComboBox*>(feld)) {
        // A list without an entry field has no text to change.
        if (kombi->lineEdit())
            inZeile(kombi->lineEdit(), text);
    } else if (auto* edit = qobject_cast<QTextEdit*>(feld)) {
        // textCursor() returns a copy, so the moved cursor is set back to place the caret behind
        // the insertion.
        QTextCursor cursor = edit->textCursor();
        inCursor(cursor, text);
        edit->setTextCursor(cursor);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(feld)) {
        QTextCursor cursor = plain->textCursor();
        inCursor(cursor, text);
        plain->setTextCursor(cursor);
    }
    feld->setFocus();
}

}  // namespace library

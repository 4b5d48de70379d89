/*
 * Filters typed or pasted text down to what the Windows-1252 files can store, plus the editor's
 * line and paragraph separators. A line edit has its text rebuilt after each user edit. A plain
 * text editor has the refused characters removed from the range that its document reports as
 * added. The callback gets the refused characters in text order, and only when there are any;
 * AbgelehntHinweis words them for the status bar.
 */
#include "library/gui/Zeichenfilter.h"

#include "platform/Codepage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace library::gui {

namespace {

// A line break of the editor (a paragraph separator between blocks) is stored as such.
bool speicherbar(QChar c)
{
    return platform::inCp1252(c) || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

}  // namespace

void NurDateiZeichen(QLineEdit* feld, ZeichenHinweis hinweis)
{
    // textEdited is emitted for user edits only, not for the setText below, so the correction does
    // not run the handler again.
    QObject::connect(feld, &QLineEdit::textEdited, feld, [feld, hinweis](const QString& text) {
        QString behalten, abgelehnt;
        int cursor = feld->cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (speicherbar(text[i])) {
                behalten += text[i];
                continue;
            }
            abgelehnt += text[i];
            // The caret is still where the user left it, so each refused character in front of it
            // moves it one place left. Example: "aЖb" with the caret at 3 becomes "ab" with the
            // caret at 2.
            if (i < feld->cursorPosition())
                --cursor;
        }
        // When nothing was refused, the text and the caret are not touched at all.
        if (abgelehnt.isEmpty())
            return;
        feld->setText(behalten);
        feld->setCursorPosition(cursor);
        if (hinweis)
            hinweis(abgelehnt);
    });
}

void NurDateiZeichen(QPlainTextEdit* feld, ZeichenHinweis hinweis)
{
    QTextDocument* dokument = feld->document();
    QObject::connect(dokument, &QTextDocument::contentsChange, feld,
                     [feld, dokument, hinweis](int position, int, int hinzu) {
                         // Removals and read-only editors are left alone. The removals this
                         // handler makes itself report nothing added, so it does not recurse on
                         // them.
                         if (feld->isReadOnly() || hinzu <= 0)
                             return;
                         QString abgelehnt;
                         QTextCursor c(dokument);
                         // From the end, so that the positions before stay valid.
                         for (int p = position + hinzu - 1; p >= position; --p) {
                             const QChar zeichen = dokument->characterAt(p);
                             // characterAt gives a null character for a position outside the
                             // document; such positions are skipped.
                             if (zeichen.isNull() || speicherbar(zeichen))
                                 continue;
                             // The loop runs backwards, so prepending keeps the refused characters
                             // in their text order.
                             abgelehnt.prepend(zeichen);
                             c.setPosition(p);
                             c.setPosition(p + 1, QTextCursor::KeepAnchor);
                             c.removeSelectedText();
                         }
                         if (!abgelehnt.isEmpty() && hinweis)
                             hinweis(abgelehnt);
                     });
}

QString AbgelehntHinweis(const QString& abgelehnt)
{
    return QStringLiteral("Nicht übernommen: »") + abgelehnt
           + QStringLiteral("« – diese Zeichen kann die Termindatei nicht speichern.");
}

}  // namespace library::gui

#pragma once
// Inserting a text at the caret of an entry field.

#include <QString>

class QWidget;

namespace library {

// Replaces the selection of the field (QLineEdit, QTextEdit, QPlainTextEdit, editable
// QComboBox) with the text, puts the caret behind it and gives the field the focus.
void TextEinfuegen(QWidget* feld, const QString& text);

}  // namespace library

#pragma once
// Text fields whose text goes into the system's files (Windows-1252) keep out what
// those files cannot hold, as it is typed or pasted, so that what the user sees is
// what is stored. The caller is told which characters were refused.

#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace library::gui {

using ZeichenHinweis = std::function<void(const QString& abgelehnt)>;

void NurDateiZeichen(QLineEdit* feld, ZeichenHinweis hinweis);
void NurDateiZeichen(QPlainTextEdit* feld, ZeichenHinweis hinweis);

// The note for the status bar about refused characters.
QString AbgelehntHinweis(const QString& abgelehnt);

}  // namespace library::gui

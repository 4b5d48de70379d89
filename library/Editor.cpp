/*
 * Opens a text file for editing: the command from the PrgTxtEdit key is trimmed and split into a
 * program and its arguments, and the file is added as the last argument. An empty command,
 * "notepad.exe" or "notepad" (in any case) hands the file to the desktop's handler instead.
 */
#include "library/Editor.h"

#include "library/IniSchluessel.h"
#include "platform/Process.h"
#include "platform/Runtime.h"


namespace library {

bool TextDateiBearbeiten(const QString& pfad)
{
    const QString editor = platform::Trim(IniLesen(ini::PrgTxtEdit));
    const QStringList teile = platform::befehlZerlegen(editor);
    const bool windowsEditor = editor.compare(QLatin1String("notepad.exe"), Qt::CaseInsensitive) == 0
                               || editor.compare(QLatin1String("notepad"), Qt::CaseInsensitive) == 0;
    if (!teile.isEmpty() && !windowsEditor)
        return platform::programmStarten({teile.first(), teile.mid(1) << pfad, {}});
    return platform::adresseOeffnen(pfad);
}

}  // namespace library

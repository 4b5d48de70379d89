#include "library/FehlerMelden.h"

#include "library/Ini.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"

namespace library {

// Interim report until the full error report exists: records the failure in the
// section "Fehler" and tells the user.
int FehlerMelden(int nummer, const QString& text)
{
    if (nummer == 0)
        return 0;
    IniSchreiben("", "Fehler", "Programm", platform::appName());
    IniSchreiben("", "Fehler", "Nummer", QString::number(nummer) + QStringLiteral(", ") + platform::fehlerText(nummer));
    IniSchreiben("", "Fehler", "Txt1", text.isEmpty() ? text : text + QStringLiteral("~~"));
    const int antwort = platform::MsgBox(text, platform::vbYesNoCancel | platform::vbCritical,
                                         platform::appName() + QStringLiteral(": Fehler"));
    return antwort == platform::vbCancel ? 2 : 5;
}

}  // namespace library

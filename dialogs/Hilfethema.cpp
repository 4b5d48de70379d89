/*
 * Gives a dialog an F1 shortcut that works across its whole window and opens the given help topic.
 * The help file is the main window's when the dialog's parent is the main window and names one,
 * otherwise library::hilfe::Datei.
 */
#include "dialogs/Hilfethema.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"

#include <QDialog>
#include <QShortcut>

namespace dialogs {

void HilfethemaSetzen(QDialog* dialog, int thema)
{
    auto* taste = library::gui::Benannt<QShortcut>(dialog, QStringLiteral("Hilfe"), QKeySequence(Qt::Key_F1));
    taste->setContext(Qt::WindowShortcut);
    QObject::connect(taste, &QShortcut::activated, dialog, [dialog, thema] {
        const auto* haupt = qobject_cast<const kalvomir::Main*>(dialog->parentWidget());
        const QString datei = haupt && !haupt->HilfeDatei.isEmpty() ? haupt->HilfeDatei : QString(library::hilfe::Datei);
        library::Fehlerfalle::still([&] { library::HilfeAnzeigen(datei, thema); });
    });
}

}  // namespace dialogs

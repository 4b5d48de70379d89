#include "dialogs/Hilfethema.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "mainwin/Main.h"

#include <QDialog>
#include <QShortcut>

namespace dialogs {

void HilfethemaSetzen(QDialog* dialog, int thema)
{
    auto* taste = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    taste->setObjectName(QStringLiteral("Hilfe"));
    taste->setContext(Qt::WindowShortcut);
    QObject::connect(taste, &QShortcut::activated, dialog, [dialog, thema] {
        const auto* haupt = qobject_cast<const kalvomir::Main*>(dialog->parentWidget());
        const QString datei = haupt && !haupt->HilfeDatei.isEmpty() ? haupt->HilfeDatei : QString(library::hilfe::Datei);
        library::Fehlerfalle::still([&] { library::HilfeAnzeigen(datei, thema); });
    });
}

}  // namespace dialogs

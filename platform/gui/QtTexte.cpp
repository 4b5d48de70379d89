/*
 * Loads each German catalogue into a translator parented to the application and returns those that
 * both load and install; any that fails either step is deleted at once.
 */
#include "platform/gui/QtTexte.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform::gui {

QList<QTranslator*> qtTexteLaden(const QString& ordner)
{
    QList<QTranslator*> geladen;
    // An empty folder means Qt's own translations path.
    const QString pfad = ordner.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : ordner;
    for (const char* katalog : kQtKataloge) {
        auto* uebersetzer = new QTranslator(QCoreApplication::instance());
        if (uebersetzer->load(QString::fromLatin1(katalog), pfad) && QCoreApplication::installTranslator(uebersetzer)) {
            geladen.append(uebersetzer);
        } else {
            delete uebersetzer;
        }
    }
    return geladen;
}

}  // namespace platform::gui

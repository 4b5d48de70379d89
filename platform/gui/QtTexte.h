#pragma once
// Qt's own texts in German: the file choosers, the font and colour dialogs, the
// standard buttons, the edit fields' context menus and "Strg+" in the shortcuts.

#include <QList>
#include <QString>

class QTranslator;

namespace platform::gui {

// The catalogues of Qt's German texts, in the order they are loaded.
inline constexpr const char* kQtKataloge[] = {"qtbase_de", "qtmultimedia_de", "qtserialport_de"};

// Loads and installs those catalogues from the folder, by default Qt's translations
// folder, whatever the system's language. A catalogue that is missing or unreadable
// is passed over: its texts stay English and the program runs on. Returns the
// translators installed (children of the application).
QList<QTranslator*> qtTexteLaden(const QString& ordner = {});

}  // namespace platform::gui

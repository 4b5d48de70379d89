#pragma once
// Help files: a help file "Name.hlp" is shown as the HTML page of its base name
// ("Name.html" or "Name.htm" in the same folder), at the topic's anchor.

#include <QString>

namespace platform {

// The HTML page that stands for the help file (the file itself when it is one), or
// "" when there is none.
QString hilfeSeite(const QString& hilfeDatei);
// The anchor of a topic on its page: the topic number, so a page marks the topic's
// heading with id="<number>"; none for a topic of 0 or less (the contents).
QString hilfeAnker(int kontext);
// The address of the page at the topic (contents when the topic is 0 or less), or at
// a section's anchor (contents when it is empty).
QString hilfeAdresse(const QString& seite, int kontext);
QString hilfeAdresse(const QString& seite, const QString& anker);
// Opens the help file's page at the topic or anchor through the desktop; false when
// there is no page or the desktop cannot open it.
bool hilfeOeffnen(const QString& hilfeDatei, int kontext);
bool hilfeOeffnen(const QString& hilfeDatei, const QString& anker);
// The address the desktop is handed for an address to open. The desktop's opener
// opens a local page by its file and drops the anchor, so a local page with an
// anchor is reached through a small page in the user's runtime folder that forwards
// the browser there; any other address, or one whose forward page cannot be
// written, stays as it is.
QString desktopAdresse(const QString& adresse);

}  // namespace platform

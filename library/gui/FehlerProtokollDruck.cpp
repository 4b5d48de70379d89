/*
 * Prints an error protocol. protokollUmgebung gathers font counts, the screen size, the printer's
 * output target and Qt's library folder. FehlerProtokollZeilen turns these and the message into
 * lines, and a DruckLauf prints them in 10-point Courier New, wrapped to the page width and broken
 * into pages.
 */
#include "library/gui/FehlerProtokollDruck.h"

#include "library/gui/DruckLauf.h"
#include "platform/gui/Drucker.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>

namespace library::gui {

using platform::gui::Drucker;

ProtokollUmgebung protokollUmgebung(const Drucker& drucker)
{
    ProtokollUmgebung u;
    const int schriften = static_cast<int>(QFontDatabase::families().size());
    u.bildschirmSchriften = schriften;
    u.druckerSchriften = schriften;  // the printer uses the same fonts as the screen
    // Without a primary screen, the screen size keeps the defaults of ProtokollUmgebung.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        u.bildschirmBreite = bildschirm->size().width();
        u.bildschirmHoehe = bildschirm->size().height();
    }
    u.drucker = drucker.Ausgabeziel();
    u.bibliotheksOrdner = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    return u;
}

void FehlerProtokollDrucken(const QString& meldung, Drucker& drucker)
{
    // With neither trap nor window, a failing step abandons the printout without a report.
    DruckLauf lauf(nullptr, nullptr, QLatin1String(FehlerProtokollJob), drucker);
    // The protocol asks no options: one copy in portrait from the printable area's corner.
    if (!lauf.beginnen([] { return DruckOptionen(); }))
        return;
    // The printer line names the file of this job.
    const QStringList zeilen = FehlerProtokollZeilen(meldung, protokollUmgebung(drucker));
    QFont schrift(QStringLiteral("Courier New"));
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setPointSize(10);
    lauf.kopienDrucken([&](int) {
        drucker.setFont(schrift);
        for (const QString& zeile : zeilen) {
            for (const QString& teil : drucker.umbrechen(zeile, drucker.ScaleWidth())) {
                // A new page begins only when something is already on the current one, so a part
                // taller than the page prints instead of opening blank pages.
                if (drucker.CurrentY() > 0 && drucker.CurrentY() + drucker.TextHeight(teil) > drucker.ScaleHeight())
                    drucker.NewPage();
                drucker.Print(teil);
            }
        }
    });
    lauf.beenden();
}

void FehlerProtokollDrucken(const QString& meldung)
{
    // A printer of its own, set only to the device of the program's printer.
    Drucker drucker;
    drucker.setDrucker(platform::gui::Printer().DeviceName());
    FehlerProtokollDrucken(meldung, drucker);
}

}  // namespace library::gui

#include "library/gui/FehlerProtokollDruck.h"

#include "platform/gui/Drucker.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>

#include <functional>

namespace library::gui {

namespace {

using platform::gui::Drucker;

// The parts of a line that fit the width, broken at a blank where there is one.
QStringList umbrechen(const QString& zeile, const std::function<double(const QString&)>& breiteVon, double breite)
{
    QStringList teile;
    QString rest = zeile;
    while (breiteVon(rest) > breite && rest.size() > 1) {
        qsizetype passt = 1;
        while (passt < rest.size() && breiteVon(rest.left(passt + 1)) <= breite)
            ++passt;
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), passt - 1);
        const qsizetype schnitt = blank > 0 ? blank + 1 : passt;
        teile << rest.left(schnitt);
        rest = rest.mid(schnitt);
    }
    teile << rest;
    return teile;
}

}  // namespace

ProtokollUmgebung protokollUmgebung(const Drucker& drucker)
{
    ProtokollUmgebung u;
    const int schriften = static_cast<int>(QFontDatabase::families().size());
    u.bildschirmSchriften = schriften;
    u.druckerSchriften = schriften;  // the printer uses the same fonts as the screen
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
    drucker.setJobName(QLatin1String(FehlerProtokollJob));
    const QStringList zeilen = FehlerProtokollZeilen(meldung, protokollUmgebung(drucker));
    QFont schrift(QStringLiteral("Courier New"));
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setPointSize(10);
    drucker.setFont(schrift);
    drucker.zentimeterSkala();
    drucker.setCurrentX(0);
    drucker.setCurrentY(0);
    const auto breiteVon = [&drucker](const QString& text) { return drucker.TextWidth(text); };
    for (const QString& zeile : zeilen) {
        for (const QString& teil : umbrechen(zeile, breiteVon, drucker.ScaleWidth())) {
            if (drucker.CurrentY() > 0 && drucker.CurrentY() + drucker.TextHeight(teil) > drucker.ScaleHeight())
                drucker.NewPage();
            drucker.Print(teil);
        }
    }
    drucker.EndDoc();
}

void FehlerProtokollDrucken(const QString& meldung)
{
    Drucker drucker;
    drucker.setDrucker(platform::gui::Printer().DeviceName());
    FehlerProtokollDrucken(meldung, drucker);
}

}  // namespace library::gui

#include "library/gui/FehlerProtokollDruck.h"

#include "library/Ini.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMutex>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace library::gui {

namespace {

QMutex g_mutex;
std::function<void(QPrinter&)> g_wahl;

void druckerWaehlen(QPrinter& drucker)
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        info = QPrinterInfo::availablePrinters().first();
    if (!info.isNull()) {
        drucker.setPrinterName(info.printerName());
        return;
    }
    QString ordner = ProtokollDatenOrdner();
    if (ordner.isEmpty())
        ordner = ProgrammOrdner();
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(ordner + QLatin1Char('/') + QLatin1String(FehlerProtokollJob) + QStringLiteral(".pdf"));
}

// The parts of a line that fit the page width, broken at a blank where there is one.
QStringList umbrechen(const QString& zeile, const QFontMetrics& fm, int breite)
{
    QStringList teile;
    QString rest = zeile;
    while (fm.horizontalAdvance(rest) > breite && rest.size() > 1) {
        qsizetype passt = 1;
        while (passt < rest.size() && fm.horizontalAdvance(rest.left(passt + 1)) <= breite)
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

ProtokollUmgebung protokollUmgebung(const QPrinter& drucker)
{
    ProtokollUmgebung u;
    const int schriften = static_cast<int>(QFontDatabase::families().size());
    u.bildschirmSchriften = schriften;
    u.druckerSchriften = schriften;  // the printer uses the same fonts as the screen
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        u.bildschirmBreite = bildschirm->size().width();
        u.bildschirmHoehe = bildschirm->size().height();
    }
    u.drucker = drucker.outputFormat() == QPrinter::PdfFormat ? drucker.outputFileName() : drucker.printerName();
    u.bibliotheksOrdner = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    return u;
}

bool FehlerProtokollDrucken(const QString& meldung, QPrinter& drucker)
{
    drucker.setDocName(QLatin1String(FehlerProtokollJob));
    const QStringList zeilen = FehlerProtokollZeilen(meldung, protokollUmgebung(drucker));
    // A document of its own, so the protocol begins on a fresh page.
    QPainter maler;
    if (!maler.begin(&drucker))
        return false;
    QFont schrift(QStringLiteral("Courier New"));
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setPointSize(10);
    maler.setFont(schrift);
    const QFontMetrics fm = maler.fontMetrics();
    const QRect seite = drucker.pageLayout().paintRectPixels(drucker.resolution());
    const int hoehe = fm.lineSpacing();
    int y = 0;
    for (const QString& zeile : zeilen) {
        for (const QString& teil : umbrechen(zeile, fm, seite.width())) {
            if (y > 0 && y + hoehe > seite.height()) {
                drucker.newPage();
                y = 0;
            }
            maler.drawText(0, y + fm.ascent(), teil);
            y += hoehe;
        }
    }
    return maler.end();
}

void FehlerProtokollDrucken(const QString& meldung)
{
    std::function<void(QPrinter&)> wahl;
    {
        QMutexLocker lock(&g_mutex);
        wahl = g_wahl;
    }
    QPrinter drucker(QPrinter::HighResolution);
    if (wahl)
        wahl(drucker);
    else
        druckerWaehlen(drucker);
    FehlerProtokollDrucken(meldung, drucker);
}

void setProtokollDruckerWahl(std::function<void(QPrinter&)> wahl)
{
    QMutexLocker lock(&g_mutex);
    g_wahl = std::move(wahl);
}

}  // namespace library::gui

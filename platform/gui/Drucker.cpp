/*
 * Records printed text, lines and frames as drawings in centimetres on sheets. When a document
 * ends, it either paints them on the chosen system printer or, with no printer name, gathers them
 * into one PDF that is written to a folder. Drucker keeps the current position, the font and the
 * open document: the first drawing call opens a document through dokumentBereit, and EndDoc hands
 * the document on. A DruckBefehl counts nested commands, so every document ended inside them goes
 * into one PDF, written when the outermost one ends. Printer gives the one shared instance; the
 * setters at the end replace the printer list and PDF folder, or record finished jobs.
 */
#include "platform/gui/Drucker.h"

#include "platform/Befehlszeile.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "platform/gui/Gui.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::gui {

namespace {

// When set, this stands in for the system's printer list in Printers().
std::function<QList<DruckerInfo>()> g_quelle;
std::function<QString()> g_pdfOrdner;
// Points at the list that druckProtokollInstallieren returns; each job that is sent or saved is
// appended while it is set.
QList<DruckAuftrag>* g_protokoll = nullptr;
// Created by Printer() on first use and deleted by druckerNeuStarten.
Drucker* g_drucker = nullptr;
// The PDF files that each name has had this run.
QHash<QString, int> g_pdfZaehler;

const QString kTitel = QStringLiteral("Drucken");
// The part of the sheet that a common laser printer cannot print on, each side.
constexpr double kRandMillimeter = 5;
// A hidden temporary PDF that nobody holds and that is this much older than a new one
// was left by a job that was killed.
constexpr qint64 kVerwaistSekunden = 60;

// Takes the printer marked as default, else the first one listed. With no printers the name is
// empty, and the Drucker then writes PDF files.
QString standardDrucker()
{
    const QList<DruckerInfo> alle = Printers();
    for (const DruckerInfo& d : alle) {
        if (d.standard)
            return d.DeviceName;
    }
    return alle.isEmpty() ? QString() : alle.first().DeviceName;
}

// Asks Printers() anew on each call, so a printer removed since it was chosen counts as gone.
bool installiert(const QString& name)
{
    const QList<DruckerInfo> alle = Printers();
    return std::any_of(alle.cbegin(), alle.cend(), [&](const DruckerInfo& d) { return d.DeviceName == name; });
}

QString pdfOrdner()
{
    // An empty or unset source falls back to the program folder. A trailing slash is dropped so
    // that the file name can be appended with one.
    QString ordner = g_pdfOrdner ? g_pdfOrdner() : QString();
    if (ordner.isEmpty())
        ordner = programFolder();
    if (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    return ordner;
}

// The job's PDF files without their number and extension.
QString pdfBasis(const QString& job)
{
    QString name = job.isEmpty() ? appName() : job;
    // A slash in the job name would point into a subfolder, so it becomes an underscore.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return pdfOrdner() + QLatin1Char('/') + name;
}

// The next PDF file of the name: the name, "-n" from its second file of the run on.
QString pdfDatei(const QString& job)
{
    const QString basis = pdfBasis(job);
    // The counter is raised only after a successful save in sammlungSchreiben, so a failed save
    // reuses the number. Example: after two saved "Liste" files, the value is 2 and the next name
    // is "Liste-3.pdf".
    const int n = g_pdfZaehler.value(basis) + 1;
    return basis + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".pdf");
}

// The A4 page of a PDF with the printable area of a printer; `rand` false: the whole
// sheet.
QPageLayout pdfSeite(int ausrichtung, bool rand = true)
{
    const double mm = rand ? kRandMillimeter : 0;
    // Example: orientation 2 gives landscape A4 with 5 mm on each side; any other value gives
    // portrait.
    return QPageLayout(QPageSize(QPageSize::A4), ausrichtung == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
}

// Removes the hidden temporaries that killed jobs of earlier versions left behind:
// those no program holds and that are well older than this job.
void verwaisteEntfernen(const QString& ordner)
{
    // QDir::Hidden is needed because these names start with a dot.
    const QStringList namen = QDir(ordner).entryList({QStringLiteral(".druck-*.pdf")},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    const qint64 jetzt = ::time(nullptr);
    for (const QString& name : namen) {
        const QByteArray pfad = QFile::encodeName(ordner + QLatin1Char('/') + name);
        // Without waiting on a pipe that somebody put there under such a name.
        const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        // A file goes only when it is a regular file whose modification time lies at least
        // kVerwaistSekunden back, and when a non-blocking exclusive flock succeeds. That lock
        // fails while another process holds one on the file.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime + kVerwaistSekunden <= jetzt
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(pfad.constData());
        ::close(fd);
    }
}

// Writes the bytes as the file `ziel` through the one synced writer: whole on the disk
// or not at all, an older file of the name unchanged then. Nothing when done, else the
// failure.
std::optional<LaufzeitFehler> pdfSpeichern(const QByteArray& daten, const QString& ziel)
{
    // Leftovers in the target's folder are cleared before each save.
    verwaisteEntfernen(QFileInfo(ziel).absolutePath());
    try {
        dateiBytesSchreiben(ziel, daten);
    } catch (const LaufzeitFehler& e) {
        // The failure is returned rather than thrown, so that the caller can turn it into a
        // message.
        return e;
    }
    return std::nullopt;
}

// The widest of the lines in the font on the device, in the device's units.
double breitesteZeile(const QStringList& zeilen, const QFont& schrift, QPaintDevice* geraet)
{
    // Measured on the device, so the widths come out in its dots.
    const QFontMetricsF fm(schrift, geraet);
    double breite = 0;
    for (const QString& zeile : zeilen)
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    return breite;
}

// The lines of a printed text: CR LF, a lone CR and a lone LF each end one.
QStringList druckZeilen(const QString& text)
{
    QString t = text;
    // CR LF is replaced first, so that it becomes one LF rather than two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

QList<DruckerInfo> Printers()
{
    // A source set with setDruckerQuelle takes the place of the system list.
    if (g_quelle)
        return g_quelle();
    QList<DruckerInfo> liste;
    const QString standard = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        liste.append({info.printerName(), info.location(), info.printerName() == standard});
    return liste;
}

// Starts on the default printer, or with an empty name (PDF output) when none is installed. The
// font is Arial 10 pt with a sans-serif fallback, in black.
Drucker::Drucker() : m_geraet(standardDrucker())
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPointSizeF(10);
    m_farbe = Qt::black;
    // einrichten builds m_printer, which the measuring methods need even before any document is
    // open.
    einrichten();
}

Drucker::~Drucker() = default;

QString Drucker::DeviceName() const
{
    return m_geraet;
}

bool Drucker::setDrucker(const QString& deviceName)
{
    // An unknown name leaves the printer as it is and returns false.
    if (!installiert(deviceName))
        return false;
    m_geraet = deviceName;
    // Clearing the failure lets the next drawing call open a document again.
    m_gescheitert = false;
    // m_printer, which the measurements use, is rebuilt now only while no document is open;
    // otherwise dokumentSchliessen rebuilds it when the document ends.
    if (m_dokument.isEmpty())
        einrichten();
    return true;
}

int Drucker::Orientation() const
{
    return m_ausrichtung;
}

void Drucker::setOrientation(int ausrichtung)
{
    // Any value other than 2 (landscape) is taken as 1 (portrait).
    m_ausrichtung = ausrichtung == 2 ? 2 : 1;
    if (m_dokument.isEmpty())
        einrichten();
}

QString Drucker::JobName() const
{
    return m_job;
}

void Drucker::setJobName(const QString& name)
{
    m_job = name;
    // A new job name also clears an earlier failure, as setDrucker does.
    m_gescheitert = false;
}

QString Drucker::Ausgabeziel() const
{
    // With no printer set, this is the PDF name that the next save would use: the first gathered
    // job's name, else the current job's.
    if (!m_geraet.isEmpty())
        return m_geraet;
    return pdfDatei(m_sammlung.isEmpty() ? auftragsName() : m_sammlung.first().name);
}

void Drucker::zentimeterSkala(double randLinks, double randOben)
{
    // The negated margins are the start position. Through punkt() they map to the printable
    // corner, so x = 0 lies randLinks centimetres right of it. Example: randLinks 2 puts x 0 at 2
    // cm.
    m_scaleLeft = -randLinks;
    m_scaleTop = -randOben;
}

double Drucker::ScaleWidth() const
{
    // The printable area in millimetres, divided by 10 to give centimetres.
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).width() / 10;
}

double Drucker::ScaleHeight() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).height() / 10;
}

double Drucker::TextWidth(const QString& text) const
{
    // The widest of the text's lines in the current font, converted from printer dots to
    // centimetres.
    return breitesteZeile(druckZeilen(text), m_font, m_printer.get()) / proZentimeter();
}

double Drucker::TextHeight(const QString& text) const
{
    // Every line, an empty one too, counts one line spacing of the current font.
    return druckZeilen(text).size() * zeilenHoehe();
}

QFont Drucker::passendeSchrift(const QFont& schrift, const QStringList& zeilen, double breite,
                                double mindestens) const
{
    const auto mitGroesse = [&](double punkte) {
        QFont f = schrift;
        f.setPointSizeF(punkte);
        return f;
    };
    const auto breiteBei = [&](double punkte) {
        return breitesteZeile(zeilen, mitGroesse(punkte), m_printer.get()) / proZentimeter();
    };
    const double kleinste = kleinsteGroesse(mindestens);
    const double groesse = schrift.pointSizeF();
    // A font chosen smaller keeps its size; one chosen at the smallest size, or just
    // above it, would print a little below it.
    if (groesse < mindestens - 1e-6)
        return schrift;
    if (groesse <= kleinste + 1e-6)
        return mitGroesse(kleinste);
    const double noetig = breiteBei(groesse);
    if (noetig <= breite)
        return schrift;
    // The tenths of a point from the smallest size up to below the font's own.
    const int tiefstens = int(std::ceil(kleinste * 10 - 1e-6));
    // The top of the range is one tenth below the font's own size, which was just measured too
    // wide. Example: 12 pt gives 119.
    const int hoechstens = int(std::ceil(groesse * 10)) - 1;
    // No tenth lies between the smallest size and the font's own size, so there is nothing to try.
    if (tiefstens > hoechstens)
        return mitGroesse(kleinste);
    // The width grows about in proportion to the size: start there, then step by tenths.
    int zehntel = std::clamp(int(std::floor(groesse * 10 * std::max(0.0, breite) / noetig)), tiefstens, hoechstens);
    double gemessen = breiteBei(zehntel / 10.0);
    while (zehntel > tiefstens && gemessen > breite)
        gemessen = breiteBei(--zehntel / 10.0);
    // Even the smallest size is too wide; it is used anyway.
    if (gemessen > breite)
        return mitGroesse(kleinste);
    while (zehntel < hoechstens && breiteBei((zehntel + 1) / 10.0) <= breite)
        ++zehntel;
    return mitGroesse(zehntel / 10.0);
}

double Drucker::kleinsteGroesse(double mindestens) const
{
    // The printer sets a size in whole dots, rounded: the smallest size is the first
    // whole number of dots that reaches `mindestens`.
    const double punkteJeDot = 72.0 / m_printer->resolution();
    // Example: at 600 dpi a dot is 0.12 pt, so a minimum of 7 pt becomes ceil(58.33) = 59 dots,
    // 7.08 pt. The 1e-6 keeps an exact multiple from rounding up one dot.
    return std::ceil(mindestens / punkteJeDot - 1e-6) * punkteJeDot;
}

QList<Drucker::Zeilenteil> Drucker::eingerueckt(const QString& zeile, double breite, double einzug) const
{
    QList<Zeilenteil> teile;
    for (const QString& teil : umbrechen(zeile, breite, einzug))
        teile.append({teil, teile.isEmpty() ? 0 : einzug});
    return teile;
}

bool Drucker::istStrich(const QString& wort)
{
    qsizetype n = wort.size();
    // Trailing blanks and CRs are ignored. The word counts only when what remains is one or more
    // underscores.
    while (n > 0 && (wort[n - 1] == QLatin1Char(' ') || wort[n - 1] == QLatin1Char('\r')))
        --n;
    return n > 0 && std::all_of(wort.cbegin(), wort.cbegin() + n, [](QChar c) { return c == QLatin1Char('_'); });
}

QStringList Drucker::umbrechen(const QString& zeile, double breite, double einzug) const
{
    // Trailing blanks do not count toward the width, so a part may end just before them.
    const auto sichtbar = [](const QString& teil) {
        qsizetype n = teil.size();
        while (n > 0 && teil[n - 1] == QLatin1Char(' '))
            --n;
        return teil.left(n);
    };
    QStringList teile;
    QString rest = zeile;
    double platz = breite;
    // rest.size() > 1 stops the loop once a single character is left, even if that character does
    // not fit.
    while (TextWidth(sichtbar(rest)) > platz && rest.size() > 1) {
        // The longest front that fits, at least one character (the width grows with it).
        qsizetype passt = 1;
        qsizetype zuLang = rest.size();
        // Binary search between a front known to fit (at least one character) and one known to be
        // too long.
        while (zuLang - passt > 1) {
            const qsizetype mitte = passt + (zuLang - passt) / 2;
            (TextWidth(sichtbar(rest.left(mitte))) <= platz ? passt : zuLang) = mitte;
        }
        // Breaks after the last blank within the fitting front. Without a blank, or with one only
        // at position 0, the part is cut at the character.
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), passt - 1);
        // Where the text after that blank is only underscores (a fill-in line), the fitting front
        // is the last part and the remaining underscores are dropped instead of being wrapped.
        if (istStrich(rest.mid(blank + 1))) {
            teile << rest.left(passt);
            return teile;
        }
        const qsizetype schnitt = blank > 0 ? blank + 1 : passt;
        teile << rest.left(schnitt);
        rest = rest.mid(schnitt);
        // Every part after the first has less room, by the indent.
        platz = breite - einzug;
    }
    teile << rest;
    return teile;
}

void Drucker::Print(const QString& text, Zeilenende ende)
{
    // Opens the document on first use. After a failure nothing is recorded until setDrucker or
    // setJobName clears it.
    if (!dokumentBereit())
        return;
    const QFontMetricsF fm(m_font, m_printer.get());
    const double oberlaenge = fm.ascent() / proZentimeter();
    const QStringList teile = druckZeilen(text);
    for (qsizetype i = 0; i < teile.size(); ++i) {
        if (!teile[i].isEmpty()) {
            Zeichnung z;
            z.art = Zeichnung::Text;
            // Text is drawn at its baseline, so the ascent moves it down from the top of the
            // current line.
            z.von = punkt(m_x, m_y) + QPointF(0, oberlaenge);
            z.text = teile[i];
            z.schrift = m_font;
            z.farbe = m_farbe;
            m_dokument.last().append(z);
            m_x += fm.horizontalAdvance(teile[i]) / proZentimeter();
        }
        // Each break inside the text starts a new line; ende decides about the last one.
        if (i + 1 < teile.size())
            neueZeile();
    }
    if (ende == MitZeilenende)
        neueZeile();
}

Drucker::Stand Drucker::stand() const
{
    return {Page(), m_dokument.isEmpty() ? 0 : m_dokument.last().size(), m_x, m_y};
}

void Drucker::zuruecknehmen(const Stand& stand)
{
    // Only a state of the current page that holds no more drawings than the page holds now is
    // restored; any other state is ignored.
    if (stand.seite != Page() || m_dokument.isEmpty() || stand.zeichnungen > m_dokument.last().size())
        return;
    m_dokument.last().resize(stand.zeichnungen);
    m_x = stand.x;
    m_y = stand.y;
}

void Drucker::Line(double x1, double y1, double x2, double y2, bool rechteck)
{
    if (!dokumentBereit())
        return;
    Zeichnung z;
    z.art = rechteck ? Zeichnung::Rahmen : Zeichnung::Linie;
    z.von = punkt(x1, y1);
    z.bis = punkt(x2, y2);
    z.farbe = m_farbe;
    m_dokument.last().append(z);
    // The position moves to the line's second point.
    m_x = x2;
    m_y = y2;
}

void Drucker::NewPage()
{
    if (!dokumentBereit())
        return;
    m_dokument.append(Blatt());
    m_x = m_scaleLeft;
    m_y = m_scaleTop;
}

void Drucker::EndDoc()
{
    if (m_dokument.isEmpty()) {
        m_x = m_scaleLeft;
        m_y = m_scaleTop;
        return;
    }
    // The document is moved out before dokumentSchliessen clears it. The orientation is the one
    // taken when the document was opened.
    Auftrag auftrag{auftragsName(), m_dokumentAusrichtung, std::exchange(m_dokument, {})};
    dokumentSchliessen();
    if (!m_geraet.isEmpty()) {
        anDruckerSenden(auftrag);
        return;
    }
    // With no printer, documents are gathered. While a DruckBefehl is open they wait for its end,
    // so that several documents share one PDF.
    m_sammlung.append(std::move(auftrag));
    if (m_befehle == 0)
        sammlungSchreiben();
}

void Drucker::KillDoc()
{
    if (m_dokument.isEmpty())
        return;
    // Drops the open document without printing it; gathered documents stay.
    dokumentSchliessen();
}

bool Drucker::dokumentBereit()
{
    if (!m_dokument.isEmpty())
        return true;
    if (m_gescheitert)
        return false;
    // The chosen printer has been removed since it was chosen. Output switches to the default
    // printer, or to PDF, and this document fails with a message that tells where later printouts
    // go.
    if (!m_geraet.isEmpty() && !installiert(m_geraet)) {
        const QString weg = m_geraet;
        m_geraet = standardDrucker();
        einrichten();
        scheitern(QStringLiteral("Der Drucker »") + weg + QStringLiteral("« ist nicht mehr eingerichtet; der Ausdruck »")
                  + auftragsName() + QStringLiteral("« wurde nicht gedruckt.\r\n\r\n")
                  + (m_geraet.isEmpty() ? QStringLiteral("Die nächsten Ausdrucke werden PDF-Dateien.")
                                        : QStringLiteral("Die nächsten Ausdrucke gehen an »") + m_geraet
                                              + QStringLiteral("«.")));
        return false;
    }
    // The orientation is fixed when the document starts, since setOrientation leaves the printer
    // alone while a document is open.
    m_dokumentAusrichtung = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m_dokument.append(Blatt());
    return true;
}

void Drucker::einrichten()
{
    // Rebuilt from m_geraet and m_ausrichtung. An empty device name means PDF output on A4 with
    // the printer margins.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_geraet.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageLayout(pdfSeite(m_ausrichtung));
    } else {
        m_printer->setPrinterName(m_geraet);
        m_printer->setPageOrientation(m_ausrichtung == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

QString Drucker::auftragsName() const
{
    return m_job.isEmpty() ? appName() : m_job;
}

void Drucker::scheitern(const QString& meldung)
{
    // m_gescheitert makes dokumentBereit refuse drawings until setDrucker or setJobName clears it,
    // so the failure is reported once.
    m_gescheitert = true;
    // In the automatic run nobody answers: the message is a notice that waits for nobody.
    // The main program notes the day, and the run is not started again before tomorrow.
    if (automatischerDruckLauf())
        Hinweis(meldung
                    + QStringLiteral("\r\n\r\nDer automatische Ausdruck wird heute nicht noch einmal versucht; "
                                     "Sie können ihn von Hand drucken."),
                vbExclamation, kTitel);
    else
        MsgBox(meldung, vbExclamation | vbOKOnly, kTitel);
}

void Drucker::dokumentSchliessen()
{
    m_dokument.clear();
    m_x = m_scaleLeft;
    m_y = m_scaleTop;
    // Rebuilding the printer makes a changed device or orientation apply to the next document.
    einrichten();
}

void Drucker::neueZeile()
{
    m_x = m_scaleLeft;
    m_y += zeilenHoehe();
}

double Drucker::proZentimeter() const
{
    // Dots per centimetre: dpi / 2.54. Example: 600 dpi gives about 236.2.
    return m_printer->resolution() / 2.54;
}

double Drucker::zeilenHoehe() const
{
    return QFontMetricsF(m_font, m_printer.get()).lineSpacing() / proZentimeter();
}

QPointF Drucker::punkt(double x, double y) const
{
    // Drawings store centimetres from the scale's origin; blattZeichnen multiplies them into dots.
    return QPointF(x - m_scaleLeft, y - m_scaleTop);
}

void Drucker::anDruckerSenden(const Auftrag& auftrag)
{
    // A separate printer is set up for sending, with the orientation recorded in the job.
    QPrinter ziel(QPrinter::HighResolution);
    ziel.setPrinterName(m_geraet);
    ziel.setDocName(auftrag.name);
    ziel.setPageOrientation(auftrag.ausrichtung == 2 ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    QPainter maler;
    if (!maler.begin(&ziel)) {
        scheitern(QStringLiteral("Der Ausdruck »") + auftrag.name + QStringLiteral("« kann nicht auf »") + m_geraet
                  + QStringLiteral("« gedruckt werden."));
        return;
    }
    for (qsizetype i = 0; i < auftrag.blaetter.size(); ++i) {
        if (i > 0)
            ziel.newPage();
        // Each sheet is painted at this printer's own resolution.
        blattZeichnen(maler, auftrag.blaetter[i], ziel.resolution());
    }
    // end() returns false when the printer did not take the job.
    if (!maler.end()) {
        scheitern(QStringLiteral("Der Drucker »") + m_geraet + QStringLiteral("« hat den Ausdruck »") + auftrag.name
                  + QStringLiteral("« nicht angenommen."));
        return;
    }
    if (g_protokoll)
        g_protokoll->append({auftrag.name, int(auftrag.blaetter.size()), m_geraet, QString()});
}

void Drucker::sammlungSchreiben()
{
    if (m_sammlung.isEmpty())
        return;
    // The list is taken out first, so a failure below drops these jobs instead of retrying them
    // with the next document.
    const QList<Auftrag> auftraege = std::exchange(m_sammlung, {});
    const QString name = auftraege.first().name;
    const QString datei = pdfDatei(name);

    // The PDF is built in memory and saved in one write, so a failed build leaves no partial file.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    bool erzeugt = false;
    {
        QPdfWriter schreiber(&puffer);
        schreiber.setResolution(m_printer->resolution());
        schreiber.setTitle(name);
        schreiber.setCreator(appName());
        QPainter maler;
        bool erste = true;
        erzeugt = true;
        for (const Auftrag& auftrag : auftraege) {
            for (const Blatt& blatt : auftrag.blaetter) {
                // The writer would put the printable area's corner on whole points; the
                // painter puts it exactly.
                schreiber.setPageLayout(pdfSeite(auftrag.ausrichtung, false));
                if (erste) {
                    erzeugt = maler.begin(&schreiber);
                    erste = false;
                } else {
                    // Once a step fails, no further page is started and nothing more is painted,
                    // though the loops run to their end.
                    erzeugt = erzeugt && schreiber.newPage();
                }
                if (erzeugt) {
                    // The 5 mm margin in dots, for example about 236.2 at 1200 dpi.
                    const double rand = kRandMillimeter / 25.4 * schreiber.resolution();
                    maler.save();
                    maler.translate(rand, rand);
                    blattZeichnen(maler, blatt, schreiber.resolution());
                    maler.restore();
                }
            }
        }
        // end() is called only on a painter that has begun, and a failing end also fails the
        // build.
        if (maler.isActive())
            erzeugt = maler.end() && erzeugt;
    }
    const std::optional<LaufzeitFehler> gescheitert =
        erzeugt ? pdfSpeichern(puffer.data(), datei) : LaufzeitFehler(ErrPfadZugriff, datei);
    if (gescheitert) {
        // A reason in words is told; a bare path would only repeat the file's name.
        const QString zusatz = gescheitert->zusatz();
        const QString warum = zusatzInWorten(zusatz) ? QStringLiteral(": ") + zusatz : QString();
        scheitern(QStringLiteral("Der Ausdruck »") + name + QStringLiteral("« konnte nicht als PDF-Datei »") + datei
                  + QStringLiteral("« gespeichert werden: ") + fehlerText(gescheitert->nummer()) + warum
                  + QStringLiteral(" (Fehler ") + QString::number(gescheitert->nummer())
                  + QStringLiteral(").\r\n\r\nEs wurde nichts gedruckt."));
        return;
    }
    // Counted under the same base name that pdfDatei reads, and only after the save succeeded.
    ++g_pdfZaehler[pdfBasis(name)];
    if (g_protokoll) {
        for (const Auftrag& auftrag : auftraege)
            g_protokoll->append({auftrag.name, int(auftrag.blaetter.size()), QString(), datei});
    }
    // Parented to the outermost command's window when one was given; it is null when EndDoc wrote
    // outside any command.
    Hinweis(QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck steht in der PDF-Datei\r\n\r\n") + datei
                + QStringLiteral("\r\n\r\nAuch die weiteren Ausdrucke kommen als PDF-Dateien, benannt nach "
                                 "ihrem Druckauftrag, in den Ordner »")
                + QFileInfo(datei).absolutePath() + QStringLiteral("«."),
            vbInformation, kTitel, m_befehlsFenster.data());
}

void Drucker::verwerfen()
{
    m_sammlung.clear();
    KillDoc();
}

void Drucker::blattZeichnen(QPainter& maler, const QList<Zeichnung>& inhalt, int aufloesung)
{
    const double proZentimeter = aufloesung / 2.54;
    // About the width of a dot of a 300 dpi printer.
    const double stift = std::max(1.0, aufloesung / 300.0);
    maler.setBrush(Qt::NoBrush);
    for (const Zeichnung& z : inhalt) {
        // Drawing positions are in centimetres; multiplying by dots per centimetre gives device
        // units.
        const QPointF von = z.von * proZentimeter;
        const QPointF bis = z.bis * proZentimeter;
        switch (z.art) {
        case Zeichnung::Text:
            maler.setFont(z.schrift);
            maler.setPen(z.farbe);
            maler.drawText(von, z.text);
            break;
        case Zeichnung::Linie:
            maler.setPen(QPen(z.farbe, stift));
            maler.drawLine(von, bis);
            break;
        case Zeichnung::Rahmen:
            maler.setPen(QPen(z.farbe, stift));
            // normalized() makes the rectangle the same whichever corner comes first.
            maler.drawRect(QRectF(von, bis).normalized());
            break;
        }
    }
}

DruckBefehl::DruckBefehl(Drucker& drucker, QWidget* fenster) : m_drucker(&drucker)
{
    // The outermost command gives the window; an inner one gives it only where none was given.
    if (drucker.m_befehle++ == 0 || !drucker.m_befehlsFenster)
        drucker.m_befehlsFenster = fenster;
}

DruckBefehl::~DruckBefehl()
{
    try {
        abschliessen();
    } catch (...) {
        // A failure here has been reported; an unwinding scope must not end the program.
    }
}

void DruckBefehl::abschliessen()
{
    // Clearing m_drucker makes a second call do nothing, so an explicit call and the destructor
    // end the scope only once.
    Drucker* drucker = std::exchange(m_drucker, nullptr);
    // Only the end of the outermost command writes the gathered PDF.
    if (drucker && --drucker->m_befehle == 0) {
        drucker->sammlungSchreiben();
        drucker->m_befehlsFenster = nullptr;
    }
}

Drucker& Printer()
{
    // The exit handler is registered once, on the first call.
    static const bool amEnde = [] {
        // A program that ends in the middle of a printout leaves no part of it behind.
        beimEnde([] {
            if (g_drucker)
                g_drucker->verwerfen();
        });
        return true;
    }();
    Q_UNUSED(amEnde);
    if (!g_drucker)
        g_drucker = new Drucker;
    return *g_drucker;
}

void setPdfOrdnerQuelle(std::function<QString()> quelle)
{
    g_pdfOrdner = std::move(quelle);
}

void hinweiseAbwarten(int sekunden)
{
    // The notices are the message boxes that stand on their own.
    const auto offen = [] {
        const QWidgetList fenster = QApplication::topLevelWidgets();
        return std::any_of(fenster.cbegin(), fenster.cend(), [](const QWidget* w) {
            return w->isVisible() && qobject_cast<const QMessageBox*>(w);
        });
    };
    // Returns at once when no message box is showing.
    if (!offen())
        return;
    QElapsedTimer dauer;
    dauer.start();
    QEventLoop schleife;
    QTimer pruefen;
    QObject::connect(&pruefen, &QTimer::timeout, &schleife, [&] {
        // Checked every 200 ms while the local event loop lets the boxes be answered. The wait
        // ends when the last box closes or the time is up; for example, sekunden 5 waits at most
        // 5000 ms.
        if (!offen() || dauer.hasExpired(qint64(sekunden) * 1000))
            schleife.quit();
    });
    pruefen.start(200);
    schleife.exec();
}

void setDruckerQuelle(std::function<QList<DruckerInfo>()> quelle)
{
    g_quelle = std::move(quelle);
}

QList<DruckAuftrag>& druckProtokollInstallieren()
{
    static QList<DruckAuftrag> protokoll;
    // Each install starts an empty record; the same static list is returned every time.
    protokoll.clear();
    g_protokoll = &protokoll;
    return protokoll;
}

void druckerNeuStarten()
{
    // Drops the shared instance and the PDF counters; the next Printer() call builds a new
    // Drucker.
    delete g_drucker;
    g_drucker = nullptr;
    g_pdfZaehler.clear();
}

}  // namespace platform::gui

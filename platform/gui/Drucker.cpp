#include "platform/gui/Drucker.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace platform::gui {

namespace {

std::function<QList<DruckerInfo>()> g_quelle;
std::function<QString()> g_pdfOrdner;
QList<DruckAuftrag>* g_protokoll = nullptr;
Drucker* g_drucker = nullptr;
// The jobs that went into each PDF file name this run, and whether the user knows.
QHash<QString, int> g_pdfZaehler;
bool g_pdfGemeldet = false;

const QString kTitel = QStringLiteral("Drucken");

QString standardDrucker()
{
    const QList<DruckerInfo> alle = Printers();
    for (const DruckerInfo& d : alle) {
        if (d.standard)
            return d.DeviceName;
    }
    return alle.isEmpty() ? QString() : alle.first().DeviceName;
}

bool installiert(const QString& name)
{
    const QList<DruckerInfo> alle = Printers();
    return std::any_of(alle.cbegin(), alle.cend(), [&](const DruckerInfo& d) { return d.DeviceName == name; });
}

QString pdfOrdner()
{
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
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return pdfOrdner() + QLatin1Char('/') + name;
}

// The file of the job's next PDF: the job name, "-n" from its second job of the run on.
QString pdfDatei(const QString& job)
{
    const QString basis = pdfBasis(job);
    const int n = g_pdfZaehler.value(basis) + 1;
    return basis + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".pdf");
}

// Why a file cannot be created in the folder, in the runtime's words.
QString ordnerFehler(const QString& ordner)
{
    const QFileInfo info(ordner);
    if (!info.isDir())
        return fehlerText(ErrPfadNichtGefunden);
    if (!info.isWritable())
        return fehlerText(ErrZugriffVerweigert);
    return fehlerText(ErrPfadZugriff);
}

QStringList zeilen(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

QList<DruckerInfo> Printers()
{
    if (g_quelle)
        return g_quelle();
    QList<DruckerInfo> liste;
    const QString standard = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        liste.append({info.printerName(), info.location(), info.printerName() == standard});
    return liste;
}

Drucker::Drucker() : m_geraet(standardDrucker())
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPointSizeF(10);
    m_farbe = Qt::black;
    einrichten();
}

Drucker::~Drucker()
{
    if (m_maler) {
        m_printer->abort();
        m_maler->end();
    }
    if (!m_temporaer.isEmpty())
        QFile::remove(m_temporaer);
}

QString Drucker::DeviceName() const
{
    return m_geraet;
}

bool Drucker::setDrucker(const QString& deviceName)
{
    if (!installiert(deviceName))
        return false;
    m_geraet = deviceName;
    m_gescheitert = false;
    if (!m_maler)
        einrichten();
    return true;
}

int Drucker::Orientation() const
{
    return m_ausrichtung;
}

void Drucker::setOrientation(int ausrichtung)
{
    m_ausrichtung = ausrichtung == 2 ? 2 : 1;
    if (!m_maler)
        einrichten();
}

QString Drucker::JobName() const
{
    return m_job;
}

void Drucker::setJobName(const QString& name)
{
    m_job = name;
    m_gescheitert = false;
}

QString Drucker::Ausgabeziel() const
{
    if (!m_geraet.isEmpty())
        return m_geraet;
    return m_maler ? m_pdf : pdfDatei(m_job);
}

void Drucker::zentimeterSkala()
{
    m_scaleLeft = 0;
    m_scaleTop = 0;
}

double Drucker::ScaleWidth() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).width() / 10;
}

double Drucker::ScaleHeight() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).height() / 10;
}

double Drucker::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(m_font, m_printer.get());
    double breite = 0;
    for (const QString& zeile : zeilen(text))
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    return breite / proZentimeter();
}

double Drucker::TextHeight(const QString& text) const
{
    return zeilen(text).size() * zeilenHoehe();
}

void Drucker::Print(const QString& text, Zeilenende ende)
{
    if (!dokumentBereit())
        return;
    m_maler->setFont(m_font);
    m_maler->setPen(m_farbe);
    const QFontMetricsF fm(m_font, m_printer.get());
    const QStringList teile = zeilen(text);
    for (qsizetype i = 0; i < teile.size(); ++i) {
        if (!teile[i].isEmpty()) {
            m_maler->drawText(punkt(m_x, m_y) + QPointF(0, fm.ascent()), teile[i]);
            m_x += fm.horizontalAdvance(teile[i]) / proZentimeter();
        }
        if (i + 1 < teile.size())
            neueZeile();
    }
    if (ende == MitZeilenende)
        neueZeile();
}

void Drucker::Line(double x1, double y1, double x2, double y2, bool rechteck)
{
    if (!dokumentBereit())
        return;
    // About the width of a dot of a 300 dpi printer.
    QPen stift(m_farbe, std::max(1.0, m_printer->resolution() / 300.0));
    m_maler->setPen(stift);
    m_maler->setBrush(Qt::NoBrush);
    if (rechteck)
        m_maler->drawRect(QRectF(punkt(x1, y1), punkt(x2, y2)).normalized());
    else
        m_maler->drawLine(punkt(x1, y1), punkt(x2, y2));
    m_x = x2;
    m_y = y2;
}

void Drucker::NewPage()
{
    if (!dokumentBereit())
        return;
    m_printer->newPage();
    ++m_seite;
    m_x = m_scaleLeft;
    m_y = m_scaleTop;
}

void Drucker::EndDoc()
{
    if (!m_maler) {
        m_x = m_scaleLeft;
        m_y = m_scaleTop;
        return;
    }
    const bool beendet = m_maler->end();
    DruckAuftrag auftrag{auftragsName(), m_seite, m_geraet, m_pdf};
    if (m_geraet.isEmpty()) {
        // The finished file gets the rights of any new file (its hidden name had the
        // owner's only) and replaces an older one of its name in one step.
        const mode_t maske = ::umask(0);
        ::umask(maske);
        ::chmod(QFile::encodeName(m_temporaer).constData(), 0666 & ~maske);
        if (!beendet
            || std::rename(QFile::encodeName(m_temporaer).constData(), QFile::encodeName(m_pdf).constData()) != 0) {
            const QString grund = ordnerFehler(QFileInfo(m_pdf).absolutePath());
            QFile::remove(m_temporaer);
            const QString pdf = m_pdf;
            dokumentSchliessen();
            scheitern(QStringLiteral("Der Ausdruck »") + auftrag.name
                      + QStringLiteral("« konnte nicht als PDF-Datei »") + pdf
                      + QStringLiteral("« gespeichert werden: ") + grund + QLatin1Char('.'));
            return;
        }
        ++g_pdfZaehler[m_pdfBasis];
    } else if (!beendet) {
        dokumentSchliessen();
        scheitern(QStringLiteral("Der Drucker »") + auftrag.drucker + QStringLiteral("« hat den Ausdruck »")
                  + auftrag.name + QStringLiteral("« nicht angenommen."));
        return;
    }
    dokumentSchliessen();
    if (g_protokoll)
        g_protokoll->append(auftrag);
    if (!auftrag.datei.isEmpty() && !g_pdfGemeldet) {
        g_pdfGemeldet = true;
        Hinweis(QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck steht in der PDF-Datei\r\n\r\n")
                    + auftrag.datei
                    + QStringLiteral("\r\n\r\nAuch die weiteren Ausdrucke kommen als PDF-Dateien, benannt nach "
                                     "ihrem Druckauftrag, in den Ordner »")
                    + QFileInfo(auftrag.datei).absolutePath() + QStringLiteral("«."),
                vbInformation, kTitel);
    }
}

void Drucker::KillDoc()
{
    if (!m_maler)
        return;
    m_printer->abort();
    m_maler->end();
    if (!m_temporaer.isEmpty())
        QFile::remove(m_temporaer);
    dokumentSchliessen();
}

bool Drucker::dokumentBereit()
{
    if (m_maler)
        return true;
    if (m_gescheitert)
        return false;
    const QString job = auftragsName();
    if (!m_geraet.isEmpty() && !installiert(m_geraet)) {
        const QString weg = m_geraet;
        m_geraet = standardDrucker();
        einrichten();
        scheitern(QStringLiteral("Der Drucker »") + weg + QStringLiteral("« ist nicht mehr eingerichtet; der Ausdruck »")
                  + job + QStringLiteral("« wurde nicht gedruckt.\r\n\r\n")
                  + (m_geraet.isEmpty() ? QStringLiteral("Die nächsten Ausdrucke werden PDF-Dateien.")
                                        : QStringLiteral("Die nächsten Ausdrucke gehen an »") + m_geraet
                                              + QStringLiteral("«.")));
        return false;
    }
    m_printer->setDocName(job);
    if (m_geraet.isEmpty() && !pdfBeginnen())
        return false;
    m_maler = std::make_unique<QPainter>();
    if (!m_maler->begin(m_printer.get())) {
        m_maler.reset();
        if (!m_temporaer.isEmpty())
            QFile::remove(m_temporaer);
        const QString ziel = m_geraet.isEmpty() ? m_pdf : m_geraet;
        dokumentSchliessen();
        scheitern(QStringLiteral("Der Ausdruck »") + job + QStringLiteral("« kann nicht auf »") + ziel
                  + QStringLiteral("« gedruckt werden."));
        return false;
    }
    m_seite = 1;
    return true;
}

bool Drucker::pdfBeginnen()
{
    m_pdfBasis = pdfBasis(m_job);
    m_pdf = pdfDatei(m_job);
    const QString ordner = QFileInfo(m_pdf).absolutePath();
    // Written under a hidden name beside its place, so that no half-written file ever
    // bears the job's name.
    QTemporaryFile datei(ordner + QStringLiteral("/.druck-XXXXXX.pdf"));
    datei.setAutoRemove(false);
    if (!datei.open()) {
        m_pdf.clear();
        scheitern(QStringLiteral("Der Ausdruck »") + auftragsName() + QStringLiteral("« kann nicht als PDF-Datei in den Ordner »")
                  + ordner + QStringLiteral("« geschrieben werden: ") + ordnerFehler(ordner)
                  + QStringLiteral(".\r\n\r\nEs wurde nichts gedruckt."));
        return false;
    }
    m_temporaer = datei.fileName();
    datei.close();
    m_printer->setOutputFileName(m_temporaer);
    return true;
}

void Drucker::einrichten()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QPageLayout::Orientation ausrichtung = m_ausrichtung == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (m_geraet.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        // A PDF has no margin that cannot be printed: the printable area is the sheet.
        m_printer->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), ausrichtung, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    } else {
        m_printer->setPrinterName(m_geraet);
        m_printer->setPageOrientation(ausrichtung);
    }
}

QString Drucker::auftragsName() const
{
    return m_job.isEmpty() ? appName() : m_job;
}

void Drucker::scheitern(const QString& meldung)
{
    m_gescheitert = true;
    MsgBox(meldung, vbExclamation | vbOKOnly, kTitel);
}

void Drucker::dokumentSchliessen()
{
    m_maler.reset();
    m_temporaer.clear();
    m_pdf.clear();
    m_pdfBasis.clear();
    m_seite = 0;
    m_x = m_scaleLeft;
    m_y = m_scaleTop;
    einrichten();
}

void Drucker::neueZeile()
{
    m_x = m_scaleLeft;
    m_y += zeilenHoehe();
}

double Drucker::proZentimeter() const
{
    return m_printer->resolution() / 2.54;
}

double Drucker::zeilenHoehe() const
{
    return QFontMetricsF(m_font, m_printer.get()).lineSpacing() / proZentimeter();
}

QPointF Drucker::punkt(double x, double y) const
{
    return QPointF((x - m_scaleLeft) * proZentimeter(), (y - m_scaleTop) * proZentimeter());
}

Drucker& Printer()
{
    static const bool amEnde = [] {
        // A program that ends in the middle of a document leaves no part of it behind.
        beimEnde([] {
            if (g_drucker)
                g_drucker->KillDoc();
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

void setDruckerQuelle(std::function<QList<DruckerInfo>()> quelle)
{
    g_quelle = std::move(quelle);
}

QList<DruckAuftrag>& druckProtokollInstallieren()
{
    static QList<DruckAuftrag> protokoll;
    protokoll.clear();
    g_protokoll = &protokoll;
    return protokoll;
}

void druckerNeuStarten()
{
    delete g_drucker;
    g_drucker = nullptr;
    g_pdfZaehler.clear();
    g_pdfGemeldet = false;
}

}  // namespace platform::gui

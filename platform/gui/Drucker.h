#pragma once
// The printer of the original's printer model over QPrinter and QPainter: the
// installed printers, the current printer with its orientation, a scale in
// centimetres whose origin is the top left corner of the printable area (moved by
// ScaleLeft and ScaleTop), the print position CurrentX/CurrentY, text measures in
// the printer's font, printing with and without a line end, lines, new pages, and
// the end or abort of a document. Every printout of the system prints through it.
//
// A document begins with its first output and reaches the printer as one print job
// at EndDoc. With no printer installed each finished job becomes a PDF file (A4, the
// printable area the whole sheet) in the PDF folder, named after the job; later jobs
// of the same name in one run get "-2", "-3" ..., so that no job overwrites another,
// and the user is told once where they went. A job that cannot start or finish (its
// printer has gone, the PDF cannot be written) is reported in a message naming the
// cause; nothing of it is printed and no part of a file stays behind. The rest of
// that print run (its further copies) is passed over without a further message until
// a new job name or printer is set.
//
// Used on the user-interface thread only.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace platform::gui {

// An installed printer as the system lists it.
struct DruckerInfo {
    QString DeviceName;
    QString Port;           // where the printer stands, as far as the system says
    bool standard = false;  // the system's default printer
};

// A print job that reached its printer or its PDF file.
struct DruckAuftrag {
    QString name;
    int seiten = 0;
    QString drucker;  // the printer's device name; empty for a PDF
    QString datei;    // the PDF file; empty for a printer
};

// The installed printers in the system's order.
QList<DruckerInfo> Printers();

class Drucker {
public:
    enum Zeilenende { MitZeilenende, OhneZeilenende };

    // The system's default printer is current, else the first one installed, else none.
    Drucker();
    // An open document is discarded.
    ~Drucker();
    Drucker(const Drucker&) = delete;
    Drucker& operator=(const Drucker&) = delete;

    // The current printer; empty when none is installed (documents become PDFs).
    QString DeviceName() const;
    // Makes the installed printer of that name current; false (and nothing changes)
    // when no printer of that name is installed.
    bool setDrucker(const QString& deviceName);
    // 1 portrait, 2 landscape; a change applies from the next document on.
    int Orientation() const;
    void setOrientation(int ausrichtung);
    // The name of the jobs that follow; it names their PDF files.
    QString JobName() const;
    void setJobName(const QString& name);
    // Where the next document goes: the printer's device name, or the PDF file that it
    // becomes.
    QString Ausgabeziel() const;

    // The scale in centimetres from the top left corner of the printable area, as
    // setting the original's scale mode gave it: ScaleLeft and ScaleTop 0.
    void zentimeterSkala();
    // The coordinates of the printable area's left and top edge.
    double ScaleLeft() const { return m_scaleLeft; }
    void setScaleLeft(double wert) { m_scaleLeft = wert; }
    double ScaleTop() const { return m_scaleTop; }
    void setScaleTop(double wert) { m_scaleTop = wert; }
    // The size of the printable area.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // The print position: the left end and the top of the next text.
    double CurrentX() const { return m_x; }
    void setCurrentX(double x) { m_x = x; }
    double CurrentY() const { return m_y; }
    void setCurrentY(double y) { m_y = y; }

    QFont Font() const { return m_font; }
    void setFont(const QFont& schrift) { m_font = schrift; }
    QColor ForeColor() const { return m_farbe; }
    void setForeColor(const QColor& farbe) { m_farbe = farbe; }
    // Measures in the current font: the widest line of the text, and the height of
    // its lines (line breaks are CR LF, CR or LF; an empty text is one line).
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Prints the text at the print position; each line break in it and the line end
    // take the position to the start of the next line (ScaleLeft), otherwise it stays
    // behind the text.
    void Print(const QString& text = {}, Zeilenende ende = MitZeilenende);
    // A line, or with `rechteck` the frame of the rectangle between the two corners, in
    // ForeColor; the print position moves to the second point.
    void Line(double x1, double y1, double x2, double y2, bool rechteck = false);
    // The number of the page being printed, 0 outside a document.
    int Page() const { return m_seite; }
    void NewPage();
    // Sends the document to the printer (or its PDF file) as one job.
    void EndDoc();
    // Discards the document.
    void KillDoc();
    // True when a job could not start or finish since the job name or the printer was
    // last set (the user has been told): the run did not reach its printer.
    bool Gescheitert() const { return m_gescheitert; }

private:
    bool dokumentBereit();
    bool pdfBeginnen();
    void einrichten();
    // The job name, the program's name when none is set.
    QString auftragsName() const;
    void scheitern(const QString& meldung);
    void dokumentSchliessen();
    void neueZeile();
    double proZentimeter() const;
    double zeilenHoehe() const;
    QPointF punkt(double x, double y) const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_maler;
    QString m_geraet;
    int m_ausrichtung = 1;
    QString m_job;
    QString m_temporaer;  // the open document's PDF while it is written
    QString m_pdf;        // the file that it becomes
    QString m_pdfBasis;   // that file without its number: it counts the job when it is done
    int m_seite = 0;
    bool m_gescheitert = false;
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_x = 0;
    double m_y = 0;
    QFont m_font;
    QColor m_farbe;
};

// The program's printer (the original's Printer object).
Drucker& Printer();

// The folder of the PDF files; programs give the data folder. Without a source: the
// program folder.
void setPdfOrdnerQuelle(std::function<QString()> quelle);
// Test seam: the installed printers; an empty function asks the system again.
void setDruckerQuelle(std::function<QList<DruckerInfo>()> quelle);
// Test seam: records every finished job.
QList<DruckAuftrag>& druckProtokollInstallieren();
// Test seam: Printer() and the job counters as at the start of a program.
void druckerNeuStarten();

}  // namespace platform::gui

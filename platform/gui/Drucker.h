#pragma once
// The programs' printer over QPrinter and QPainter: the
// installed printers, the current printer with its orientation, a scale in
// centimetres whose origin is the top left corner of the printable area (moved by
// ScaleLeft and ScaleTop), the print position CurrentX/CurrentY, text measures in
// the printer's font, printing with and without a line end, lines, new pages, and
// the end or abort of a document. Every printout of the system prints through it.
//
// A document begins with its first output and reaches the printer as one print job
// at EndDoc. With no printer installed the jobs become an A4 PDF file in the PDF
// folder, on a page whose printable area starts 0.5 cm inside each edge, as on a
// common laser printer. All jobs of one printout command (a DruckBefehl) go into one
// file, in order, named after its first job; a job printed outside a command is a
// file of its own. Later files of the same name in one run get "-2", "-3" ..., so
// that no printout overwrites another, and each command tells the user once where
// its file lies. The file is written whole beside its place (the synced writer of
// text files) and only then replaces an older file of its name.
//
// A job that cannot start or finish (its printer has gone, the PDF cannot be
// written) is reported in a message naming the cause; nothing of it is printed and
// no part of a file stays behind. The rest of that print run (its further copies)
// is passed over without a further message until a new job name or printer is set.
// In an automatic run these messages are notices that wait for nobody.
//
// Used on the user-interface thread only.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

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

// The smallest size, in points, to which a printout shrinks its text to make its lines
// fit: below it text is hard to read, so what is still too wide wraps instead.
inline constexpr double kKleinsteSchrift = 8;

class Drucker {
public:
    enum Zeilenende { MitZeilenende, OhneZeilenende };

    // The system's default printer is current, else the first one installed, else none.
    Drucker();
    // An open document and the jobs of an open command are discarded.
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
    // The name of the jobs that follow; the first job of a command names its PDF file.
    QString JobName() const;
    void setJobName(const QString& name);
    // Where the next document goes: the printer's device name, or the PDF file that it
    // becomes.
    QString Ausgabeziel() const;

    // The scale in centimetres with its origin at the margins of the print options,
    // which count from the top left corner of the printable area: ScaleLeft
    // -randLinks, ScaleTop -randOben; without margins the corner itself.
    void zentimeterSkala(double randLinks = 0, double randOben = 0);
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

    // The font at the largest size, in tenths of a point, not above its own, at which
    // every one of the lines is at most `breite` centimetres wide: the size at which a
    // printout's lines are never cut. Where none fits, the smallest size: the smallest
    // that prints at `mindestens` points or more (the printer sets a size in whole
    // dots, so a size may print a little smaller than it is). A font whose own size is
    // below `mindestens` was chosen so small and keeps its size; one of `mindestens`
    // or more never prints below it.
    QFont passendeSchrift(const QFont& schrift, const QStringList& zeilen, double breite,
                          double mindestens = kKleinsteSchrift) const;
    // The smallest size, in points, that prints at `mindestens` points or more.
    double kleinsteGroesse(double mindestens = kKleinsteSchrift) const;
    // The line in parts that are each at most `breite` wide in the current font, the
    // parts after the first at most `breite - einzug` (they are printed indented by
    // it), broken after a blank where there is one; blanks at the end of a part need
    // not fit, since they print nothing. A line that fits is its only part. A rule
    // that ends the line and does not fit is cut where the width ends, its rest
    // dropped.
    QStringList umbrechen(const QString& zeile, double breite, double einzug = 0) const;
    // True for a rule: a word of nothing but underscores, with or without the blank or
    // line end that closes it. A rule is drawn to the width of its line: where it does
    // not fit, it is cut at the line's end, never wrapped onto the next line.
    static bool istStrich(const QString& wort);
    // A part of a wrapped line and how far it is printed in from the line's start.
    struct Zeilenteil {
        QString text;
        double einzug = 0;
    };
    // The parts of umbrechen(), each with its indent: none for the first.
    QList<Zeilenteil> eingerueckt(const QString& zeile, double breite, double einzug) const;

    // Prints the text at the print position; each line break in it and the line end
    // take the position to the start of the next line (ScaleLeft), otherwise it stays
    // behind the text.
    void Print(const QString& text = {}, Zeilenende ende = MitZeilenende);
    // A line, or with `rechteck` the frame of the rectangle between the two corners, in
    // ForeColor; the print position moves to the second point.
    void Line(double x1, double y1, double x2, double y2, bool rechteck = false);
    // The number of the page being printed, 0 outside a document.
    int Page() const { return int(m_dokument.size()); }
    // A point in the open document: what its page shows so far and the print position.
    struct Stand {
        int seite = 0;
        qsizetype zeichnungen = 0;
        double x = 0;
        double y = 0;
    };
    Stand stand() const;
    // Takes back what was printed on the page since that point and puts the print
    // position back there; nothing when another page or document began since.
    void zuruecknehmen(const Stand& stand);
    void NewPage();
    // Sends the document to the printer (or into its PDF file) as one job.
    void EndDoc();
    // Discards the document.
    void KillDoc();
    // Discards the document and the jobs that an open command has collected (the
    // program ends in the middle of a printout).
    void verwerfen();
    // True when a job could not start or finish since the job name or the printer was
    // last set (the user has been told): the run did not reach its printer.
    bool Gescheitert() const { return m_gescheitert; }

private:
    friend class DruckBefehl;

    // What a page shows, in centimetres from the top left corner of its printable area.
    struct Zeichnung {
        enum Art { Text, Linie, Rahmen };
        Art art = Text;
        QPointF von;  // a text's left end on its base line; a line's first point
        QPointF bis;  // a line's second point
        QString text;
        QFont schrift;
        QColor farbe;
    };
    using Blatt = QList<Zeichnung>;
    struct Auftrag {
        QString name;
        int ausrichtung = 1;
        QList<Blatt> blaetter;
    };

    bool dokumentBereit();
    void einrichten();
    // The job name, the program's name when none is set.
    QString auftragsName() const;
    void scheitern(const QString& meldung);
    void dokumentSchliessen();
    void neueZeile();
    double proZentimeter() const;
    double zeilenHoehe() const;
    QPointF punkt(double x, double y) const;
    // Sends a finished job to the current printer.
    void anDruckerSenden(const Auftrag& auftrag);
    // Writes the collected jobs into their PDF file and tells the user where it lies.
    void sammlungSchreiben();
    // Draws what was recorded for a page on a device of that resolution whose painter
    // starts at the printable area.
    static void blattZeichnen(QPainter& maler, const QList<Zeichnung>& inhalt, int aufloesung);

    std::unique_ptr<QPrinter> m_printer;
    QString m_geraet;
    int m_ausrichtung = 1;
    QString m_job;
    QList<Blatt> m_dokument;   // the open document's pages; none outside a document
    int m_dokumentAusrichtung = 1;  // the orientation the open document began with
    QList<Auftrag> m_sammlung; // the finished jobs of the open command, for its PDF
    int m_befehle = 0;         // the printout commands open on this printer
    QPointer<QWidget> m_befehlsFenster;  // the window that gave the open command
    bool m_gescheitert = false;
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_x = 0;
    double m_y = 0;
    QFont m_font;
    QColor m_farbe;
};

// The program's one printer.
Drucker& Printer();

// One printout command (a print button, a menu command, an automatic run): while it
// is open, the PDF jobs of the printer go into one file, which is written when the
// command is closed, by abschliessen() or at the end of its scope. A command opened
// inside another one is part of it. On a printer each job is its own print job as
// ever. Check Gescheitert() after abschliessen(): only then is the file written.
// The notice of where the file lies comes up in front of the window that gave the
// command (of the outermost command that names one).
class DruckBefehl {
public:
    explicit DruckBefehl(Drucker& drucker = Printer(), QWidget* fenster = nullptr);
    ~DruckBefehl();
    DruckBefehl(const DruckBefehl&) = delete;
    DruckBefehl& operator=(const DruckBefehl&) = delete;
    void abschliessen();

private:
    Drucker* m_drucker;
};

// The folder of the PDF files; programs give the data folder. Without a source: the
// program folder.
void setPdfOrdnerQuelle(std::function<QString()> quelle);
// Waits, handling events, while a notice (where a PDF lies, why a printout failed)
// is still on the screen, at most so many seconds: the end of an automatic run, which
// nobody watches, leaves the user the time to read it.
void hinweiseAbwarten(int sekunden);
// Test seam: the installed printers; an empty function asks the system again.
void setDruckerQuelle(std::function<QList<DruckerInfo>()> quelle);
// Test seam: records every finished job.
QList<DruckAuftrag>& druckProtokollInstallieren();
// Test seam: Printer() and the file counters as at the start of a program.
void druckerNeuStarten();

}  // namespace platform::gui

#pragma once
// The run of one printout, the same for all of them: it begins with the print options
// of the job, opens the print command and the hourglass, sets the orientation and the
// margins before every copy, runs the printout's painter once per copy, discards a
// page begun when the printout is abandoned, and says whether it printed. Ended, it
// leaves the printer as a printout finds it: portrait, without margins, its position
// at the origin. A printout is only its painter and what it does afterwards.
//
//     library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_Terminliste"));
//     if (!library::DruckOptionenErfragen(lauf, windowTitle()))
//         return;
//     lauf.kopienDrucken([&](int kopie) { ...print one copy at (0, 0)... });
//     if (lauf.beenden())
//         ...the printout reached its printer or its PDF file...

#include "platform/Bildschirm.h"
#include "platform/gui/Drucker.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace library {

class Fehlerfalle;

// The choices a printout runs with (those of a confirmed print-options dialog).
struct DruckOptionen {
    int exemplare = 1;
    // Centimetres from the left and top edge of the printable area.
    double randLinks = 0;
    double randOben = 0;
    // As the printer takes it: 1 portrait, 2 landscape.
    int ausrichtung = 1;
    // Only the marked part prints; never where the caller offered no marked part.
    bool nurMarkierung = false;
};

class DruckLauf {
public:
    // `fenster` is the printing window: the options open over it, and the notice of
    // where the PDF lies comes up in front of it. The printout goes to `drucker`, the
    // program's printer unless it has one of its own. Each step runs in the printout's
    // trap; without one a failing step abandons the printout without a report.
    DruckLauf(Fehlerfalle* falle, QWidget* fenster, QString job,
              platform::gui::Drucker& drucker = platform::gui::Printer());
    DruckLauf(Fehlerfalle& falle, QWidget* fenster, QString job,
              platform::gui::Drucker& drucker = platform::gui::Printer())
        : DruckLauf(&falle, fenster, std::move(job), drucker)
    {
    }
    // Ends the run as beenden() does.
    ~DruckLauf();
    DruckLauf(const DruckLauf&) = delete;
    DruckLauf& operator=(const DruckLauf&) = delete;

    QWidget* fenster() const;
    const QString& job() const { return m_job; }

    // Begins the printout with the options that `optionen` hands back, a step in the
    // trap; the jobs bear the run's name. Begun, the print command and the hourglass
    // are open until beenden(). False when no options came (the user cancelled) or the
    // printout was abandoned.
    bool beginnen(const std::function<std::optional<DruckOptionen>()>& optionen);
    // The options it runs with.
    const DruckOptionen& optionen() const { return *m_optionen; }

    // Runs the painter once for each copy as long as the printout goes on. Before each
    // copy the printer takes the chosen orientation and the scale whose origin lies at
    // the margins; after it, a document that the painter left open is sent. A printout
    // of several parts (months) calls it once per part.
    void kopienDrucken(const std::function<void(int kopie)>& maler);

    // True when the printout was abandoned (a failing step).
    bool abgebrochen() const;

    // Discards the page begun when the printout was abandoned, closes the print command
    // (its PDF is written, the user told where it lies) and the hourglass, and leaves
    // the printer in portrait and the scale without the margins. True when it printed:
    // it began, nothing was abandoned and every job reached its printer or its file.
    bool beenden();

private:
    bool schritt(const std::function<void()>& s);

    Fehlerfalle* m_falle;
    QPointer<QWidget> m_fenster;
    QString m_job;
    platform::gui::Drucker* m_drucker;
    std::optional<DruckOptionen> m_optionen;
    std::optional<platform::gui::DruckBefehl> m_befehl;
    std::optional<platform::SanduhrWache> m_sanduhr;
    bool m_abgebrochen = false;
    bool m_beendet = false;
    bool m_gedruckt = false;
};

}  // namespace library

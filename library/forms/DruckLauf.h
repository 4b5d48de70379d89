#pragma once
// The run of one printout, the same for all of them: it asks the print options of the
// job, opens the print command and the hourglass, sets the orientation and the margins
// before every copy, runs the printout's painter once per copy, discards a page begun
// when the printout is abandoned, and says whether it printed. A printout is only its
// painter and what it does afterwards.
//
//     library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_Terminliste"), windowTitle());
//     if (!lauf.optionenErfragen())
//         return;
//     lauf.kopienDrucken([&](int kopie) { ...print one copy at (0, 0)... });
//     if (lauf.beenden())
//         ...the printout reached its printer or its PDF file...

#include "library/forms/PrinterSet.h"

#include "platform/Bildschirm.h"
#include "platform/gui/Drucker.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace library {

class Fehlerfalle;

class DruckLauf {
public:
    // `fenster` is the printing window: the options open over it with its caption
    // `titel`, and the notice of where the PDF lies comes up in front of it. Each step
    // runs in the printout's trap; without one a failing step abandons the printout
    // without a report.
    DruckLauf(Fehlerfalle* falle, QWidget* fenster, QString job, QString titel = {}, DruckAnfrage anfrage = {});
    DruckLauf(Fehlerfalle& falle, QWidget* fenster, QString job, QString titel = {}, DruckAnfrage anfrage = {})
        : DruckLauf(&falle, fenster, std::move(job), std::move(titel), anfrage)
    {
    }
    // Ends the run as beenden() does.
    ~DruckLauf();
    DruckLauf(const DruckLauf&) = delete;
    DruckLauf& operator=(const DruckLauf&) = delete;

    // Shows the print options; confirmed, the print command and the hourglass are open
    // until beenden(). False when the user cancelled or abandoned.
    bool optionenErfragen();
    // The confirmed options.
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
    // the scale without the margins. True when it printed: the options were confirmed,
    // nothing was abandoned and every job reached its printer or its file.
    bool beenden();

private:
    bool schritt(const std::function<void()>& s);

    Fehlerfalle* m_falle;
    QPointer<QWidget> m_fenster;
    QString m_job;
    QString m_titel;
    DruckAnfrage m_anfrage;
    std::optional<DruckOptionen> m_optionen;
    std::optional<platform::gui::DruckBefehl> m_befehl;
    std::optional<platform::SanduhrWache> m_sanduhr;
    bool m_abgebrochen = false;
    bool m_beendet = false;
    bool m_gedruckt = false;
};

}  // namespace library

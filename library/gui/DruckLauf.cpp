#include "library/gui/DruckLauf.h"

#include "library/Fehlerfalle.h"
#include "platform/Runtime.h"

#include <QWidget>

#include <utility>

namespace library {

DruckLauf::DruckLauf(Fehlerfalle* falle, QWidget* fenster, QString job, platform::gui::Drucker& drucker)
    : m_falle(falle), m_fenster(fenster), m_job(std::move(job)), m_drucker(&drucker)
{
}

DruckLauf::~DruckLauf()
{
    try {
        beenden();
    } catch (...) {
        // Reported where it failed; an unwinding scope must not end the program.
    }
}

QWidget* DruckLauf::fenster() const
{
    return m_fenster.data();
}

bool DruckLauf::schritt(const std::function<void()>& s)
{
    if (m_falle)
        return m_falle->schritt(s) && !m_falle->abgebrochen();
    if (m_abgebrochen)
        return false;
    if (Fehlerfalle::still(s))
        return true;
    m_abgebrochen = true;
    return false;
}

bool DruckLauf::abgebrochen() const
{
    return m_abgebrochen || (m_falle && m_falle->abgebrochen());
}

bool DruckLauf::beginnen(const std::function<std::optional<DruckOptionen>()>& optionen)
{
    if (m_optionen || m_beendet)
        return bool(m_optionen);
    std::optional<DruckOptionen> gewaehlt;
    schritt([&] { gewaehlt = optionen(); });
    if (!gewaehlt || abgebrochen())
        return false;
    m_optionen = gewaehlt;
    schritt([&] { m_drucker->setJobName(platform::Trim(m_job)); });
    // All copies and parts are one printout: one PDF and one notice of where it lies.
    m_befehl.emplace(*m_drucker, m_fenster.data());
    m_sanduhr.emplace();
    return !abgebrochen();
}

void DruckLauf::kopienDrucken(const std::function<void(int kopie)>& maler)
{
    if (!m_optionen || m_beendet)
        return;
    platform::gui::Drucker& drucker = *m_drucker;
    const DruckOptionen& o = *m_optionen;
    for (int kopie = 1; kopie <= o.exemplare && !abgebrochen(); ++kopie) {
        // A copy before may have left another orientation or scale behind.
        schritt([&] {
            drucker.setOrientation(o.ausrichtung);
            drucker.zentimeterSkala(o.randLinks, o.randOben);
        });
        schritt([&] { maler(kopie); });
        schritt([&] { drucker.EndDoc(); });
    }
}

bool DruckLauf::beenden()
{
    if (m_beendet)
        return m_gedruckt;
    m_beendet = true;
    if (!m_optionen)
        return false;
    platform::gui::Drucker& drucker = *m_drucker;
    // The page begun is not sent.
    if (abgebrochen())
        drucker.KillDoc();
    // The next printout finds the printer in portrait, without this one's margins, its
    // print position at the origin rather than left of the printable area.
    Fehlerfalle::still([&] {
        drucker.setOrientation(1);
        drucker.zentimeterSkala();
        drucker.setCurrentX(0);
        drucker.setCurrentY(0);
    });
    m_befehl->abschliessen();
    m_befehl.reset();
    m_sanduhr.reset();
    m_gedruckt = !abgebrochen() && !drucker.Gescheitert();
    return m_gedruckt;
}

}  // namespace library

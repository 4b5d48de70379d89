/*
 * Plays wave files through a QSoundEffect and exports a C-linkage factory, so the module's entry
 * can be looked up by its plain symbol name.
 */
#include "platform/gui/WaveSpieler.h"

#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

class SoundEffektSpieler final : public platform::gui::WaveSpieler {
public:
    explicit SoundEffektSpieler(QObject* eltern) : m_effekt(new QSoundEffect(eltern)) {}

    void abspielen(const QString& datei) override
    {
        // The effect goes with its parent; the QPointer is then null, and the call does nothing.
        if (!m_effekt)
            return;
        m_effekt->stop();
        m_effekt->setSource(QUrl::fromLocalFile(datei));
        m_effekt->play();
    }
    void stoppen() override
    {
        if (m_effekt)
            m_effekt->stop();
    }

private:
    QPointer<QSoundEffect> m_effekt;  // goes with its parent, the application
};

}  // namespace

extern "C" Q_DECL_EXPORT platform::gui::WaveSpieler* dorvexWaveSpielerAnlegen(QObject* eltern)
{
    return new SoundEffektSpieler(eltern);
}

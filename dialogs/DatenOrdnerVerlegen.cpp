#include "dialogs/DatenOrdnerVerlegen.h"

#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace dialogs {

namespace {

QString fehlerText(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e))
        return f->text();
    return QString::fromLocal8Bit(e.what());
}

// The name under which a copy waits in the new folder until every copy is checked.
QString wartename(const QString& ordner, const QString& datei)
{
    return ordner + QStringLiteral("/.") + datei + QStringLiteral(".verlegen");
}

}  // namespace

bool GleicherOrdner(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool HaeltTermindatei(const QString& ordner)
{
    return QFileInfo(platform::vorhandeneDatei(ordner + QLatin1Char('/') + DatenDateien.first())).isFile();
}

VerlegenErgebnis DatenOrdnerVerlegen(const QString& alt, const QString& neu)
{
    VerlegenErgebnis e;
    if (!QFileInfo(neu).isDir() && !QDir().mkdir(neu)) {
        e.ursache = QStringLiteral("Der Ordner »%1« kann nicht angelegt werden.").arg(neu);
        return e;
    }

    struct Kopie {
        QString quelle, warte, ziel;
    };
    QList<Kopie> kopien;
    QStringList platziert;
    const auto aufraeumen = [&] {
        for (const Kopie& k : kopien)
            QFile::remove(k.warte);
        for (const QString& z : platziert)
            QFile::remove(z);
    };

    for (const QString& name : DatenDateien) {
        const QString quelle = platform::vorhandeneDatei(alt + QLatin1Char('/') + name);
        if (!QFileInfo(quelle).isFile())
            continue;
        const QString zielname = QFileInfo(quelle).fileName();
        Kopie k{quelle, wartename(neu, zielname), platform::vorhandeneDatei(neu + QLatin1Char('/') + zielname)};
        try {
            platform::dateiKopieren(k.quelle, k.warte);
            kopien.append(k);
            if (platform::dateiBytesLesen(k.warte) != platform::dateiBytesLesen(k.quelle))
                platform::fehler(platform::ErrPfadZugriff, QStringLiteral("Die Kopie gleicht dem Original nicht."));
        } catch (const std::exception& x) {
            aufraeumen();
            e.ursache = QStringLiteral("%1 konnte nicht nach »%2« kopiert werden: %3").arg(zielname, neu, fehlerText(x));
            return e;
        }
    }
    if (kopien.isEmpty()) {
        e.ursache = QStringLiteral("Im Ordner »%1« liegt keine Datendatei.").arg(alt);
        return e;
    }

    for (const Kopie& k : kopien) {
        if (std::rename(QFile::encodeName(k.warte).constData(), QFile::encodeName(k.ziel).constData()) != 0) {
            aufraeumen();
            e.ursache = QStringLiteral("%1 konnte im Ordner »%2« nicht abgelegt werden.")
                            .arg(QFileInfo(k.ziel).fileName(), neu);
            return e;
        }
        platziert.append(k.ziel);
    }

    e.verlegt = true;
    for (const Kopie& k : kopien) {
        try {
            platform::dateiLoeschen(k.quelle);
        } catch (const std::exception&) {
            e.nichtGeloescht.append(k.quelle);
        }
    }
    return e;
}

}  // namespace dialogs

#include "library/Version.h"

namespace library {

QString VersionText(int haupt, int neben, int revision)
{
    return QStringLiteral("%1.%2%3")
        .arg(haupt)
        .arg(neben, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

// Set from the start, so that no reader ever sees an empty version.
QString ProgrammVersion = VersionText(VersionHaupt, VersionNeben, VersionRevision);

QString VersionText()
{
    ProgrammVersion = VersionText(VersionHaupt, VersionNeben, VersionRevision);
    return ProgrammVersion;
}

QString VersionAnzeige()
{
    return QStringLiteral("%1.%2.%3")
        .arg(VersionHaupt)
        .arg(VersionNeben, 2, 10, QLatin1Char('0'))
        .arg(VersionRevision, 4, 10, QLatin1Char('0'));
}

}  // namespace library

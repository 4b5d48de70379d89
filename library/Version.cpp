#include "library/Version.h"

#include "platform/Runtime.h"

namespace library {

QString ProgrammVersion;

QString VersionText(int haupt, int neben, int revision)
{
    return QString::number(haupt) + QLatin1Char('.') + platform::Format(neben, QStringLiteral("00"))
           + platform::Format(revision, QStringLiteral("0000"));
}

QString VersionText()
{
    ProgrammVersion = VersionText(VersionHaupt, VersionNeben, VersionRevision);
    return ProgrammVersion;
}

}  // namespace library

#pragma once
// The one version of all four programs.

#include <QString>

namespace library {

inline constexpr int VersionHaupt = 99;
inline constexpr int VersionNeben = 9;
inline constexpr int VersionRevision = 388;

// The product's home page, named in the tips and in mails from the output.
inline const QString HomepageAdresse = QStringLiteral("http://www.dorvex.example/");

// The version text ("99.090388"), set from the start and again by VersionText; the
// file header and the end statistics read it.
extern QString ProgrammVersion;

// Builds the version text of this build, stores it in ProgrammVersion and returns it.
QString VersionText();
// The version text of any version: major, ".", minor in two and revision in four digits.
QString VersionText(int haupt, int neben, int revision);
// The version as title bars and protocols show it: "99.09.0388".
QString VersionAnzeige();

}  // namespace library

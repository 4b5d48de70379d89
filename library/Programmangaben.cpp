#include "library/Programmangaben.h"

#include "platform/Folders.h"

namespace library {

namespace {

// The notice word, its sign and a blank: twelve characters.
const QString kHinweisAnfang = QStringLiteral("Copyright © ");
const QString kErstesJahr = QStringLiteral("1996");

}  // namespace

QString ProgrammTitel(const QString& appName)
{
    static const struct {
        const char* name;
        const char* titel;
    } titel[] = {
        {"Kalvomir", "Dorvex"},
        {"Dorvex", "Dorvex, Terminausgabe"},
        {"Tessubar", "Dorvex Memo"},
        {"Fimbrolt", "Dorvex Memo"},
    };
    for (const auto& t : titel) {
        if (appName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.titel);
    }
    return appName;
}

QString ProgrammTitel()
{
    // The platform answers the program's name while no title was set.
    const QString gesetzt = platform::appTitle();
    return gesetzt != platform::appName() ? gesetzt : ProgrammTitel(platform::appName());
}

QString CopyrightText(const QString& text)
{
    if (text.contains(kHinweisAnfang) && !text.contains(kErstesJahr))
        return kHinweisAnfang + kErstesJahr + QLatin1Char('-') + text.mid(kHinweisAnfang.size());
    return text;
}

}  // namespace library

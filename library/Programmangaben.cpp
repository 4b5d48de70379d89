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
    return platform::programmTitel(appName);
}

QString ProgrammTitel()
{
    return platform::appTitle();
}

QString CopyrightText(const QString& text)
{
    if (text.contains(kHinweisAnfang) && !text.contains(kErstesJahr))
        return kHinweisAnfang + kErstesJahr + QLatin1Char('-') + text.mid(kHinweisAnfang.size());
    return text;
}

}  // namespace library

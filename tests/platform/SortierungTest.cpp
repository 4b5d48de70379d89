#include "platform/Codepage.h"
#include "platform/Sortierung.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace platform;

namespace {

int vorzeichen(int v)
{
    return (v > 0) - (v < 0);
}

// The code points of a text, for a report that shows invisible characters too.
std::string hex(const QString& text)
{
    std::string aus;
    for (const QChar c : text)
        aus += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toStdString() + ' ';
    return aus;
}

}  // namespace

// The code page's texts are ordered by a table of ICU's German collation; this holds
// the table to the collator of the machine, on texts made to hit its hard cases.
TEST(SortierungTest, TableOrdersAsTheGermanCollatorDoes)
{
    QCollator kollation{QLocale(QLocale::German, QLocale::Germany)};
    kollation.setCaseSensitivity(Qt::CaseInsensitive);
    const QString haeufig = QStringLiteral("aAäÄbcCeEéÉoOöÖsSßuUüÜzZ019 -_.,;:!?'\"()&/+*#@€æÆœŒ\t");
    QRandomGenerator zufall(20261214);
    const auto text = [&] {
        QString t;
        const int laenge = zufall.bounded(6);
        for (int i = 0; i < laenge; ++i) {
            t += zufall.bounded(3) ? haeufig[zufall.bounded(int(haeufig.size()))]
                                   : Chr(zufall.bounded(256));
        }
        return t;
    };
    int abweichungen = 0;
    for (int i = 0; i < 200000; ++i) {
        const QString a = text(), b = text();
        if (vorzeichen(alphabetischVergleichen(a, b)) != vorzeichen(kollation.compare(a, b)) && ++abweichungen <= 5)
            ADD_FAILURE() << "»" << hex(a) << "« gegen »" << hex(b) << "«: " << alphabetischVergleichen(a, b) << " statt "
                          << kollation.compare(a, b);
    }
    EXPECT_EQ(abweichungen, 0);
}

TEST(SortierungTest, GermanOrderIgnoresCaseAndKeepsTiesInPlace)
{
    const QStringList texte{"Zebra", "äpfel", "Apfel", "apfel", "Straße", "Strasse", "Öl", "Oel", "10", "9", "", "b"};
    QStringList sortiert;
    for (const qsizetype i : alphabetischeReihenfolge(texte))
        sortiert << texte[i];
    EXPECT_EQ(sortiert, (QStringList{"", "10", "9", "Apfel", "apfel", "äpfel", "b", "Oel", "Öl", "Strasse", "Straße",
                                     "Zebra"}));
    // Texts beyond the code page go to the collator itself.
    EXPECT_LT(alphabetischVergleichen(QStringLiteral("α"), QStringLiteral("β")), 0);
    EXPECT_LT(alphabetischVergleichen(QStringLiteral("a"), QStringLiteral("α")), 0);
}

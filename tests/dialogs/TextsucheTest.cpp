/*
 * Tests TextSuchen, which returns the index of the next line containing the search text, or -1.
 * The search starts behind the selected line, running up or down and wrapping, so the selected
 * line is tried last. A selection of -1 starts at the top when searching down and at the bottom
 * when searching up. Case is ignored. By default the text is a pattern in which "?" matches any
 * single character and "#" a digit, and an invalid pattern finds nothing. The extra true argument
 * makes the text match literally.
 */
#include "dialogs/Textsuche.h"

#include <gtest/gtest.h>

using dialogs::TextSuchen;

TEST(TextsucheTest, FromTheLineBehindTheSelectionWithWrap)
{
    const QStringList aba{"a", "b", "a"};
    const struct {
        QStringList zeilen;
        qsizetype ausgewaehlt;
        const char* text;
        bool aufwaerts;
        qsizetype treffer;
    } faelle[] = {
        {aba, 0, "a", false, 2},
        {aba, 2, "a", false, 0},
        {aba, 1, "b", false, 1},     // only the selected line matches
        {aba, -1, "a", false, 0},
        {aba, -1, "a", true, 2},
        {aba, 0, "a", true, 2},
        {aba, 0, "A", false, 2},     // case is ignored
        {{}, -1, "a", false, -1},
        {{"", "x"}, 1, "?", false, 1},
        {{"ohne", "Zahl 7"}, 0, "#", false, 1},
        {{"14.12.2026 Mo: Arzt", "15.12.2026 Di: Markt"}, 1, "mo", false, 0},
        {{"05.03.2024 Di: x", "06.03.2024 Mi: y"}, 1, "05.03.2024", false, 0},
        {{"[x"}, -1, "[x", false, -1},   // no valid pattern
        {{"x", "y"}, 0, "z", false, -1},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TextSuchen(f.zeilen, f.ausgewaehlt, f.text, f.aufwaerts), f.treffer) << f.text;
}

TEST(TextsucheTest, ALiteralTextMatchesItsCharacters)
{
    const QStringList zeilen{"Fragen", "Raum 512", "Rechnung [320*0.30;0.00]", "Frage? ja", "Raum #12"};
    const struct {
        const char* text;
        qsizetype treffer;
    } faelle[] = {
        {"[320*0.30;0.00", 2}, {"frage?", 3}, {"RAUM #", 4}, {"[", 2}, {"*", 2}, {"#1", 4}, {"fehlt", -1},
    };
    // In literal mode, brackets, "*", "?" and "#" stand only for themselves.
    for (const auto& f : faelle)
        EXPECT_EQ(TextSuchen(zeilen, -1, QString::fromUtf8(f.text), false, true), f.treffer) << f.text;
}

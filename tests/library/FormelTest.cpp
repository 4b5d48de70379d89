/*
 * Checks FormelAuswerten, which evaluates a formula given as text. On success the text is left
 * unchanged. On a syntax or arithmetic error it returns 0 and puts "%" in front of the text.
 * Overflow and some domain errors are thrown to the caller as platform::LaufzeitFehler instead.
 * The cases cover operator precedence, integer division, MOD, factorials, named functions,
 * comparisons yielding -1 or 0, bitwise logic, case-insensitive string comparison, @TODAY, and
 * limits on nesting depth and formula length.
 */
#include "library/Formel.h"
#include "platform/Errors.h"
#include "tests/support/DorvexTest.h"

#include <QDate>

using namespace library;

class FormelTest : public DorvexTest {};

namespace {

struct Fall {
    const char* formel;
    const char* ergebnis;  // the value with 15 significant digits; nullptr: error result
};

// Zero maps to "0", so a negative zero still matches the expected text. Other values get 15
// significant digits, upper-cased so exponents read like "1E+21".
QString alsText(double v)
{
    return v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15).toUpper();
}

}  // namespace

TEST_F(FormelTest, ComputesConstantsFunctionsAndOperatorsByPrecedence)
{
    // "2^3^2" = 64 shows that ^ groups from the left, and "-2^2" = 4 shows that unary minus binds
    // tighter than ^. "7.5\2" = 4 and "6.5\2" = 3 show that operands are rounded half to even
    // before integer division (8\2, 6\2). "NOT 5" = -6 and "6 AND 3" = 2 show that the logic
    // operators are bitwise. "pi" and "hallo" give 0, so unknown or lower-case names count as
    // zero. "1/3*3" shows 15-digit intermediates: 0.333333333333333 * 3.
    const Fall faelle[] = {
        {"1,5*2", "3"},
        {"2 * 3", "6"},
        {"(2+3)*4", "20"},
        {"2+3*4", "14"},
        {"2^3^2", "64"},
        {"-2^2", "4"},
        {"3-2^2", "-1"},
        {"7\\2", "3"},
        {"7.5\\2", "4"},
        {"6.5\\2", "3"},
        {"7 MOD 3", "1"},
        {"-7 MOD 3", "-1"},
        {"5/0", nullptr},
        {"5\\0", nullptr},
        {"5 MOD 0", nullptr},
        {"5!", "120"},
        {"0!", "1"},
        {"171!", nullptr},
        {"12345!", nullptr},
        {"SIN0", "0"},
        {"SIN(0)", "0"},
        {"SQR(-1)", nullptr},
        {"LOG(0)", nullptr},
        {"ARCCOSH(0.5)", nullptr},
        {"COTH(0)", nullptr},
        {"ARCSEC(1)", nullptr},
        {"ARCCOS(0)", "1.5707963267949"},
        {"ARCCOS(0)+ARCCOT(0)", "3.1415926535898"},  // intermediates keep 15 digits
        {"CLG(100)", "2"},
        {"SQR(16)+ABS(-3)", "7"},
        {"EXP(0)", "1"},
        {"2>1", "-1"},
        {"2<1", "0"},
        {"2=2", "-1"},
        {"(1=1) AND (2=2)", "-1"},
        {"(1=1) AND (2=3)", "0"},
        {"1=1 AND 2=3", "-1"},
        {"1 OR 2", "3"},
        {"6 AND 3", "2"},
        {"NOT 0", "-1"},
        {"NOT 5", "-6"},
        {"PI", "3.14159265358979"},
        {"pi", "0"},
        {"exp(2)", "2.71828182845905"},
        {"1/3*3", "0.999999999999999"},
        {"\"abc\"=\"ABC\"", "-1"},
        {"\"abc\"<\"abd\"", "-1"},
        {"\"b\">\"c\"", "0"},
        {"(1+2", nullptr},
        {"1+2)", nullptr},
        {")1+2(", nullptr},
        {"*5", nullptr},
        {"^2", nullptr},
        {"=1", nullptr},
        {"%5", nullptr},
        {"hallo", "0"},
        {"5*", "5"},
        {"", "0"},
        {"()", "0"},
        {"10-3-2", "5"},
        {"2*-3", "-6"},
        {"-5", "-5"},
        {"-2-3", "-5"},
        {"1E+5+1", "100001"},
        {"1.5E-05*2", "3E-05"},
        {"1E20*10", "1E+21"},
        {"(((2)))*((3+1))", "8"},
        {"2*(3+(4-1)*2)", "18"},
        {"10/4", "2.5"},
        {"SIN(ABS(-0))+TAN(0)", "0"},
    };
    // For an expected value, both the printed result and the untouched text are checked. For
    // nullptr the result must be 0 and the text must have gained a leading "%".
    for (const Fall& f : faelle) {
        QString text = QString::fromUtf8(f.formel);
        const double v = FormelAuswerten(text);
        if (f.ergebnis) {
            EXPECT_EQ(alsText(v), QString::fromUtf8(f.ergebnis)) << f.formel;
            EXPECT_EQ(text, QString::fromUtf8(f.formel)) << f.formel;
        } else {
            EXPECT_EQ(v, 0) << f.formel;
            EXPECT_EQ(text, "%" + QString::fromUtf8(f.formel)) << f.formel;
        }
    }
}

TEST_F(FormelTest, ArithmeticFailuresGoToTheCaller)
{
    // These errors leave by exception rather than as the %-marked result, and the text stays
    // unmarked. "5\0.4" throws because 0.4 rounds to a zero divisor, unlike the plain "5\0", which
    // gives the error result.
    struct {
        const char* formel;
        int nummer;
    } faelle[] = {
        {"ARCSIN(1)", platform::ErrDivisionDurchNull},
        {"ARCCOSH(-1)", platform::ErrUngueltigerAufruf},
        {"10^400", platform::ErrUeberlauf},
        {"5\\0.4", platform::ErrDivisionDurchNull},
        {"EXP(1000)", platform::ErrUeberlauf},
    };
    for (const auto& f : faelle) {
        QString text = QString::fromUtf8(f.formel);
        try {
            FormelAuswerten(text);
            ADD_FAILURE() << f.formel;
        } catch (const platform::LaufzeitFehler& e) {
            EXPECT_EQ(e.nummer(), f.nummer) << f.formel;
        }
        EXPECT_EQ(text, QString::fromUtf8(f.formel));
    }
}

TEST_F(FormelTest, ConstantsInsideQuotesStay)
{
    // Inside quotes "PI" stays text and is not replaced by the constant. A quoted comparison
    // combined with AND must still parse without the error mark.
    QString text = "\"PI\"=\"PI\"";
    EXPECT_EQ(FormelAuswerten(text), -1);
    text = "\"PI\"=\"P\"";
    EXPECT_EQ(FormelAuswerten(text), 0);
    text = "\"X\"=\"X\" AND 1";
    FormelAuswerten(text);
    EXPECT_FALSE(text.startsWith('%'));
}

TEST_F(FormelTest, TodayIsADayNumber)
{
    // @TODAY counts days from 30.12.1899. The test expects the fixture's clock to stand at
    // 14.12.2026.
    const double heute = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 14));
    QString text = "@TODAY";
    EXPECT_EQ(FormelAuswerten(text), heute);
    text = "@TODAY+1";
    EXPECT_EQ(FormelAuswerten(text), heute + 1);
}

TEST_F(FormelTest, DeepNestingEndsWithTheErrorResult)
{
    // 20000 nesting levels end in the error result, while 40 levels are still evaluated normally.
    QString tief = QString(20000, '(') + "1" + QString(20000, ')');
    QString text = tief;
    EXPECT_EQ(FormelAuswerten(text), 0);
    EXPECT_EQ(text, "%" + tief);

    QString flach = QString(40, '(') + "1+1" + QString(40, ')');
    EXPECT_EQ(FormelAuswerten(flach), 2);
    EXPECT_FALSE(flach.startsWith('%'));
}

TEST_F(FormelTest, VeryLongFormulasEndWithTheErrorResult)
{
    // 6000 terms make 11999 characters, which is too long and gives the marked error result. 200
    // terms still sum to 200.
    QStringList teile;
    for (int i = 0; i < 6000; ++i)
        teile << "1";
    QString text = teile.join('+');
    EXPECT_EQ(FormelAuswerten(text), 0);
    EXPECT_TRUE(text.startsWith('%'));

    QString kurz = QStringList(200, "1").join('+');
    EXPECT_EQ(FormelAuswerten(kurz), 200);
}

/*
 * Checks that the fast path, intervallLesen parsing the text and intervallPlus adding it to a
 * Kalendertag, gives the same formatted date as DatumPlusIntervall for every pair of interval text
 * and date. A LaufzeitFehler on either path leaves its optional empty, so the two paths must also
 * fail on the same inputs.
 */
#include "store/Kalendertag.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "store/DatumIntervall.h"

#include "tests/support/DorvexTest.h"

using namespace store;

class KalendertagTest : public DorvexTest {};

// The fast interval arithmetic gives what DatumPlusIntervall gives, failures included.
TEST_F(KalendertagTest, IntervalsAsDatumPlusIntervall)
{
    const QStringList intervalle{"-",   "--",  "",     "3T",  "-3T", "1W",   "-2W",  "1M",  "-1M", "1Q",
                                 "1J",  "-1J", "0T",   "12m", "2w ", "+3T",  " 3T",  "1.6T", "2,5T", "--3T",
                                 "x",   "T",   "-T",   "999J", "-999J", "9999T", "3X", "1.5M"};
    // A month end, a leap day and dates in the years 100 and 9999 are where month steps and the
    // range limits show.
    const QDate tage[] = {QDate(2026, 1, 31), QDate(2024, 2, 29), QDate(100, 1, 5), QDate(9999, 12, 20)};
    for (const QDate& tag : tage) {
        for (const QString& text : intervalle) {
            QString iv = text;
            QString datum = platform::Format(tag, "dd.mm.yyyy");
            std::optional<QString> erwartet;
            try {
                erwartet = DatumPlusIntervall(iv, datum);
            } catch (const platform::LaufzeitFehler&) {
            }
            std::optional<QString> schnell;
            try {
                schnell = platform::Format(intervallPlus(Kalendertag::aus(tag), intervallLesen(text)).datum(),
                                           "dd.mm.yyyy");
            } catch (const platform::LaufzeitFehler&) {
            }
            EXPECT_EQ(schnell, erwartet) << text.toStdString() << " " << tag.toString(Qt::ISODate).toStdString();
        }
    }
}

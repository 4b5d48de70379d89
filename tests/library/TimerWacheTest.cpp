/*
 * The first TimerWache on a flag takes it and stops the timer. A nested guard finds the flag set
 * and is not free. When the exception destroys the first guard, the flag clears and the timer runs
 * again.
 */
#include "library/TimerWache.h"

#include <gtest/gtest.h>

#include <stdexcept>

using library::TimerWache;

TEST(TimerWacheTest, ATickDuringTheRunIsPassedOverAndTheTimerRunsAgainAfterAFailure)
{
    bool laeuft = false;
    QTimer timer;
    timer.setInterval(5000);
    timer.start();
    try {
        const TimerWache wache(laeuft, &timer);
        EXPECT_TRUE(wache.frei());
        EXPECT_FALSE(timer.isActive());
        {
            const TimerWache zweite(laeuft, &timer);
            EXPECT_FALSE(zweite.frei());
        }
        EXPECT_TRUE(laeuft);
        EXPECT_FALSE(timer.isActive());
        throw std::runtime_error("ein Schritt scheitert");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(laeuft);
    EXPECT_TRUE(timer.isActive());
}

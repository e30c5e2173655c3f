/*
 * Checks a clock of 60 ticks per second that follows the wall time it is handed until audio blocks
 * arrive, then counts processed samples instead. A block goes in through advance(), and the first
 * read() after a change of source also hands out a new base tick. The last two tests cover the
 * wall source itself, which turns milliseconds into ticks.
 */
#include "core/TickClock.h"

#include <gtest/gtest.h>

#include <cmath>

using qor::TickClock;
using qor::WallTicks;

namespace
{
struct Read
{
    double ticks;
    bool rebased;
    int64_t rebaseTo;
};

Read readAt (TickClock& clock, double wall)
{
    // The -1 matches no base tick a test expects, so an output left unwritten cannot pass for one.
    Read r { 0.0, false, -1 };
    r.ticks = clock.read (wall, r.rebased, r.rebaseTo);
    return r;
}
} // namespace

TEST (TickClock, RunsOnTheWallClockBeforeAnyBlock)
{
    TickClock clock;
    const auto r = readAt (clock, 1234.5);
    EXPECT_DOUBLE_EQ (r.ticks, 1234.5);
    EXPECT_FALSE (r.rebased);
    EXPECT_FALSE (clock.isOnAudio());
}

TEST (TickClock, BlocksAdvanceItAndTheFirstSwitchReBases)
{
    TickClock clock;
    // 441 samples at 44100 Hz last 10 ms, or 0.6 ticks; the base is that tick cut to a whole
    // number, 0.
    clock.advance (441, 44100.0);
    auto r = readAt (clock, 5000.0);
    EXPECT_NEAR (r.ticks, 0.6, 1e-9);
    EXPECT_TRUE (r.rebased);
    EXPECT_EQ (r.rebaseTo, 0);

    for (int i = 0; i < 10; ++i)
        clock.advance (441, 44100.0);
    r = readAt (clock, 5001.0);
    EXPECT_NEAR (r.ticks, 6.6, 1e-9);
    EXPECT_FALSE (r.rebased);
}

TEST (TickClock, StandsStillWhenBlocksStopArriving)
{
    TickClock clock;
    clock.advance (4410, 44100.0);
    readAt (clock, 100.0);
    for (double wall : { 200.0, 300.0, 10000.0 })
    {
        const auto r = readAt (clock, wall);
        EXPECT_NEAR (r.ticks, 6.0, 1e-9);
        EXPECT_FALSE (r.rebased);
    }
}

TEST (TickClock, AnEmptyBlockSwitchesBackToTheWallClock)
{
    TickClock clock;
    clock.advance (441, 44100.0);
    readAt (clock, 100.0);

    // A block without samples hands the clock back to the wall; the next read keeps the fraction,
    // the base drops it.
    clock.advance (0, 44100.0);
    const auto r = readAt (clock, 777.9);
    EXPECT_DOUBLE_EQ (r.ticks, 777.9);
    EXPECT_TRUE (r.rebased);
    EXPECT_EQ (r.rebaseTo, 777);
    EXPECT_FALSE (clock.isOnAudio());
}

TEST (TickClock, UnpreparedSampleRatesNeverGiveInfiniteTicks)
{
    // No block length can be derived from these rates, so the 512 samples must add nothing.
    for (double rate : { 0.0, -44100.0, std::nan (""), double (INFINITY) })
    {
        TickClock clock;
        clock.advance (512, rate);
        const auto r = readAt (clock, 42.0);
        EXPECT_TRUE (std::isfinite (r.ticks)) << rate;
        EXPECT_DOUBLE_EQ (clock.getAudioTicks(), 0.0) << rate;
    }
}

TEST (WallTicks, ConvertsMillisecondsWithoutWrapping)
{
    struct Case
    {
        double ms;
        double ticks;
    };
    // 2^32 ms (49.7 days) and beyond stay exact in double.
    const Case cases[] = { { 0.0, 0.0 }, { 1000.0, 60.0 }, { 4294967296.0, 4294967296.0 * 0.06 }, { 1.0e10, 6.0e8 } };
    WallTicks wall;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (wall.fromMilliseconds (c.ms), c.ticks) << c.ms;
}

TEST (WallTicks, ReBasesWhenTheCounterGoesBackwards)
{
    WallTicks wall;
    EXPECT_DOUBLE_EQ (wall.fromMilliseconds (10000.0), 600.0);
    EXPECT_DOUBLE_EQ (wall.fromMilliseconds (50.0), 600.0);   // went back: holds
    // Only the 1000 ms since the lower reading count: 600 + 1000 * 0.06 = 660.
    EXPECT_DOUBLE_EQ (wall.fromMilliseconds (1050.0), 660.0); // then moves on from there
    EXPECT_GT (wall.now(), 0.0);
}

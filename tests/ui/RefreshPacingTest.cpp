/*
 * Replays scripted timer ticks against the refresh pacer and compares its answer at each one: show
 * a frame, do a fade step, or nothing. Every table row gets a fresh pacer, and after a fade the
 * test reports whether the views are still lit, which decides between more fading and rest.
 * Separate tests cover a pacer told which frames were already seen, and the timer period. Time is
 * passed in as plain numbers, so nothing waits.
 */
#include "ui/RefreshPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Step = qor::ui::RefreshPacing::Step;

/** One timer tick: the processor's frame count, the clock, what the views should do, and (for
    a fade step) whether the views were still lit after it. */
struct Tick
{
    long long frames;
    unsigned now;
    Step expected;
    // Read only after a fade step; false there lets the pacer come to rest.
    bool stillLit = true;
};

// staleTicks is how many ticks without a new frame pass before fading starts: with 3, a frame at 0
// gives nothing at 50, 100 and 150, then a fade at 200.
struct PacingCase
{
    const char* name;
    unsigned leastMs;
    int staleTicks;
    std::vector<Tick> ticks;
    bool stillAtEnd;
};

class RefreshPacingTable : public ::testing::TestWithParam<PacingCase>
{
};

TEST_P (RefreshPacingTable, StepsAsExpected)
{
    const auto& c = GetParam();
    qor::ui::RefreshPacing pacing (c.leastMs, c.staleTicks);
    for (size_t i = 0; i < c.ticks.size(); ++i)
    {
        const auto& t = c.ticks[i];
        const auto step = pacing.next (t.frames, t.now);
        EXPECT_EQ (step, t.expected) << "tick " << i;
        if (step == Step::fade)
            pacing.fadeDone (t.stillLit);
    }
    EXPECT_EQ (pacing.isStill(), c.stillAtEnd);
}

// In ClockWrapsAround the unsigned difference survives the overflow: from 0xffffffc0 to 0x0f is 64
// + 15 = 79 ms, just under 80, and to 0x30 it is 112 ms.
const PacingCase pacingCases[] = {
    { "EveryNewFrameShown", 0, 3, { { 1, 0, Step::frame }, { 2, 50, Step::frame }, { 3, 100, Step::frame } }, false },
    { "SameFrameNothingUntilStale",
      0,
      3,
      { { 1, 0, Step::frame }, { 1, 50, Step::none }, { 1, 100, Step::none }, { 1, 150, Step::none }, { 1, 200, Step::fade } },
      false },
    { "FadeEndsThenStill",
      0,
      1,
      { { 1, 0, Step::frame },
        { 1, 50, Step::none },
        { 1, 100, Step::fade, true },
        { 1, 150, Step::fade, false },
        { 1, 200, Step::none },
        { 1, 10000, Step::none } },
      true },
    { "NewFrameWakesAfterStill",
      0,
      0,
      { { 1, 0, Step::frame }, { 1, 50, Step::fade, false }, { 1, 100, Step::none }, { 2, 150, Step::frame }, { 2, 200, Step::fade, true } },
      false },
    { "NoFasterThanLeastInterval",
      80,
      3,
      { { 1, 0, Step::frame }, { 2, 50, Step::none }, { 3, 100, Step::frame }, { 4, 150, Step::none }, { 5, 200, Step::frame } },
      false },
    { "ClockWrapsAround",
      80,
      3,
      { { 1, 0xffffffc0u, Step::frame }, { 2, 0x0fu, Step::none }, { 3, 0x30u, Step::frame } },
      false },
    { "FirstTickShowsWhatThereIs", 0, 2, { { 0, 0, Step::frame }, { 0, 50, Step::none }, { 0, 100, Step::none }, { 0, 150, Step::fade, false } }, true },
};

TEST (RefreshPacingStart, FramesSeenAlreadyAreNotShownAgain)
{
    // The third argument says that frame 0 was already seen, so the first tick counts as stale
    // instead of showing it.
    qor::ui::RefreshPacing pacing (0, 1, 0);
    EXPECT_EQ (pacing.next (0, 0), Step::none);
    EXPECT_EQ (pacing.next (0, 50), Step::fade);
    EXPECT_EQ (pacing.next (1, 100), Step::frame);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P (Pacing, RefreshPacingTable, ::testing::ValuesIn (pacingCases),
                          [] (const ::testing::TestParamInfo<PacingCase>& row)
                          { return std::string (row.param.name); });

TEST (RefreshPacingPeriod, NeverShorterThanTheViewsInterval)
{
    // An interval of 0 must still give at least 1 ms.
    const unsigned intervals[] = { 0, 10, 80, 1000 };
    for (auto ms : intervals)
    {
        const auto period = qor::ui::RefreshPacing::framePeriodMs (ms);
        EXPECT_GE (period, ms);
        EXPECT_GE (period, 1u);
    }
}
} // namespace

/*
 * Keeps a count of 60 ticks per second that follows processed audio while blocks move it, and the
 * wall clock otherwise. advance() adds the length of a block and raises blockSeen; read() takes
 * the flag down, compares the count with the last one it saw and picks the source. With no new
 * block, read() keeps the source it had.
 */
#include "core/TickClock.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace qor
{

void TickClock::advance (int numSamples, double sampleRate) noexcept
{
    if (sampleRate > 0.0 && std::isfinite (sampleRate) && numSamples > 0)
        audioTicks.store (audioTicks.load (std::memory_order_relaxed)
                              + double (float (numSamples)) * ticksPerSecond / sampleRate,
                          std::memory_order_relaxed);

    // Raised even when the rate was rejected: a block that adds nothing is what sends read() back
    // to the wall clock.
    blockSeen.store (true, std::memory_order_release);
}

double TickClock::read (double wallTicks, bool& rebased, int64_t& rebaseTo) noexcept
{
    rebased = false;
    const auto ticks = audioTicks.load (std::memory_order_relaxed);

    if (! blockSeen.exchange (false, std::memory_order_acq_rel))
    {
        audioTicksAtLastRead = ticks;
        return audioClock ? ticks : wallTicks;
    }

    const bool advanced = ticks != audioTicksAtLastRead;
    audioTicksAtLastRead = ticks;

    if (advanced)
    {
        if (! audioClock)
        {
            audioClock = true;
            rebased = true;
            rebaseTo = int64_t (ticks);
        }
        return ticks;
    }

    // A block came but did not move the audio clock: fall back to the wall clock.
    if (audioClock)
    {
        audioClock = false;
        rebased = true;
        rebaseTo = int64_t (wallTicks);
    }
    return wallTicks;
}

double WallTicks::now() noexcept
{
    return fromMilliseconds (juce::Time::getMillisecondCounterHiRes());
}

double WallTicks::fromMilliseconds (double ms) noexcept
{
    const auto last = lastMs.load (std::memory_order_relaxed);
    auto offset = offsetMs.load (std::memory_order_relaxed);

    if (last >= 0.0 && ms + offset < last)
    {
        // After 1000 ms, a reading of 400 gives offset 600 and the same 60 ticks; 500 then gives
        // 66.
        offset = last - ms;
        offsetMs.store (offset, std::memory_order_relaxed);
    }

    lastMs.store (ms + offset, std::memory_order_relaxed);
    return (ms + offset) * TickClock::ticksPerSecond / 1000.0;
}

} // namespace qor

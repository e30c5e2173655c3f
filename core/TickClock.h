#pragma once

#include <atomic>
#include <cstdint>

namespace qor
{

/** The instance's time base, in ticks of 1/60 s.

    Time runs on processed audio while blocks advance it and on the wall clock otherwise; a switch
    of source reports the tick it switches to, so that the callers can re-base their last-step
    ticks and nothing jumps.

    Thread use: advance() on the audio thread; read() on the housekeeping thread (or the audio
    thread when rendering offline, never both at once). The shared fields are atomics.
*/
class TickClock
{
public:
    static constexpr double ticksPerSecond = 60.0;

    /** Audio thread: a block of numSamples at sampleRate was processed. A block before the
        instance is prepared (rate 0, negative or not finite) advances nothing. */
    void advance (int numSamples, double sampleRate) noexcept;

    /** Reads the clock. wallTicks is the wall clock in ticks now. When the source switches,
        rebaseTo receives the integer tick that the last interpolation and agitation ticks must
        take; otherwise it is left alone. */
    double read (double wallTicks, bool& rebased, int64_t& rebaseTo) noexcept;

    bool isOnAudio() const noexcept { return audioClock; }
    double getAudioTicks() const noexcept { return audioTicks.load (std::memory_order_relaxed); }

private:
    std::atomic<double> audioTicks { 0.0 };
    std::atomic<bool> blockSeen { false };
    double audioTicksAtLastRead = 0.0;
    bool audioClock = false;
};

/** Wall-clock ticks from the high-resolution counter, in double so that they neither overflow nor
    wrap; if the counter ever goes backwards, the result is re-based so that it only moves on. */
class WallTicks
{
public:
    double now() noexcept;

    /** The same rule on a given millisecond reading (testable). */
    double fromMilliseconds (double ms) noexcept;

private:
    std::atomic<double> lastMs { -1.0 };
    std::atomic<double> offsetMs { 0.0 };
};

} // namespace qor

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace qor::ui
{
/** When an editor's live views take the processor's new frames: at most once per display frame
    (or per the views' own least interval, if longer), and not at all once nothing moves: after
    staleTicks ticks without a new frame the views fade, and once they say the fade is done the
    pacing stays still until a new frame arrives.

    Threads: message thread (the editor's timer). */
class RefreshPacing
{
public:
    enum class Step
    {
        none,  ///< nothing to do this tick
        frame, ///< a new frame: show it
        fade   ///< the audio has stopped: one step of the fade; tell fadeDone() when it ends
    };

    /** leastIntervalMs: the views' own least interval between refreshes; staleTicks: ticks
        without a new frame before the views start to fade; framesSeen: the frame count the views
        show already (-1: none, the first tick shows what there is). */
    explicit RefreshPacing (std::uint32_t leastIntervalMs = 0, int staleTicks = 3, std::int64_t framesSeen = -1) noexcept
        : leastMs (leastIntervalMs), stale (staleTicks), lastFrames (framesSeen)
    {
    }

    /** The display's frame period in ms, at least intervalMs; 60 Hz where the display does not
        say its rate. */
    static std::uint32_t framePeriodMs (std::uint32_t intervalMs) noexcept;

    /** What the views do at this tick, given the processor's frame count and the clock. */
    Step next (std::int64_t frameCount, std::uint32_t nowMs) noexcept;
    /** The views' answer to a fade step: false once nothing is lit any more. */
    void fadeDone (bool stillLit) noexcept
    {
        if (! stillLit)
            still = true;
    }
    /** True while nothing moves: no new frame since the fade ended. */
    bool isStill() const noexcept { return still; }

private:
    std::uint32_t leastMs;
    int stale;
    std::int64_t lastFrames;
    int ticksWithout = 0;
    bool started = false, still = false;
    std::uint32_t lastStep = 0;
};
} // namespace qor::ui

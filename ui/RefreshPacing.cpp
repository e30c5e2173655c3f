/*
 * Decides at each timer tick whether the views show a frame, fade one step or rest, from the frame
 * count and the clock.
 */
#include "ui/RefreshPacing.h"

#include <cmath>

namespace qor::ui
{
std::uint32_t RefreshPacing::framePeriodMs (std::uint32_t intervalMs) noexcept
{
    double hz = 60.0;
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            if (display->verticalFrequencyHz.has_value() && *display->verticalFrequencyHz >= 1.0)
                hz = *display->verticalFrequencyHz;
    // Rounded up, so 60 Hz gives 17 ms; an intervalMs of 40 would win over it.
    const auto period = (std::uint32_t) std::ceil (1000.0 / hz);
    return period > intervalMs ? period : intervalMs;
}

// A tick that comes too early leaves lastFrames alone, so its new frame is still found later. The
// unsigned difference survives a wrap of the clock.
RefreshPacing::Step RefreshPacing::next (std::int64_t frameCount, std::uint32_t nowMs) noexcept
{
    // Faster than the display or the views' interval, nothing would be seen of it.
    if (started && nowMs - lastStep < leastMs)
        return Step::none;

    if (frameCount != lastFrames)
    {
        lastFrames = frameCount;
        ticksWithout = 0;
        still = false;
        started = true;
        lastStep = nowMs;
        return Step::frame;
    }
    // With stale at 3, three ticks pass and the fourth fades.
    if (still || ++ticksWithout <= stale)
        return Step::none;
    started = true;
    lastStep = nowMs;
    return Step::fade;
}
} // namespace qor::ui

#pragma once

#include "core/MyEffect.h"

namespace qor::adapters
{
/** Copies a host's channel pointers into pointers[0..numChannels); false (nothing to process)
    when the count is outside 0..capacity, or the list or one of its channels is null. */
inline bool collectChannels (float* const* channels, int numChannels, float** pointers, int capacity) noexcept
{
    if (numChannels < 0 || numChannels > capacity || (numChannels > 0 && channels == nullptr))
        return false;
    for (int c = 0; c < numChannels; ++c)
    {
        if (channels[c] == nullptr)
            return false;
        pointers[c] = channels[c];
    }
    return true;
}

/** Hands a host block to process (juce::AudioBuffer<float>&) in consecutive views of at most
    MyEffect::maxSubBlock frames over the block's own channel memory: nothing is copied or
    allocated. A 0-frame block gives one 0-frame view. */
template <typename Process>
void forEachSubBlock (float* const* channels, int numChannels, int numFrames, Process&& process)
{
    int done = 0, remaining = numFrames;
    do
    {
        const int length = juce::jmin (remaining, MyEffect::maxSubBlock);
        juce::AudioBuffer<float> view (channels, numChannels, done, length);
        process (view);
        done += length;
        remaining -= length;
    } while (remaining > 0);
}
} // namespace qor::adapters

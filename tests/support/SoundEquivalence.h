#pragma once

// What the effects' sound-equivalence tests share: the effect's output in host blocks, a framing
// harness run over the same blocks, and the verdict on a rendering before and after a change of
// code path (the waveform's difference, the partials and the largest spur).
#include "tests/support/SoundComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qortest
{
using Stereo = std::vector<std::vector<float>>;

/** Runs process on the whole blocks of a stereo input, in place on a copy of it, handing it the
    two channels' pointers at each block; what follows the last whole block stays as it came. */
template <typename Process>
Stereo overWholeBlocks (const Stereo& input, int blockSize, Process&& process)
{
    auto out = input;
    const size_t length = input[0].size() - input[0].size() % (size_t) blockSize;
    for (size_t pos = 0; pos < length; pos += (size_t) blockSize)
    {
        float* io[2] = { out[0].data() + pos, out[1].data() + pos };
        process (io);
    }
    return out;
}

/** The effect's output for a stereo input, in host blocks of its own buffer. */
inline Stereo processInHostBlocks (juce::AudioProcessor& effect, const Stereo& input, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto oneBlock = [&] (float* const* io)
    {
        for (int c = 0; c < 2; ++c)
            std::copy (io[c], io[c] + blockSize, buffer.getWritePointer (c));
        effect.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize, io[c]);
    };
    return overWholeBlocks (input, blockSize, oneBlock);
}

/** The rendering after a change sounds as the one before it on both channels, from sample
    `from` on: its difference 60 dB down over `compared` samples, the same partials at the same
    levels and the same largest spur; the figures are printed for the record. */
inline void expectSoundsAlike (const Stereo& before, const Stereo& after, size_t from, size_t compared, double sampleRate, int preset)
{
    constexpr int spectrumOrder = 16;
    const auto spectrumFrom = from + size_t (sampleRate / 4);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("preset " + std::to_string (preset) + ", channel " + std::to_string (c));
        const auto& b = before[(size_t) c];
        const auto& a = after[(size_t) c];
        const double difference = differenceDecibels (b, a, from, compared);
        EXPECT_LT (difference, -60.0);

        const auto spectrumBefore = spectrumDecibels (b, spectrumFrom, spectrumOrder);
        const auto spectrumAfter = spectrumDecibels (a, spectrumFrom, spectrumOrder);
        const auto summary = summarise (spectrumBefore, 8, 8, 60.0, 8);
        ASSERT_FALSE (summary.partials.empty());
        EXPECT_GT (summary.partials.front().level, 40.0) << "the output is nearly silent";
        double worstLevel = 0.0, worstCentre = 0.0;
        for (const auto& p : summary.partials)
        {
            const auto q = peakNear (spectrumAfter, p.bin);
            EXPECT_EQ (q.bin, p.bin);
            EXPECT_NEAR (q.centre, p.centre, 0.01);
            EXPECT_NEAR (q.level, p.level, 0.1);
            worstLevel = std::max (worstLevel, std::abs (q.level - p.level));
            worstCentre = std::max (worstCentre, std::abs (q.centre - p.centre));
        }
        const auto spur = peakNear (spectrumAfter, summary.spur.bin);
        EXPECT_NEAR (spur.level, summary.spur.level, 0.1);
        std::printf ("preset %2d channel %d: difference %7.1f dB, %zu partials within %.2g dB and %.2g bins, "
                     "spur %.1f dB below the strongest partial within %.2g dB\n",
                     preset, c, difference, summary.partials.size(), worstLevel, worstCentre,
                     summary.partials.front().level - summary.spur.level, std::abs (spur.level - summary.spur.level));
    }
}
/** An effect's new code path sounds as the old one on music-like input: a harness of the
    effect's framing gives the effect's output exactly with the new path (so that the old path
    runs on the effect's own frames), and the old path's rendering through the harness sounds as
    the effect's, from the frame's delay on. */
template <typename OldPath, typename NewPath>
void expectTheSoundOfTheOldPath (juce::AudioProcessor& effect, int fftSize, int blockSize, double sampleRate, int seconds, int preset,
                                 OldPath&& oldPath, NewPath&& newPath)
{
    const size_t compared = size_t (seconds * sampleRate);
    const auto input = partialsOverNoise (int (compared) + fftSize + 2 * blockSize, sampleRate);
    const auto after = processInHostBlocks (effect, input, blockSize);
    ASSERT_EQ (newPath (input), after) << "the test's framing differs from the effect's";
    // The engine's delay is the frame size (the host hears of a new one later).
    expectSoundsAlike (oldPath (input), after, (size_t) fftSize, compared, sampleRate, preset);
}
} // namespace qortest

// The shift's batch-kernel path against the per-bin code it replaced (ReferenceShift), for every
// factory preset: the same frames through both must give the same sound within the kernels'
// error, measured on the waveform and on the spectrum's partials and largest spur.
#include "ReferenceShift.h"
#include "SlidespecTestSupport.h"
#include "tests/support/SoundComparison.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 441;
constexpr int secondsCompared = 2;

// The effect's own window: a Hann window sampled at half-sample offsets.
double halfSampleHann (int k, int n)
{
    return 0.5 * (1.0 - std::cos ((double (k) + 0.5) * 6.283185307179586 / double (float (n))));
}

/** The effect's framing around a shift of the test's choosing, with the frame settings fixed;
    neutral settings restart the output phases at the first frame of every block, as the effect
    does. */
template <typename Shift>
class ShiftRun : private qor::SpectralEngine::FrameWork
{
public:
    ShiftRun (const SlidespecShift::Frame& f, int order, bool neutralSettings)
        : frame (f), neutral (neutralSettings), engine (*this, Slidespec::minFftOrder, Slidespec::maxFftOrder, halfSampleHann, 1024)
    {
        engine.configure (order, (1 << order) / 4);
        engine.reset();
        // The dry share as the effect hands it to the engine, for both shifts.
        frame.overlapGain = engine.getOverlapGain();
        engine.setDryLevel (SlidespecShift::dryLevel (frame));
    }

    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input)
    {
        auto out = input;
        const size_t length = input[0].size() - input[0].size() % blockSize;
        for (size_t pos = 0; pos < length; pos += blockSize)
        {
            if (neutral)
                phaseResetPending = true;
            float* io[2] = { out[0].data() + pos, out[1].data() + pos };
            engine.process (io, 2, blockSize);
        }
        return out;
    }

private:
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        frame.phaseReset = phaseResetPending;
        phaseResetPending = false;
        for (int c = 0; c < numChannels; ++c)
            shift->Traitement (in[c], out[c], c, frame, display.data());
    }

    void framingRestarted (bool) noexcept override
    {
        shift->reset();
        phaseResetPending = true;
    }

    SlidespecShift::Frame frame;
    const bool neutral;
    bool phaseResetPending = true;
    std::unique_ptr<Shift> shift = std::make_unique<Shift>();
    std::vector<float> display = std::vector<float> (SlidespecShift::maxFftSize);
    qor::SpectralEngine engine;
};

/** The effect's output for the input, in host blocks. */
std::vector<std::vector<float>> processEffect (Slidespec& effect, const std::vector<std::vector<float>>& input)
{
    auto out = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const size_t length = input[0].size() - input[0].size() % blockSize;
    for (size_t pos = 0; pos < length; pos += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            std::copy (input[(size_t) c].begin() + (long) pos, input[(size_t) c].begin() + (long) (pos + blockSize), buffer.getWritePointer (c));
        effect.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize, out[(size_t) c].begin() + (long) pos);
    }
    return out;
}

class SlidespecSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SlidespecSound, EveryFactoryPresetSoundsAsBeforeTheBatchKernels)
{
    const int preset = GetParam();
    auto effect = sstest::makeEffect (qor::deliverables::vst3Shift, 2, blockSize, sampleRate);

    // The factory record's settings, applied as they are (slots 14 and 15 would be randomised by
    // a recall).
    const auto record = effect->getWorkingPreset (preset);
    effect->setIndexedParameter (Slidespec::pBands, record.bands);
    effect->setIndexedParameter (Slidespec::pFreqScale, record.scale);
    effect->setIndexedParameter (Slidespec::pFreqShift, record.shift);
    effect->setIndexedParameter (Slidespec::pMix, record.mix);
    effect->interpolTask();

    // The frames' settings as the effect holds them.
    const int fftSize = effect->getFftSize();
    const int order = juce::findHighestSetBit (uint32_t (fftSize));
    const SlidespecShift::Frame frame { fftSize, sampleRate, effect->getRatio(), effect->getShiftHz(),
                                        effect->getIndexedParameter (Slidespec::pMix), false, false, 0.0 };
    const bool neutral = std::abs (double (effect->getIndexedParameter (Slidespec::pFreqScale)) - 0.5) < 0.0001
                         && std::abs (double (effect->getIndexedParameter (Slidespec::pFreqShift)) - 0.5) < 0.0001;

    const size_t compared = size_t (secondsCompared * sampleRate);
    const auto input = qortest::partialsOverNoise (int (compared) + fftSize + 2 * blockSize, sampleRate);
    const auto after = processEffect (*effect, input);
    const auto before = ShiftRun<ReferenceShift> (frame, order, neutral).process (input);

    // The harness is the effect's framing: with the product's shift it gives the effect's output
    // exactly, so the reference below runs on the effect's own frames.
    const auto harness = ShiftRun<SlidespecShift> (frame, order, neutral).process (input);
    ASSERT_EQ (harness, after) << "the test's framing differs from the effect's";

    // The engine's delay is the frame size (the host hears of a new one later).
    const auto from = (size_t) fftSize;
    constexpr int spectrumOrder = 16;
    const auto spectrumFrom = from + size_t (sampleRate / 4);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("preset " + std::to_string (preset) + ", channel " + std::to_string (c));
        const auto& b = before[(size_t) c];
        const auto& a = after[(size_t) c];
        const double difference = qortest::differenceDecibels (b, a, from, compared);
        EXPECT_LT (difference, -60.0);

        const auto spectrumBefore = qortest::spectrumDecibels (b, spectrumFrom, spectrumOrder);
        const auto spectrumAfter = qortest::spectrumDecibels (a, spectrumFrom, spectrumOrder);
        const auto summary = qortest::summarise (spectrumBefore, 8, 8, 60.0, 8);
        ASSERT_FALSE (summary.partials.empty());
        EXPECT_GT (summary.partials.front().level, 40.0) << "the output is nearly silent";
        double worstLevel = 0.0, worstCentre = 0.0;
        for (const auto& p : summary.partials)
        {
            const auto q = qortest::peakNear (spectrumAfter, p.bin);
            EXPECT_EQ (q.bin, p.bin);
            EXPECT_NEAR (q.centre, p.centre, 0.01);
            EXPECT_NEAR (q.level, p.level, 0.1);
            worstLevel = std::max (worstLevel, std::abs (q.level - p.level));
            worstCentre = std::max (worstCentre, std::abs (q.centre - p.centre));
        }
        const auto spur = qortest::peakNear (spectrumAfter, summary.spur.bin);
        EXPECT_NEAR (spur.level, summary.spur.level, 0.1);
        std::printf ("preset %2d channel %d: difference %7.1f dB, %zu partials within %.2g dB and %.2g bins, "
                     "spur %.1f dB below the strongest partial within %.2g dB\n",
                     preset, c, difference, summary.partials.size(), worstLevel, worstCentre,
                     summary.partials.front().level - summary.spur.level, std::abs (spur.level - summary.spur.level));
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, SlidespecSound, ::testing::Range (0, Slidespec::numPresets));

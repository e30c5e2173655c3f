// The sound of the shift: tones moved to f·2^(k/12) + s, shifts beyond the spectrum, the exact
// delay at every block size, the dry path, bypass, FFT size changes and long runs.
#include "SlidespecTestSupport.h"

#include "tests/support/SlidespecTones.h"

#include <gtest/gtest.h>

using namespace sstest;
using P = Slidespec;

namespace
{
/** Sines on bin centres of every FFT size from 256 up: removing each frame's DC and Nyquist bins
    takes nothing away from them once the frames are past the onset. */
std::vector<float> sumOfSines (int length, double sampleRate)
{
    std::vector<float> x ((size_t) length);
    const double base = sampleRate / 256.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = double (i) / sampleRate;
        x[(size_t) i] = float (0.3 * std::sin (twoPi * 3.0 * base * t) + 0.2 * std::sin (twoPi * 7.0 * base * t + 1.0)
                               + 0.1 * std::sin (twoPi * 20.0 * base * t + 2.0));
    }
    return x;
}
} // namespace

//==============================================================================
using slidespectones::ToneCase;

class SlidespecTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (SlidespecTone, ComesOutAtTheScaledAndShiftedFrequency)
{
    const auto c = GetParam();
    auto effect = makeEffect (qor::deliverables::vst3Shift, 2, 512, c.sampleRate);
    setShiftAndScale (*effect, c.shift, c.semitones);
    // The converters reach the asked values to far better than the tolerance.
    ASSERT_NEAR (effect->getShiftHz(), c.shift, 0.05);
    ASSERT_NEAR (effect->getRatio(), std::pow (2.0, c.semitones / 12.0), 1e-5);

    const int length = int (3.5 * c.sampleRate);
    const auto run = process (*effect, sine (length, c.hz, c.sampleRate), 2, 512);
    const double expected = c.hz * std::pow (2.0, c.semitones / 12.0) + c.shift;
    const size_t from = size_t (1.5 * c.sampleRate), window = 65536;
    for (const auto& out : run.out)
    {
        const double found = dominantFrequency (out, from, window, c.sampleRate, expected - 40.0, expected + 40.0);
        EXPECT_NEAR (found, expected, 0.5) << c.hz << " Hz, shift " << c.shift << ", " << c.semitones << " semitones";
        // The tone carries the output: no other component of note.
        const double tone = level (out, from, window, found, c.sampleRate);
        EXPECT_GT (tone, 0.7 * std::sqrt (2.0) * rms (out, from, window));
        // Not the input's level in general: scaled up, the source spreads over every second
        // bin, and how those add up depends on the phases the last reset took.
        EXPECT_GT (tone, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, SlidespecTone, ::testing::ValuesIn (slidespectones::shiftedTones));

TEST (Slidespec, ShiftsBeyondTheSpectrumGiveSilence)
{
    for (const auto& c : slidespectones::tonesBeyondTheSpectrum)
    {
        auto effect = makeEffect (qor::deliverables::vst3Shift, 1, 512, c.sampleRate);
        setShiftAndScale (*effect, c.shift, c.semitones);
        const auto in = sine (int (2.0 * c.sampleRate), c.hz, c.sampleRate);
        const auto run = process (*effect, in, 1, 512);
        const size_t from = size_t (c.sampleRate), length = size_t (0.9 * c.sampleRate);
        EXPECT_LT (rms (run.out[0], from, length), 1e-5 * rms (in, from, length)) << c.hz << " Hz, shift " << c.shift;
    }
}

//==============================================================================
TEST (Slidespec, AnImpulseComesOutAtTheReportedLatencyWhateverTheBlockSize)
{
    // The latency is the FFT size, whatever the host's blocks: also blocks larger than a frame.
    for (float bands : { 0.0f, 0.5f, 1.0f })
        for (int blockSize : { 32, 441, 512, 1000, 2048, 4096 })
            for (float mix : { 0.0f, 1.0f })
            {
                auto effect = makeEffect (qor::deliverables::vst3Shift, 1, blockSize);
                effect->setIndexedParameter (P::pBands, bands);
                effect->setIndexedParameter (P::pMix, mix);
                effect->prepareToPlay (44100.0, blockSize);
                const int n = effect->getFftSize();
                ASSERT_EQ (effect->getLatencySamples(), n);

                const int at = 3 * 8192 + 17;
                std::vector<float> in ((size_t) (at + 2 * 8192 + 4096 * 2), 0.0f);
                in[(size_t) at] = 1.0f;
                const auto run = process (*effect, in, 1, blockSize);
                const auto& out = run.out[0];
                const auto peak = std::max_element (out.begin(), out.end(), [] (float a, float b)
                                                    { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (peak - out.begin(), at + n) << "block " << blockSize << ", N " << n << ", mix " << mix;
                EXPECT_NEAR (*peak, dryGain, 0.03) << "block " << blockSize << ", N " << n << ", mix " << mix;
                EXPECT_EQ (effect->getLatencySamples(), n);
            }
}

struct DryCase
{
    const qor::Deliverable* deliverable;
    int channels;
    int blockSize;
    bool bypassed;
    float mix;
};

class SlidespecDry : public ::testing::TestWithParam<DryCase>
{
};

TEST_P (SlidespecDry, IsTheInputDelayedByTheLatencyAtTheDryGainOrAtUnityBypassed)
{
    const auto c = GetParam();
    auto effect = makeEffect (*c.deliverable, c.channels, c.blockSize);
    // Away from the neutral setting, so that only the dry path can give back the input.
    effect->setIndexedParameter (P::pFreqShift, 0.8f);
    effect->setIndexedParameter (P::pMix, c.mix);
    const int latency = effect->getLatencySamples();
    ASSERT_EQ (latency, 2048);

    const auto in = sumOfSines (32768 + 4096, 44100.0);
    const auto run = process (*effect, in, c.channels, c.blockSize, c.bypassed);
    for (int ch = 0; ch < c.channels; ++ch)
    {
        const auto& out = run.out[(size_t) ch];
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
        // From the first frame that does not overlap the onset.
        EXPECT_LT (errorDecibels (out, in, latency, c.bypassed ? 1.0 : dryGain, 2048), -90.0) << "channel " << ch;
    }
}

static const DryCase dryCases[] = {
    { &qor::deliverables::vst3Shift, 2, 32, false, 0.0f },
    { &qor::deliverables::vst3Shift, 2, 512, true, 1.0f },
    { &qor::deliverables::vst3Shift, 1, 1000, false, 0.0f },
    { &qor::deliverables::vstSlidespecStereo, 2, 441, true, 0.3f },
    { &qor::deliverables::vstSlidespecStereo, 2, 4096, false, 0.0f },
};
INSTANTIATE_TEST_SUITE_P (BlockSizes, SlidespecDry, ::testing::ValuesIn (dryCases));

TEST (Slidespec, TheNeutralSettingReproducesTheInput)
{
    for (int blockSize : { 64, 512, 3000 })
    {
        auto effect = makeEffect (qor::deliverables::vst3Shift, 2, blockSize);
        ASSERT_EQ (effect->getIndexedParameter (P::pMix), 1.0f);
        const auto in = sumOfSines (32768 + 6000, 44100.0);
        const auto run = process (*effect, in, 2, blockSize);
        EXPECT_LT (errorDecibels (run.out[0], in, 2048, dryGain, 2048), -60.0) << blockSize;
    }
}

TEST (Slidespec, MixBlendsTheDryAndTheShiftedTone)
{
    auto effect = makeEffect (qor::deliverables::vst3Shift, 1, 512);
    setShiftAndScale (*effect, 200.0, 0.0);
    effect->setIndexedParameter (P::pMix, 0.25f);
    const auto run = process (*effect, sine (2 * 65536, 1000.0, 44100.0), 1, 512);
    const double dry = level (run.out[0], 65536, 32768, 1000.0, 44100.0);
    const double wet = level (run.out[0], 65536, 32768, 1200.0, 44100.0);
    EXPECT_NEAR (dry, 0.75 * dryGain * 0.5, 0.01);
    EXPECT_NEAR (wet / dry, 1.0 / 3.0, 0.05);
}

//==============================================================================
TEST (Slidespec, MonoTreatsOneChannelAndStereoChannelsStayIdentical)
{
    auto mono = makeEffect (qor::deliverables::vst3Shift, 1, 512);
    auto stereo = makeEffect (qor::deliverables::vstSlidespecStereo, 2, 512);
    for (auto* e : { mono.get(), stereo.get() })
        setShiftAndScale (*e, 150.0, 2.0);
    const auto in = sine (32768, 700.0, 44100.0);
    const auto a = process (*mono, in, 1, 512);
    const auto b = process (*stereo, in, 2, 512);
    EXPECT_EQ (b.out[0], b.out[1]);
    EXPECT_EQ (a.out[0], b.out[0]);
}

TEST (Slidespec, FftSizeChangesUnderContinuousAudioStayCleanAndReportTheNewLatency)
{
    const float sizes[] = { 0.0f, 1.0f, 0.4f, 0.2f, 0.8f, 0.6f, 0.5f };
    for (int blockSize : { 256, 1024, 2048 })
    {
        auto effect = makeEffect<ClockedSlidespec> (qor::deliverables::vst3Shift, 2, blockSize);
        setShiftAndScale (*effect, 50.0, 1.0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long t = 0;
        float steadyPeak = 0.0f, peak = 0.0f;
        const int blocksPerSize = 65536 / blockSize;
        for (size_t k = 0; k <= std::size (sizes); ++k)
        {
            for (int b = 0; b < blocksPerSize; ++b)
            {
                for (int i = 0; i < blockSize; ++i, ++t)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, float (0.5 * std::sin (twoPi * 440.0 * double (t) / 44100.0)));
                effect->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float v = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (v));
                        (k == 0 ? steadyPeak : peak) = juce::jmax (k == 0 ? steadyPeak : peak, std::abs (v));
                    }
            }
            EXPECT_EQ (effect->getPendingLatency(), effect->getFftSize()) << blockSize;
            if (k == std::size (sizes))
                break;
            effect->setIndexedParameter (P::pBands, sizes[k]);
            ASSERT_EQ (effect->getFftSize(), 256 << int (5.0f * sizes[k] + 0.5f));
        }
        ASSERT_GT (steadyPeak, 0.1f);
        // Small sizes resolve the tone less well: some ripple, but no burst at a change.
        EXPECT_LE (peak, steadyPeak * 1.2f) << blockSize;
    }
}

TEST (Slidespec, OutputPhasesKeepTheirPrecisionOverMinutesOfAudio)
{
    // At 8192 points a high bin's accumulated phase passes millions of radians within minutes; a
    // phase kept in float would by then move in steps of a radian.
    auto effect = makeEffect (qor::deliverables::vst3Shift, 1, 1024);
    effect->setIndexedParameter (P::pBands, 1.0f);
    effect->prepareToPlay (44100.0, 1024);
    ASSERT_EQ (effect->getFftSize(), 8192);
    const double binWidth = 44100.0 / 8192.0;
    const double hz = 1500.0 * binWidth;
    // A shift of a whole number of bins keeps the shifted tone on a bin centre.
    effect->setIndexedParameter (P::pFreqShift, effect->getIndexedParameterValueFromText (P::pFreqShift, juce::String (40.0 * binWidth)));
    const double out = hz + double (effect->getShiftHz());

    const size_t window = 32768;
    const auto run = blocktest::longSine (*effect, hz, 44100.0, 8u << 20, window);
    ASSERT_EQ (run.early.size(), window);
    ASSERT_EQ (run.late.size(), window);
    const double before = blocktest::residualDecibels (run.early, out, 44100.0);
    const double after = blocktest::residualDecibels (run.late, out, 44100.0);
    EXPECT_LT (before, -30.0);
    EXPECT_LT (after, before + 3.0) << "before " << before;
}

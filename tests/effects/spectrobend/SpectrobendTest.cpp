/*
 * Runs whole Spectrobend instances on synthetic signals and judges them from the outside: by their
 * output samples, the latency and FFT size they report, and their display spectra. The tests share
 * one order of calls: build an instance, set parameters, let its housekeeping step take them over,
 * then process audio and measure. A new FFT size shows in getFftSize() after the housekeeping
 * step, while getPendingLatency() is checked only after blocks have run. Measurements leave out
 * the start of the output, where the latency and the first overlap-add would distort them.
 */
#include "SpectrobendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace sbtest;

namespace
{

/** Sines on bin centres of every FFT size from 256 up, so that removing each frame's DC and
    Nyquist bins takes nothing away from them. */
std::vector<float> sumOfSines (int length, double phaseOffset = 0.0)
{
    // With base the bin spacing at 256 points, the partials sit on bins 3, 7 and 20 there and on
    // 24, 56 and 160 at 2048. phaseOffset turns the first partial alone.
    std::vector<float> x ((size_t) length);
    const double base = sampleRate / 256.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = double (i) / sampleRate;
        x[(size_t) i] = float (0.3 * std::sin (twoPi * 3.0 * base * t + phaseOffset)
                               + 0.2 * std::sin (twoPi * 7.0 * base * t + 1.0)
                               + 0.1 * std::sin (twoPi * 20.0 * base * t + 2.0));
    }
    return x;
}

/** Magnitude of the signal's component at hz (a single DFT bin, Hann-windowed). */
double level (const std::vector<float>& x, size_t from, size_t length, double hz)
{
    // The sum is not divided by the window's total, so a result means something only against
    // another taken over the same length. The caller keeps from + length within x.
    std::complex<double> acc;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * double (i) / double (length));
        acc += w * double (x[from + i]) * std::polar (1.0, -twoPi * hz * double (i) / sampleRate);
    }
    return std::abs (acc);
}

/** A prepared hi-res instance at full Mix whose Bands set the FFT size, taken over already. */
std::unique_ptr<Spectrobend> sizedByBands (int channels, int blockSize, float bands)
{
    // makeEffect leaves Mix at 0 and has already run interpolTask once, so Mix is raised
    // afterwards and the task runs again to take Bands over. Quality stays at 1, the eight-overlap
    // setting.
    auto effect = makeEffect (qor::deliverables::vst3Warp, channels, blockSize, 1.0f);
    effect->setIndexedParameter (Spectrobend::pMix, 1.0f);
    effect->setIndexedParameter (Spectrobend::pBands, bands);
    effect->interpolTask();
    return effect;
}
} // namespace

//==============================================================================
struct DryCase
{
    const qor::Deliverable* deliverable;
    int channels;
    int blockSize;
    float quality; // 0: two overlaps, 1: eight
    float gain;    // of the dry path after overlap-add
};

class SpectrobendDry : public ::testing::TestWithParam<DryCase>
{
};

// With Mix at 0 the output must be the input, late by one frame and scaled by the case's gain. The
// samples before the latency has passed must be exactly zero, not merely quiet.
TEST_P (SpectrobendDry, IsTheInputDelayedByTheReportedLatency)
{
    const auto c = GetParam();
    auto effect = makeEffect (*c.deliverable, c.channels, c.blockSize, c.quality);
    // The frame size, whatever the block size and the format.
    const int latency = effect->getLatencySamples();
    EXPECT_EQ (latency, 2048);

    // 40960 samples make a whole number of blocks at each size in the table, ten at 4096, so no
    // silent remainder enters the comparison.
    const auto in = sumOfSines (32768 + 2 * 4096);
    const auto run = process (*effect, in, c.channels, c.blockSize);
    for (int ch = 0; ch < c.channels; ++ch)
    {
        const auto& out = run.out[(size_t) ch];
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
        // The first frame after a reset overlap-adds onto silence: compare from the second frame on.
        EXPECT_LT (errorDecibels (out, in, latency, c.gain, 2048), -90.0) << "channel " << ch;
    }
}

// Block sizes lie below, at and above the 2048-sample frame, since the reported latency must not
// follow them. The expected gain goes with the quality: 1 at quality 0, 2 at quality 1.
static const DryCase dryCases[] = {
    { &qor::deliverables::vstSpectrobendStereo, 2, 32, 0.0f, 1.0f },
    { &qor::deliverables::vstSpectrobendStereo, 2, 256, 1.0f, 2.0f },
    { &qor::deliverables::vstSpectrobendStereo, 2, 1024, 0.0f, 1.0f },
    { &qor::deliverables::vstSpectrobendStereo, 2, 4096, 1.0f, 2.0f },
    { &qor::deliverables::vstSpectrobend, 1, 64, 1.0f, 2.0f },
    { &qor::deliverables::vstSpectrobend, 1, 2048, 0.0f, 1.0f },
    { &qor::deliverables::vst3Warp, 2, 32, 1.0f, 2.0f },
    { &qor::deliverables::vst3Warp, 2, 512, 0.0f, 1.0f },
    { &qor::deliverables::vst3Warp, 1, 4096, 1.0f, 2.0f },
};
INSTANTIATE_TEST_SUITE_P (BlockSizes, SpectrobendDry, ::testing::ValuesIn (dryCases));

//==============================================================================
TEST (Spectrobend, BypassPassesTheInputAtUnityWithTheSameLatency)
{
    // Unity is expected at both qualities, although the unbypassed dry path comes out at twice the
    // input with quality 1.
    for (float quality : { 0.0f, 1.0f })
    {
        auto effect = makeEffect (qor::deliverables::vst3Warp, 2, 512, quality);
        effect->setIndexedParameter (Spectrobend::pMix, 1.0f); // fully wet, but bypassed
        const auto in = sumOfSines (32768);
        std::vector<float> out (in.size());
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (size_t pos = 0; pos + 512 <= in.size(); pos += 512)
        {
            // Processing is in place, so the buffer is filled from the input again before each
            // block. Both channels get the same signal and the first one is compared.
            for (int c = 0; c < 2; ++c)
                std::copy (in.begin() + (long) pos, in.begin() + (long) pos + 512, buffer.getWritePointer (c));
            effect->processBlockBypassed (buffer, midi);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + 512, out.begin() + (long) pos);
        }
        EXPECT_LT (errorDecibels (out, in, effect->getLatencySamples(), 1.0f, 2048), -90.0) << quality;
    }
}

// Pairing 0.5 with 1 gives the curve the ratio of 1500 Hz to 3000 Hz. The tone has to arrive at
// the new frequency and also be gone from the old one.
TEST (Spectrobend, ACurveToHalfTheFrequencyMoves3000HzTo1500Hz)
{
    auto effect = makeEffect (qor::deliverables::vst3Warp, 1, 512, 1.0f);
    effect->setIndexedParameter (Spectrobend::pMix, 1.0f);
    const PointF half[] = { { 0.0f, 0.0f, 0, {} }, { 0.5f, 1.0f, 0, {} } };
    effect->SetPointsGraph (half, 2, 0);

    const auto in = sine (65536, 3000.0);
    const auto run = process (*effect, in, 1, 512);
    const auto& out = run.out[0];
    // Samples 32768 to 49151 are measured, far past the latency and well before the end of the
    // 65536-sample signal.
    const size_t from = 32768, length = 16384;
    const double at1500 = level (out, from, length, 1500.0);
    const double at3000 = level (out, from, length, 3000.0);
    // This bound is loose, 40 dB below the input's own tone. It makes sure there is a real tone at
    // 1500 Hz, without which the ratio below would say nothing.
    EXPECT_GT (at1500, 0.01 * level (in, from, length, 3000.0));
    EXPECT_LT (20.0 * std::log10 (at3000 / at1500), -50.0);
}

// Both channels get the same samples, so one bit of difference means that state kept for a
// channel, such as its phases, went its own way when the size changed.
TEST (Spectrobend, IdenticalChannelsStayIdenticalAfterAnFftSizeChange)
{
    auto effect = sizedByBands (2, 512, 0.0f);
    EXPECT_EQ (effect->getFftSize(), 256);

    const auto run = process (*effect, sine (16384, 1234.0), 2, 512);
    EXPECT_EQ (effect->getPendingLatency(), 256); // the audio thread took the new size
    for (size_t i = 0; i < run.out[0].size(); ++i)
        ASSERT_EQ (run.out[0][i], run.out[1][i]) << i;
}

TEST (Spectrobend, OutputPhasesKeepTheirPrecisionOverMinutesOfAudio)
{
    // At 8192 points a high bin's accumulated phase passes millions of radians within minutes; a
    // phase kept in float would by then move in steps of half a radian.
    auto effect = sizedByBands (1, 1024, 1.0f);
    ASSERT_EQ (effect->getFftSize(), 8192);

    // The tone is centred on bin 1000 of 8192, about 5383 Hz. Over 8388608 samples, some 190
    // seconds, it makes 1024000 turns, or about 6.4 million radians.
    const double hz = 1000.0 * sampleRate / 8192.0;
    const size_t window = 32768;
    const auto run = blocktest::longSine (*effect, hz, sampleRate, 8u << 20, window);
    ASSERT_EQ (run.early.size(), window);
    ASSERT_EQ (run.late.size(), window);
    const double before = blocktest::residualDecibels (run.early, hz, sampleRate);
    const double after = blocktest::residualDecibels (run.late, hz, sampleRate);
    // The late window has to be good in itself and at most 3 dB worse than the early one, so a
    // slow loss of precision fails even while the absolute figure still passes.
    EXPECT_LT (after, -40.0);
    EXPECT_LT (after, before + 3.0) << "before " << before;
}

TEST (Spectrobend, FftSizeChangesUnderContinuousAudioStayCleanAndReportTheNewLatency)
{
    struct Case
    {
        const qor::Deliverable* deliverable;
        int channels, blockSize;
        float quality;
    };
    const Case cases[] = {
        { &qor::deliverables::vst3Warp, 2, 512, 1.0f },
        { &qor::deliverables::vstSpectrobend, 1, 256, 0.0f },
        { &qor::deliverables::vstSpectrobendStereo, 2, 1024, 1.0f },
    };
    // Each entry differs from the size before it, so each one forces a change. From the initial
    // 2048 the sizes go 256, 8192, 1024, 512, 4096, 2048 and 256.
    const float sizes[] = { 0.0f, 1.0f, 0.4f, 0.2f, 0.8f, 0.6f, 0.0f };

    for (const auto& c : cases)
    {
        auto effect = makeEffect<ClockedSpectrobend> (*c.deliverable, c.channels, c.blockSize, c.quality);
        effect->setIndexedParameter (Spectrobend::pMix, 1.0f);
        int n = 2048;

        juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
        juce::MidiBuffer midi;
        // The sample count runs on across blocks and size changes, so the input sine has no jump
        // of its own that could be taken for a click of the effect.
        long long t = 0;
        float steadyPeak = 0.0f, peak = 0.0f;
        const int blocksPerSize = 65536 / c.blockSize;
        // One pass more than there are sizes: the first plays the initial 2048 and sets the
        // reference peak, and each later one plays the size requested at the end of the pass
        // before.
        for (size_t k = 0; k <= std::size (sizes); ++k)
        {
            for (int b = 0; b < blocksPerSize; ++b)
            {
                for (int i = 0; i < c.blockSize; ++i, ++t)
                    for (int ch = 0; ch < c.channels; ++ch)
                        buffer.setSample (ch, i, float (0.5 * std::sin (twoPi * 440.0 * double (t) / sampleRate)));
                effect->processBlock (buffer, midi);
                for (int ch = 0; ch < c.channels; ++ch)
                    for (int i = 0; i < c.blockSize; ++i)
                    {
                        const float v = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (v)) << c.deliverable->identifier;
                        (k == 0 ? steadyPeak : peak) = juce::jmax (k == 0 ? steadyPeak : peak, std::abs (v));
                    }
                // The housekeeping thread's steps, between blocks as it runs them.
                if (b % 8 == 7)
                    effect->step (3.0);
            }
            // The audio thread took the size over, and the latency with it.
            EXPECT_EQ (effect->getPendingLatency(), n);
            if (k == std::size (sizes))
                break;

            effect->setIndexedParameter (Spectrobend::pBands, sizes[k]);
            effect->step (3.0);
            // Bands picks one of six powers of two: 0.4 gives int (2.5) = 2 and so 1024 points.
            // Adding 0.5 rounds, so a product just under a whole number does not drop a size.
            n = 256 << int (5.0f * sizes[k] + 0.5f);
            ASSERT_EQ (effect->getFftSize(), n);
        }
        // A silent effect would meet the peak bound below trivially, so the steady level must
        // first be clearly audible.
        ASSERT_GT (steadyPeak, 0.1f);
        EXPECT_LE (peak, steadyPeak * 1.05f) << c.deliverable->identifier;
    }
}

TEST (Spectrobend, DisplaySpectraFollowTheScale)
{
    auto effect = makeEffect (qor::deliverables::vst3Warp, 1, 512, 1.0f);
    process (*effect, sine (16384, 1000.0), 1, 512);
    const int h = effect->getFftSize() / 2;
    // At 2048 points 1000 Hz falls at 46.4 bins, so the peak is expected at index 46, the scale
    // being linear at first.
    const int peak = int (std::lround (1000.0 * effect->getFftSize() / sampleRate));

    long count = 0;
    const float* in = effect->GetInputSpectrum (&count);
    ASSERT_EQ (count, h);
    EXPECT_EQ (int (std::max_element (in, in + count) - in), peak);
    const float* out = effect->GetOutputSpectrum (&count);
    EXPECT_EQ (count, h - 2);
    EXPECT_GT (out[peak], 0.0f);

    // On a logarithmic scale the same peak sits further right: low frequencies take more room.
    effect->setIndexedParameter (Spectrobend::pScale, 0.5f);
    // No audio runs between the change of scale and this call, so the spectrum already gathered
    // must be laid out anew when it is read.
    const float* logIn = effect->GetInputSpectrum (&count);
    ASSERT_EQ (count, h);
    EXPECT_GT (int (std::max_element (logIn, logIn + count) - logIn), peak);
    effect->GetOutputSpectrum (&count);
    EXPECT_EQ (count, h - 2);
}

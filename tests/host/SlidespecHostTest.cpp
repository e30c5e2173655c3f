// The two Slidespec plug-ins as built, loaded through JUCE's VST3 and VST2 hosting and checked
// from the outside: tones moved to f·2^(k/12) + s, the locks, recall glides, the super slider and
// the random presets. The rows it gives the tables every effect shares (HostedEffectTest.cpp):
// texts, the exact delay at every block size, the dry path and bypass, and real-time safety.
#include "HostedEffectTables.h"
#include "HostedEffects.h"
#include "SlidespecTones.h"
#include "tests/support/ParameterTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace qorhost;

constexpr int defaultFftSize = 2048;
// The dry path: the Hann window twice at a hop of N/4 overlap-adds to 1.5; bins leave at √2/2.
constexpr float dryGain = float (1.5 * 0.7071067811865476);

//==============================================================================
// The knob values of shifts and scales, and back (the effect's converters, restated).
constexpr double shiftFactor = 74.62944380432972;

float shiftValue (double hz)
{
    const double t = std::log ((std::abs (hz) + shiftFactor) / shiftFactor) * 0.25;
    return float (hz < 0.0 ? (1.0 - t) * 0.5 : t * 0.5 + 0.5);
}

double shiftHz (float x)
{
    const double d = x > 0.5f ? (double (x) - 0.5) * 2.0 : 1.0 - 2.0 * double (x);
    const double hz = std::exp (4.0 * d) * shiftFactor - shiftFactor;
    return x > 0.5f ? hz : -hz;
}

float scaleValue (double semitones) { return float (semitones / 24.0 + 0.5); }
double ratioOf (float x) { return std::pow (2.0, (double (x) - 0.5) * 2.0); }

/** The interpolation time of an InterSpeed value, in seconds. */
double interSpeedSeconds (float x) { return 9.391058 * (std::exp (2.0 * double (x)) - 1.0); }

//==============================================================================
// Measurement.

/** The frequency of the strongest sine in [lowHz, highHz]: the peak of the windowed DTFT on a
    grid, narrowed down by golden-section search. */
double dominantFrequency (const juce::AudioBuffer<float>& x, int channel, int from, int length, double rate, double lowHz, double highHz)
{
    const double coarse = rate / double (length);
    double best = lowHz, bestLevel = -1.0;
    for (double f = lowHz; f <= highHz; f += coarse / 2.0)
        if (const double l = qorhost::windowedLevel (x, channel, from, length, f, rate); l > bestLevel)
        {
            bestLevel = l;
            best = f;
        }
    double a = best - coarse, b = best + coarse;
    for (int i = 0; i < 40; ++i)
    {
        const double c = b - 0.6180339887498949 * (b - a), d = a + 0.6180339887498949 * (b - a);
        if (qorhost::windowedLevel (x, channel, from, length, c, rate) > qorhost::windowedLevel (x, channel, from, length, d, rate))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}

double rms (const juce::AudioBuffer<float>& x, int channel, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += double (x.getSample (channel, i)) * double (x.getSample (channel, i));
    return std::sqrt (sum / double (length));
}

juce::AudioBuffer<float> sineSignal (int channels, int length, double hz, double rate)
{
    juce::AudioBuffer<float> x (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            x.setSample (c, i, float (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * double (i) / rate)));
    return x;
}

//==============================================================================
class SlidespecHosted : public qorhost::RowTest<qorhost::HostedRow>
{
protected:
    /** Sets a value and lets the plug-in take it over once it reads it. */
    void setAndApply (int index, float value) { HostedInstanceTest::setAndApply (index, value, true); }

    /** The tone at hz through the plug-in: its frequency near expected, the tone's level and the
        output's overall level, measured after the output settled. */
    struct ToneResult
    {
        double frequency, tone, overall;
    };

    ToneResult measureTone (double hz, double expected, double rate)
    {
        const int length = int (2.0 * rate) / 512 * 512;
        const auto out = run (sineSignal (2, length, hz, rate), 512);
        // Both channels alike.
        for (int i = 0; i < length; ++i)
            if (out.getSample (0, i) != out.getSample (1, i))
            {
                ADD_FAILURE() << "the channels differ at sample " << i;
                break;
            }
        const int from = int (1.0 * rate), window = 32768;
        const double found = dominantFrequency (out, 0, from, window, rate, expected - 30.0, expected + 30.0);
        return { found, qorhost::windowedLevel (out, 0, from, window, found, rate), std::sqrt (2.0) * rms (out, 0, from, window) };
    }
};

//==============================================================================
// Texts as the host shows them, as every effect's (HostedEffectTest.cpp).
INSTANTIATE_TEST_SUITE_P (Slidespec, ParameterTexts, ::testing::ValuesIn (qorhost::rowsFor (slidespec::deliverables, qorhost::TextRow { {}, parametertexts::slidespec(), true, {}, {} })),
                          qorhost::rowLabel<qorhost::TextRow>);

//==============================================================================
TEST_P (SlidespecHosted, ATableOfTonesComesOutScaledAndShifted)
{
    for (const auto& c : slidespectones::shiftedTones)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz at " + juce::String (c.sampleRate) + ", shift " + juce::String (c.shift) + " Hz, "
                      + juce::String (c.semitones) + " semitones");
        prepareAt (c.sampleRate, 512, true);
        setAndApply (slidespec::shift, shiftValue (c.shift));
        setAndApply (slidespec::scale, scaleValue (c.semitones));
        const double expected = c.hz * std::pow (2.0, c.semitones / 12.0) + c.shift;
        const auto r = measureTone (c.hz, expected, c.sampleRate);
        EXPECT_NEAR (r.frequency, expected, 0.5);
        EXPECT_GT (r.tone, 0.7 * r.overall);
        EXPECT_GT (r.tone, 0.05);
    }
}

TEST_P (SlidespecHosted, ShiftsBeyondTheSpectrumGiveSilence)
{
    for (const auto& c : slidespectones::tonesBeyondTheSpectrum)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz, shift " + juce::String (c.shift) + ", " + juce::String (c.semitones) + " semitones");
        prepareAt (c.sampleRate, 512, true);
        setAndApply (slidespec::shift, shiftValue (c.shift));
        setAndApply (slidespec::scale, scaleValue (c.semitones));
        const int length = int (2.0 * c.sampleRate) / 512 * 512;
        const auto in = sineSignal (2, length, c.hz, c.sampleRate);
        const auto out = run (in, 512);
        const int from = int (c.sampleRate), window = int (0.9 * c.sampleRate);
        EXPECT_LT (rms (out, 0, from, window), 1e-5 * rms (in, 0, from, window));
        EXPECT_LT (rms (out, 1, from, window), 1e-5 * rms (in, 1, from, window));
    }
}

TEST_P (SlidespecHosted, TheLocksHold)
{
    prepareAt (hostRate, 512, true);
    setAndApply (slidespec::shift, shiftValue (200.0));
    setAndApply (slidespec::scale, scaleValue (2.0));
    setAndApply (slidespec::lockShift, 1.0f);
    setAndApply (slidespec::lockScale, 1.0f);
    // Automation of locked values: the sound stays where the locks hold it.
    setAndApply (slidespec::shift, shiftValue (-700.0));
    setAndApply (slidespec::scale, scaleValue (-9.0));
    const double expected = 1000.0 * std::pow (2.0, 2.0 / 12.0) + 200.0;
    EXPECT_NEAR (measureTone (1000.0, expected, hostRate).frequency, expected, 0.5);

    // Unlocked, the next value takes effect.
    setAndApply (slidespec::lockShift, 0.0f);
    setAndApply (slidespec::shift, shiftValue (-700.0));
    const double shifted = 1000.0 * std::pow (2.0, 2.0 / 12.0) - 700.0;
    EXPECT_NEAR (measureTone (1000.0, shifted, hostRate).frequency, shifted, 0.5);
}

//==============================================================================
// The impulse at the latency and the dry path, as every effect's (HostedEffectTest.cpp): the
// wet path at the default settings gives an impulse back at the dry gain, at each Bands FFT size;
// the dry path and the bypasses give the signal back exactly once the frames are past its onset.
std::vector<qorhost::ImpulseWay> impulseWays()
{
    std::vector<qorhost::ImpulseWay> ways;
    for (const float bands : { 0.5f, 0.0f, 1.0f })
    {
        const int fftSize = 256 << int (5.0f * bands + 0.5f);
        ways.push_back ({ "Bands " + std::to_string (bands), { { slidespec::bands, bands } }, false, fftSize, dryGain });
    }
    return ways;
}

const qorhost::ImpulseRow impulse { {}, impulseWays(), { 32, 441, 512, 1000, 2048, 4096 }, 0.03f };

/** Sines on bin centres leave no DC or Nyquist in a frame once the frames are past their
    onset, so the dry path gives them back exactly from there on. */
constexpr int dryPathFadeIn = 8192;

juce::AudioBuffer<float> dryPathSignal (int blockSize)
{
    return qorhost::makeBinCentredSignal (2, (dryPathFadeIn + 6 * 8192) / blockSize * blockSize, hostRate, dryPathFadeIn);
}

// A shifted wet path: only the dry path gives the input back.
const qorhost::DryPathRow dryPath { {}, { { slidespec::shift, shiftValue (300.0) } }, slidespec::mix, dryGain, defaultFftSize, dryPathSignal, dryPathFadeIn + 3 * defaultFftSize, -90.0 };

INSTANTIATE_TEST_SUITE_P (Slidespec, ImpulseLatency, ::testing::ValuesIn (qorhost::rowsFor (slidespec::deliverables, impulse)), qorhost::rowLabel<qorhost::ImpulseRow>);
INSTANTIATE_TEST_SUITE_P (Slidespec, DryPath, ::testing::ValuesIn (qorhost::rowsFor (slidespec::deliverables, dryPath)), qorhost::rowLabel<qorhost::DryPathRow>);

//==============================================================================
TEST_P (SlidespecHosted, RecallGlidesOverTheSetTime)
{
    constexpr double hz = 1000.0;
    constexpr int blockSize = 512;
    // Rendered offline: every block runs the housekeeping step, so the glide follows the audio.
    prepareAt (hostRate, blockSize, true);
    const float interSpeed = 0.1f;
    setAndApply (slidespec::interSpeed, interSpeed);
    const double seconds = interSpeedSeconds (interSpeed);
    ASSERT_NEAR (seconds, 2.0792, 0.001);

    // Factory preset 7: a shift of +500 Hz, from the neutral setting.
    setParameter (slidespec::preset, 7.0f / 15.0f);
    const int length = int ((seconds + 1.5) * hostRate) / blockSize * blockSize;
    const auto out = run (sineSignal (2, length, hz, hostRate), blockSize);

    const float target = shiftValue (500.0);
    const auto shiftAt = [&] (double t) // the shift the blocks at input time t applied
    {
        const double p = juce::jlimit (0.0, 1.0, t / seconds);
        return shiftHz (float (0.5 + p * (double (target) - 0.5)));
    };
    // The first block took the recall over; steps come at most 3 ticks apart.
    const double start = double (blockSize) / hostRate, stepLag = 3.0 / 60.0;
    const int window = 2048;
    for (const double fraction : { 0.3, 0.6, 0.9 })
    {
        const double t = fraction * seconds;
        const int from = int ((t + start) * hostRate) + defaultFftSize - window / 2;
        const double span = double (window) / hostRate;
        const double low = hz + shiftAt (t - span / 2.0 - stepLag), high = hz + shiftAt (t + span / 2.0);
        const double found = dominantFrequency (out, 0, from, window, hostRate, low - 60.0, high + 60.0);
        EXPECT_GE (found, low - 8.0) << "at " << fraction << " of the glide";
        EXPECT_LE (found, high + 8.0) << "at " << fraction << " of the glide";
    }
    // Arrived, and the host hears where.
    const double final = dominantFrequency (out, 0, length - 65536, 65536, hostRate, hz + 450.0, hz + 550.0);
    EXPECT_NEAR (final, hz + shiftHz (target), 0.5);
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return std::abs (parameter (slidespec::shift).getValue() - target) < 1e-6f; },
                                     2000));
}

TEST_P (SlidespecHosted, TheSuperSliderMorphsBetweenItsSlots)
{
    constexpr double hz = 1000.0;
    prepareAt (hostRate, 512, true);
    struct Case
    {
        float position;
        double expected;
    };
    // The factory presets on the slots: 2 an octave up, 7 +500 Hz, 5 +1 Hz and 6 +100 Hz.
    const Case cases[] = {
        { 2.0f / 7.0f, 2.0 * hz },
        { 1.0f, hz + shiftHz (shiftValue (500.0)) },
        { 5.5f / 7.0f, hz + shiftHz (float (0.5 * (double (shiftValue (1.0)) + double (shiftValue (100.0))))) },
        { 0.0f, hz },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("position " + std::to_string (c.position));
        setAndApply (slidespec::superSlider, c.position);
        EXPECT_NEAR (measureTone (hz, c.expected, hostRate).frequency, c.expected, 0.5);
    }
}

TEST_P (SlidespecHosted, Presets14And15GlideToRandomVariations)
{
    constexpr double hz = 3000.0;
    prepareAt (hostRate, 512, true);
    setAndApply (slidespec::interSpeed, 0.0f);
    setAndApply (slidespec::mix, 0.8f);

    const auto values = [&]
    { return std::pair<float, float> { parameter (slidespec::scale).getValue(), parameter (slidespec::shift).getValue() }; };
    /** Recalls a preset and waits until the host hears of the new values. */
    const auto recall = [&] (float presetValue)
    {
        const auto before = values();
        setParameter (slidespec::preset, presetValue);
        return qorhost::pollUntil ([&]
                                   { return values() != before; },
                                   2000,
                                   [&]
                                   { run (sineSignal (2, 512, hz, hostRate), 512); });
    };

    // Hosts pass only changes of a value on: preset 14 comes between two recalls of preset 15.
    std::vector<std::pair<float, float>> drawn;
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (recall (1.0f)) << "round " << round;
        drawn.push_back (values());
        // Everything else stays.
        EXPECT_EQ (parameter (slidespec::mix).getValue(), 0.8f);
        EXPECT_EQ (parameter (slidespec::bands).getValue(), 0.5f);

        const auto [scale, shift] = drawn.back();
        const double expected = hz * ratioOf (scale) + shiftHz (shift);
        if (expected > 100.0 && expected < 20000.0)
        {
            EXPECT_NEAR (measureTone (hz, expected, hostRate).frequency, expected, 0.5) << "round " << round;
        }

        // Preset 14: at most 0.05 from where the values were.
        ASSERT_TRUE (recall (14.0f / 15.0f)) << "round " << round;
        EXPECT_LE (std::abs (values().first - scale), 0.05f + 1e-6f);
        EXPECT_LE (std::abs (values().second - shift), 0.05f + 1e-6f);
        EXPECT_EQ (parameter (slidespec::mix).getValue(), 0.8f);
    }
    EXPECT_NE (drawn[0], drawn[1]);
    EXPECT_NE (drawn[1], drawn[2]);
}

//==============================================================================
// Real-time safety, as every effect's (HostedEffectTest.cpp): dry and wet paths both at work,
// shifted and scaled, at the smallest and largest FFT sizes; the wrapper's own work once each per
// call.
juce::AudioBuffer<float> realtimeSignal (int channels, int blockSize, int numCalls)
{
    return sineSignal (channels, numCalls * blockSize, 440.0, hostRate);
}

const qorhost::RealtimeRow realtime {
    {},
    { { slidespec::mix, 0.5f }, { slidespec::shift, 0.7f }, { slidespec::scale, 0.6f } },
    { { "FFT size 256", { { slidespec::bands, 0.0f } }, 256 }, { "FFT size 8192", { { slidespec::bands, 1.0f } }, 8192 } },
    { qorhost::HostCall::processBlock, qorhost::HostCall::bypassParameter },
    16,
    realtimeSignal,
    {},
    {},
    qorhost::wrapperProcessCalls
};

INSTANTIATE_TEST_SUITE_P (Slidespec, RealtimeProcessing, ::testing::ValuesIn (qorhost::rowsFor (slidespec::deliverables, realtime)),
                          qorhost::rowLabel<qorhost::RealtimeRow>);

INSTANTIATE_TEST_SUITE_P (Deliverables, SlidespecHosted, ::testing::ValuesIn (slidespec::deliverables), qorhost::rowLabel<qorhost::HostedRow>);
} // namespace

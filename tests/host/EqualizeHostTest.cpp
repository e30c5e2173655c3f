// The two Zoravevu plug-ins as built, loaded through JUCE's VST2 hosting and checked from the
// outside: texts and latency, a tone at a band's centre at three sample rates, the flat curve's
// exact delay at every host block size, bypass and Link. The rows it gives the tables every
// effect shares (HostedEffectTest.cpp): the state round trip and real-time safety.
#include "HostedEffectTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace qorhost;

constexpr double defaultRate = 44100.0;
constexpr int latency = 4096;

struct EqualizeCase : qorhost::HostedRow
{
    int channels;
    // Indices of the controls the tests drive.
    int bandOne, levelIndex, linkIndex;
};

void PrintTo (const EqualizeCase& c, std::ostream* os)
{
    *os << c.label;
}

const EqualizeCase equalizeCases[] {
    { { "VST2Stereo", Format::vst2, QOR_EQUALIZE_VST2_STEREO_PATH, 90 }, 2, 15, 11, 8 },
    { { "VST2Mono", Format::vst2, QOR_EQUALIZE_VST2_PATH, 50 }, 1, 8, 6, -1 },
};

/** The knob value of a band gain and of a level in dB, and the linear gain of a knob value. */
float bandValue (double dB) { return float (std::log ((dB - 25.45792009535704) / -121.45792009535704) / -2.2); }
float levelValue (double dB) { return float ((dB + 96.0) / 108.0); }
double bandGainDb (float x) { return 25.45792009535704 - 121.45792009535704 * std::exp (-2.2 * double (x)); }
double levelGainDb (float x) { return 20.0 * (-4.8 + 5.4 * double (x)); }

double toneAmplitude (const juce::AudioBuffer<float>& x, int channel, int start, double hz, double rate)
{
    double s = 0.0, c = 0.0;
    const int length = x.getNumSamples() - start;
    for (int i = 0; i < length; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * hz * double (start + i) / rate;
        s += double (x.getSample (channel, start + i)) * std::sin (phase);
        c += double (x.getSample (channel, start + i)) * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / double (length);
}

//==============================================================================
class EqualizeHosted : public qorhost::RowTest<EqualizeCase>
{
protected:
    int prepareAndSettle (int blockSize)
    {
        prepare (blockSize);
        return settle (blockSize, latency);
    }

    juce::AudioBuffer<float> signalFor (int blockSize) const
    {
        return qorhost::makeBinCentredSignal (GetParam().channels, qorhost::measurementLength (blockSize, latency + 8192), defaultRate, 0);
    }
};

TEST_P (EqualizeHosted, ShowsItsLatencyAndTextsAsTheHostDoes)
{
    const auto& c = GetParam();
    EXPECT_EQ (plugin->getLatencySamples(), latency);

    // Texts as the host shows them (the parameters themselves: HostedEffectTest.cpp).
    EXPECT_EQ (parameter (4).getCurrentValueAsText().trim(), "4096");
    EXPECT_EQ (parameter (c.levelIndex).getCurrentValueAsText().trim(), "0");
    EXPECT_EQ (parameter (c.bandOne).getCurrentValueAsText().trim(), "0");
    setParameter (c.bandOne, 0.0f);
    EXPECT_EQ (parameter (c.bandOne).getCurrentValueAsText().trim(), "-96");
    if (c.linkIndex >= 0)
    {
        EXPECT_EQ (parameter (c.linkIndex).getCurrentValueAsText().trim(), "unlinked");
    }
}

TEST_P (EqualizeHosted, AToneAtABandCentreTakesTheBandGainAndTheLevel)
{
    const auto& c = GetParam();
    const int band = 23; // 4 kHz
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double dB : { -12.0, 6.0, 12.0 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (dB) + " dB");
            const float gain = bandValue (dB), level = levelValue (-6.0);
            setParameter (c.bandOne + band, gain);
            setParameter (c.levelIndex, level);
            prepareAt (rate, 512);
            qorhost::flushDelay (*plugin, 512, 2 * latency);

            const double amplitude = 0.25;
            juce::AudioBuffer<float> input (c.channels, 512 * int (rate / 512.0));
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    input.setSample (ch, i, float (amplitude * std::sin (juce::MathConstants<double>::twoPi * 4000.0 * i / rate)));
            const auto output = qorhost::processInBlocks (*plugin, input, 512);

            const double expected = bandGainDb (gain) + levelGainDb (level);
            EXPECT_NEAR (20.0 * std::log10 (toneAmplitude (output, 0, 3 * latency, 4000.0, rate) / amplitude), expected, 0.1);
            if (c.channels == 2) // the right curve and level as they were
            {
                EXPECT_NEAR (20.0 * std::log10 (toneAmplitude (output, 1, 3 * latency, 4000.0, rate) / amplitude), 0.0, 0.1);
            }
        }
}

TEST_P (EqualizeHosted, FlatCurvesGiveTheInputDelayedByTheReportedLatencyAtEveryBlockSize)
{
    for (const int blockSize : { 32, 441, 512, 1000, 4096 })
    {
        SCOPED_TRACE ("host block size " + std::to_string (blockSize));
        ASSERT_EQ (prepareAndSettle (blockSize), latency);
        qorhost::flushDelay (*plugin, blockSize, latency);
        const auto input = signalFor (blockSize);
        EXPECT_TRUE (qorhost::isDelayedCopy (qorhost::processInBlocks (*plugin, input, blockSize), input, latency, 1.0f));
        EXPECT_EQ (plugin->getLatencySamples(), latency);
    }
}

TEST_P (EqualizeHosted, BypassKeepsTheLevelAndTheLatency)
{
    const auto& c = GetParam();
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    const float level = levelValue (-6.0);
    const float gain = float (std::pow (10.0, levelGainDb (level) / 20.0));
    for (int k = 0; k < 31; k += 3)
        setParameter (c.bandOne + k, 0.0f);
    setParameter (c.levelIndex, level);
    if (c.channels == 2)
        setParameter (c.levelIndex + 1, level); // the right level

    const int blockSize = 441;
    ASSERT_EQ (prepareAndSettle (blockSize), latency);
    bypass->setValue (1.0f);
    qorhost::flushDelay (*plugin, blockSize, 2 * latency);
    auto input = signalFor (blockSize);
    EXPECT_TRUE (qorhost::isDelayedCopy (qorhost::processInBlocks (*plugin, input, blockSize), input, latency, gain));
    EXPECT_EQ (plugin->getLatencySamples(), latency);
    bypass->setValue (0.0f);

    qorhost::flushDelay (*plugin, blockSize, 2 * latency);
    EXPECT_TRUE (qorhost::isDelayedCopy (qorhost::processInBlocks (*plugin, input, blockSize, true), input, latency, gain));
    EXPECT_EQ (plugin->getLatencySamples(), latency);
}

/** The stereo plug-in's two curves. */
class EqualizeStereoHosted : public EqualizeHosted
{
};

TEST_P (EqualizeStereoHosted, LinkAndCopyMirrorTheOtherCurve)
{
    const auto& c = GetParam();
    setParameter (c.linkIndex, 1.0f);
    setParameter (c.bandOne + 9, 0.25f);
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return std::abs (parameter (c.bandOne + 31 + 9).getValue() - 0.25f) < 1.0e-6f; },
                                     1000));
    // Copy L->R (parameter 5) brings the whole left curve over.
    setParameter (c.linkIndex, 0.0f);
    setParameter (c.bandOne + 3, 0.125f);
    setParameter (5, 1.0f);
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return std::abs (parameter (c.bandOne + 31 + 3).getValue() - 0.125f) < 1.0e-6f; },
                                     1000));
}

// Linked, the curve the host did not touch moves as well: the host hears it, inside a gesture, so
// that its view and a lane it records in touch mode follow.
TEST_P (EqualizeStereoHosted, LinkTellsTheHostOfTheMirroredControl)
{
    const auto& c = GetParam();
    prepare (512);
    setParameter (c.linkIndex, 1.0f);
    struct Case
    {
        int set, mirrored;
        float value;
    };
    for (const Case& m : { Case { c.levelIndex + 1, c.levelIndex, 0.75f }, Case { c.bandOne + 9, c.bandOne + 31 + 9, 0.25f } })
    {
        SCOPED_TRACE ("parameter " + std::to_string (m.set));
        qorhost::HostParameterRecorder heard (parameter (m.mirrored));
        setParameter (m.set, m.value);
        EXPECT_TRUE (processUntil ([&]
                                   { return heard.heardInsideAGesture (m.value); },
                                   2000))
            << juce::StringArray (heard.get().data(), int (heard.get().size())).joinIntoString (" ");
    }
}

// The host's state round trip, as every effect's (HostedEffectTest.cpp): the stored values at
// both ends of the table and the level.
qorhost::RoundTripRow roundTripRow (const EqualizeCase& c)
{
    return { c,
             {
                 { 2, 0.4f, 0.1f },                    // InterSpeed
                 { 3, 1.0f, 0.0f },                    // LoadSpeed
                 { c.levelIndex, 0.6f, 0.2f },         // level
                 { c.bandOne, 0.3f, 0.9f },            // band 1
                 { c.bandOne + 30, 0.95f, 0.05f },     // band 31
                 { c.numParameters - 1, 0.45f, 0.15f } // agitation 4 speed
             },
             latency };
}

const qorhost::RoundTripRow roundTripRows[] { roundTripRow (equalizeCases[0]), roundTripRow (equalizeCases[1]) };

INSTANTIATE_TEST_SUITE_P (Equalize, StateRoundTrip, ::testing::ValuesIn (roundTripRows), qorhost::rowLabel<qorhost::RoundTripRow>);

// Real-time safety, as every effect's (HostedEffectTest.cpp), with a host's automation of a
// band between blocks, on the audio thread; JUCE's wrapper takes its callback lock once a call.
juce::AudioBuffer<float> realtimeSignal (int channels, int blockSize, int)
{
    return qorhost::makeBinCentredSignal (channels, qorhost::measurementLength (blockSize, latency + 8192), defaultRate, 0);
}

qorhost::RealtimeRow realtimeRow (const EqualizeCase& c)
{
    const int bandOne = c.bandOne;
    return { c,
             {},
             { { "flat curves", {}, latency } },
             { qorhost::HostCall::processBlock, qorhost::HostCall::processBlockBypassed },
             16,
             realtimeSignal,
             {},
             [bandOne] (juce::AudioPluginInstance& plugin, int i)
             { plugin.getParameters()[bandOne + i % 31]->setValue (float (i % 7) / 7.0f); },
             qorhost::wrapperProcessCalls };
}

const qorhost::RealtimeRow realtimeRows[] { realtimeRow (equalizeCases[0]), realtimeRow (equalizeCases[1]) };

INSTANTIATE_TEST_SUITE_P (Equalize, RealtimeProcessing, ::testing::ValuesIn (realtimeRows), qorhost::rowLabel<qorhost::RealtimeRow>);

INSTANTIATE_TEST_SUITE_P (Deliverables, EqualizeHosted, ::testing::ValuesIn (equalizeCases), qorhost::rowLabel<EqualizeCase>);
INSTANTIATE_TEST_SUITE_P (Deliverables, EqualizeStereoHosted, ::testing::Values (equalizeCases[0]), qorhost::rowLabel<EqualizeCase>);
} // namespace

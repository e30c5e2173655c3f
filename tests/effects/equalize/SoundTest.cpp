// What the equalisers do to sound: a tone at a band's centre takes that band's gain and the
// curve's level; a flat curve is the input delayed by the latency; bypass keeps the level and
// the delay; the band table follows each instance's own rate; the band levels the editor reads.
#include "EqualizeTestSupport.h"
#include "tests/support/WhiteNoise.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
using testsignal::noise;

const double rates[] = { 44100.0, 48000.0, 96000.0 };
const char* const bandGains[] = { "-12", "6", "12" };

struct ToneCase
{
    int band; // 0..30
    double hz;
};

// Bands wide enough at every rate tested for a tone's window leakage to stay inside them.
const ToneCase tones[] = { { 17, 1000.0 }, { 23, 4000.0 }, { 27, 10000.0 } };

std::vector<float> withSilenceFirst (const std::vector<float>& x)
{
    std::vector<float> y ((size_t) latency, 0.0f);
    y.insert (y.end(), x.begin(), x.end());
    return y;
}

/** The gain in dB a tone takes through the effect, per channel. */
std::vector<double> measuredGainsDb (MyEffect& effect, int channels, double hz, double rate)
{
    const double amplitude = 0.25;
    const auto input = withSilenceFirst (sine (int (rate), hz, rate, amplitude));
    const auto out = process (effect, input, channels, 512);
    const int start = 3 * latency, length = int (out[0].size()) - start;
    std::vector<double> gains;
    for (const auto& channel : out)
        gains.push_back (decibels (toneAmplitude (channel, start, length, hz, rate) / amplitude));
    return gains;
}
} // namespace

TEST (EqualSound, StereoToneAtABandCentreTakesTheBandGainAndTheLevel)
{
    for (double rate : rates)
        for (const auto& tone : tones)
            for (const char* dB : bandGains)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, band " + juce::String (tone.band + 1) + ", " + dB + " dB");
                Equal effect (qor::deliverables::vstEqualizeStereo, false);
                prepare (effect, rate, 512);
                const float left = bandKnob (dB), right = bandKnob ("-6");
                effect.setIndexedParameter (Equal::pLeftBand1 + tone.band, left);
                effect.setIndexedParameter (Equal::pRightBand1 + tone.band, right);
                const float level = levelKnob ("-6");
                effect.setIndexedParameter (Equal::pLeftLevel, level);

                const auto gains = measuredGainsDb (effect, 2, tone.hz, rate);
                EXPECT_NEAR (gains[0], decibels (bandFactor (left)) + decibels (levelFactor (level)), 0.1);
                EXPECT_NEAR (gains[1], decibels (bandFactor (right)), 0.1);
            }
}

TEST (EqualSound, MonoToneAtABandCentreTakesTheBandGainAndTheLevel)
{
    for (double rate : rates)
        for (const auto& tone : tones)
            for (const char* dB : bandGains)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, band " + juce::String (tone.band + 1) + ", " + dB + " dB");
                EqualMono effect (qor::deliverables::vstEqualize);
                prepare (effect, rate, 512);
                const float gain = bandKnob (dB), level = levelKnob ("3");
                effect.setIndexedParameter (EqualMono::pBand1 + tone.band, gain);
                effect.setIndexedParameter (EqualMono::pLevel, level);
                const double expected = decibels (bandFactor (gain)) + decibels (levelFactor (level));
                EXPECT_NEAR (measuredGainsDb (effect, 1, tone.hz, rate)[0], expected, 0.1);
            }
}

TEST (EqualSound, OtherBandsLeaveTheToneAlone)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    prepare (effect, 48000.0, 512);
    // Every band but the tone's at the floor: nothing leaks through the band edges.
    for (int b = 0; b < 31; ++b)
        if (b != 23)
            effect.setIndexedParameter (Equal::pLeftBand1 + b, 0.0f);
    EXPECT_NEAR (measuredGainsDb (effect, 2, 4000.0, 48000.0)[0], 0.0, 0.1);
}

TEST (EqualSound, FlatCurvesGiveTheInputDelayedByTheLatencyAtEveryBlockSize)
{
    for (int blockSize : { 32, 441, 512, 1000, 1024, 4096, 5000 })
    {
        SCOPED_TRACE (blockSize);
        Equal stereo (qor::deliverables::vstEqualizeStereo, false);
        EqualMono mono (qor::deliverables::vstEqualize);
        prepare (stereo, 44100.0, blockSize);
        prepare (mono, 44100.0, blockSize);
        EXPECT_EQ (stereo.getLatencySamples(), latency);
        EXPECT_EQ (mono.getLatencySamples(), latency);

        const auto input = withSilenceFirst (noise (3 * 44100 / 2, unsigned (blockSize)));
        const auto outStereo = process (stereo, input, 2, blockSize);
        const auto outMono = process (mono, input, 1, blockSize);
        EXPECT_LT (delayedCopyErrorDb (outStereo[0], input, latency, 1.0f), -90.0);
        EXPECT_LT (delayedCopyErrorDb (outStereo[1], input, latency, 1.0f), -90.0);
        EXPECT_LT (delayedCopyErrorDb (outMono[0], input, latency, 1.0f), -90.0);
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (outStereo[0][(size_t) i], 0.0f) << i;
        EXPECT_EQ (stereo.getLatencySamples(), latency);
    }
}

TEST (EqualSound, BypassKeepsTheLevelAndTheLatency)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    prepare (effect, 48000.0, 441);
    for (int b = 0; b < 31; ++b)
    {
        effect.setIndexedParameter (Equal::pLeftBand1 + b, float (b % 5) / 5.0f);
        effect.setIndexedParameter (Equal::pRightBand1 + b, float (b % 3) / 3.0f);
    }
    const float left = levelKnob ("-6"), right = levelKnob ("4");
    effect.setIndexedParameter (Equal::pLeftLevel, left);
    effect.setIndexedParameter (Equal::pRightLevel, right);

    const auto input = withSilenceFirst (noise (48000, 3));
    const auto out = process (effect, input, 2, 441, true);
    EXPECT_LT (delayedCopyErrorDb (out[0], input, latency, levelFactor (left)), -90.0);
    EXPECT_LT (delayedCopyErrorDb (out[1], input, latency, levelFactor (right)), -90.0);
    EXPECT_EQ (effect.getLatencySamples(), latency);

    EqualMono mono (qor::deliverables::vstEqualize);
    prepare (mono, 48000.0, 441);
    mono.setIndexedParameter (EqualMono::pBand1 + 20, 0.0f);
    mono.setIndexedParameter (EqualMono::pLevel, left);
    const auto monoOut = process (mono, input, 1, 441, true);
    EXPECT_LT (delayedCopyErrorDb (monoOut[0], input, latency, levelFactor (left)), -90.0);
}

TEST (EqualSound, EachInstanceBandsFollowItsOwnSampleRate)
{
    // Prepared one after the other at different rates, each keeps the table of its own rate.
    Equal a (qor::deliverables::vstEqualizeStereo, false);
    EqualMono b (qor::deliverables::vstEqualize);
    prepare (a, 96000.0, 512);
    prepare (b, 44100.0, 512);
    EXPECT_EQ (a.getBandEdges(), equalize::computeBandEdges (96000.0));
    EXPECT_EQ (b.getBandEdges(), equalize::computeBandEdges (44100.0));
    prepare (a, 48000.0, 512);
    EXPECT_EQ (a.getBandEdges(), equalize::computeBandEdges (48000.0));
}

TEST (EqualSound, BandLevelsForTheEditor)
{
    EqualMono effect (qor::deliverables::vstEqualize);
    prepare (effect, 44100.0, 512);
    // Before any frame and for silence: every band at the floor.
    for (int b = 0; b < 31; ++b)
        EXPECT_FLOAT_EQ (effect.GetSignal()[b], 1.40625f);
    process (effect, std::vector<float> (3 * latency, 0.0f), 1, 512);
    EXPECT_GT (effect.getMeasuredFrameCount(), 0);
    for (int b = 0; b < 31; ++b)
        EXPECT_FLOAT_EQ (effect.GetSignal()[b], 1.40625f);

    // A tone on bin 93 (band 18): its peak bin is A N / pi with this window.
    const double hz = 93.0 * 44100.0 / 4096.0, amplitude = 0.001;
    const auto level = [] (double peak)
    { return std::log10 (2048.0 / (peak * peak)) * 15.0 / 96.0; };
    process (effect, sine (5 * latency, hz, 44100.0, amplitude), 1, 512);
    EXPECT_NEAR (effect.GetSignal()[17], level (amplitude * 4096.0 / 3.141592653589793), 0.01);
    EXPECT_NEAR (effect.GetSignal()[5], 1.40625, 0.3);

    // 12 dB less in the band: 12/64 more on the level scale.
    effect.setIndexedParameter (EqualMono::pBand1 + 17, bandKnob ("-12"));
    process (effect, sine (5 * latency, hz, 44100.0, amplitude), 1, 512);
    EXPECT_NEAR (effect.GetSignal()[17], level (amplitude * 4096.0 / 3.141592653589793) + 12.0 / 64.0, 0.01);

    // Full scale reads 0; the stereo effect measures each side.
    Equal stereo (qor::deliverables::vstEqualizeStereo, false);
    prepare (stereo, 44100.0, 512);
    stereo.setIndexedParameter (Equal::pRightLevel, 0.0f);
    process (stereo, sine (5 * latency, hz, 44100.0, 1.0), 2, 512);
    EXPECT_FLOAT_EQ (stereo.GetSignal0()[17], 0.0f);
    EXPECT_GT (stereo.GetSignal1()[17], 0.5f);
}

TEST (EqualSound, HostAutomationReachesTheFramesAtOnce)
{
    Equal effect (qor::deliverables::vstEqualizeStereo, false);
    prepare (effect, 44100.0, 256);
    auto& parameters = effect.getParameters();
    const float flat = bandFactor (equalize::zeroDecibelBand());

    // From the audio thread, before the control side has taken the value over.
    parameters[Equal::pLeftBand1 + 4]->setValue (0.25f);
    EXPECT_EQ (effect.getBandGain (0, 4), bandFactor (0.25f));
    EXPECT_EQ (effect.getBandGain (1, 4), flat);
    parameters[Equal::pRightLevel]->setValue (0.5f);
    EXPECT_EQ (effect.getLevelGain (1), levelFactor (0.5f));
    EXPECT_EQ (effect.getProgram (0).bandsLeft[4], equalize::zeroDecibelBand());

    // The control side takes the values over with the next holder of its lock.
    {
        const MyEffect::ScopedControl control (effect);
    }
    EXPECT_EQ (effect.getIndexedParameter (Equal::pLeftBand1 + 4), 0.25f);
    EXPECT_EQ (effect.getProgram (0).bandsLeft[4], 0.25f);
    EXPECT_EQ (effect.getSelectedBand (0), 4);

    // Linked: the other curve at once too.
    effect.setIndexedParameter (Equal::pLink, 1.0f);
    parameters[Equal::pRightBand1 + 9]->setValue (0.125f);
    EXPECT_EQ (effect.getBandGain (0, 9), bandFactor (0.125f));
    EXPECT_EQ (effect.getBandGain (1, 9), bandFactor (0.125f));
    parameters[Equal::pLeftGain]->setValue (0.375f); // the selected band
    EXPECT_EQ (effect.getBandGain (0, 4), bandFactor (0.375f));
    EXPECT_EQ (effect.getBandGain (1, 4), bandFactor (0.375f));

    EqualMono mono (qor::deliverables::vstEqualize);
    mono.getParameters()[EqualMono::pBand1 + 30]->setValue (0.0f);
    EXPECT_EQ (mono.getBandGain (0, 30), bandFactor (0.0f));
    mono.getParameters()[EqualMono::pLevel]->setValue (1.0f);
    EXPECT_EQ (mono.getLevelGain (0), levelFactor (1.0f));
    // Selecting a program writes every band in turn, which leaves the last one selected.
    ASSERT_EQ (mono.getSelectedBand(), 30);
    mono.getParameters()[EqualMono::pGain]->setValue (0.5f);
    EXPECT_EQ (mono.getBandGain (0, 30), bandFactor (0.5f));
}

TEST (EqualSound, StereoInAMonoLayoutTreatsTheOneChannelWithTheLeftCurve)
{
    Equal effect (qor::deliverables::aaxEqual, true);
    effect.setPlayConfigDetails (1, 1, 48000.0, 512);
    effect.prepareToPlay (48000.0, 512);
    effect.setIndexedParameter (Equal::pLeftLevel, levelKnob ("-6"));
    const auto input = withSilenceFirst (noise (24000, 9));
    const auto out = process (effect, input, 1, 512);
    EXPECT_LT (delayedCopyErrorDb (out[0], input, latency, levelFactor (levelKnob ("-6"))), -90.0);
}

// The dry share of the two effects that mix their resynthesis with the input (Spectrobend and
// Slidespec), loaded through JUCE's VST3 and VST2 hosting: at Mix 0 the output is the input
// delayed by the reported latency at the effect's dry level, at every sample rate a host may run
// and every FFT size the effect offers, and bypassed it is the input at unity. The input has
// content below one bin (a 20 Hz sine) and in every bin (noise), DC and Nyquist included.
#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using qorhost::Format;

constexpr int blockSize = 512;
constexpr int latencyQuietMs = 150;
constexpr int latencyTimeoutMs = 3000;
constexpr double maxErrorDb = -100.0;

enum class Effect
{
    spectrobend,
    slidespec
};

struct Plugin
{
    const char* label;
    Format format;
    const char* path;
    int channels;
    Effect effect;
};

const Plugin plugins[] {
    { "SpectrobendVST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 2, Effect::spectrobend },
    { "SpectrobendVST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, 1, Effect::spectrobend },
    { "SpectrobendVST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, 2, Effect::spectrobend },
    { "SlidespecVST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, 2, Effect::slidespec },
    { "SlidespecVST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, 2, Effect::slidespec },
};

const double sampleRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** The parameters and levels of one effect. Bands value k/5 gives 256·2^k points. */
struct EffectRow
{
    int bandsIndex, mixIndex, numParameters;
    /** Spectrobend's Quality (two frames overlapping, or eight), or -1. */
    int qualityIndex;
    /** Moved away from neutral, so that the wet share cannot pass for the input; -1 for none. */
    int shiftIndex;
    float shiftValue;
};

const EffectRow& rowOf (Effect e)
{
    // Spectrobend: Bands 4, Mix 5, Quality 9; its resynthesis alone is never an exact copy.
    // Slidespec: Bands 4, Freq Shift 5, Mix 7.
    static const EffectRow spectrobend { 4, 5, 27, 9, -1, 0.0f };
    static const EffectRow slidespec { 4, 7, 22, -1, 5, 0.8f };
    return e == Effect::spectrobend ? spectrobend : slidespec;
}

/** The dry level at Mix 0: Spectrobend's dry spectrum scaled by 1 (two frames) or 1/2 (eight)
    under square-root Hann windows that overlap-add to 1 or 4; Slidespec's by √2/2 under Hann
    windows whose squares overlap-add to 1.5. */
float mixZeroLevel (Effect e, float quality)
{
    if (e == Effect::slidespec)
        return float (1.5 * 0.7071067811865476);
    return quality > 0.5f ? 2.0f : 1.0f;
}

/** A 20 Hz sine (below the first bin at every rate and size) over white noise, different on
    each channel, after lead samples of silence: the framing's first frame then starts before the
    signal, so that every sample of it is covered by whole frames. */
juce::AudioBuffer<float> lowSineOverNoise (int channels, int length, int lead, double rate)
{
    juce::AudioBuffer<float> signal (channels, length);
    signal.clear();
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    for (int c = 0; c < channels; ++c)
        for (int n = lead; n < length; ++n)
        {
            const double t = double (n - lead) / rate;
            const double sine = (c == 0 ? 0.5 : -0.4) * std::sin (juce::MathConstants<double>::twoPi * 20.0 * t + 0.3 * c);
            signal.setSample (c, n, float (sine) + noise (random));
        }
    return signal;
}

/** One plug-in at one sample rate: HostedInstanceTest reads format and path. */
struct DryCase
{
    Plugin plugin;
    double rate;
    Format format;
    const char* path;
};

void PrintTo (const DryCase& c, std::ostream* os)
{
    *os << c.plugin.label << " at " << c.rate << " Hz";
}

std::vector<DryCase> everyPluginAtEveryRate()
{
    std::vector<DryCase> cases;
    for (const auto& p : plugins)
        for (const double rate : sampleRates)
            cases.push_back ({ p, rate, p.format, p.path });
    return cases;
}

std::string caseName (const ::testing::TestParamInfo<DryCase>& info)
{
    return std::string (info.param.plugin.label) + "_" + std::to_string (int (info.param.rate));
}

class DryShare : public qorhost::HostedInstanceTest<DryCase>
{
protected:
    DryShare() : HostedInstanceTest (0, 44100.0) {}

    void SetUp() override
    {
        HostedInstanceTest::SetUp();
        ASSERT_GE (plugin->getParameters().size(), row().numParameters);
    }

    const DryCase& theCase() const { return GetParam(); }
    const EffectRow& row() const { return rowOf (theCase().plugin.effect); }

    void prepareAt (double rate)
    {
        plugin->releaseResources();
        plugin->prepareToPlay (rate, blockSize);
    }

    /** Prepared and settled at fftSize (the housekeeping thread takes a new size over), then
        prepared again: the framing starts from silence. */
    void settle (int fftSize)
    {
        prepareAt (theCase().rate);
        ASSERT_EQ (qorhost::settleLatency (*plugin, blockSize, fftSize, latencyQuietMs, latencyTimeoutMs), fftSize);
        prepareAt (theCase().rate);
        ASSERT_EQ (plugin->getLatencySamples(), fftSize);
    }

    /** The signal through the plug-in from a fresh framing: gain × the input delayed by exactly
        fftSize. */
    void expectDelayedInput (int fftSize, float gain, bool bypassedCall = false)
    {
        const int lead = fftSize;
        const int length = qorhost::measurementLength (blockSize, fftSize + lead);
        const auto in = lowSineOverNoise (theCase().plugin.channels, length, lead, theCase().rate);
        const auto out = qorhost::processInBlocks (*plugin, in, blockSize, bypassedCall);
        EXPECT_TRUE (qorhost::isDelayedCopy (out, in, fftSize, gain, maxErrorDb));
        EXPECT_EQ (plugin->getLatencySamples(), fftSize);
    }

    /** Shifted where the effect shifts, at mix, then test at each quality the effect has. */
    void atEachQuality (float mix, const std::function<void (float quality)>& test)
    {
        if (row().shiftIndex >= 0)
            setParameter (row().shiftIndex, row().shiftValue);
        setParameter (row().mixIndex, mix);
        for (const float quality : row().qualityIndex >= 0 ? std::vector<float> { 0.0f, 1.0f } : std::vector<float> { 0.0f })
        {
            if (row().qualityIndex >= 0)
                setParameter (row().qualityIndex, quality);
            test (quality);
        }
    }
};
} // namespace

//==============================================================================
TEST_P (DryShare, MixZeroIsTheInputDelayedByTheLatencyAtEveryFftSize)
{
    atEachQuality (0.0f, [&] (float quality)
                   {
                       for (int k = 0; k <= 5; ++k)
                       {
                           const int fftSize = 256 << k;
                           SCOPED_TRACE ("FFT size " + std::to_string (fftSize) + ", quality " + std::to_string (quality));
                           setParameter (row().bandsIndex, float (k) / 5.0f);
                           settle (fftSize);
                           expectDelayedInput (fftSize, mixZeroLevel (theCase().plugin.effect, quality));
                       } });
}

TEST_P (DryShare, BypassedIsTheInputDelayedByTheLatencyAtUnity)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "JUCE's hosting exposes a bypass for every format";

    // Fully wet and shifted: only a true bypass gives the input back.
    atEachQuality (1.0f, [&] (float quality)
                   {
                       for (const int fftSize : { 256, 8192 })
                       {
                           setParameter (row().bandsIndex, fftSize == 256 ? 0.0f : 1.0f);
                           for (const bool bypassedCall : { false, true })
                           {
                               SCOPED_TRACE ("FFT size " + std::to_string (fftSize) + ", quality " + std::to_string (quality)
                                             + (bypassedCall ? ", processBlockBypassed" : ", the host's bypass parameter"));
                               // Set after the settling blocks: JUCE's hosting clears the bypass parameter at the
                               // first processBlock after a processBlockBypassed call.
                               settle (fftSize);
                               bypass->setValue (bypassedCall ? 0.0f : 1.0f);
                               expectDelayedInput (fftSize, 1.0f, bypassedCall);
                           }
                       } });
    bypass->setValue (0.0f);
}

INSTANTIATE_TEST_SUITE_P (Plugins, DryShare, ::testing::ValuesIn (everyPluginAtEveryRate()), caseName);

// The sound of the contrast: tones in bands of different levels moved by the gains the table
// sets, Mix, Gain and the Begin/End range, the exact delay at every block size and FFT size, the
// dry path, bypass, frozen gains, mono and stereo and long runs (the display spectra are in
// tests/effects/common).
#include "ContrastTestSupport.h"

#include "effects/contrast/ContrastEditor.h"

#include "core/Utilities.h"
#include "tests/support/WhiteNoise.h"

#include <gtest/gtest.h>

#include <random>

using namespace cttest;
using P = Contrast;

namespace
{
constexpr double rate = 44100.0;
constexpr int fftSize = 2048;
constexpr int binsPerBand = 32; // the default Bands

/** The frequency of the centre of band b at the default settings. */
double bandCentre (int band)
{
    return double (binsPerBand * band + binsPerBand / 2) * rate / double (fftSize);
}

/** The table entry of a band holding a steady sine of amplitude a and little else: its bins'
    powers add up to a^2 N^2 / 8 (the window's energy N/2 times N), divided by (N/2) 60 and by
    the band's width in floats. */
int expectedLevel (double amplitude)
{
    const double n = fftSize;
    const double sum = amplitude * amplitude * n * n / 8.0;
    return contrast::levelIndex (sum / (n / 2.0 * 60.0) / (2.0 * binsPerBand));
}

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

struct TwoTones
{
    double loud, quiet; // amplitudes in
    double loudHz = bandCentre (3), quietHz = bandCentre (10);

    std::vector<float> signal (int length) const
    {
        auto x = sine (length, loudHz, rate, loud);
        const auto y = sine (length, quietHz, rate, quiet);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += y[i];
        return x;
    }
};

/** The two tones' amplitudes out, measured after the gains settled. */
std::pair<double, double> measure (Contrast& effect, const TwoTones& t)
{
    const int length = 3 * 44100 / 512 * 512;
    const auto run = process (effect, t.signal (length), 2, 512);
    const size_t from = 44100, window = 65536;
    return { level (run.out[0], from, window, t.loudHz, rate), level (run.out[0], from, window, t.quietHz, rate) };
}

void setLevels (Contrast& e, float weak, float medium, float strong)
{
    e.setIndexedParameter (P::pWeak, weak);
    e.setIndexedParameter (P::pMedium, medium);
    e.setIndexedParameter (P::pStrong, strong);
}
} // namespace

//==============================================================================
TEST (Contrast, WeakAndStrongBandsGetTheGainsTheTableSets)
{
    struct Case
    {
        const char* name;
        float weak, medium, strong;
        float mix;
        float gainDb;
    };
    const Case cases[] = {
        { "defaults", 0.1f, 0.5f, 0.9f, 1.0f, 0.0f },
        { "weak raised, strong lowered", 0.7f, 0.5f, 0.6f, 1.0f, 0.0f },
        { "everything toward the middle", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f },
        { "half mixed", 0.9f, 0.5f, 0.1f, 0.5f, 0.0f },
        { "12 dB down", 0.1f, 0.5f, 0.9f, 1.0f, -12.0f },
    };
    const TwoTones tones { 0.5, 0.005 };
    const int loudLevel = expectedLevel (tones.loud), quietLevel = expectedLevel (tones.quiet);
    ASSERT_NEAR (loudLevel, 1733, 1);
    ASSERT_NEAR (quietLevel, 879, 1);

    for (const auto& c : cases)
    {
        auto effect = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
        setLevels (*effect, c.weak, c.medium, c.strong);
        effect->setIndexedParameter (P::pMix, c.mix);
        effect->setIndexedParameter (P::pGain, effect->getIndexedParameterValueFromText (P::pGain, juce::String (c.gainDb)));
        ASSERT_NEAR (decibels (effect->getLinearGain()), c.gainDb, 1e-3);

        const auto table = effect->getTransferTable();
        const double g = double (effect->getLinearGain()) / std::sqrt (2.0);
        auto factor = [&] (int index)
        { return double (table[(size_t) index]) * g * c.mix + (1.0 - c.mix); };
        const auto [loud, quiet] = measure (*effect, tones);
        EXPECT_NEAR (decibels (loud / tones.loud), decibels (factor (loudLevel)), 0.3) << c.name;
        EXPECT_NEAR (decibels (quiet / tones.quiet), decibels (factor (quietLevel)), 0.3) << c.name;
    }
}

TEST (Contrast, TheTableMovesQuietAndLoudBandsApart)
{
    // Weak low and Strong high widen the distance between the tones; the reverse narrows it.
    const TwoTones tones { 0.5, 0.005 };
    double distance[2] {};
    for (int k = 0; k < 2; ++k)
    {
        auto effect = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
        if (k == 0)
            setLevels (*effect, 0.0f, 0.5f, 1.0f);
        else
            setLevels (*effect, 1.0f, 0.5f, 0.0f);
        const auto [loud, quiet] = measure (*effect, tones);
        distance[k] = decibels (loud / quiet);
    }
    EXPECT_GT (distance[0], 40.0 + 6.0);
    EXPECT_LT (distance[1], 40.0 - 6.0);
}

TEST (Contrast, BeginAndEndLimitWhereTheGainsApply)
{
    const TwoTones tones { 0.5, 0.005 };
    auto reference = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    setLevels (*reference, 0.9f, 0.5f, 0.1f);
    const auto [processedLoud, processedQuiet] = measure (*reference, tones);
    ASSERT_GT (std::abs (decibels (processedLoud / tones.loud)), 1.0);
    ASSERT_GT (std::abs (decibels (processedQuiet / tones.quiet)), 1.0);

    // End below the quiet tone's band: that tone passes dry, the loud one is treated as before.
    auto below = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    setLevels (*below, 0.9f, 0.5f, 0.1f);
    below->setIndexedParameter (P::pEnd, 0.3f);
    ASSERT_EQ (contrast::rangeBin (below->getIndexedParameter (P::pEnd), fftSize), 307);
    auto [loud, quiet] = measure (*below, tones);
    EXPECT_NEAR (decibels (quiet / tones.quiet), 0.0, 0.05);
    EXPECT_NEAR (decibels (loud / processedLoud), 0.0, 0.05);

    // Begin above the loud tone: the reverse.
    auto above = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    setLevels (*above, 0.9f, 0.5f, 0.1f);
    above->setIndexedParameter (P::pBegin, 0.12f);
    std::tie (loud, quiet) = measure (*above, tones);
    EXPECT_NEAR (decibels (loud / tones.loud), 0.0, 0.1);
    EXPECT_NEAR (decibels (quiet / processedQuiet), 0.0, 0.05);
}

//==============================================================================
TEST (Contrast, AnImpulseComesOutAtTheReportedLatencyWhateverTheBlockAndFftSize)
{
    // The latency is the FFT size whatever the host's blocks, also blocks larger than a frame.
    for (int h = 1; h <= 7; ++h)
        for (int blockSize : { 32, 441, 512, 1000, 4096 })
            for (int way = 0; way < 3; ++way)
            {
                auto effect = makeEffect (qor::deliverables::vstContrastStereo, 2, blockSize);
                effect->setIndexedParameter (P::pFftSize, float (h) / 7.0f);
                // The dry mix, frozen gains and bypass each give the input back.
                if (way == 0)
                    effect->setIndexedParameter (P::pMix, 0.0f);
                if (way == 1)
                    effect->setIndexedParameter (P::pSmooth, 1.0f);
                effect->prepareToPlay (rate, blockSize);
                const int n = 1 << (h + 7);
                ASSERT_EQ (effect->getFftSize(), n);
                ASSERT_EQ (effect->getLatencySamples(), n);

                const int at = 3 * 16384 + 17;
                std::vector<float> in ((size_t) (at + 2 * 16384 + 2 * 4096), 0.0f);
                in[(size_t) at] = 1.0f;
                const auto run = process (*effect, in, 2, blockSize, way == 2);
                for (const auto& out : run.out)
                {
                    const auto peak = std::max_element (out.begin(), out.end(), [] (float a, float b)
                                                        { return std::abs (a) < std::abs (b); });
                    EXPECT_EQ (peak - out.begin(), at + n) << "block " << blockSize << ", N " << n << ", way " << way;
                    EXPECT_NEAR (*peak, 1.0f, 1e-5f) << "block " << blockSize << ", N " << n << ", way " << way;
                }
                EXPECT_EQ (effect->getLatencySamples(), n);
            }
}

TEST (Contrast, ChangingBlockSizesKeepTheDelay)
{
    auto effect = makeEffect (qor::deliverables::vstContrastStereo, 1, 4096);
    effect->setIndexedParameter (P::pMix, 0.0f);
    auto in = testsignal::noise (200000, 3);
    std::vector<float> out;
    const int sizes[] = { 1, 4096, 33, 0, 1000, 2048, 7, 441, 3000, 512 };
    juce::MidiBuffer midi;
    size_t pos = 0;
    for (size_t k = 0; pos + 4096 < in.size(); ++k)
    {
        const int n = sizes[k % std::size (sizes)];
        juce::AudioBuffer<float> block (1, juce::jmax (n, 1));
        block.setSize (1, n, false, false, true);
        if (n > 0)
            block.copyFrom (0, 0, in.data() + pos, n);
        effect->processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        pos += (size_t) n;
    }
    in.resize (out.size());
    for (int i = 0; i < fftSize; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f);
    // From the first input sample that two frames cover.
    EXPECT_LT (errorDecibels (out, in, fftSize, 1.0, fftSize / 2), -110.0);
}

struct DryCase
{
    int channels;
    int blockSize;
    bool bypassed;
    float mix, smooth;
};

class ContrastDry : public ::testing::TestWithParam<DryCase>
{
};

TEST_P (ContrastDry, IsTheInputDelayedByTheLatency)
{
    const auto c = GetParam();
    const qor::Deliverable& d = c.channels == 1 ? qor::deliverables::aaxContrast : qor::deliverables::vstContrastStereo;
    auto effect = makeEffect (d, c.channels, c.blockSize);
    // Far from neutral settings, so that only the dry path can give back the input.
    setLevels (*effect, 0.9f, 0.2f, 0.0f);
    effect->setIndexedParameter (P::pMix, c.mix);
    effect->setIndexedParameter (P::pSmooth, c.smooth);
    const int latency = effect->getLatencySamples();
    ASSERT_EQ (latency, fftSize);

    std::mt19937 rng (9);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    std::vector<std::vector<float>> in ((size_t) c.channels, std::vector<float> (40000));
    for (auto& channel : in)
        for (auto& v : channel)
            v = noise (rng);
    const auto run = process (*effect, in, c.channels, c.blockSize, c.bypassed);
    for (int ch = 0; ch < c.channels; ++ch)
    {
        const auto& out = run.out[(size_t) ch];
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
        // From the first input sample that two frames cover, the windows overlap-add to one.
        EXPECT_LT (errorDecibels (out, in[(size_t) ch], latency, 1.0, (size_t) latency / 2), -110.0) << "channel " << ch;
    }
}

static const DryCase dryCases[] = {
    { 2, 32, false, 0.0f, 0.0f },
    { 2, 441, true, 1.0f, 0.0f },  // bypass: the whole path runs with no wet share
    { 2, 512, false, 1.0f, 1.0f }, // frozen gains stay at 1
    { 1, 1000, true, 0.5f, 0.3f },
    { 1, 4096, false, 0.0f, 0.5f },
    { 2, 4096, true, 0.7f, 0.0f },
};
INSTANTIATE_TEST_SUITE_P (BlockSizes, ContrastDry, ::testing::ValuesIn (dryCases));

//==============================================================================
TEST (Contrast, ANewStreamSoundsTheSameWhateverWasPlayedBefore)
{
    // Preparation restarts the framing with neutral gains: a bounce does not depend on what the
    // instance played before it, even with slow smoothing.
    auto played = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    auto fresh = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    for (auto* e : { played.get(), fresh.get() })
        e->setIndexedParameter (P::pSmooth, 0.9f);
    process (*played, sine (65536, bandCentre (5), rate, 0.9), 2, 512);
    played->prepareToPlay (rate, 512);
    const auto in = TwoTones { 0.3, 0.01 }.signal (32768);
    EXPECT_EQ (process (*played, in, 2, 512).out, process (*fresh, in, 2, 512).out);
}

TEST (Contrast, StereoChannelsAreTreatedEachOnItsOwnLevels)
{
    // A loud tone on the left, a quiet one on the right: each channel as a mono instance
    // treats it, band levels and gains of its own.
    const auto left = sine (32768, bandCentre (3), rate, 0.5);
    const auto right = sine (32768, bandCentre (3), rate, 0.002);
    auto stereo = makeEffect (qor::deliverables::vstContrastStereo, 2, 512);
    const auto both = process (*stereo, { left, right }, 2, 512);
    for (int c = 0; c < 2; ++c)
    {
        auto mono = makeEffect (qor::deliverables::aaxContrast, 1, 512);
        ASSERT_TRUE (mono->isMono());
        const auto alone = process (*mono, c == 0 ? left : right, 1, 512);
        EXPECT_EQ (alone.out[0], both.out[(size_t) c]) << c;
    }
    EXPECT_NE (level (both.out[0], 16384, 16384, bandCentre (3), rate) / 0.5,
               level (both.out[1], 16384, 16384, bandCentre (3), rate) / 0.002);
}

TEST (Contrast, FftSizeChangesUnderContinuousAudioStayFiniteAndReportTheNewLatency)
{
    const float sizes[] = { 1.0f / 7.0f, 1.0f, 0.6f, 0.0f, 2.0f / 7.0f, 0.5f };
    auto effect = makeEffect (qor::deliverables::vstContrastStereo, 2, 1024);
    effect->setIndexedParameter (P::pSmooth, 0.5f);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    long long t = 0;
    int expected = fftSize;
    for (float size : sizes)
    {
        effect->setIndexedParameter (P::pFftSize, size);
        if (const int h = FloatToIndexPopup (size, 8); h > 0)
            expected = 1 << (h + 7);
        for (int b = 0; b < 48; ++b)
        {
            for (int i = 0; i < 1024; ++i, ++t)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, float (0.5 * std::sin (twoPi * 440.0 * double (t) / rate)));
            effect->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1024; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
        EXPECT_EQ (effect->getFftSize(), expected) << size;
        EXPECT_EQ (effect->getPendingLatency(), expected) << size;
    }
}

TEST (Contrast, TheStereoBuildsNameAndEditor)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    EXPECT_EQ (effect.getName(), "Qor Contrast Stereo");
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditor());
    EXPECT_NE (dynamic_cast<ContrastEditor*> (editor.get()), nullptr);
}

// The Contrast plug-in as built, loaded through JUCE's VST2 hosting and checked from the
// outside: quiet and loud bands moved apart or together, and the state round trip through the
// host's bank and program chunks. The rows it gives the tables every effect shares
// (HostedEffectTest.cpp): texts, the exact delay at every block size, the dry path and bypass,
// and real-time safety while the host plays and automates every parameter.
#include "HostedEffectTables.h"
#include "HostedEffects.h"
#include "StateHostSupport.h"
#include "tests/support/ParameterTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace qorhost;

constexpr int fftSize = 2048;

// The effect's state: a 12-byte header, five programs of 16868 bytes, 30 MIDI records.
constexpr size_t programSize = 16868;
constexpr size_t fullStateSize = 84964;
constexpr size_t programStateSize = 17492;

/** Band 3 and band 10 of the default 32-bin bands at 2048 points, at their centres. */
constexpr double loudHz = (32.0 * 3 + 16) * hostRate / fftSize;
constexpr double quietHz = (32.0 * 10 + 16) * hostRate / fftSize;

juce::AudioBuffer<float> twoTones (int length, double loud, double quiet)
{
    juce::AudioBuffer<float> x (2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            x.setSample (c, i, float (loud * std::sin (juce::MathConstants<double>::twoPi * loudHz * i / hostRate) + quiet * std::sin (juce::MathConstants<double>::twoPi * quietHz * i / hostRate)));
    return x;
}

//==============================================================================
class ContrastHosted : public qorhost::RowTest<qorhost::HostedRow>
{
protected:
    /** Sets a value and lets the plug-in take it over. */
    void setAndApply (int index, float value) { HostedInstanceTest::setAndApply (index, value, false); }

    std::vector<float> effectValues()
    {
        std::vector<float> values;
        for (int i = 0; i < contrast::numParameters; ++i)
            values.push_back (parameter (i).getValue());
        return values;
    }

    /** The tones' amplitudes through the plug-in after the gains settled. */
    std::pair<double, double> measureTones (double loud, double quiet)
    {
        const int length = int (2.5 * hostRate) / 512 * 512;
        const auto out = run (twoTones (length, loud, quiet), 512);
        const int from = int (hostRate), window = 65536;
        return { qorhost::windowedLevel (out, 0, from, window, loudHz, hostRate), qorhost::windowedLevel (out, 0, from, window, quietHz, hostRate) };
    }

    juce::MemoryBlock chunk (bool preset)
    {
        juce::MemoryBlock m;
        juce::VSTPluginFormat::getChunkData (plugin.get(), m, preset);
        return m;
    }
};

//==============================================================================
// Texts as the host shows them, as every effect's (HostedEffectTest.cpp): the effect's texts,
// then current values the host shows held (Threshold1 below Threshold2, set to 0.66 above; End
// at most 0.999); the agitation off again after.
const qorhost::TextRow texts {
    {},
    parametertexts::joined ({ parametertexts::contrast(), { { contrast::threshold1, 0.8f, "65" }, { contrast::end, 1.0f, "22.03" } } }),
    false,
    { { contrast::agitation, 0.0f } },
    {}
};

INSTANTIATE_TEST_SUITE_P (Contrast, ParameterTexts, ::testing::ValuesIn (qorhost::rowsFor (contrast::deliverables, texts)), qorhost::rowLabel<qorhost::TextRow>);

//==============================================================================
TEST_P (ContrastHosted, QuietAndLoudBandsMoveAsTheLevelsSay)
{
    prepareAt (hostRate, 512, true);
    constexpr double loud = 0.5, quiet = 0.005; // 40 dB apart
    struct Case
    {
        float weak, medium, strong;
        bool wider;
    };
    for (const auto& c : { Case { 0.0f, 0.5f, 1.0f, true }, Case { 1.0f, 0.5f, 0.0f, false } })
    {
        setAndApply (contrast::weak, c.weak);
        setAndApply (contrast::medium, c.medium);
        setAndApply (contrast::strong, c.strong);
        const auto [outLoud, outQuiet] = measureTones (loud, quiet);
        const double distance = 20.0 * std::log10 (outLoud / outQuiet);
        if (c.wider)
            EXPECT_GT (distance, 46.0);
        else
            EXPECT_LT (distance, 34.0);
    }

    // Outside Begin..End the bands pass as they came.
    setAndApply (contrast::begin, 0.3f);
    const auto [outLoud, outQuiet] = measureTones (loud, quiet);
    EXPECT_NEAR (20.0 * std::log10 (outLoud / loud), 0.0, 0.1);
    EXPECT_GT (std::abs (20.0 * std::log10 (outQuiet / quiet)), 3.0);
}

//==============================================================================
// The impulse at the latency and the dry path, as every effect's (HostedEffectTest.cpp): the dry
// mix, frozen gains (Smooth 1) and the host's bypass each give the input back exactly.
const qorhost::ImpulseRow impulse {
    {}, { { "the dry mix", { { contrast::mix, 0.0f }, { contrast::smooth, 0.0f } }, false, fftSize, 1.0f }, { "frozen gains", { { contrast::mix, 1.0f }, { contrast::smooth, 1.0f } }, false, fftSize, 1.0f }, { "processBlockBypassed", { { contrast::mix, 1.0f }, { contrast::smooth, 0.0f } }, true, fftSize, 1.0f } }, { 32, 441, 512, 1000, 4096 }, 1e-5f
};

juce::AudioBuffer<float> dryPathSignal (int blockSize)
{
    return qorhost::makeTestSignal (12 * 4096 / blockSize * blockSize);
}

// Gains that move the bands: only the dry path gives the input back. It does from the first
// input sample two frames cover.
const qorhost::DryPathRow dryPath { {}, { { contrast::weak, 1.0f }, { contrast::strong, 0.0f } }, contrast::mix, 1.0f, fftSize, dryPathSignal, fftSize + fftSize / 2, -100.0 };

INSTANTIATE_TEST_SUITE_P (Contrast, ImpulseLatency, ::testing::ValuesIn (qorhost::rowsFor (contrast::deliverables, impulse)), qorhost::rowLabel<qorhost::ImpulseRow>);
INSTANTIATE_TEST_SUITE_P (Contrast, DryPath, ::testing::ValuesIn (qorhost::rowsFor (contrast::deliverables, dryPath)), qorhost::rowLabel<qorhost::DryPathRow>);

//==============================================================================
TEST_P (ContrastHosted, TheStateRoundTripsThroughTheHostInBytesValuesAndSound)
{
    const auto& c = GetParam();
    const std::pair<int, float> settings[] = {
        { contrast::interSpeed, 0.4f },
        { contrast::loadSpeed, 1.0f },
        { contrast::weak, 0.7f },
        { contrast::medium, 0.2f },
        { contrast::strong, 0.45f },
        { contrast::threshold1, 0.25f },
        { contrast::threshold2, 0.75f },
        { contrast::smooth, 0.3f },
        { contrast::gain, 0.8f },
        { contrast::mix, 0.9f },
        { contrast::bands, 0.7f },
        { contrast::begin, 0.02f },
        { contrast::end, 0.8f },
        { contrast::agitation1Ampl, 0.35f },
        { contrast::agitation1Speed, 0.45f },
        { contrast::mediumAgit, 6.0f / 7.0f },
        { contrast::agitation2Ampl, 0.55f },
        { contrast::agitation2Speed, 0.65f },
    };
    for (const auto& [index, value] : settings)
        qorhost::setHostedParameter (*plugin, index, value);
    const auto saved = effectValues();

    // The bank chunk holds the five programs, a preset request the current one.
    const auto bank = chunk (false);
    const auto program = chunk (true);
    ASSERT_EQ (bank.getSize(), fullStateSize);
    ASSERT_EQ (program.getSize(), programStateSize);
    EXPECT_EQ (bigEndianAt (bank, 4), code ("Qor "));
    EXPECT_EQ (bigEndianAt (bank, 8), code ("QoCS"));
    EXPECT_EQ (bigEndianAt (bank, 12), 103u);
    const int current = plugin->getCurrentProgram();
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (program.getData()) + programBlockOffset, programSize),
               juce::MemoryBlock (static_cast<const char*> (bank.getData()) + programBlockOffset + size_t (current) * programSize, programSize));

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    for (int i = 2; i < contrast::numParameters; ++i)
        if (i != contrast::agitation)
            qorhost::setHostedParameter (*plugin, i, saved[(size_t) i] < 0.5f ? 0.9f : 0.1f);
    EXPECT_NE (effectValues(), saved);

    plugin->setStateInformation (hostState.getData(), int (hostState.getSize()));
    qorhost::dispatchPendingMessages();
    EXPECT_EQ (effectValues(), saved);
    EXPECT_EQ (chunk (false), bank);

    // An instance set up by hand the same way sounds the same, sample for sample.
    juce::String error;
    auto reference = qorhost::loadPlugin (c.format, c.path, error);
    ASSERT_NE (reference, nullptr) << error;
    for (const auto& [index, value] : settings)
        qorhost::setHostedParameter (*reference, index, value);
    const int blockSize = 512;
    for (auto* instance : { plugin.get(), reference.get() })
    {
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
        ASSERT_EQ (qorhost::settleLatency (*instance, blockSize, fftSize, 150, 3000), fftSize);
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
    }
    const auto input = qorhost::makeTestSignal (24 * 2048);
    const auto restored = qorhost::processInBlocks (*plugin, input, blockSize);
    const auto expected = qorhost::processInBlocks (*reference, input, blockSize);
    ASSERT_GT (qorhost::peak (expected, 0, expected.getNumSamples()), 1.0e-3f);
    int differing = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            differing += restored.getSample (ch, i) != expected.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (differing, 0);
    qorhost::releasePlugin (reference);
}

//==============================================================================
// Real-time safety, as every effect's (HostedEffectTest.cpp), while the host plays and
// automates a parameter before each block, on the audio thread (the preset and super slider,
// which recall presets, included): twice round every parameter.
juce::AudioBuffer<float> realtimeSignal (int, int blockSize, int numCalls)
{
    return twoTones (numCalls * blockSize, 0.3, 0.01);
}

void automateInTheCall (juce::AudioPluginInstance& plugin, int call, float& v)
{
    auto* automated = plugin.getParameters()[call % contrast::numParameters];
    v = v > 1.0f ? 0.0f : v + 0.137f;
    if (automated->getParameterIndex() != contrast::agitation)
        automated->setValue (v);
}

/** The wrapper's work inside the plug-in: in every process call, and for every value the host
    automates. */
std::vector<qorhost::FrameworkCall> frameworkCalls (Format format)
{
    return { qorhost::wrapperProcessCalls (format).front(), qorhost::listenerLock() };
}

const qorhost::RealtimeRow realtime {
    {},
    { { contrast::mix, 0.5f }, { contrast::smooth, 0.4f } },
    { { "defaults", {}, fftSize } },
    { qorhost::HostCall::processBlock, qorhost::HostCall::bypassParameter },
    2 * contrast::numParameters,
    realtimeSignal,
    automateInTheCall,
    {},
    frameworkCalls
};

INSTANTIATE_TEST_SUITE_P (Contrast, RealtimeProcessing, ::testing::ValuesIn (qorhost::rowsFor (contrast::deliverables, realtime)), qorhost::rowLabel<qorhost::RealtimeRow>);

INSTANTIATE_TEST_SUITE_P (Deliverables, ContrastHosted, ::testing::ValuesIn (contrast::deliverables), qorhost::rowLabel<qorhost::HostedRow>);
} // namespace

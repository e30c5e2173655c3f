// The three Spectrobend plug-ins as built, loaded through JUCE's VST3 and VST2 hosting and
// checked from the outside: the dry path's exact delay at every host block size, reconfiguration
// by the housekeeping thread, bypass, and the real-time checks charging the project's own work.
// The rows it gives the tables every effect shares (HostedEffectTest.cpp): texts, the state round
// trip and real-time safety.
#include "HostedEffectTables.h"
#include "HostedEffects.h"
#include "tests/support/ParameterTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace qorhost;

constexpr float lowRes = 0.0f; // two overlapping frames: the dry path's gain is 1
constexpr float hiRes = 1.0f;  // eight: the dry path's gain is 2

// The test signal rises from silence over the largest FFT size: an abrupt onset would put DC in
// the frames that straddle it, and the effect removes each frame's DC bin.
constexpr int maxFftSize = 8192;
constexpr int fadeIn = maxFftSize;

// The latency is the FFT size whatever the host's block size: these include sizes that do not
// divide a hop, and sizes above the 1024 frames the effect is handed at a time.
const int blockSizes[] { 32, 64, 128, 256, 441, 512, 1000, 1024, 2048, 4096 };

/** The Bands parameter's FFT sizes. */
struct BandsRow
{
    float value;
    int fftSize;
};

const BandsRow bandsRows[] {
    { 0.0f, 256 },
    { 0.4f, 1024 },
    { 1.0f, 8192 },
    { 0.5f, 2048 },
};

constexpr int defaultFftSize = 2048;

float dryGain (float quality)
{
    return quality == hiRes ? 2.0f : 1.0f;
}

//==============================================================================
class SpectrobendHosted : public qorhost::RowTest<qorhost::HostedRow>
{
protected:
    /** Prepares for blockSize, then processes silence until the reconfiguration the change asked
        for has ended at the expected latency. The rings start again from silence. */
    int prepareAndSettle (int blockSize, int expected)
    {
        prepare (blockSize);
        return settle (blockSize, expected);
    }

    juce::AudioBuffer<float> signalFor (int blockSize, int latency)
    {
        return qorhost::makeBinCentredSignal (hostChannels (*plugin), qorhost::measurementLength (blockSize, latency + fadeIn),
                                              hostRate, fadeIn);
    }

    /** Feeds the signal from its start and checks the output is gain × the signal delayed by
        exactly latency, silent before. */
    void expectDelayedCopy (int blockSize, int latency, float gain, bool bypassedCall = false)
    {
        const auto input = signalFor (blockSize, latency);
        EXPECT_TRUE (qorhost::isDelayedCopy (qorhost::processInBlocks (*plugin, input, blockSize, bypassedCall), input, latency, gain));
    }
};

//==============================================================================
TEST_P (SpectrobendHosted, DryPathIsTheInputDelayedByTheReportedLatencyAtEveryBlockSize)
{
    setParameter (spectrobend::mix, 0.0f);
    for (float quality : { lowRes, hiRes })
    {
        setParameter (spectrobend::quality, quality);
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE ("quality " + std::to_string (quality) + ", host block size " + std::to_string (blockSize));
            const int latency = prepareAndSettle (blockSize, defaultFftSize);
            ASSERT_EQ (latency, defaultFftSize);
            // The signal is free of DC and Nyquist only in frames that start on a multiple of 32
            // samples: start the frames again, and fill every overlap with silence in blocks of 32.
            prepare (blockSize);
            ASSERT_EQ (plugin->getLatencySamples(), defaultFftSize);
            qorhost::flushDelay (*plugin, 32, latency);
            expectDelayedCopy (blockSize, latency, dryGain (quality));
        }
    }
}

TEST_P (SpectrobendHosted, BandsAndQualityChangesReconfigureTheLatency)
{
    const int blockSize = 512;
    setParameter (spectrobend::mix, 0.0f);
    prepare (blockSize);
    for (float quality : { hiRes, lowRes })
    {
        for (const auto& row : bandsRows)
        {
            SCOPED_TRACE ("quality " + std::to_string (quality) + ", FFT size " + std::to_string (row.fftSize));
            setParameter (spectrobend::quality, quality);
            setParameter (spectrobend::bands, row.value);
            const int expected = row.fftSize;

            // Changed while running, without a new prepareToPlay: the audio thread follows and
            // the message thread re-reports (a VST3 host hears of it at its next activation).
            const int latency = settle (blockSize, expected);
            ASSERT_EQ (latency, expected);
            expectDelayedCopy (blockSize, latency, dryGain (quality));
        }
    }
}

TEST_P (SpectrobendHosted, BypassKeepsTheLatencyAndPassesTheInputAtUnity)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "JUCE's hosting exposes a bypass for every format";

    const int blockSize = 512;

    // Fully wet (the default): the wet path alone would not be an exact copy.
    for (float quality : { lowRes, hiRes })
    {
        SCOPED_TRACE ("quality " + std::to_string (quality));
        setParameter (spectrobend::quality, quality);
        const int latency = prepareAndSettle (blockSize, defaultFftSize);
        ASSERT_EQ (latency, defaultFftSize);

        // Each flush outlasts a whole frame as well as the delay: the wet path spreads a frame's
        // content over the frame.
        {
            SCOPED_TRACE ("bypass parameter");
            bypass->setValue (1.0f);
            qorhost::flushDelay (*plugin, blockSize, latency + maxFftSize);
            EXPECT_EQ (plugin->getLatencySamples(), latency);
            expectDelayedCopy (blockSize, latency, 1.0f);
            EXPECT_EQ (plugin->getLatencySamples(), latency);
            bypass->setValue (0.0f);
        }
        {
            SCOPED_TRACE ("processBlockBypassed");
            qorhost::flushDelay (*plugin, blockSize, latency + maxFftSize);
            expectDelayedCopy (blockSize, latency, 1.0f, true);
            EXPECT_EQ (plugin->getLatencySamples(), latency);
        }
    }
}

// Texts as the host shows them, as every effect's (HostedEffectTest.cpp), through the VST3
// deliverable, which shows any value's text. A VST2 host shows current values only: a curve
// point's follows the curve, a switch's its stored state.
const qorhost::HostedRow textDeliverables[] { spectrobend::deliverables[0] };
INSTANTIATE_TEST_SUITE_P (Spectrobend, ParameterTexts,
                          ::testing::ValuesIn (qorhost::rowsFor (textDeliverables, qorhost::TextRow { {}, parametertexts::spectrobend(), true, {}, parametertexts::spectrobendUnparsed() })),
                          qorhost::rowLabel<qorhost::TextRow>);

// The host's state round trip, as every effect's (HostedEffectTest.cpp). Left out: the preset
// and super-slider parameters (they recall programs), the curve-point frequencies (derived from
// the curve) and "Not Used". The restored Bands (4096-point FFT) and Quality reach the processing.
const qorhost::RoundTripRow roundTrip {
    {},
    {
        { spectrobend::interSpeed, 0.4f, 0.1f },
        { spectrobend::loadSpeed, 1.0f, 0.0f },
        { spectrobend::bands, 0.8f, 0.2f },
        { spectrobend::mix, 0.3f, 0.9f },
        { spectrobend::gain, 0.6f, 0.2f },
        { spectrobend::smooth, 0.25f, 0.75f },
        { spectrobend::scale, 0.5f, 1.0f },
        { spectrobend::quality, 0.0f, 1.0f },
        { spectrobend::interpolation, 1.0f, 0.0f },
        { 14, 0.35f, 0.05f }, // Agitation 1 Ampl
        { 15, 0.45f, 0.15f }, // Agitation 1 Speed
        { 21, 0.55f, 0.0f },  // Agitation 2 Ampl
        { 24, 0.65f, 0.2f },  // Agitation 2 Speed
    },
    4096
};

INSTANTIATE_TEST_SUITE_P (Spectrobend, StateRoundTrip, ::testing::ValuesIn (qorhost::rowsFor (spectrobend::deliverables, roundTrip)),
                          qorhost::rowLabel<qorhost::RoundTripRow>);

//==============================================================================
// Real-time safety, as every effect's (HostedEffectTest.cpp): dry and wet paths both at work,
// at either quality, in every way a host calls; the wrapper's own work once each per call.
juce::AudioBuffer<float> realtimeSignal (int channels, int blockSize, int numCalls)
{
    return qorhost::makeBinCentredSignal (channels, qorhost::measurementLength (blockSize, numCalls * blockSize + fadeIn), hostRate, fadeIn);
}

const qorhost::RealtimeRow realtime {
    {},
    { { spectrobend::mix, 0.5f } },
    { { "low resolution", { { spectrobend::quality, lowRes } }, defaultFftSize }, { "high resolution", { { spectrobend::quality, hiRes } }, defaultFftSize } },
    { qorhost::HostCall::processBlock, qorhost::HostCall::bypassParameter, qorhost::HostCall::processBlockBypassed },
    16,
    realtimeSignal,
    {},
    {},
    qorhost::wrapperProcessCalls
};

INSTANTIATE_TEST_SUITE_P (Spectrobend, RealtimeProcessing, ::testing::ValuesIn (qorhost::rowsFor (spectrobend::deliverables, realtime)),
                          qorhost::rowLabel<qorhost::RealtimeRow>);

TEST_P (SpectrobendHosted, TheChecksChargeTheProjectsOwnAllocationsToIt)
{
    const qorhost::LoadedModuleSymbols symbols (GetParam().path);
    ASSERT_TRUE (symbols.isValid()) << symbols.getError();
    const auto host = qorhost::LoadedModuleSymbols::ofThisProgram();

    // A parameter's text is the project's code making a string: not real-time work, and seen as
    // the project's through either format's wrapper.
    setParameter (spectrobend::mix, 0.25f);
    std::vector<RealtimeEvent> log (1024);
    int recorded = 0;
    juce::String text;
    {
        RealtimeScope scope (log);
        text = parameter (spectrobend::mix).getCurrentValueAsText();
        recorded = scope.recorded();
    }
    EXPECT_TRUE (text.contains ("25")) << text;

    const auto charged = qorhost::chargeEvents (log, recorded, symbols, host);
    const auto project = std::count_if (charged.begin(), charged.end(), [] (const qorhost::ChargedEvent& e)
                                        { return e.owner == qorhost::Owner::project && e.kind == RealtimeEvent::Kind::allocation && e.stack.find ("getIndexedParameterText") != std::string::npos; });
    EXPECT_GT (project, 0) << recorded << " events recorded";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, SpectrobendHosted, ::testing::ValuesIn (spectrobend::deliverables), qorhost::rowLabel<qorhost::HostedRow>);
} // namespace

// The built test plug-ins, loaded through JUCE's own VST3 and VST2 hosting and checked from the
// outside, as a host sees them. One table row per format; every test runs for each row.
#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace
{
using qorhost::Format;

constexpr double sampleRate = 44100.0;

// The test effect's parameters, by index.
enum EffectParameter
{
    gainIndex,
    modeIndex,
    agitationIndex,
    processingIndex,
    numEffectParameters
};

// Error allowed between the output and the delayed input.
constexpr double maxErrorDb = -90.0;
// Below this a block counts as silent (−120 dB).
constexpr float silence = 1.0e-6f;
// Latency must hold still this long before it counts as settled: several housekeeping periods
// (30 ms) of the effect, so a reconfiguration it has already started has finished.
constexpr int latencyQuietMs = 100;
constexpr int latencyTimeoutMs = 2000;

struct BlockCase
{
    int blockSize;
    int latency; // what the host must end up reporting for this block size
};

struct HostedCase
{
    const char* label;
    Format format;
    const char* path;
    const char* pluginName;  // the effect's own name: the instance's name, the descriptive name
    const char* scannedName; // PluginDescription::name
    const char* formatName;
    int bypassIndex; // the wrapper's bypass among the host's parameters, -1 if not listed
    const char* agitationNameSeenByHost;
    bool hostKnowsParameterDetails; // VST2 carries no defaults, step counts or texts of arbitrary values
    std::vector<BlockCase> blocks;
};

void PrintTo (const HostedCase& c, std::ostream* os)
{
    *os << c.label;
}

// Blocks above 1024 frames exercise the effect's sub-block splitting; the latency is the frame's
// whatever the block size.
const HostedCase hostedCases[] {
    { "VST3", Format::vst3, QOR_TEST_VST3_PATH, "Qor Test", "Qor Test", "VST3",
      numEffectParameters, // JUCE's VST3 wrapper adds "Bypass" right after the effect's own
      " Agitation 1 ",
      true,
      { { 64, 512 }, { 4096, 512 }, { 1024, 512 }, { 512, 512 }, { 128, 512 }, { 256, 512 } } },

    { "VST2", Format::vst2, QOR_TEST_VST2_PATH, "Qor Test Stereo",
      "libQorTestStereo", // JUCE's VST2 scan on Linux names a plug-in after its file
      "VST",
      -1,
      "Agitation 1", // JUCE's VST2 host trims names; the raw name is checked separately
      false,
      { { 64, 512 }, { 4096, 512 }, { 1024, 512 }, { 512, 512 }, { 128, 512 }, { 256, 512 } } },
};

//==============================================================================
class HostedPlugin : public qorhost::HostedInstanceTest<HostedCase>
{
protected:
    HostedPlugin() : HostedInstanceTest (int (numEffectParameters), sampleRate) {}

    /** Settles at the expected latency, processing silence (see qorhost::settleLatency). */
    int settleLatency (int blockSize, int expected)
    {
        return qorhost::settleLatency (*plugin, blockSize, expected, latencyQuietMs, latencyTimeoutMs);
    }

    /** (Re)prepares for blockSize and settles at the latency the table expects for it. */
    int prepareAndSettle (int blockSize)
    {
        prepare (blockSize);
        return settleLatency (blockSize, expectedLatency (blockSize));
    }

    static int expectedLatency (int blockSize)
    {
        for (const auto& b : GetParam().blocks)
            if (b.blockSize == blockSize)
                return b.latency;
        ADD_FAILURE() << "no expected latency for block size " << blockSize;
        return 0;
    }

    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input, int blockSize, bool bypassedCall = false)
    {
        return qorhost::processInBlocks (*plugin, input, blockSize, bypassedCall);
    }

    void flush (int blockSize, int latency) { qorhost::flushDelay (*plugin, blockSize, latency); }

    static juce::AudioBuffer<float> signalFor (int blockSize, int latency)
    {
        return qorhost::makeTestSignal (qorhost::measurementLength (blockSize, latency));
    }

    static void expectDelayedCopy (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int latency, float gain)
    {
        EXPECT_TRUE (qorhost::isDelayedCopy (output, input, latency, gain, maxErrorDb, silence));
    }
};

//==============================================================================
TEST_P (HostedPlugin, LoadsHeadlessThroughJuceHosting)
{
    const auto& c = GetParam();
    EXPECT_STREQ (std::getenv ("DISPLAY"), QOR_HEADLESS_DISPLAY);

    auto format = qorhost::createFormat (c.format);
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, c.path);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->descriptiveName, juce::String (c.pluginName));
    EXPECT_EQ (types[0]->name, juce::String (c.scannedName));
    EXPECT_EQ (types[0]->pluginFormatName, juce::String (c.formatName));
    EXPECT_FALSE (types[0]->isInstrument);
    EXPECT_EQ (types[0]->numInputChannels, 2);
    EXPECT_EQ (types[0]->numOutputChannels, 2);

    EXPECT_EQ (plugin->getName(), juce::String (c.pluginName));
    EXPECT_EQ (plugin->getPluginDescription().descriptiveName, juce::String (c.pluginName));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_P (HostedPlugin, ParametersHaveIndexIdentifiersNamesAndTexts)
{
    const auto& c = GetParam();
    const auto& params = plugin->getParameters();

    const char* const names[] { "Gain", "Mode", c.agitationNameSeenByHost, "Processing" };
    const float defaults[] { 0.5f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < numEffectParameters; ++i)
    {
        SCOPED_TRACE ("parameter " + std::to_string (i));
        EXPECT_TRUE (qorhost::isIndexedParameter (params[i], i, names[i]));
        EXPECT_FLOAT_EQ (params[i]->getValue(), defaults[i]);
        if (c.hostKnowsParameterDetails)
        {
            EXPECT_FLOAT_EQ (params[i]->getDefaultValue(), defaults[i]);
        }
    }

    if (c.format == Format::vst2)
    {
        EXPECT_EQ (qorhost::rawVst2ParameterName (*plugin, agitationIndex), juce::String (" Agitation 1 "));
    }

    if (c.hostKnowsParameterDetails)
    {
        EXPECT_FALSE (parameter (gainIndex).isDiscrete());
        EXPECT_TRUE (parameter (modeIndex).isDiscrete());
        EXPECT_EQ (parameter (modeIndex).getNumSteps(), 3);
        EXPECT_TRUE (parameter (processingIndex).isDiscrete());
        EXPECT_EQ (parameter (processingIndex).getNumSteps(), 2);
    }

    int firstExtra = numEffectParameters;
    if (c.bypassIndex >= 0)
    {
        ASSERT_GT (params.size(), c.bypassIndex);
        EXPECT_EQ (params[c.bypassIndex], plugin->getBypassParameter());
        EXPECT_EQ (params[c.bypassIndex]->getName (1024), juce::String ("Bypass"));
        firstExtra = c.bypassIndex + 1;
    }

    // The plug-ins take MIDI, so JUCE's VST3 wrapper also lists its MIDI controller emulation
    // (16 channels x 130 controllers) after everything else, unless the build turns it off;
    // nothing else may follow.
    const int extras = params.size() - firstExtra;
    EXPECT_TRUE (extras == 0 || extras == 16 * 130) << extras << " parameters after the effect's own and the bypass";
    for (int i = firstExtra; i < params.size(); ++i)
    {
        SCOPED_TRACE ("extra parameter " + std::to_string (i));
        EXPECT_TRUE (params[i]->getName (1024).startsWith ("MIDI CC ")) << params[i]->getName (1024);
        EXPECT_FALSE (params[i]->isAutomatable());
    }

    struct TextCase
    {
        int index;
        float value;
        const char* text;
    };
    const TextCase texts[] { { gainIndex, 0.25f, "25.0 %" }, { gainIndex, 0.5f, "50.0 %" }, { modeIndex, 0.0f, "Off" }, { modeIndex, 0.5f, "Half" }, { modeIndex, 1.0f, "Full" }, { agitationIndex, 0.125f, "12.5 %" }, { processingIndex, 1.0f, "Stopped" }, { processingIndex, 0.0f, "Running" } };
    for (const auto& t : texts)
    {
        SCOPED_TRACE ("parameter " + std::to_string (t.index) + " set to " + std::to_string (t.value));
        setParameter (t.index, t.value);
        EXPECT_FLOAT_EQ (parameter (t.index).getValue(), t.value);
        EXPECT_EQ (parameter (t.index).getCurrentValueAsText(), juce::String (t.text));
        if (c.hostKnowsParameterDetails)
        {
            EXPECT_EQ (parameter (t.index).getText (t.value, 1024), juce::String (t.text));
        }
    }
}

TEST_P (HostedPlugin, GainSetThroughTheHostScalesTheAudio)
{
    const int blockSize = 512;
    const int latency = prepareAndSettle (blockSize);
    const auto input = signalFor (blockSize, latency);

    setParameter (gainIndex, 0.25f); // output gain 2 × 0.25
    expectDelayedCopy (process (input, blockSize), input, latency, 0.5f);

    flush (blockSize, latency);
    setParameter (gainIndex, 0.0f);
    EXPECT_LT (qorhost::peak (process (input, blockSize), 0, input.getNumSamples()), silence);
}

TEST_P (HostedPlugin, AudioIsTheInputDelayedByTheReportedLatency)
{
    for (const auto& b : GetParam().blocks)
    {
        SCOPED_TRACE ("host block size " + std::to_string (b.blockSize));
        const int latency = prepareAndSettle (b.blockSize);
        EXPECT_EQ (latency, b.latency);

        // Whatever the host was told, it must be what the audio shows.
        const auto input = signalFor (b.blockSize, latency);
        expectDelayedCopy (process (input, b.blockSize), input, latency, 1.0f);
    }
}

TEST_P (HostedPlugin, StoppedProcessingIsSilentAndRunningResumes)
{
    const int blockSize = 512;
    const int latency = prepareAndSettle (blockSize);
    const auto input = signalFor (blockSize, latency);

    setParameter (processingIndex, 1.0f);
    EXPECT_EQ (parameter (processingIndex).getCurrentValueAsText(), juce::String ("Stopped"));
    EXPECT_LT (qorhost::peak (process (input, blockSize), 0, input.getNumSamples()), silence);

    setParameter (processingIndex, 0.0f);
    EXPECT_EQ (parameter (processingIndex).getCurrentValueAsText(), juce::String ("Running"));
    flush (blockSize, latency);
    expectDelayedCopy (process (input, blockSize), input, latency, 1.0f);
}

TEST_P (HostedPlugin, StateRoundTripRestoresParameters)
{
    const float saved[] { 0.3f, 1.0f, 0.7f, 0.0f };
    const float changed[] { 0.9f, 0.0f, 0.1f, 0.0f };

    for (int i = 0; i < numEffectParameters; ++i)
        setParameter (i, saved[i]);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    for (int i = 0; i < numEffectParameters; ++i)
        setParameter (i, changed[i]);
    EXPECT_FLOAT_EQ (parameter (gainIndex).getValue(), changed[gainIndex]);

    plugin->setStateInformation (state.getData(), int (state.getSize()));
    qorhost::dispatchPendingMessages();

    for (int i = 0; i < numEffectParameters; ++i)
        EXPECT_NEAR (parameter (i).getValue(), saved[i], 1.0e-6f) << "parameter " << i;
    EXPECT_EQ (parameter (modeIndex).getCurrentValueAsText(), juce::String ("Full"));

    // The restored gain reached the processing, not only the host's view of the parameters.
    const int blockSize = 512;
    const int latency = prepareAndSettle (blockSize);
    const auto input = signalFor (blockSize, latency);
    expectDelayedCopy (process (input, blockSize), input, latency, 2.0f * saved[gainIndex]);
}

TEST_P (HostedPlugin, FiftyCreateDestroyCyclesLeaveNothingRunning)
{
    // Start from no instance of this test's own.
    plugin->releaseResources();
    plugin.reset();
    qorhost::dispatchPendingMessages();

    // Scanned once: each cycle is the instance's life, from creation to deletion.
    juce::String scanError;
    const auto description = qorhost::scanPlugin (GetParam().format, GetParam().path, scanError);
    ASSERT_NE (description, nullptr) << scanError;

    const int blockSize = 512;
    const auto input = qorhost::makeTestSignal (4 * blockSize);
    int threadsAfterFirstCycle = 0;
    const auto start = qorhost::nowMs();

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        juce::String error;
        auto instance = qorhost::createInstance (GetParam().format, *description, error);
        ASSERT_NE (instance, nullptr) << "cycle " << cycle << ": " << error;
        instance->prepareToPlay (sampleRate, blockSize);

        // Every fifth instance lives long enough for the effect's timer to have started its
        // housekeeping thread, so that teardown also has a running thread to stop.
        const double minimumLifeMs = cycle % 5 == 4 ? 80.0 : 0.0;
        const auto born = qorhost::nowMs();
        do
        {
            juce::AudioBuffer<float> buffer (input);
            juce::MidiBuffer midi;
            for (int s = 0; s < buffer.getNumSamples(); s += blockSize)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, s, blockSize);
                instance->processBlock (block, midi);
            }
            qorhost::dispatchPendingMessages();
        } while (qorhost::nowMs() - born < minimumLifeMs);

        instance->releaseResources();
        instance.reset();
        qorhost::dispatchPendingMessages();

        if (cycle == 0)
            threadsAfterFirstCycle = qorhost::settledThreadCount();
    }

    EXPECT_LT (qorhost::nowMs() - start, 30000.0 * qorhost::timeScale());
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return qorhost::countProcessThreads() <= threadsAfterFirstCycle; },
                                     2000))
        << qorhost::countProcessThreads() << " threads running, " << threadsAfterFirstCycle << " after the first cycle";
}

TEST_P (HostedPlugin, EditorOpensAndClosesHeadless)
{
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());

        // A few of the effect's timer periods with the editor open, messages dispatched.
        qorhost::pollUntil ([]
                            { return false; },
                            150);

        editor.reset();
        qorhost::dispatchPendingMessages();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    // The plug-in still works once its editor is gone.
    const int blockSize = 512;
    const int latency = prepareAndSettle (blockSize);
    const auto input = signalFor (blockSize, latency);
    expectDelayedCopy (process (input, blockSize), input, latency, 1.0f);
}

TEST_P (HostedPlugin, BypassKeepsTheLatencyAtUnityGain)
{
    auto* bypass = plugin->getBypassParameter();
    if (bypass == nullptr)
        GTEST_SKIP() << "JUCE's hosting exposes no bypass for " << GetParam().label;

    const int blockSize = 512;
    const int latency = prepareAndSettle (blockSize);
    const auto input = signalFor (blockSize, latency);
    setParameter (gainIndex, 0.0f);

    // The bypass parameter, as a host's automation sets it.
    bypass->setValue (1.0f);
    expectDelayedCopy (process (input, blockSize), input, latency, 1.0f);

    bypass->setValue (0.0f);
    flush (blockSize, latency);
    EXPECT_LT (qorhost::peak (process (input, blockSize), 0, input.getNumSamples()), silence) << "gain 0 once bypass is off";

    // processBlockBypassed(), as JUCE-based hosts call it.
    flush (blockSize, latency);
    expectDelayedCopy (process (input, blockSize, true), input, latency, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (hostedCases),
                          [] (const ::testing::TestParamInfo<HostedCase>& row)
                          { return std::string (row.param.label); });
} // namespace

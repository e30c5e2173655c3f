// What each Spectrobend deliverable presents to a host before any audio flows: its channels
// (the mono VST2 build has one input and one output, and its audio goes through them) and its
// endless tail, as the formats' own numbers and as JUCE's hosting converts them.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
using qorhost::Format;

constexpr int mixIndex = 5;
constexpr int qualityIndex = 9;

struct Deliverable
{
    const char* label;
    Format format;
    const char* path;
    int channels; // inputs and outputs the host sees
};

void PrintTo (const Deliverable& d, std::ostream* os)
{
    *os << d.label;
}

const Deliverable deliverables[] {
    { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 2 },
    { "VST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, 1 },
    { "VST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, 2 },
};

class Presentation : public ::testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = qorhost::loadPlugin (GetParam().format, GetParam().path, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override { qorhost::releasePlugin (plugin); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (Presentation, ChannelsAreTheBuildsOwn)
{
    const int channels = GetParam().channels;
    if (GetParam().format == Format::vst2)
    {
        // Hosts other than JUCE's size their connections from these.
        const auto raw = qorhost::rawVst2Presentation (*plugin);
        ASSERT_TRUE (raw.valid);
        EXPECT_EQ (raw.numInputs, channels);
        EXPECT_EQ (raw.numOutputs, channels);
    }
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), channels);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), channels);

    // A host asking for a layout the build does not take is refused and the layout stays.
    if (channels == 1)
    {
        auto stereo = plugin->getBusesLayout();
        stereo.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        EXPECT_FALSE (plugin->setBusesLayout (stereo));
        EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
    }
}

TEST_P (Presentation, AudioGoesThroughEveryChannel)
{
    const int blockSize = 512;
    // The dry path at one frame overlap: the input, delayed by the reported latency.
    qorhost::setHostedParameter (*plugin, mixIndex, 0.0f);
    qorhost::setHostedParameter (*plugin, qualityIndex, 0.0f);
    plugin->prepareToPlay (44100.0, blockSize);

    // Silence until the latency the build reports has held still (VST2 builds learn the host's
    // block size from the blocks and reconfigure).
    int latency = plugin->getLatencySamples();
    auto lastChange = qorhost::nowMs();
    juce::AudioBuffer<float> silence (GetParam().channels, blockSize);
    juce::MidiBuffer midi;
    ASSERT_TRUE (qorhost::pollUntil (
        [&]
        {
            if (plugin->getLatencySamples() != latency)
            {
                latency = plugin->getLatencySamples();
                lastChange = qorhost::nowMs();
            }
            return qorhost::nowMs() - lastChange > 200.0 * qorhost::timeScale();
        },
        3000,
        [&]
        {
            silence.clear();
            plugin->processBlock (silence, midi);
        }));
    qorhost::flushDelay (*plugin, blockSize, latency + 8192);

    const auto input = qorhost::makeBinCentredSignal (GetParam().channels, qorhost::measurementLength (blockSize, latency + 8192), 44100.0, 8192);
    const auto output = qorhost::processInBlocks (*plugin, input, blockSize);
    ASSERT_EQ (output.getNumChannels(), GetParam().channels);
    EXPECT_TRUE (qorhost::isDelayedCopy (output, input, latency, 1.0f));
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        EXPECT_GT (output.getMagnitude (ch, latency, output.getNumSamples() - latency), 0.1f) << "channel " << ch;
}

TEST_P (Presentation, TheTailIsEndlessAtEverySampleRate)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (std::to_string (rate) + " Hz");
        plugin->releaseResources();
        plugin->prepareToPlay (rate, 512);

        EXPECT_EQ (plugin->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
        if (GetParam().format == Format::vst2)
        {
            const auto raw = qorhost::rawVst2Presentation (*plugin);
            ASSERT_TRUE (raw.valid);
            EXPECT_EQ (raw.tailSize, std::numeric_limits<int32_t>::max());
        }
        else
        {
            EXPECT_EQ (qorhost::rawVst3TailSamples (*plugin), qorhost::vst3InfiniteTail);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, Presentation, ::testing::ValuesIn (deliverables),
                          [] (const ::testing::TestParamInfo<Deliverable>& row)
                          { return std::string (row.param.label); });
} // namespace

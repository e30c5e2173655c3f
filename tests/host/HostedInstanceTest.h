#pragma once

#include "HostSupport.h"

#include <gtest/gtest.h>

namespace qorhost
{
/** A test over a table of plug-ins: loads the row's plug-in (Case has format and path) before
    each test and releases it after, on the host's message thread. */
template <typename Case>
class HostedInstanceTest : public ::testing::TestWithParam<Case>
{
protected:
    HostedInstanceTest (int minimumParameters, double sampleRate)
        : minimumParameterCount (minimumParameters), hostSampleRate (sampleRate)
    {
    }

    void SetUp() override
    {
        juce::String error;
        plugin = loadPlugin (this->GetParam().format, this->GetParam().path, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_GE (plugin->getParameters().size(), minimumParameterCount);
    }

    void TearDown() override { releasePlugin (plugin); }

    juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

    /** As a host's automation does: through the hosted parameter. */
    void setParameter (int index, float value) { setHostedParameter (*plugin, index, value); }

    void prepare (int blockSize)
    {
        plugin->releaseResources();
        plugin->prepareToPlay (hostSampleRate, blockSize);
    }

    /** Prepared at rate, live or offline (where every block runs the housekeeping step). */
    void prepareAt (double rate, int blockSize, bool offline = false)
    {
        plugin->releaseResources();
        plugin->setNonRealtime (offline);
        plugin->prepareToPlay (rate, blockSize);
    }

    /** Processes silence until a change the housekeeping thread takes over has ended at the
        expected latency (it reconfigures every 30 ms: a latency that held still for 150 ms has
        nothing left pending); the latency then reported. */
    int settle (int blockSize, int expected) { return settleLatency (*plugin, blockSize, expected, 150, 3000); }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, bool bypassedCall = false)
    {
        return processInBlocks (*plugin, input, blockSize, bypassedCall);
    }

    /** Lets the plug-in take over what was set: blocks of silence (offline, the next one applies
        it), then time for a live housekeeping step, then the messages it posted. */
    void applyInBlocks (int blockSize = 512)
    {
        juce::AudioBuffer<float> silent (hostChannels (*plugin), blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            silent.clear();
            plugin->processBlock (silent, midi);
        }
        juce::Thread::sleep (3 * 30);
        dispatchPendingMessages();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;

private:
    const int minimumParameterCount;
    const double hostSampleRate;
};
} // namespace qorhost

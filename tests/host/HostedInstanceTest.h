#pragma once

#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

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

    /** Sets a value as a host's automation does and lets the plug-in take it over: offline, the
        next block applies it; live, the housekeeping step within a few tens of milliseconds.
        waitForValue: first processes blocks until the parameter reads the value (for at most a
        second), as a value the effect takes over in its own time. */
    void setAndApply (int index, float value, bool waitForValue, int blockSize = 512)
    {
        setParameter (index, value);
        if (waitForValue)
        {
            juce::AudioBuffer<float> silent (hostChannels (*plugin), blockSize);
            silent.clear();
            juce::MidiBuffer midi;
            pollUntil ([&]
                       { return std::abs (parameter (index).getValue() - value) < 1e-6f; },
                       1000,
                       [&]
                       { plugin->processBlock (silent, midi); });
        }
        // Whatever a live housekeeping step still has to do.
        applyInBlocks (blockSize);
    }

    /** Polls condition as a host waits: processing silence and dispatching its messages
        meanwhile (for at most timeoutMs × timeScale()). */
    bool processUntil (const std::function<bool()>& condition, int timeoutMs, int blockSize = 512)
    {
        juce::AudioBuffer<float> silent (hostChannels (*plugin), blockSize);
        juce::MidiBuffer midi;
        return pollUntil (condition, timeoutMs, [&]
                          {
                              silent.clear();
                              plugin->processBlock (silent, midi); });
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

//==============================================================================
/** The columns every row of a table over the built deliverables starts with: how the host
    loads it, and how many parameters of the effect's own it must show. */
struct HostedRow
{
    const char* label;
    Format format;
    const char* path;
    int numParameters;
};

inline void PrintTo (const HostedRow& row, std::ostream* os)
{
    *os << row.label;
}

/** A test over rows that start with a HostedRow, at hostRate. */
template <typename Row>
class RowTest : public HostedInstanceTest<Row>
{
protected:
    RowTest() : HostedInstanceTest<Row> (this->GetParam().numParameters, hostRate) {}
};

/** One row per deliverable: the columns row holds after its HostedRow, with each deliverable's
    HostedRow in front. */
template <typename Row, size_t N>
std::vector<Row> rowsFor (const HostedRow (&deliverables)[N], Row row)
{
    std::vector<Row> rows;
    for (const auto& d : deliverables)
    {
        static_cast<HostedRow&> (row) = d;
        rows.push_back (row);
    }
    return rows;
}

template <typename Row>
std::string rowLabel (const ::testing::TestParamInfo<Row>& row)
{
    return row.param.label;
}
} // namespace qorhost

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

    std::unique_ptr<juce::AudioPluginInstance> plugin;

private:
    const int minimumParameterCount;
    const double hostSampleRate;
};
} // namespace qorhost

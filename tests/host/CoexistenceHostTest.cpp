// Every plug-in the project builds, in one host process, as a project holding several of them
// has it: one after the other and side by side. Each carries its own copy of the framework, and
// none may reach into another's.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using qorhost::Format;

struct Built
{
    const char* label;
    Format format;
    const char* path;
};

const Built builtPlugins[] {
    { "Spectrobend VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH },
    { "Spectrobend VST2 mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH },
    { "Spectrobend VST2 stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH },
    { "test effect VST3", Format::vst3, QOR_TEST_VST3_PATH },
    { "test effect VST2", Format::vst2, QOR_TEST_VST2_PATH },
};

/** What a host does with a plug-in in a session: opens its editor, plays audio through it, and
    closes the editor again. */
void exercise (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    qorhost::dispatchPendingMessages();

    const int blockSize = 512;
    plugin.prepareToPlay (44100.0, blockSize);
    juce::AudioBuffer<float> input (qorhost::hostChannels (plugin), 16 * blockSize);
    input.clear();
    const auto signal = qorhost::makeTestSignal (input.getNumSamples());
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        input.copyFrom (ch, 0, signal, ch % 2, 0, input.getNumSamples());
    const auto output = qorhost::processInBlocks (plugin, input, blockSize);
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (ch, i)));
        }
    }

    // Sound comes through once the plug-in has settled (a VST2 build reconfigures for the block
    // size it meets); fed at about the host's real-time pace.
    juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
    block.clear();
    juce::MidiBuffer midi;
    int position = 0;
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return qorhost::peak (block, 0, blockSize) > 0.01f; },
                                     5000,
                                     [&]
                                     {
                                         juce::Thread::sleep (10);
                                         for (int ch = 0; ch < block.getNumChannels(); ++ch)
                                             block.copyFrom (ch, 0, input, ch, position, blockSize);
                                         position = (position + blockSize) % input.getNumSamples();
                                         plugin.processBlock (block, midi);
                                     }))
        << "no sound";

    editor.reset();
    qorhost::dispatchPendingMessages();
}

std::unique_ptr<juce::AudioPluginInstance> load (const Built& b)
{
    juce::String error;
    auto plugin = qorhost::loadPlugin (b.format, b.path, error);
    EXPECT_NE (plugin, nullptr) << b.label << ": " << error;
    return plugin;
}

TEST (PluginsInOneProcess, OneAfterTheOther)
{
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& b : builtPlugins)
        {
            SCOPED_TRACE (std::string (b.label) + ", round " + std::to_string (round));
            auto plugin = load (b);
            ASSERT_NE (plugin, nullptr);
            exercise (*plugin);
            qorhost::releasePlugin (plugin);
        }
    }
}

TEST (PluginsInOneProcess, SideBySide)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (const auto& b : builtPlugins)
    {
        plugins.push_back (load (b));
        ASSERT_NE (plugins.back(), nullptr);
    }
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        SCOPED_TRACE (builtPlugins[i].label);
        exercise (*plugins[i]);
    }
    // Released from the middle outwards, then the rest used again.
    qorhost::releasePlugin (plugins[2]);
    qorhost::releasePlugin (plugins[0]);
    for (size_t i : { size_t (1), size_t (3), size_t (4) })
    {
        SCOPED_TRACE (builtPlugins[i].label);
        exercise (*plugins[i]);
    }
    for (auto& p : plugins)
        qorhost::releasePlugin (p);
}
} // namespace

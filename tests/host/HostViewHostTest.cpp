// A host's own view of a parameter whose value changes for a reason only the plug-in knows: a
// MIDI controller bound to it (the binding comes with a state, as the MIDI panel stores it).
// Through JUCE's VST3 and VST2 hosting, the host's parameter shows the new value without any
// reload, and hears of it inside a gesture.
#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using qorhost::Format;

struct Row
{
    const char* label;
    Format format;
    const char* path;
    int parameter; // a continuous one no preset or agitation moves by itself
};

void PrintTo (const Row& row, std::ostream* os)
{
    *os << row.label;
}

const Row rows[] = {
    { "SpectrobendVST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 5 },          // Mix
    { "SlidespecVST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, 7 },              // Mix
    { "SpectrobendVST2", Format::vst2, QOR_SPECTROBEND_VST2_PATH, 5 },          // Mix
    { "SlidespecVST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, 7 }, // Mix
    { "ZoravevuVST2Stereo", Format::vst2, QOR_EQUALIZE_VST2_STEREO_PATH, 11 },  // Left Level
    { "ZoravevuVST2Mono", Format::vst2, QOR_EQUALIZE_VST2_PATH, 6 },            // Level
    { "ContrastVST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, 11 },  // Mix
};

constexpr int midiChannel = 1;
constexpr int controller = 20;
constexpr int blockSize = 512;

class HostView : public qorhost::HostedInstanceTest<Row>
{
protected:
    HostView() : HostedInstanceTest (12, 44100.0) {}

    /** Binds the row's parameter to the controller through a state, as a project would bring it. */
    void bindController()
    {
        const auto& row = GetParam();
        if (row.format == Format::vst3)
        {
            auto component = qorhost::vst3ComponentState (*plugin);
            ASSERT_TRUE (qorhost::bindControllerInVst3State (component, row.parameter, midiChannel, controller));
            qorhost::setVst3ComponentState (*plugin, component);
        }
        else
        {
            juce::MemoryBlock bank;
            ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), bank, false));
            ASSERT_TRUE (qorhost::bindControllerInEffectState (bank.getData(), bank.getSize(), row.parameter, midiChannel, controller));
            ASSERT_TRUE (juce::VSTPluginFormat::setChunkData (plugin.get(), bank.getData(), int (bank.getSize()), false));
            qorhost::dispatchPendingMessages();
        }
    }

    void processBlock (const juce::MidiBuffer& input)
    {
        juce::AudioBuffer<float> block (qorhost::hostChannels (*plugin), blockSize);
        block.clear();
        auto midi = input;
        plugin->processBlock (block, midi);
    }
};

TEST_P (HostView, FollowsABoundControllerWithoutAReload)
{
    const auto& row = GetParam();
    prepare (blockSize);
    bindController();
    if (HasFatalFailure())
        return;

    auto& hosted = parameter (row.parameter);
    const float before = hosted.getValue();
    // A controller value the parameter takes exactly: value / 128.
    const int value = before < 0.5f ? 96 : 32;
    const float expected = float (value) / 128.0f;
    qorhost::HostParameterRecorder heard (hosted);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (midiChannel, controller, value), 0);
    processBlock (midi);

    const juce::MidiBuffer none;
    const bool followed = qorhost::pollUntil ([&]
                                              { return std::abs (hosted.getValue() - expected) < 1.0e-6f; },
                                              2000, [&]
                                              { processBlock (none); });
    EXPECT_TRUE (followed) << "the host still shows " << hosted.getValue() << " (was " << before << "), expected " << expected;

    // Heard as a change with a gesture around it, not merely read back.
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return heard.heardInsideAGesture (expected); },
                                     1000))
        << juce::StringArray (heard.get().data(), int (heard.get().size())).joinIntoString (" ");
}

INSTANTIATE_TEST_SUITE_P (Deliverables, HostView, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<Row>& row)
                          { return std::string (row.param.label); });
} // namespace

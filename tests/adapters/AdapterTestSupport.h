#pragma once

#include "RecordingProcessor.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace adaptertest
{
// TestEffect under the two stand-in formats.
inline constexpr qor::Deliverable auTest { "com.velmor.test.au", qor::PluginFormat::audioUnit, "Qor Test AU", 10.0, 2, "Test", qor::fourCC ("aQOR"), qor::fourCC ("QoTs"), "" };
inline constexpr qor::Deliverable aaxTest { "com.velmor.test.aax", qor::PluginFormat::aax, "Qor Test AAX", 10.0, 2, "Test", qor::fourCC ("Qor "), qor::fourCC ("QoTt"), "" };

/** A host's channels: numChannels blocks of numFrames samples and their pointers. */
struct HostBuffer
{
    HostBuffer (int numChannels, int numFrames, float value = 0.0f)
        : data ((size_t) numChannels, std::vector<float> ((size_t) juce::jmax (1, numFrames), value))
    {
        for (auto& c : data)
            pointers.push_back (c.data());
    }

    float* const* channels() { return pointers.data(); }
    float at (int channel, int frame) const { return data[(size_t) channel][(size_t) frame]; }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

/** A host block, whether it goes bypassed, and the calls a stand-in format makes of it. */
struct SubBlockCase
{
    const char* label;
    int frames;
    bool bypassed;
    std::vector<RecordingProcessor::Call> calls;
};

/** A host block with one MIDI event of a stand-in format, and the position every sub-block gets
    it at (-1: dropped). */
template <typename Event>
struct MidiCase
{
    const char* label;
    int frames;
    Event event;
    int position;
};

/** Every call the recorder saw got the one MIDI event at position, or none where position is -1
    (the event dropped): how both stand-in formats hand their events to each sub-block. */
inline void expectMidiInEveryCall (const RecordingProcessor& recorder, int position, const char* label)
{
    ASSERT_FALSE (recorder.calls.empty()) << label;
    for (const auto& call : recorder.calls)
    {
        EXPECT_EQ (call.numMidiEvents, position < 0 ? 0 : 1) << label;
        EXPECT_EQ (call.firstMidiPosition, position) << label;
    }
}

/** TestEffect that logs the order of the calls a chunk load makes, and compares a state by
    its bytes against its own current program's. */
class ChunkProbe : public TestEffect
{
public:
    explicit ChunkProbe (const qor::Deliverable& d = aaxTest) : TestEffect (d, 0) { log.reserve (16); }

    void StopInterpolation() override { log.push_back ("stop"); }

    void setCurrentProgramStateInformation (const void* data, int size) override
    {
        log.push_back ("set");
        setStateInformation (data, size);
    }

    bool compareStateInformation (const void* data, int size) override
    {
        log.push_back ("compare");
        juce::MemoryBlock current;
        getCurrentProgramStateInformation (current);
        return size > 0 && (size_t) size == current.getSize() && std::memcmp (data, current.getData(), current.getSize()) == 0;
    }

    std::vector<std::string> log;
};
} // namespace adaptertest

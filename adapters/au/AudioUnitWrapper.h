#pragma once

#include "adapters/au/AudioUnitInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MyEffect;

namespace qor::au
{
/** The state key under which the effect's current program is stored. */
inline constexpr const char* stateKey = "QorPluginState";

/** A saved state as a host keeps it: keys and their bytes. */
using StateDictionary = std::map<std::string, juce::MemoryBlock>;

/** The project's stand-in for the framework's Audio Unit wrapper: what the Audio Unit
    deliverables change in it and what their hosts reach.

    - Parameters are registered under their effect index (a QorParameter's index), so hosts'
      automation and presets address them as every other format does.
    - Blocks go to the processor in sub-blocks of at most MyEffect::maxSubBlock frames, with the
      host's bypass flag read again before each one; a bypassed block with no bypass parameter
      goes whole to processBlockBypassed.
    - The state is the effect's current program under stateKey, beside the component's own
      entries.

    Threads: construction, initialisation, state and parameter texts on the host's main thread;
    render and processBlock on its audio thread; setBypassed and setParameterValue on any. */
class AudioUnitWrapper
{
public:
    static constexpr int maxChannels = 64;
    static constexpr int maxMidiEvents = 512;

    AudioUnitWrapper (std::unique_ptr<juce::AudioProcessor> processor, const QorAuComponentInfo& info);
    ~AudioUnitWrapper();

    juce::AudioProcessor& getProcessor() const noexcept { return *processor; }

    //==============================================================================
    // Parameters.

    /** Identifiers in parameter order. */
    const std::vector<uint32_t>& getParameterIds() const noexcept { return parameterIds; }
    juce::AudioProcessorParameter* findParameter (uint32_t id) const;
    /** The value each identifier had when it was registered. */
    float getRegisteredValue (uint32_t id) const;
    /** A host's automation event: false for an unknown identifier or NaN; held to 0..1. */
    bool setParameterValue (uint32_t id, float value);
    bool getParameterValue (uint32_t id, float& value) const;
    /** The value texts of a discrete parameter, null for a continuous one or an unknown id. */
    const juce::StringArray* getValueTexts (uint32_t id) const;

    //==============================================================================
    // Rendering.

    /** Prepares the processor; later renders take at most maxFrames frames. */
    bool initialize (double sampleRate, int maxFrames);
    bool isInitialized() const noexcept { return initialized; }

    /** The bypass-effect property (any thread). */
    void setBypassed (bool on) noexcept { bypassed = on; }
    bool isBypassed() const noexcept { return bypassed.load(); }

    /** Audio thread: the host's render call, in place over its channels. */
    int32_t render (float* const* channels, int numChannels, int numFrames, const QorAuMidiEvent* events, int numEvents);

    /** Audio thread: one host block with its MIDI (see the class comment). */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    //==============================================================================
    // State.

    StateDictionary saveState();
    /** Refuses, changing nothing, a dictionary of another component or without the component's
        entries; a missing or empty state entry leaves the effect as it is. */
    bool restoreState (const StateDictionary& state);

private:
    void addParameters();

    std::unique_ptr<juce::AudioProcessor> processor;
    MyEffect* const effect; // the processor as the suite's effect base, when it is one
    const QorAuComponentInfo info;

    std::vector<uint32_t> parameterIds;
    std::map<uint32_t, juce::AudioProcessorParameter*> parameterMap;
    std::map<uint32_t, float> registeredValues;
    std::map<uint32_t, juce::StringArray> valueTexts;

    std::atomic<bool> bypassed { false };
    bool initialized = false;
    int maxFramesPerSlice = 0;
    juce::MidiBuffer midiBuffer;

    JUCE_DECLARE_NON_COPYABLE (AudioUnitWrapper)
};

} // namespace qor::au

/*
 * Declares an effect small enough for tests to observe the framework around it. The parameter and
 * state methods share one array of atomics, while the private prepare and process overrides keep
 * the delay line to themselves. Block counters show a test how the audio was divided and bypassed.
 */
#pragma once

#include "core/MyEffect.h"

#include <vector>

/** A small effect that exercises the framework without any real effect: a gain, a choice, a
    hidden agitation parameter and a run/stop switch, with a frame's latency that it applies to
    the audio as a plain delay. */
class TestEffect : public MyEffect
{
public:
    // The order is also the order of the saved state. Moving an entry changes what older states
    // mean, and adding one makes setStateInformation() refuse them by size. numParams stays last
    // because it is the count.
    enum Parameter
    {
        gain,
        mode,
        agitation,
        stopped,
        numParams
    };

    static constexpr int frameSize = 512;

    explicit TestEffect (const qor::Deliverable& d, int kind = MyEffect::getHostType());
    ~TestEffect() override;

    juce::String getIndexedParameterTextFromValue (int index, float value, int maximumLength) override;
    float getIndexedParameterValueFromText (int index, juce::String text) override;
    juce::String getIndexedParameterText (int index) override;
    void setIndexedParameter (int index, float value) override;
    void setRealtimeValue (int index, float value) noexcept override;
    float getIndexedParameter (int index) override;
    juce::String getIndexedParameterName (int index) override;
    bool getIndexedParameterDiscrete (int index) override;
    int getIndexedParameterNumSteps (int index) override;
    float getIndexedDefaultValue (int index) override;

    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The counters run from construction and prepareEffect() does not reset them, so compare
    // readings taken before and after. Bypassed blocks count in getEffectBlocks() too.
    int getEffectBlocks() const noexcept { return effectBlocks.load(); }
    int getLargestEffectBlock() const noexcept { return largestEffectBlock.load(); }
    int getBypassedBlocks() const noexcept { return bypassedBlocks.load(); }

private:
    void prepareEffect (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processEffectBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    std::atomic<float> values[numParams] {};
    juce::AudioBuffer<float> delayLine;
    // Not atomic: prepareEffect() and processEffectBlock() both write it, so they must not
    // overlap.
    int writePos = 0;
    // Has to equal the latency given to updateLatency(), or a host's compensation would misalign
    // the output.
    std::atomic<int> delaySamples { 0 };
    std::atomic<int> effectBlocks { 0 }, largestEffectBlock { 0 }, bypassedBlocks { 0 };
};

namespace testDeliverables
{
inline constexpr qor::Deliverable vst3 { "com.velmor.test.vst3", qor::PluginFormat::vst3, "Qor Test", 10.0, 2, "Test", qor::fourCC ("Qor "), qor::fourCC ("QoTt"), "" };
inline constexpr qor::Deliverable vst2 { "com.velmor.test.vst", qor::PluginFormat::vst2, "Qor Test Stereo", 10.0, 2, "Test", qor::fourCC ("aQOR"), qor::fourCC ("QoTs"), "" };
} // namespace testDeliverables

// The caller owns the returned object.
juce::AudioProcessor* createTestEffect (const qor::Deliverable& deliverable);

/*
 * Supplies the smallest complete effect the tests can build on: parameters are entries in a plain
 * vector, and many of the other overrides do nothing or return a fixed value. Some calls leave a
 * trace in public members, such as the last text length asked for, the preset initialisations and
 * the size and bypass state of processed blocks. The constructor creates the parameters and then
 * completes construction, and the destructor stops the housekeeping before anything is torn down.
 */
#pragma once

#include "core/MyEffect.h"

#include <functional>

/** A MyEffect that records what the base asks of it: any channel layout, plain parameters, and
    hooks the tests can set. */
class ProbeEffect : public MyEffect
{
public:
    using MyEffect::completeConstruction;
    using MyEffect::stopHousekeeping;

    static constexpr qor::Deliverable deliverable { "com.velmor.test.probe", qor::PluginFormat::vst2, "Qor Probe", 10.0, 2, "Probe", qor::fourCC ("Qor "), qor::fourCC ("QoPr"), "" };

    /* Pass false for complete to call completeConstruction from the test. When it runs here,
       virtual calls reach the versions in this class, because a derived constructor has not run
       yet. */
    explicit ProbeEffect (int kind = 0, int numParams = 4, const qor::Deliverable& d = deliverable, bool complete = true)
        : MyEffect (BusesProperties()
                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                    d, kind),
          values ((size_t) numParams, 0.0f)
    {
        createParameters (numParams);
        if (complete)
            completeConstruction();
    }

    /* This has to happen here: by the time the base destructor runs, the members and overrides of
       this class are gone. */
    ~ProbeEffect() override { stopHousekeeping(); }

    juce::String getIndexedParameterTextFromValue (int, float value, int maximumLength) override
    {
        lastMaximumLength = maximumLength;
        return juce::String (value);
    }
    float getIndexedParameterValueFromText (int, juce::String text) override { return text.getFloatValue(); }
    juce::String getIndexedParameterText (int index) override { return juce::String (values[(size_t) index]); }
    void setIndexedParameter (int index, float value) override
    {
        NonInterpolateParameter (index, false);
        values[(size_t) index] = value;
    }
    float getIndexedParameter (int index) override { return values[(size_t) index]; }
    juce::String getIndexedParameterName (int index) override { return index < names.size() ? names[index] : "Param " + juce::String (index); }
    /* An empty list means 0 for every parameter; once filled, it needs an entry for each index. */
    float getIndexedDefaultValue (int index) override { return defaults.empty() ? 0.0f : defaults[(size_t) index]; }
    void initPreset() override { ++initPresetCalls; }

    void interpolTask() override
    {
        /* Calling an empty std::function would throw, so the hook is optional. */
        if (onInterpolTask)
            onInterpolTask();
    }

    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    std::vector<float> values;
    std::vector<float> defaults;
    juce::StringArray names;
    int lastMaximumLength = 0;
    int initPresetCalls = 0;
    /* Entry i here and in blockBypassed describe the same block. */
    std::vector<int> blockSizes;
    std::vector<bool> blockBypassed;
    std::function<void()> onInterpolTask;

private:
    void prepareEffect (double, int) override {}
    void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        /* Records only while reserved room is left, so that logging does not allocate during
           processing. A test has to reserve both vectors beforehand; with room for 3, the fourth
           block and later ones go unrecorded. */
        if (blockSizes.size() < blockSizes.capacity())
        {
            blockSizes.push_back (buffer.getNumSamples());
            blockBypassed.push_back (isBypassedBlock());
        }
    }
};

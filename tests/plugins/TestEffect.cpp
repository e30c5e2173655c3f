/*
 * Runs audio through a two-channel ring-buffer delay and then a gain. Parameter changes reach the
 * shared atomic values through the control side, which also stops and starts processing, or
 * through the realtime setter, which takes no lock. The audio side loads the gain once per block.
 * prepareEffect() has to run before the first block, because it sizes the delay line. Saving
 * writes the same values as big-endian floats, and restoring sends them back through
 * setIndexedParameter().
 */
#include "TestEffect.h"

#include <cmath>
#include <cstring>

TestEffect::TestEffect (const qor::Deliverable& d, int kind)
    : MyEffect (BusesProperties()
                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                d, kind)
{
    createParameters (numParams);
    // The array starts at zero, so the defaults go in before completeConstruction(); gain then
    // sits at 0.5, which is unity.
    for (int i = 0; i < numParams; ++i)
        values[i] = getIndexedDefaultValue (i);
    InitMIDI();
    updateLatency (frameSize);
    completeConstruction();
}

TestEffect::~TestEffect()
{
    // Done here while the values, the delay line and this class's overrides still exist; they are
    // gone once the base destructor runs.
    stopHousekeeping();
}

juce::String TestEffect::getIndexedParameterName (int index)
{
    switch (index)
    {
        case gain: return "Gain";
        case mode: return "Mode";
        case agitation: return " Agitation 1 ";
        case stopped: return "Processing";
        default: return {};
    }
}

bool TestEffect::getIndexedParameterDiscrete (int index) { return index == mode || index == stopped; }

int TestEffect::getIndexedParameterNumSteps (int index)
{
    return index == mode ? 3 : index == stopped ? 2
                                                : 1024;
}

float TestEffect::getIndexedDefaultValue (int index) { return index == gain ? 0.5f : 0.0f; }

juce::String TestEffect::getIndexedParameterTextFromValue (int index, float value, int)
{
    switch (index)
    {
        case gain:
        case agitation: return juce::String (100.0f * value, 1) + " %";
        // Rounds to the nearest of three steps: 0.5 gives int (1.5) = 1, Half, and 0.75 gives int
        // (2.0) = 2, Full.
        case mode: return juce::StringArray { "Off", "Half", "Full" }[int (2.0f * value + 0.5f)];
        case stopped: return value > 0.5f ? "Stopped" : "Running";
        default: return {};
    }
}

float TestEffect::getIndexedParameterValueFromText (int index, juce::String text)
{
    switch (index)
    {
        case gain:
        case agitation: return juce::jlimit (0.0f, 1.0f, text.getFloatValue() / 100.0f);
        // An unknown text gives index -1, which jmax raises to 0, Off; Half is index 1, so 1 / 2 =
        // 0.5.
        case mode: return float (juce::jmax (0, juce::StringArray { "Off", "Half", "Full" }.indexOf (text.trim()))) / 2.0f;
        case stopped: return text.trim() == "Stopped" ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

juce::String TestEffect::getIndexedParameterText (int index)
{
    return getIndexedParameterTextFromValue (index, getIndexedParameter (index), 64);
}

void TestEffect::setIndexedParameter (int index, float value)
{
    if (! isValidIndex (index))
        return;
    const ScopedControl control (*this);
    NonInterpolateParameter (index, false);

    if (index == stopped)
    {
        const bool stop = value > 0.5f;
        // Read before the new value is stored below, so only a change of state acts: 0.8 to 0.9
        // calls neither method, and exactly 0.5 counts as running.
        const bool wasStopped = values[stopped] > 0.5f;
        if (stop && ! wasStopped)
            StopProcess();
        else if (! stop && wasStopped)
            StartProcess();
    }
    values[index] = value;
}

void TestEffect::setRealtimeValue (int index, float value) noexcept
{
    // Gain and mode are read by the audio thread as they are; the stop switch waits for the
    // control side, which pairs its stops and starts.
    if (index == gain || index == mode)
        values[index] = value;
}

float TestEffect::getIndexedParameter (int index)
{
    return isValidIndex (index) ? values[index].load() : 0.0f;
}

void TestEffect::prepareEffect (double, int)
{
    delayLine.setSize (2, 2 * maxSubBlock + frameSize);
    delayLine.clear();
    writePos = 0;
    delaySamples = frameSize;
    updateLatency (frameSize);
}

void TestEffect::processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    ++effectBlocks;
    if (isBypassedBlock())
        ++bypassedBlocks;
    if (buffer.getNumSamples() > largestEffectBlock)
        largestEffectBlock = buffer.getNumSamples();

    // Bypass drops the gain but keeps the delay, so switching it does not shift the audio in time.
    // A value of 1.0 doubles the signal.
    const float g = isBypassedBlock() ? 1.0f : 2.0f * values[gain].load();
    const int size = delayLine.getNumSamples();
    const int delay = delaySamples.load();
    const int channels = juce::jmin (buffer.getNumChannels(), delayLine.getNumChannels());

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Adding size keeps the dividend from going negative: with a delay of 512, writePos 0
        // reads at 2 * maxSubBlock and writePos 512 reads at 0.
        const int readPos = (writePos - delay + size) % size;
        for (int c = 0; c < channels; ++c)
        {
            delayLine.setSample (c, writePos, buffer.getSample (c, i));
            buffer.setSample (c, i, g * delayLine.getSample (c, readPos));
        }
        writePos = (writePos + 1) % size;
    }
}

juce::AudioProcessorEditor* TestEffect::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void TestEffect::getStateInformation (juce::MemoryBlock& destData)
{
    const ScopedControl control (*this);
    // One program of the four values, big-endian, then the MIDI binding table.
    float program[numParams];
    for (int i = 0; i < numParams; ++i)
        program[i] = SwapFloatToBig (values[i].load());
    writeStateBlocks (destData, program, sizeof (program));
}

void TestEffect::setStateInformation (const void* data, int sizeInBytes)
{
    const ScopedControl control (*this);
    // Cleared first so that each early return below leaves the state marked as refused; no
    // parameter or binding changes until the checks have passed.
    setLastStateAccepted (false);
    qor::StateBlocks blocks;
    std::vector<MidiBinding> midi;
    const std::initializer_list<uint32_t> codes { testDeliverables::vst3.effectCode, testDeliverables::vst2.effectCode, getDeliverable().effectCode };
    if (! readStateBlocks (data, sizeInBytes, blocks, midi) || ! qor::acceptsHeader (blocks.header, codes, qor::stateVersion)
        || blocks.programSize != numParams * sizeof (float))
        return;

    float read[numParams];
    std::memcpy (read, blocks.program, sizeof (read));
    // NaN has to be caught here, since jlimit's comparisons would let it through; infinities pass
    // and are clamped to 0 or 1 below.
    for (auto& v : read)
        if (std::isnan (v = SwapFloatToHost (v)))
            return;

    applyMidiBindings (std::move (midi));
    // Each call takes ScopedControl again inside the one held here, so it must allow nesting. The
    // stop switch comes last, after the other values are stored.
    for (int i = 0; i < numParams; ++i)
        setIndexedParameter (i, juce::jlimit (0.0f, 1.0f, read[i]));
    setLastStateAccepted (true);
}

bool TestEffect::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Mono to stereo is refused: the delay loop works in place and fills no extra channels.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

juce::AudioProcessor* createTestEffect (const qor::Deliverable& deliverable)
{
    return new TestEffect (deliverable);
}

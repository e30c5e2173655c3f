#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** A bare processor that records what a format wrapper hands it: every processBlock and
    processBlockBypassed call with its length, channels and MIDI positions, and every
    preparation. Each call writes its number (1, 2, ...) into all its samples, so a test sees where
    a sub-block landed in the host's buffer. Records are kept in reserved storage: a wrapper's
    audio path under test allocates nothing of its own. */
class RecordingProcessor : public juce::AudioProcessor
{
public:
    struct Call
    {
        bool bypassed = false;
        int frames = 0;
        int channels = 0;
        int firstMidiPosition = -1;
        int numMidiEvents = 0;

        bool operator== (const Call& o) const
        {
            return bypassed == o.bypassed && frames == o.frames;
        }
    };

    explicit RecordingProcessor (int inputs = 2, int outputs = 2)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (juce::jmax (1, inputs)), true)
                                    .withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (juce::jmax (1, outputs)), true))
    {
        calls.reserve (64);
        prepares.reserve (16);
        midiPositions.reserve (256);
    }

    std::vector<Call> calls;
    std::vector<int> prepares; // the block size of every prepareToPlay
    std::function<void (int callIndex)> onCall;

    const juce::String getName() const override { return "Recording"; }
    void prepareToPlay (double, int block) override { prepares.push_back (block); }
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override { record (false, b, m); }
    void processBlockBypassed (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override { record (true, b, m); }
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    /** The midi positions of every event of every call, flattened (reserved storage). */
    std::vector<int> midiPositions;

private:
    void record (bool bypassed, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        Call c;
        c.bypassed = bypassed;
        c.frames = buffer.getNumSamples();
        c.channels = buffer.getNumChannels();
        for (const auto m : midi)
        {
            if (c.numMidiEvents++ == 0)
                c.firstMidiPosition = m.samplePosition;
            if (midiPositions.size() < midiPositions.capacity())
                midiPositions.push_back (m.samplePosition);
        }
        const int index = (int) calls.size();
        if (calls.size() < calls.capacity())
            calls.push_back (c);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), float (index + 1), buffer.getNumSamples());
        if (onCall)
            onCall (index);
    }
};

inline void PrintTo (const RecordingProcessor::Call& c, std::ostream* os)
{
    *os << (c.bypassed ? "bypassed " : "processed ") << c.frames;
}

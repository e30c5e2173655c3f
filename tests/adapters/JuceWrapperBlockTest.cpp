// The VST3 and VST2 deliverables use JUCE's wrappers as shipped, which hand the processor whole
// host blocks: the base's block path is what cuts them into sub-blocks of at most 1024 frames,
// tells the effect the block size where the format does (VST2), and gives every sub-block the host
// block's MIDI unchanged.
#include "AdapterTestSupport.h"
#include "tests/support/BlockProcessing.h"

#include <gtest/gtest.h>

namespace
{
/** TestEffect recording each sub-block's length, bypass and MIDI positions instead of playing. */
class SubBlockProbe : public TestEffect
{
public:
    explicit SubBlockProbe (const qor::Deliverable& d) : TestEffect (d, 0)
    {
        frames.reserve (16);
        bypassed.reserve (16);
        midiPositions.reserve (16);
    }

    std::vector<int> frames;
    std::vector<bool> bypassed;
    std::vector<std::vector<int>> midiPositions;

private:
    void processEffectBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        frames.push_back (buffer.getNumSamples());
        bypassed.push_back (isBypassedBlock());
        std::vector<int> positions;
        for (const auto m : midi)
            positions.push_back (m.samplePosition);
        midiPositions.push_back (positions);
    }
};
} // namespace

TEST (JuceWrapperBlocks, OnlyTheVst2PathSetsTheBlockSizeInTheBase)
{
    // VST3 and AAX learn sizes from preparation only; the Audio Unit adapter tells the effect
    // itself, with the whole host block.
    struct Case
    {
        const qor::Deliverable& deliverable;
        int blockSize;
    };
    const Case cases[] = {
        { testDeliverables::vst2, 1024 },
        { testDeliverables::vst3, 0 },
        { adaptertest::auTest, 0 },
        { adaptertest::aaxTest, 0 },
    };
    for (const auto& c : cases)
    {
        for (bool bypass : { false, true })
        {
            TestEffect effect (c.deliverable, 0);
            effect.prepareToPlay (44100.0, 3000);
            blocktest::processSilentBlock (effect, 3000, bypass);
            EXPECT_EQ (effect.getBlockSize(), c.blockSize) << c.deliverable.identifier;
            EXPECT_LE (effect.getLargestEffectBlock(), MyEffect::maxSubBlock);
        }
    }
}

TEST (JuceWrapperBlocks, EverySubBlockGetsTheHostBlocksMidiUnchanged)
{
    struct Case
    {
        const qor::Deliverable& deliverable;
        bool bypass;
    };
    const Case cases[] = {
        { testDeliverables::vst3, false },
        { testDeliverables::vst3, true },
        { testDeliverables::vst2, false },
        { testDeliverables::vst2, true },
    };
    for (const auto& c : cases)
    {
        SubBlockProbe effect (c.deliverable);
        effect.prepareToPlay (44100.0, 2048);
        juce::AudioBuffer<float> buffer (2, 2048);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, uint8_t (100)), 1500);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
        if (c.bypass)
            effect.processBlockBypassed (buffer, midi);
        else
            effect.processBlock (buffer, midi);

        EXPECT_EQ (effect.frames, (std::vector<int> { 1024, 1024 })) << c.deliverable.identifier;
        EXPECT_EQ (effect.bypassed, (std::vector<bool> { c.bypass, c.bypass })) << c.deliverable.identifier;
        EXPECT_EQ (effect.midiPositions, (std::vector<std::vector<int>> { { 10, 1500 }, { 10, 1500 } })) << c.deliverable.identifier;
    }
}

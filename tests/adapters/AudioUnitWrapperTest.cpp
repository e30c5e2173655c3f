// The Audio Unit stand-in wrapper: sub-blocks and bypass per sub-block, the block size it tells
// the effect, suspension, MIDI, parameters registered by index with their value texts, and the
// state dictionary with the current program under its key.
#include "adapters/au/AudioUnitWrapper.h"
#include "AdapterTestSupport.h"
#include "RecordingProcessor.h"

#include <gtest/gtest.h>

using adaptertest::expectMidiInEveryCall;
using adaptertest::HostBuffer;
using qor::au::AudioUnitWrapper;
using Call = RecordingProcessor::Call;

namespace
{
// Every wrapper in this file is built with this identity, so a dictionary saved by one instance
// fits another. The refusal cases alter the identity entries after saving.
const QorAuComponentInfo testInfo { qor::fourCC ("aufx"), qor::fourCC ("QoTs"), qor::fourCC ("Oxtq"), 0x30A00, "Qor Test AU" };

// A wrapper around a RecordingProcessor, for tests about which calls a host block turns into.
struct RecordingUnit
{
    RecordingUnit()
    {
        // The raw pointer is taken before the move, since p is empty afterwards. Calls made while
        // initializing are cleared, so the log holds only what render causes. 8192 is the largest
        // block this unit accepts, which the refusal test relies on.
        auto p = std::make_unique<RecordingProcessor>();
        recorder = p.get();
        unit = std::make_unique<AudioUnitWrapper> (std::move (p), testInfo);
        unit->initialize (44100.0, 8192);
        recorder->calls.clear();
    }

    // Renders one silent stereo block without MIDI and checks only the status. The buffer is
    // dropped on return, so tests that look at samples call render themselves.
    void run (int frames)
    {
        HostBuffer host (2, frames);
        EXPECT_EQ (unit->render (host.channels(), 2, frames, nullptr, 0), qorAuNoError);
    }

    // Not owned: it points into the processor that unit owns and is valid as long as unit is.
    RecordingProcessor* recorder = nullptr;
    std::unique_ptr<AudioUnitWrapper> unit;
};

// The same arrangement around a real TestEffect, for tests that need parameters, a block size or a
// program state.
struct EffectUnit
{
    explicit EffectUnit (const qor::Deliverable& d = adaptertest::auTest)
    {
        auto e = std::make_unique<TestEffect> (d, 0);
        effect = e.get();
        unit = std::make_unique<AudioUnitWrapper> (std::move (e), testInfo);
        unit->initialize (44100.0, 8192);
    }

    void run (int frames)
    {
        HostBuffer host (2, frames);
        EXPECT_EQ (unit->render (host.channels(), 2, frames, nullptr, 0), qorAuNoError);
    }

    TestEffect* effect = nullptr;
    std::unique_ptr<AudioUnitWrapper> unit;
};
} // namespace

//==============================================================================
TEST (AudioUnitBlocks, SubBlocksAndBypass)
{
    // An active block is cut every 1024 frames, so 3000 gives 1024 + 1024 + 952, while a bypassed
    // block goes through in one call whatever its length. A block of no frames still makes one
    // call of size 0.
    const adaptertest::SubBlockCase cases[] = {
        { "empty block", 0, false, { { false, 0 } } },
        { "one sub-block", 1024, false, { { false, 1024 } } },
        { "one frame over", 1025, false, { { false, 1024 }, { false, 1 } } },
        { "three sub-blocks", 3000, false, { { false, 1024 }, { false, 1024 }, { false, 952 } } },
        { "bypassed, whole", 2048, true, { { true, 2048 } } },
        { "bypassed, empty", 0, true, { { true, 0 } } },
        { "bypassed, long", 5000, true, { { true, 5000 } } },
    };
    for (const auto& c : cases)
    {
        // A new unit for each case keeps the calls of one case out of the next one's comparison.
        RecordingUnit u;
        u.unit->setBypassed (c.bypassed);
        u.run (c.frames);
        EXPECT_EQ (u.recorder->calls, c.calls) << c.label;
    }
}

// The flag is read again before each active sub-block, and the rest of the block keeps its 1024
// cuts even once bypass is on. A block that starts bypassed is a single call of 3000 frames, so
// switching bypass off inside it finds no later sub-block to act on.
TEST (AudioUnitBlocks, BypassSwitchedDuringABlockActsFromTheNextSubBlock)
{
    struct Case
    {
        const char* label;
        bool from, to;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        { "switched on", false, true, { { false, 1024 }, { true, 1024 }, { true, 952 } } },
        { "switched off: the whole block went bypassed", true, false, { { true, 3000 } } },
    };
    for (const auto& c : cases)
    {
        RecordingUnit u;
        u.unit->setBypassed (c.from);
        // The host's other thread changes the flag while the first sub-block is processed.
        u.recorder->onCall = [&] (int index)
        {
            // Only the first call switches the flag, so every later entry in the log shows what
            // the wrapper read after the change.
            if (index == 0)
                u.unit->setBypassed (c.to);
        };
        u.run (3000);
        EXPECT_EQ (u.recorder->calls, c.calls) << c.label;
    }
}

// The expected samples carry the number of the call that wrote them, counted from 1. A sub-block
// written at the wrong offset would therefore leave a wrong number behind.
TEST (AudioUnitBlocks, SubBlocksWriteIntoTheHostBufferAtTheirOffsets)
{
    RecordingUnit u;
    HostBuffer host (2, 3000);
    ASSERT_EQ (u.unit->render (host.channels(), 2, 3000, nullptr, 0), qorAuNoError);
    // The probes sit on both sides of each cut: frame 1023 expects 1, frame 1024 expects 2, and
    // the last frame, 2999, expects 3.
    for (int ch = 0; ch < 2; ++ch)
        for (int i : { 0, 1023, 1024, 2047, 2048, 2999 })
            EXPECT_EQ (host.at (ch, i), float (i / 1024 + 1)) << ch << " " << i;
    for (const auto& call : u.recorder->calls)
        EXPECT_EQ (call.channels, 2);
}

// Suspension wins over both bypass states.
TEST (AudioUnitBlocks, ASuspendedProcessorGivesSilenceAndIsNotCalled)
{
    for (bool bypassed : { false, true })
    {
        RecordingUnit u;
        u.unit->setBypassed (bypassed);
        u.recorder->suspendProcessing (true);
        // The buffer starts at 0.5, so the zeros below must have been written by the wrapper and
        // cannot be left over from the host.
        HostBuffer host (2, 2048, 0.5f);
        ASSERT_EQ (u.unit->render (host.channels(), 2, 2048, nullptr, 0), qorAuNoError);
        EXPECT_TRUE (u.recorder->calls.empty());
        for (int i = 0; i < 2048; i += 97)
            EXPECT_EQ (host.at (1, i), 0.0f);
    }
}

TEST (AudioUnitBlocks, TellsTheEffectTheHostBlockSizeBeforeItsSubBlocks)
{
    // The size is the whole host block's (at most 1024), not the last sub-block's; a bypassed
    // block tells nothing.
    struct Step
    {
        int frames;
        bool bypassed;
        int blockSize;
    };
    const std::vector<Step> steps = { { 512, false, 512 }, { 3000, false, 1024 }, { 2048, true, 1024 }, { 100, true, 1024 }, { 100, false, 100 }, { 0, false, 0 } };
    // One unit serves all steps because the bypassed ones are checked by what they leave alone:
    // after 3000 frames set 1024, the two bypassed blocks of 2048 and 100 frames must still show
    // 1024.
    EffectUnit u;
    for (const auto& s : steps)
    {
        u.unit->setBypassed (s.bypassed);
        u.run (s.frames);
        EXPECT_EQ (u.effect->getBlockSize(), s.blockSize) << s.frames << (s.bypassed ? " bypassed" : "");
    }
}

TEST (AudioUnitBlocks, MidiReachesEverySubBlockAtItsHostPosition)
{
    // Positions are counted from the start of the host block and are not shifted per sub-block:
    // the event at 1500 reaches both halves of a 2048 block as 1500, not as 476 in the second.
    // Positions outside the block are clamped, 4000 to 2047 and -20 to 0. An event with a bad
    // length or without a status byte is dropped, and render still succeeds.
    const adaptertest::MidiCase<QorAuMidiEvent> cases[] = {
        { "inside the second sub-block", 2048, { 1500, 3, { 0x90, 60, 100 } }, 1500 },
        { "past the end", 2048, { 4000, 3, { 0x90, 60, 100 } }, 2047 },
        { "before the start", 2048, { -20, 3, { 0x90, 60, 100 } }, 0 },
        { "empty block", 0, { 5, 3, { 0x90, 60, 100 } }, 0 },
        { "no bytes", 2048, { 10, 0, { 0x90, 60, 100 } }, -1 },
        { "too long", 2048, { 10, 4, { 0x90, 60, 100 } }, -1 },
        { "no status byte", 2048, { 10, 2, { 0x10, 60, 100 } }, -1 },
    };
    for (const auto& c : cases)
    {
        RecordingUnit u;
        HostBuffer host (2, c.frames);
        ASSERT_EQ (u.unit->render (host.channels(), 2, c.frames, &c.event, 1), qorAuNoError);
        expectMidiInEveryCall (*u.recorder, c.position, c.label);
    }
}

// Each call breaks one condition, and the log must stay empty, so the arguments are checked before
// any sub-block is processed. 8193 is one frame more than the unit was initialized for.
TEST (AudioUnitBlocks, RenderRefusesWhatItCannotProcess)
{
    RecordingUnit u;
    HostBuffer host (2, 512);
    float* withNull[] = { host.pointers[0], nullptr };
    const QorAuMidiEvent event { 0, 3, { 0x90, 1, 1 } };
    EXPECT_EQ (u.unit->render (host.channels(), 2, 8193, nullptr, 0), qorAuTooManyFrames);
    EXPECT_EQ (u.unit->render (host.channels(), 2, -1, nullptr, 0), qorAuInvalidArgument);
    EXPECT_EQ (u.unit->render (withNull, 2, 512, nullptr, 0), qorAuInvalidArgument);
    EXPECT_EQ (u.unit->render (nullptr, 2, 512, nullptr, 0), qorAuInvalidArgument);
    EXPECT_EQ (u.unit->render (host.channels(), 65, 512, nullptr, 0), qorAuInvalidArgument);
    EXPECT_EQ (u.unit->render (host.channels(), 2, 512, nullptr, 1), qorAuInvalidArgument);
    EXPECT_EQ (u.unit->render (host.channels(), 2, 512, &event, -1), qorAuInvalidArgument);
    EXPECT_TRUE (u.recorder->calls.empty());

    // A wrapper that was never initialized has its own error code, even for arguments that would
    // otherwise be valid. A sample rate or block size of zero is refused.
    AudioUnitWrapper fresh (std::make_unique<RecordingProcessor>(), testInfo);
    EXPECT_EQ (fresh.render (host.channels(), 2, 512, nullptr, 0), qorAuUninitialized);
    EXPECT_FALSE (fresh.initialize (0.0, 512));
    EXPECT_FALSE (fresh.initialize (44100.0, 0));
}

//==============================================================================
TEST (AudioUnitParameters, IdentifiersAreTheEffectIndices)
{
    EffectUnit u;
    EXPECT_EQ (u.unit->getParameterIds(), (std::vector<uint32_t> { 0, 1, 2, 3 }));
    for (uint32_t id = 0; id < 4; ++id)
    {
        auto* p = dynamic_cast<QorParameter*> (u.unit->findParameter (id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getIndex(), (int) id);
        EXPECT_EQ (u.unit->getRegisteredValue (id), u.effect->getIndexedDefaultValue ((int) id));
    }
    // 4 is the first identifier past the end. 0xFFFFFFFF would become -1 if it were converted to a
    // signed index, so both ends of the range are covered.
    EXPECT_EQ (u.unit->findParameter (4), nullptr);
    EXPECT_EQ (u.unit->findParameter (0xFFFFFFFFu), nullptr);
}

TEST (AudioUnitParameters, AHostsAutomationReachesTheParameterOfThatIndex)
{
    struct Case
    {
        uint32_t id;
        float sent;
        bool accepted;
        float applied;
    };
    // Finite values outside 0 to 1 are accepted and clamped, so 7 becomes 1 and -3 becomes 0. NaN
    // and an unknown identifier are refused, and the effect keeps its default.
    const Case cases[] = {
        { 0, 0.25f, true, 0.25f },
        { 1, 1.0f, true, 1.0f },
        { 0, 7.0f, true, 1.0f },
        { 0, -3.0f, true, 0.0f },
        { 0, std::nanf (""), false, 0.5f },
        { 9, 0.3f, false, 0.5f },
    };
    for (const auto& c : cases)
    {
        EffectUnit u;
        EXPECT_EQ (u.unit->setParameterValue (c.id, c.sent), c.accepted) << c.id << " " << c.sent;
        {
            // The scope must open before the effect is read, since an accepted value may still be
            // waiting until then.
            const MyEffect::ScopedControl control (*u.effect); // applies the values hosts parked
        }
        // Identifier 9 has no parameter of its own, so parameter 0 is read to show that the
        // refused value did not land there.
        const int index = c.id < 4 ? (int) c.id : 0;
        EXPECT_FLOAT_EQ (u.effect->getIndexedParameter (index), c.accepted ? c.applied : u.effect->getIndexedDefaultValue (index)) << c.id << " " << c.sent;
        float read = -1.0f;
        // Reading depends on the identifier alone: after a refused NaN, parameter 0 can still be
        // read.
        EXPECT_EQ (u.unit->getParameterValue (c.id, read), c.id < 4);
    }
}

// A null list means a continuous parameter. A discrete one has exactly as many texts as the
// parameter has steps, in step order.
TEST (AudioUnitParameters, DiscreteParametersListOneTextPerStep)
{
    EffectUnit u;
    struct Case
    {
        uint32_t id;
        std::vector<juce::String> texts; // empty: continuous, no list
    };
    const Case cases[] = {
        { TestEffect::gain, {} },
        { TestEffect::mode, { "Off", "Half", "Full" } },
        { TestEffect::agitation, {} },
        { TestEffect::stopped, { "Running", "Stopped" } },
    };
    for (const auto& c : cases)
    {
        const auto* texts = u.unit->getValueTexts (c.id);
        if (c.texts.empty())
        {
            EXPECT_EQ (texts, nullptr) << c.id;
            continue;
        }
        ASSERT_NE (texts, nullptr) << c.id;
        EXPECT_EQ (texts->size(), u.unit->findParameter (c.id)->getNumSteps());
        EXPECT_EQ (std::vector<juce::String> (texts->begin(), texts->end()), c.texts) << c.id;
    }
}

//==============================================================================
TEST (AudioUnitState, HoldsTheCurrentProgramUnderItsKeyAndRestoresIt)
{
    // The value sent to a must be inside the saved bytes, because b can only learn 0.125 from
    // them.
    EffectUnit a, b;
    a.unit->setParameterValue (TestEffect::gain, 0.125f);
    const auto state = a.unit->saveState();

    juce::MemoryBlock current;
    a.effect->getCurrentProgramStateInformation (current);
    ASSERT_EQ (state.count (qor::au::stateKey), 1u);
    EXPECT_EQ (state.at (qor::au::stateKey), current);
    for (const char* key : { "version", "type", "subtype", "manufacturer", "name" })
        EXPECT_EQ (state.count (key), 1u) << key;

    EXPECT_TRUE (b.unit->restoreState (state));
    EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (TestEffect::gain), 0.125f);
}

// Two outcomes are kept apart. Wrong or missing identity entries make restoreState return false.
// With a matching identity it returns true even when the state entry is absent, empty or cut, and
// the effect then keeps its values.
TEST (AudioUnitState, RefusesForeignDictionariesAndIgnoresAMissingState)
{
    EffectUnit source;
    source.unit->setParameterValue (TestEffect::gain, 0.125f);
    const auto good = source.unit->saveState();

    struct Case
    {
        const char* label;
        std::function<void (qor::au::StateDictionary&)> change;
        bool accepted;
    };
    const std::vector<Case> cases = {
        { "another subtype", [] (auto& s)
          { s["subtype"] = juce::MemoryBlock ("EquM", 4); },
          false },
        { "another manufacturer", [] (auto& s)
          { s["manufacturer"] = juce::MemoryBlock ("Othr", 4); },
          false },
        { "no type", [] (auto& s)
          { s.erase ("type"); },
          false },
        { "a short subtype", [] (auto& s)
          { s["subtype"] = juce::MemoryBlock ("Qo", 2); },
          false },
        { "no state entry", [] (auto& s)
          { s.erase (qor::au::stateKey); },
          true },
        { "an empty state entry", [] (auto& s)
          { s[qor::au::stateKey] = juce::MemoryBlock(); },
          true },
        { "a cut state", [] (auto& s)
          { s[qor::au::stateKey].setSize (10); },
          true },
        { "parameter data of the base", [] (auto& s)
          { s["data"] = juce::MemoryBlock ("junk", 4); },
          true },
    };
    for (const auto& c : cases)
    {
        EffectUnit target;
        // Each change works on a copy, so every case starts from the intact dictionary.
        auto state = good;
        c.change (state);
        EXPECT_EQ (target.unit->restoreState (state), c.accepted) << c.label;
        // Gain moves only if the state entry is still the saved one. The cut state is accepted but
        // leaves 0.5, while the extra "data" entry does not keep 0.125 from loading.
        const bool loaded = c.accepted && state.count (qor::au::stateKey) > 0 && state.at (qor::au::stateKey) == good.at (qor::au::stateKey);
        EXPECT_FLOAT_EQ (target.effect->getIndexedParameter (TestEffect::gain), loaded ? 0.125f : 0.5f) << c.label;
    }
}

// The effects' stored formats as hosts receive them through JUCE's VST3 and VST2 hosting, one
// table over the deliverables (StateHostSupport.cpp holds the columns): the VST3 envelope byte
// for byte, VST2 bank and program chunks, a save, change and restore that gives back the same
// bytes, values and sound, states moved between an effect's deliverables, and foreign or
// malformed chunks refused.
#include "HostedInstanceTest.h"
#include "StateHostSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace qorhost;

class HostState : public HostedInstanceTest<StateDeliverable>
{
protected:
    HostState() : HostedInstanceTest (GetParam().effect->numParameters, hostRate) {}

    const EffectStates& effect() const { return *GetParam().effect; }
    std::vector<float> values (juce::AudioPluginInstance& instance) const { return effectValues (effect(), instance); }
};

/** The VST3 deliverables. */
class Vst3State : public HostState
{
};

/** The VST2 deliverables, whose hosts ask for banks and for single programs. */
class Vst2State : public HostState
{
};

/** Every deliverable, handed chunks it must refuse. */
class RefusedState : public HostState
{
};

//==============================================================================
TEST_P (Vst3State, TheEnvelopeFollowsTheBankLayoutAroundTheEffectState)
{
    const auto& d = GetParam();
    const auto fullStateSize = effect().fullStateSize();
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::MemoryBlock bypassedComponent;
    for (const bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        bypass->setValue (bypassed ? 1.0f : 0.0f);
        dispatchPendingMessages();

        const auto component = vst3ComponentState (*plugin);
        ASSERT_GT (component.getSize(), envelopeSize);
        const uint32_t n = bigEndianAt (component, chunkSizeOffset);
        ASSERT_EQ (component.getSize(), envelopeSize + n);

        const uint32_t expectedHead[] { code ("VstW"), 8, 1, bypassed ? 1u : 0u, code ("CcnK"), 152 + n, code ("FBCh"), 2, code (effect().vst3Code), versionCode };
        for (size_t i = 0; i < std::size (expectedHead); ++i)
            EXPECT_EQ (bigEndianAt (component, 4 * i), expectedHead[i]) << "offset " << 4 * i;
        for (size_t i = 40; i < chunkSizeOffset; ++i)
            EXPECT_EQ (static_cast<const uint8_t*> (component.getData())[i], 0) << "offset " << i;

        // The chunk: the effect's full state, then JUCE's private block.
        const auto chunk = slice (component, envelopeSize, n);
        EXPECT_TRUE (isEffectState (d, slice (chunk, 0, fullStateSize), EffectStates::numPrograms));
        EXPECT_EQ (privateBlockSize (chunk), chunk.getSize() - fullStateSize);

        const size_t idSize = std::strlen (privateIdentifier);
        ASSERT_GT (chunk.getSize(), fullStateSize + 8 + 8 + idSize);
        const size_t treeSize = chunk.getSize() - fullStateSize - 8 - 8 - idSize;
        const auto* p = static_cast<const char*> (chunk.getData()) + fullStateSize;
        EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (p), 0);
        const auto tree = juce::ValueTree::readFromData (p + 8, treeSize);
        EXPECT_EQ (tree.getType().toString(), juce::String (privateIdentifier));
        EXPECT_EQ (tree.getNumProperties(), 1);
        EXPECT_TRUE (tree.hasProperty ("Bypass"));
        EXPECT_EQ (bool (tree.getProperty ("Bypass")), bypassed);
        EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt64 (p + 8 + treeSize), treeSize);
        EXPECT_EQ (std::memcmp (p + 8 + treeSize + 8, privateIdentifier, idSize), 0);

        if (bypassed)
            bypassedComponent = component;
    }

    // A project saved bypassed reopens bypassed.
    releasePlugin (plugin);
    auto fresh = loadDeliverable (d);
    ASSERT_NE (fresh, nullptr);
    ASSERT_LT (fresh->getBypassParameter()->getValue(), 0.5f);
    setVst3ComponentState (*fresh, bypassedComponent);
    EXPECT_GE (fresh->getBypassParameter()->getValue(), 0.5f);
    EXPECT_EQ (bigEndianAt (vst3ComponentState (*fresh), 12), 1u);
    releasePlugin (fresh);
}

//==============================================================================
TEST_P (HostState, SaveChangeAndRestoreGivesTheSameBytesValuesAndSound)
{
    const auto& d = GetParam();
    applySettings (*plugin, effect().savedValues);
    const auto saved = values (*plugin);
    const auto savedState = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (d, savedState, EffectStates::numPrograms));

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // Every parameter moved, the preset and super slider (which recall presets) and the
    // agitation switch included.
    for (int i = 0; i < effect().numParameters; ++i)
        setHostedParameter (*plugin, i, saved[(size_t) i] < 0.5f ? 0.9f : 0.1f);
    EXPECT_FALSE (sameValues (values (*plugin), saved));

    plugin->setStateInformation (state.getData(), int (state.getSize()));
    dispatchPendingMessages();
    EXPECT_TRUE (sameValues (values (*plugin), saved));
    EXPECT_EQ (effectFullState (d.format, *plugin), savedState);

    // A reference instance set up the same way by hand sounds the same, sample for sample: the
    // restored program is the one the instance plays.
    auto reference = loadDeliverable (d);
    ASSERT_NE (reference, nullptr);
    applySettings (*reference, effect().savedValues);
    EXPECT_TRUE (sameValues (values (*reference), saved));

    const int blockSize = 512;
    for (auto* instance : { plugin.get(), reference.get() })
    {
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
        // Once any reconfiguration has ended, prepare again: both then start from the same reset.
        const int expected = effect().restoredLatency >= 0 ? effect().restoredLatency : instance->getLatencySamples();
        settleLatency (*instance, blockSize, expected, 150, 2000);
        instance->releaseResources();
        instance->prepareToPlay (hostRate, blockSize);
    }
    if (effect().restoredLatency >= 0)
    {
        ASSERT_EQ (plugin->getLatencySamples(), effect().restoredLatency);
    }
    ASSERT_EQ (plugin->getLatencySamples(), reference->getLatencySamples());

    const auto input = makeBinCentredSignal (hostChannels (*plugin), 16 * 4096, hostRate, 4096);
    const auto restored = processInBlocks (*plugin, input, blockSize);
    const auto expected = processInBlocks (*reference, input, blockSize);
    ASSERT_GT (peak (expected, 0, expected.getNumSamples()), 1.0e-3f) << "the reference is silent";
    int differing = 0, first = -1;
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (restored.getSample (ch, i) != expected.getSample (ch, i))
            {
                ++differing;
                if (first < 0)
                    first = i;
            }
    EXPECT_EQ (differing, 0) << "first at sample " << first;
    releasePlugin (reference);
}

TEST_P (HostState, EveryDeliverablesStateLoadsHere)
{
    const auto& target = GetParam();
    for (const auto& source : effect().deliverables)
    {
        SCOPED_TRACE (std::string ("from ") + source.label);
        auto from = loadDeliverable (source);
        ASSERT_NE (from, nullptr);
        applySettings (*from, effect().savedValues);
        const auto sent = values (*from);
        const auto state = effectFullState (source.format, *from);
        ASSERT_TRUE (isEffectState (source, state, EffectStates::numPrograms));
        releasePlugin (from);

        auto to = loadDeliverable (target);
        ASSERT_NE (to, nullptr);
        EXPECT_FALSE (sameValues (values (*to), sent));
        loadEffectFullState (target, *to, state);
        EXPECT_TRUE (sameValues (values (*to), sent));

        // Stored again, in this deliverable's own codes.
        EXPECT_TRUE (isEffectState (target, effectFullState (target.format, *to), EffectStates::numPrograms));
        releasePlugin (to);
    }
}

//==============================================================================
TEST_P (Vst2State, BankRequestsGiveFivePrograms_PresetRequestsOne)
{
    const auto& d = GetParam();
    const auto fullStateSize = effect().fullStateSize(), programStateSize = effect().programStateSize();
    const auto programSize = effect().programSize;
    setHostedParameter (*plugin, effect().mixIndex, 0.3f);

    // JUCE's host stores the bank (chunk index 0) as an fxb bank record, the current program
    // (a non-zero index) as an fxp program record; the raw chunks are the same bytes.
    juce::MemoryBlock bank, program, fxb, fxp;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), bank, false));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), program, true));
    EXPECT_TRUE (isEffectState (d, bank, EffectStates::numPrograms));
    EXPECT_TRUE (isEffectState (d, program, 1));

    plugin->getStateInformation (fxb);
    plugin->getCurrentProgramStateInformation (fxp);
    ASSERT_EQ (fxb.getSize(), fxbChunkOffset + fullStateSize);
    ASSERT_EQ (fxp.getSize(), fxpChunkOffset + programStateSize);
    EXPECT_EQ (bigEndianAt (fxb, 0), code ("CcnK"));
    EXPECT_EQ (bigEndianAt (fxb, 8), code ("FBCh"));
    EXPECT_EQ (bigEndianAt (fxb, 16), code (d.effectCode));
    EXPECT_EQ (bigEndianAt (fxb, 24), EffectStates::numPrograms);
    EXPECT_EQ (bigEndianAt (fxb, fxbChunkOffset - 4), fullStateSize);
    EXPECT_EQ (slice (fxb, fxbChunkOffset, fullStateSize), bank);
    EXPECT_EQ (bigEndianAt (fxp, 0), code ("CcnK"));
    EXPECT_EQ (bigEndianAt (fxp, 8), code ("FPCh"));
    EXPECT_EQ (bigEndianAt (fxp, 16), code (d.effectCode));
    EXPECT_EQ (bigEndianAt (fxp, fxpChunkOffset - 4), programStateSize);
    EXPECT_EQ (slice (fxp, fxpChunkOffset, programStateSize), program);

    // The program chunk holds the current program's record as the bank does.
    const int current = plugin->getCurrentProgram();
    ASSERT_TRUE (juce::isPositiveAndBelow (current, (int) EffectStates::numPrograms));
    EXPECT_EQ (slice (program, programBlockOffset, programSize), slice (bank, programBlockOffset + (size_t) current * programSize, programSize));
}

TEST_P (Vst2State, AProgramChunkReplacesOnlyTheCurrentProgram)
{
    const auto& d = GetParam();
    const auto programSize = effect().programSize;

    // A preset saved from another instance, with its own mix and second value.
    auto other = loadDeliverable (d);
    ASSERT_NE (other, nullptr);
    if (effect().presetSourceProgram >= 0)
    {
        other->setCurrentProgram (effect().presetSourceProgram);
        dispatchPendingMessages();
    }
    setHostedParameter (*other, effect().mixIndex, 0.9f);
    setHostedParameter (*other, effect().secondIndex, 0.2f);
    const auto sent = values (*other);
    juce::MemoryBlock fxp;
    other->getCurrentProgramStateInformation (fxp);
    releasePlugin (other);

    const int current = 1;
    plugin->setCurrentProgram (current);
    dispatchPendingMessages();
    juce::MemoryBlock before, after;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), before, false));
    EXPECT_FALSE (sameValues (values (*plugin), sent));

    plugin->setCurrentProgramStateInformation (fxp.getData(), int (fxp.getSize()));
    dispatchPendingMessages();

    EXPECT_EQ (plugin->getCurrentProgram(), current);
    EXPECT_TRUE (sameValues (values (*plugin), sent));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), after, false));
    ASSERT_EQ (after.getSize(), before.getSize());
    for (size_t p = 0; p < EffectStates::numPrograms; ++p)
    {
        const auto offset = programBlockOffset + p * programSize;
        if (int (p) == current)
            EXPECT_NE (slice (after, offset, programSize), slice (before, offset, programSize));
        else
            EXPECT_EQ (slice (after, offset, programSize), slice (before, offset, programSize)) << "program " << p;
    }
}

//==============================================================================
TEST_P (RefusedState, ForeignAndMalformedChunksChangeNothing)
{
    const auto& d = GetParam();
    const auto fullStateSize = effect().fullStateSize();
    applySettings (*plugin, effect().refusalStart.empty() ? effect().savedValues : effect().refusalStart);
    const auto state = effectFullState (d.format, *plugin);

    struct Case
    {
        const char* name;
        bool preset; // handed over as a program chunk: VST2 hosts alone have those
        std::function<void (juce::MemoryBlock&)> edit;
    };
    const char* const foreign = effect().foreignEffect;
    const uint32_t version = effect().refusedVersion;
    const auto beyondTheEnd = [] (juce::MemoryBlock& m)
    {
        const uint32_t huge = 0x7ffffff0;
        std::memcpy (static_cast<uint8_t*> (m.getData()) + 16, &huge, 4);
    };
    std::vector<Case> cases = {
        { "another effect's code", false, [foreign] (auto& m)
          { putBigEndian (m, 8, code (foreign)); } },
        { "a foreign maker", false, [] (auto& m)
          { putBigEndian (m, 4, code ("Abcd")); } },
        { "cut in the program block", false, [fullStateSize] (auto& m)
          { m.setSize (fullStateSize / 2); } },
        { "cut in the MIDI block", false, [fullStateSize] (auto& m)
          { m.setSize (fullStateSize - 5); } },
        { "a value that is not a number", false, [] (auto& m)
          { putBigEndian (m, programBlockOffset + 16, 0x7fc00000); } },
        { "a block length beyond the end", false, beyondTheEnd },
        { "five programs for one", true, [] (auto&) {} },
        { "a program chunk with a block length beyond the end", true, beyondTheEnd },
    };
    if (version != 0)
        cases.push_back ({ "a version it does not read", false, [version] (juce::MemoryBlock& m)
                           { putBigEndian (m, 12, version); } });
    for (const auto& c : cases)
    {
        if (c.preset && d.format != Format::vst2)
            continue;
        SCOPED_TRACE (c.name);
        auto chunk = state;
        c.edit (chunk);
        // Another configuration first, so that a refused chunk shows by leaving it in place.
        setHostedParameter (*plugin, effect().mixIndex, 0.25f);
        const auto before = values (*plugin);
        const auto stored = effectFullState (d.format, *plugin);
        if (c.preset)
        {
            juce::VSTPluginFormat::setChunkData (plugin.get(), chunk.getData(), int (chunk.getSize()), true);
            dispatchPendingMessages();
        }
        else
        {
            loadEffectFullState (d, *plugin, chunk);
        }
        EXPECT_EQ (values (*plugin), before);
        EXPECT_EQ (effectFullState (d.format, *plugin), stored);
    }
}

//==============================================================================
std::vector<StateDeliverable> ofFormat (const EffectStates& effect, Format format)
{
    std::vector<StateDeliverable> rows;
    for (const auto& d : effect.deliverables)
        if (d.format == format)
            rows.push_back (d);
    return rows;
}

INSTANTIATE_TEST_SUITE_P (Spectrobend, RefusedState, ::testing::ValuesIn (spectrobendStates.deliverables), rowName);
INSTANTIATE_TEST_SUITE_P (Slidespec, RefusedState, ::testing::ValuesIn (slidespecStates.deliverables), rowName);
INSTANTIATE_TEST_SUITE_P (Contrast, RefusedState, ::testing::ValuesIn (contrastStates.deliverables), rowName);
INSTANTIATE_TEST_SUITE_P (Spectrobend, HostState, ::testing::ValuesIn (spectrobendStates.deliverables), rowName);
INSTANTIATE_TEST_SUITE_P (Spectrobend, Vst3State, ::testing::ValuesIn (ofFormat (spectrobendStates, Format::vst3)), rowName);
INSTANTIATE_TEST_SUITE_P (Spectrobend, Vst2State, ::testing::ValuesIn (ofFormat (spectrobendStates, Format::vst2)), rowName);
INSTANTIATE_TEST_SUITE_P (Slidespec, HostState, ::testing::ValuesIn (slidespecStates.deliverables), rowName);
INSTANTIATE_TEST_SUITE_P (Slidespec, Vst3State, ::testing::ValuesIn (ofFormat (slidespecStates, Format::vst3)), rowName);
INSTANTIATE_TEST_SUITE_P (Slidespec, Vst2State, ::testing::ValuesIn (ofFormat (slidespecStates, Format::vst2)), rowName);
} // namespace

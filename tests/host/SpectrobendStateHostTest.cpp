// The three Spectrobend plug-ins' stored formats, as hosts receive them through JUCE's VST3 and
// VST2 hosting: the VST3 envelope byte for byte, VST2 bank and program chunks, a save, change
// and restore that gives back the same values and the same sound, and states moved between the
// three deliverables.
#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using qorhost::Format;

constexpr double sampleRate = 44100.0;
constexpr int numEffectParameters = 27;
constexpr int mixIndex = 5;
constexpr int gainIndex = 6;

// The effect's state: blocks of a 32-bit host-order length and their bytes (header, programs,
// MIDI bindings).
constexpr size_t headerSize = 12;
constexpr size_t programSize = 18908;
constexpr size_t numPrograms = 5;
constexpr size_t midiSize = size_t (numEffectParameters) * 20;
constexpr size_t blocksSize (size_t programs) { return 3 * 4 + headerSize + programs * programSize + midiSize; }
constexpr size_t fullStateSize = blocksSize (numPrograms); // 95104
constexpr size_t programStateSize = blocksSize (1);        // 19472
static_assert (fullStateSize == 95104 && programStateSize == 19472, "the layouts of the effect's state");
constexpr size_t programBlockOffset = 4 + headerSize + 4;

// The VST3 envelope: "VstW" header, then the bank record, then the chunk.
constexpr size_t envelopeSize = 176;
constexpr size_t chunkSizeOffset = 172;
constexpr uint32_t versionCode = 0x30A00;
constexpr uint32_t stateVersion = 103;

// JUCE's VST2 hosting wraps chunks in fxb / fxp records: the chunk follows a bank record's 156
// bytes plus its size field, and a program record's 56 bytes plus its size field.
constexpr size_t fxbChunkOffset = 160;
constexpr size_t fxpChunkOffset = 60;

const char* const privateIdentifier = "JUCEPrivateData";

uint32_t code (const char* fourChars)
{
    return juce::ByteOrder::bigEndianInt (fourChars);
}

uint32_t bigEndianAt (const juce::MemoryBlock& data, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + offset);
}

uint32_t hostOrderAt (const juce::MemoryBlock& data, size_t offset)
{
    uint32_t value;
    std::memcpy (&value, static_cast<const char*> (data.getData()) + offset, sizeof (value));
    return value;
}

juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t offset, size_t size)
{
    return { static_cast<const char*> (data.getData()) + offset, size };
}

/** Success when state is the effect's own: a 12-byte header (maker, effect, version 103, all
    big-endian), programs × program records, and one MIDI binding per parameter. */
::testing::AssertionResult isEffectState (const juce::MemoryBlock& state, size_t programs, uint32_t maker, uint32_t effect)
{
    if (state.getSize() != blocksSize (programs))
        return ::testing::AssertionFailure() << state.getSize() << " bytes, expected " << blocksSize (programs);
    const size_t midiOffset = programBlockOffset + programs * programSize;
    if (hostOrderAt (state, 0) != headerSize || hostOrderAt (state, 4 + headerSize) != programs * programSize
        || hostOrderAt (state, midiOffset) != midiSize)
        return ::testing::AssertionFailure() << "block lengths " << hostOrderAt (state, 0) << ", " << hostOrderAt (state, 4 + headerSize)
                                             << ", " << hostOrderAt (state, midiOffset);
    if (bigEndianAt (state, 4) != maker || bigEndianAt (state, 8) != effect || bigEndianAt (state, 12) != stateVersion)
        return ::testing::AssertionFailure() << "header " << juce::String::toHexString ((int) bigEndianAt (state, 4)) << " "
                                             << juce::String::toHexString ((int) bigEndianAt (state, 8)) << " " << bigEndianAt (state, 12);
    return ::testing::AssertionSuccess();
}

void appendBigEndian (juce::MemoryOutputStream& out, uint32_t value)
{
    out.writeIntBigEndian (int (value));
}

/** The envelope a VST3 host stores around an effect state (without JUCE's private block, which
    the wrapper treats as optional). */
juce::MemoryBlock vst3Envelope (const juce::MemoryBlock& effectState)
{
    juce::MemoryOutputStream out;
    for (auto v : { code ("VstW"), 8u, 1u, 0u, code ("CcnK"), uint32_t (152 + effectState.getSize()), code ("FBCh"), 2u, code ("Sb Q"), versionCode })
        appendBigEndian (out, v);
    for (int i = 0; i < 132; ++i)
        out.writeByte (0);
    appendBigEndian (out, uint32_t (effectState.getSize()));
    out.write (effectState.getData(), effectState.getSize());
    return out.getMemoryBlock();
}

/** The size of JUCE's private block at the end of a VST3 chunk, or 0 when there is none. */
size_t privateBlockSize (const juce::MemoryBlock& chunk)
{
    const size_t idSize = std::strlen (privateIdentifier);
    if (chunk.getSize() < idSize + 16 || std::memcmp (static_cast<const char*> (chunk.getData()) + chunk.getSize() - idSize, privateIdentifier, idSize) != 0)
        return 0;
    const auto treeSize = (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (chunk.getData()) + chunk.getSize() - idSize - 8);
    return 8 + treeSize + 8 + idSize;
}

//==============================================================================
/** The effect's own full state as each format's host gets it: for VST2 the raw bank chunk, for
    VST3 the chunk inside the envelope without JUCE's private block. */
juce::MemoryBlock effectFullState (Format format, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    if (format == Format::vst2)
    {
        juce::VSTPluginFormat::getChunkData (&plugin, state, false);
        return state;
    }
    const auto component = qorhost::vst3ComponentState (plugin);
    if (component.getSize() < envelopeSize)
        return {};
    const auto chunk = slice (component, envelopeSize, component.getSize() - envelopeSize);
    return slice (chunk, 0, chunk.getSize() - privateBlockSize (chunk));
}

void loadEffectFullState (Format format, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    if (format == Format::vst2)
    {
        juce::VSTPluginFormat::setChunkData (&plugin, state.getData(), int (state.getSize()), false);
        qorhost::dispatchPendingMessages();
    }
    else
    {
        qorhost::setVst3ComponentState (plugin, vst3Envelope (state));
    }
}

//==============================================================================
struct Deliverable
{
    const char* label;
    Format format;
    const char* path;
    const char* maker;
    const char* effect;
};

void PrintTo (const Deliverable& d, std::ostream* os)
{
    *os << d.label;
}

const Deliverable vst3 { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, "Qor ", "Sb Q" };
const Deliverable vst2Mono { "VST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, "aQOR", "QoWa" };
const Deliverable vst2Stereo { "VST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, "aQOR", "QoWs" };

std::unique_ptr<juce::AudioPluginInstance> load (const Deliverable& d)
{
    juce::String error;
    auto plugin = qorhost::loadPlugin (d.format, d.path, error);
    EXPECT_NE (plugin, nullptr) << d.label << ": " << error;
    if (plugin != nullptr)
    {
        EXPECT_GE (plugin->getParameters().size(), numEffectParameters);
    }
    return plugin;
}

std::vector<float> effectValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (int i = 0; i < numEffectParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());
    return values;
}

/** A configuration a project could hold: every stored value away from its default. Left at
    their defaults: the preset and super-slider parameters (they recall stored presets) and the
    agitation switch (it moves values at random). */
struct Value
{
    int index;
    float value;
};

const Value savedValues[] {
    { 2, 0.4f },   // InterSpeed
    { 3, 1.0f },   // LoadSpeed
    { 4, 0.6f },   // Bands (4096)
    { 5, 0.7f },   // Mix
    { 6, 0.6f },   // Gain
    { 7, 0.25f },  // Smooth
    { 8, 0.5f },   // Scale
    { 9, 1.0f },   // Quality
    { 10, 1.0f },  // Interpolation
    { 12, 0.3f },  // Output Frequency of the selected point: bends the curve
    { 14, 0.35f }, // Agitation 1 Ampl
    { 15, 0.45f }, // Agitation 1 Speed
    { 17, 1.0f },  // Gain Agit
    { 21, 0.55f }, // Agitation 2 Ampl
    { 22, 0.15f }, // Agitation 3 Ampl
    { 23, 0.85f }, // Agitation 4 Ampl
    { 24, 0.65f }, // Agitation 2 Speed
    { 25, 0.2f },  // Agitation 3 Speed
    { 26, 0.9f },  // Agitation 4 Speed
};

void configure (juce::AudioPluginInstance& plugin)
{
    for (const auto& v : savedValues)
        qorhost::setHostedParameter (plugin, v.index, v.value);
}

/** Success when the values a program applies match: every effect parameter but the preset and
    the super slider, which are controls that recall stored presets, not values of their own (a
    restored program leaves them where they were). */
::testing::AssertionResult sameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    constexpr size_t firstProgramValue = 2;
    std::string differences;
    for (size_t i = firstProgramValue; i < expected.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > 1.0e-6f)
            differences += "parameter " + std::to_string (i) + ": " + std::to_string (actual[i]) + ", expected " + std::to_string (expected[i]) + "\n";
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}

//==============================================================================
class SpectrobendState : public qorhost::HostedInstanceTest<Deliverable>
{
protected:
    SpectrobendState() : HostedInstanceTest (numEffectParameters, sampleRate) {}
};

class SpectrobendVst2State : public SpectrobendState
{
};

//==============================================================================
TEST (SpectrobendVst3State, TheEnvelopeFollowsTheBankLayoutAroundTheEffectState)
{
    auto plugin = load (vst3);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::MemoryBlock bypassedComponent;
    for (const bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        bypass->setValue (bypassed ? 1.0f : 0.0f);
        qorhost::dispatchPendingMessages();

        const auto component = qorhost::vst3ComponentState (*plugin);
        ASSERT_GT (component.getSize(), envelopeSize);
        const uint32_t n = bigEndianAt (component, chunkSizeOffset);
        ASSERT_EQ (component.getSize(), envelopeSize + n);

        const uint32_t expectedHead[] { code ("VstW"), 8, 1, bypassed ? 1u : 0u, code ("CcnK"), 152 + n, code ("FBCh"), 2, code ("Sb Q"), versionCode };
        for (size_t i = 0; i < std::size (expectedHead); ++i)
            EXPECT_EQ (bigEndianAt (component, 4 * i), expectedHead[i]) << "offset " << 4 * i;
        for (size_t i = 40; i < chunkSizeOffset; ++i)
            EXPECT_EQ (static_cast<const uint8_t*> (component.getData())[i], 0) << "offset " << i;

        // The chunk: the effect's full state, then JUCE's private block.
        const auto chunk = slice (component, envelopeSize, n);
        EXPECT_TRUE (isEffectState (slice (chunk, 0, fullStateSize), numPrograms, code ("Qor "), code ("Sb Q")));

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
    qorhost::releasePlugin (plugin);
    auto fresh = load (vst3);
    ASSERT_NE (fresh, nullptr);
    ASSERT_LT (fresh->getBypassParameter()->getValue(), 0.5f);
    qorhost::setVst3ComponentState (*fresh, bypassedComponent);
    EXPECT_GE (fresh->getBypassParameter()->getValue(), 0.5f);
    EXPECT_EQ (bigEndianAt (qorhost::vst3ComponentState (*fresh), 12), 1u);
    qorhost::releasePlugin (fresh);
}

//==============================================================================
TEST_P (SpectrobendState, SaveChangeAndRestoreGivesTheSameValuesAndTheSameSound)
{
    configure (*plugin);
    const auto saved = effectValues (*plugin);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // Every parameter moved, the preset and super slider (which recall presets) and the
    // agitation switch included.
    for (int i = 0; i < numEffectParameters; ++i)
        qorhost::setHostedParameter (*plugin, i, saved[(size_t) i] < 0.5f ? 0.9f : 0.1f);
    EXPECT_FALSE (sameValues (effectValues (*plugin), saved));

    plugin->setStateInformation (state.getData(), int (state.getSize()));
    qorhost::dispatchPendingMessages();
    EXPECT_TRUE (sameValues (effectValues (*plugin), saved));

    // A reference instance set up the same way by hand sounds the same, sample for sample.
    auto reference = load (GetParam());
    ASSERT_NE (reference, nullptr);
    configure (*reference);
    EXPECT_TRUE (sameValues (effectValues (*reference), saved));

    const int blockSize = 512;
    std::vector<juce::AudioBuffer<float>> outputs;
    for (auto* instance : { plugin.get(), reference.get() })
    {
        instance->releaseResources();
        instance->prepareToPlay (sampleRate, blockSize);
        // Once any reconfiguration has ended, prepare again: both then start from the same reset.
        qorhost::settleLatency (*instance, blockSize, instance->getLatencySamples(), 150, 1000);
        instance->releaseResources();
        instance->prepareToPlay (sampleRate, blockSize);
    }
    ASSERT_EQ (plugin->getLatencySamples(), reference->getLatencySamples());

    const auto input = qorhost::makeBinCentredSignal (qorhost::hostChannels (*plugin), 16 * 4096, sampleRate, 4096);
    for (auto* instance : { plugin.get(), reference.get() })
        outputs.push_back (qorhost::processInBlocks (*instance, input, blockSize));

    const auto& restored = outputs[0];
    const auto& expected = outputs[1];
    ASSERT_GT (qorhost::peak (expected, 0, expected.getNumSamples()), 1.0e-3f) << "the reference is silent";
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
    qorhost::releasePlugin (reference);
}

TEST_P (SpectrobendState, EveryDeliverablesStateLoadsHere)
{
    const auto& target = GetParam();
    for (const auto* source : { &vst3, &vst2Mono, &vst2Stereo })
    {
        SCOPED_TRACE (std::string ("from ") + source->label);
        auto from = load (*source);
        ASSERT_NE (from, nullptr);
        configure (*from);
        const auto sent = effectValues (*from);
        const auto state = effectFullState (source->format, *from);
        ASSERT_TRUE (isEffectState (state, numPrograms, code (source->maker), code (source->effect)));
        qorhost::releasePlugin (from);

        auto to = load (target);
        ASSERT_NE (to, nullptr);
        EXPECT_FALSE (sameValues (effectValues (*to), sent));
        loadEffectFullState (target.format, *to, state);
        EXPECT_TRUE (sameValues (effectValues (*to), sent));

        // Stored again, in this deliverable's own codes.
        EXPECT_TRUE (isEffectState (effectFullState (target.format, *to), numPrograms, code (target.maker), code (target.effect)));
        qorhost::releasePlugin (to);
    }
}

//==============================================================================
TEST_P (SpectrobendVst2State, BankRequestsGiveFivePrograms_PresetRequestsOne)
{
    const auto& d = GetParam();
    qorhost::setHostedParameter (*plugin, mixIndex, 0.3f);

    // JUCE's host stores the bank (chunk index 0) as an fxb bank record, the current program
    // (a non-zero index) as an fxp program record; the raw chunks are the same bytes.
    juce::MemoryBlock bank, program, fxb, fxp;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), bank, false));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), program, true));
    EXPECT_TRUE (isEffectState (bank, numPrograms, code (d.maker), code (d.effect)));
    EXPECT_TRUE (isEffectState (program, 1, code (d.maker), code (d.effect)));

    plugin->getStateInformation (fxb);
    plugin->getCurrentProgramStateInformation (fxp);
    ASSERT_EQ (fxb.getSize(), fxbChunkOffset + fullStateSize);
    ASSERT_EQ (fxp.getSize(), fxpChunkOffset + programStateSize);
    EXPECT_EQ (bigEndianAt (fxb, 0), code ("CcnK"));
    EXPECT_EQ (bigEndianAt (fxb, 8), code ("FBCh"));
    EXPECT_EQ (bigEndianAt (fxb, 16), code (d.effect));
    EXPECT_EQ (bigEndianAt (fxb, 24), numPrograms);
    EXPECT_EQ (bigEndianAt (fxb, fxbChunkOffset - 4), fullStateSize);
    EXPECT_EQ (slice (fxb, fxbChunkOffset, fullStateSize), bank);
    EXPECT_EQ (bigEndianAt (fxp, 0), code ("CcnK"));
    EXPECT_EQ (bigEndianAt (fxp, 8), code ("FPCh"));
    EXPECT_EQ (bigEndianAt (fxp, 16), code (d.effect));
    EXPECT_EQ (bigEndianAt (fxp, fxpChunkOffset - 4), programStateSize);
    EXPECT_EQ (slice (fxp, fxpChunkOffset, programStateSize), program);

    // The program chunk holds the current program's record as the bank does.
    const int current = plugin->getCurrentProgram();
    ASSERT_TRUE (juce::isPositiveAndBelow (current, (int) numPrograms));
    EXPECT_EQ (slice (program, programBlockOffset, programSize), slice (bank, programBlockOffset + (size_t) current * programSize, programSize));
}

TEST_P (SpectrobendVst2State, AProgramChunkReplacesOnlyTheCurrentProgram)
{
    const auto& d = GetParam();

    // A preset saved from program 3 of another instance, with its own mix and gain.
    auto other = load (d);
    ASSERT_NE (other, nullptr);
    other->setCurrentProgram (3);
    qorhost::dispatchPendingMessages();
    qorhost::setHostedParameter (*other, mixIndex, 0.9f);
    qorhost::setHostedParameter (*other, gainIndex, 0.2f);
    const auto sent = effectValues (*other);
    juce::MemoryBlock fxp;
    other->getCurrentProgramStateInformation (fxp);
    qorhost::releasePlugin (other);

    const int current = 1;
    plugin->setCurrentProgram (current);
    qorhost::dispatchPendingMessages();
    juce::MemoryBlock before, after;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), before, false));
    EXPECT_FALSE (sameValues (effectValues (*plugin), sent));

    plugin->setCurrentProgramStateInformation (fxp.getData(), int (fxp.getSize()));
    qorhost::dispatchPendingMessages();

    EXPECT_EQ (plugin->getCurrentProgram(), current);
    EXPECT_TRUE (sameValues (effectValues (*plugin), sent));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), after, false));
    ASSERT_EQ (after.getSize(), before.getSize());
    for (size_t p = 0; p < numPrograms; ++p)
    {
        const auto offset = programBlockOffset + p * programSize;
        if (int (p) == current)
            EXPECT_NE (slice (after, offset, programSize), slice (before, offset, programSize));
        else
            EXPECT_EQ (slice (after, offset, programSize), slice (before, offset, programSize)) << "program " << p;
    }
}

INSTANTIATE_TEST_SUITE_P (Deliverables, SpectrobendState, ::testing::Values (vst3, vst2Mono, vst2Stereo),
                          [] (const ::testing::TestParamInfo<Deliverable>& row)
                          { return std::string (row.param.label); });
INSTANTIATE_TEST_SUITE_P (Deliverables, SpectrobendVst2State, ::testing::Values (vst2Mono, vst2Stereo),
                          [] (const ::testing::TestParamInfo<Deliverable>& row)
                          { return std::string (row.param.label); });
} // namespace

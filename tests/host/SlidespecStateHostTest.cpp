// The two Slidespec plug-ins' stored formats, as hosts receive them through JUCE's VST3 and VST2
// hosting: the VST3 envelope byte for byte, VST2 bank and program chunks, a save, change and
// restore that gives back the same bytes, values and sound, states moved between the
// deliverables, records of the previous format, and foreign or malformed chunks.
#include "HostedInstanceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using qorhost::Format;

constexpr double sampleRate = 44100.0;
constexpr int numEffectParameters = 22;
constexpr int mixIndex = 7;
constexpr int shiftIndex = 5;

// The effect's state: blocks of a 32-bit host-order length and their bytes (header, programs,
// MIDI bindings).
constexpr size_t headerSize = 12;
constexpr size_t programSize = 8640;
constexpr size_t oldProgramSize = 7744;
constexpr size_t numPrograms = 5;
constexpr size_t midiSize = size_t (numEffectParameters) * 20;
constexpr size_t blocksSize (size_t programs) { return 3 * 4 + headerSize + programs * programSize + midiSize; }
constexpr size_t fullStateSize = blocksSize (numPrograms);
constexpr size_t programStateSize = blocksSize (1);
static_assert (fullStateSize == 43664 && programStateSize == 9104, "the layouts of the effect's state");
constexpr size_t programBlockOffset = 4 + headerSize + 4;

// The VST3 envelope: "VstW" header, then the bank record, then the chunk.
constexpr size_t envelopeSize = 176;
constexpr size_t chunkSizeOffset = 172;
constexpr uint32_t versionCode = 0x30A00;
constexpr uint32_t stateVersion = 103;

// JUCE's VST2 hosting wraps chunks in fxb / fxp records.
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

float bigEndianFloatAt (const juce::MemoryBlock& data, size_t offset)
{
    const uint32_t bits = bigEndianAt (data, offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

uint32_t hostOrderAt (const juce::MemoryBlock& data, size_t offset)
{
    uint32_t value;
    std::memcpy (&value, static_cast<const char*> (data.getData()) + offset, sizeof (value));
    return value;
}

void putBigEndian (juce::MemoryBlock& data, size_t offset, uint32_t value)
{
    const uint8_t b[] = { uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value) };
    std::memcpy (static_cast<uint8_t*> (data.getData()) + offset, b, 4);
}

juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t offset, size_t size)
{
    return { static_cast<const char*> (data.getData()) + offset, size };
}

/** Success when state is the effect's own: a 12-byte header ("Qor ", effect, version 103, all
    big-endian), programs × program records, and one MIDI binding per parameter. */
::testing::AssertionResult isEffectState (const juce::MemoryBlock& state, size_t programs, uint32_t effect)
{
    if (state.getSize() != blocksSize (programs))
        return ::testing::AssertionFailure() << state.getSize() << " bytes, expected " << blocksSize (programs);
    const size_t midiOffset = programBlockOffset + programs * programSize;
    if (hostOrderAt (state, 0) != headerSize || hostOrderAt (state, 4 + headerSize) != programs * programSize
        || hostOrderAt (state, midiOffset) != midiSize)
        return ::testing::AssertionFailure() << "block lengths " << hostOrderAt (state, 0) << ", " << hostOrderAt (state, 4 + headerSize)
                                             << ", " << hostOrderAt (state, midiOffset);
    if (bigEndianAt (state, 4) != code ("Qor ") || bigEndianAt (state, 8) != effect || bigEndianAt (state, 12) != stateVersion)
        return ::testing::AssertionFailure() << "header " << juce::String::toHexString ((int) bigEndianAt (state, 4)) << " "
                                             << juce::String::toHexString ((int) bigEndianAt (state, 8)) << " " << bigEndianAt (state, 12);
    return ::testing::AssertionSuccess();
}

/** The envelope a VST3 host stores around an effect state (without JUCE's private block, which
    the wrapper treats as optional). */
juce::MemoryBlock vst3Envelope (const juce::MemoryBlock& effectState)
{
    juce::MemoryOutputStream out;
    for (auto v : { code ("VstW"), 8u, 1u, 0u, code ("CcnK"), uint32_t (152 + effectState.getSize()), code ("FBCh"), 2u, code ("SlsQ"), versionCode })
        out.writeIntBigEndian (int (v));
    for (int i = 0; i < 132; ++i)
        out.writeByte (0);
    out.writeIntBigEndian (int (effectState.getSize()));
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
    const char* effect;
};

void PrintTo (const Deliverable& d, std::ostream* os)
{
    *os << d.label;
}

const Deliverable vst3 { "VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, "SlsQ" };
const Deliverable vst2Stereo { "VST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, "QoSs" };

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
    { 2, 0.4f },         // InterSpeed
    { 3, 1.0f },         // LoadSpeed
    { 4, 0.7f },         // Bands (4096)
    { 5, 0.7f },         // Freq Shift
    { 6, 0.4f },         // Freq Scale
    { 7, 0.8f },         // Mix
    { 9, 1.0f },         // Lock Shift
    { 10, 0.35f },       // Agitation 1 Ampl
    { 11, 0.45f },       // Agitation 1 Speed
    { 14, 6.0f / 7.0f }, // Shift Agit, group 1
    { 16, 0.55f },       // Agitation 2 Ampl
    { 17, 0.15f },       // Agitation 3 Ampl
    { 18, 0.85f },       // Agitation 4 Ampl
    { 19, 0.65f },       // Agitation 2 Speed
    { 20, 0.2f },        // Agitation 3 Speed
    { 21, 0.9f },        // Agitation 4 Speed
};

void configure (juce::AudioPluginInstance& plugin)
{
    for (const auto& v : savedValues)
        qorhost::setHostedParameter (plugin, v.index, v.value);
}

/** Success when the values a program applies match (every effect parameter but the preset and
    the super slider, which recall stored presets and are not stored themselves). */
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

/** Five records of the previous format, as older builds stored them (big-endian). */
juce::MemoryBlock previousFormat (size_t records)
{
    juce::MemoryBlock data (records * oldProgramSize, true);
    for (size_t k = 0; k < records; ++k)
    {
        const size_t at = k * oldProgramSize;
        const auto bits = [] (float f)
        {
            uint32_t b;
            std::memcpy (&b, &f, 4);
            return b;
        };
        putBigEndian (data, at + 4, bits (0.0f));                      // InterSpeed
        putBigEndian (data, at + 8, bits (0.5f));                      // Bands
        putBigEndian (data, at + 12, bits (0.1f * float (k + 1)));     // Mix
        putBigEndian (data, at + 20, bits (0.5f));                     // Scale
        putBigEndian (data, at + 24, bits (0.6f + 0.05f * float (k))); // Shift
        for (int s = 0; s < 8; ++s)
            putBigEndian (data, at + 36 + 4 * size_t (s), uint32_t (s));
        for (int i = 0; i < 35; ++i)
        {
            putBigEndian (data, at + 68 + 12 * size_t (i) + 4, 1);
            putBigEndian (data, at + 68 + 12 * size_t (i) + 8, 4);
        }
        for (int p = 0; p < 16; ++p)
        {
            const size_t preset = at + 488 + 452 * size_t (p);
            putBigEndian (data, preset, 2);
            putBigEndian (data, preset + 8, bits (1.0f));
            putBigEndian (data, preset + 12, bits (0.5f));
            putBigEndian (data, preset + 16, bits (0.5f));
            for (int i = 0; i < 35; ++i)
            {
                putBigEndian (data, preset + 32 + 12 * size_t (i) + 4, 1);
                putBigEndian (data, preset + 32 + 12 * size_t (i) + 8, 4);
            }
        }
    }
    return data;
}

//==============================================================================
class SlidespecState : public qorhost::HostedInstanceTest<Deliverable>
{
protected:
    SlidespecState() : HostedInstanceTest (numEffectParameters, sampleRate) {}
};

//==============================================================================
TEST (SlidespecVst3State, TheEnvelopeFollowsTheBankLayoutAroundTheEffectState)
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

        const uint32_t expectedHead[] { code ("VstW"), 8, 1, bypassed ? 1u : 0u, code ("CcnK"), 152 + n, code ("FBCh"), 2, code ("SlsQ"), versionCode };
        for (size_t i = 0; i < std::size (expectedHead); ++i)
            EXPECT_EQ (bigEndianAt (component, 4 * i), expectedHead[i]) << "offset " << 4 * i;
        for (size_t i = 40; i < chunkSizeOffset; ++i)
            EXPECT_EQ (static_cast<const uint8_t*> (component.getData())[i], 0) << "offset " << i;

        // The chunk: the effect's full state, then JUCE's private block.
        const auto chunk = slice (component, envelopeSize, n);
        EXPECT_TRUE (isEffectState (slice (chunk, 0, fullStateSize), numPrograms, code ("SlsQ")));
        EXPECT_EQ (privateBlockSize (chunk), chunk.getSize() - fullStateSize);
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
    qorhost::releasePlugin (fresh);
}

//==============================================================================
TEST_P (SlidespecState, SaveChangeAndRestoreGivesTheSameBytesValuesAndSound)
{
    const auto& d = GetParam();
    configure (*plugin);
    const auto saved = effectValues (*plugin);
    const auto savedState = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (savedState, numPrograms, code (d.effect)));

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
    EXPECT_EQ (effectFullState (d.format, *plugin), savedState);

    // A reference instance set up the same way by hand sounds the same, sample for sample: the
    // restored program is the one the instance plays.
    auto reference = load (d);
    ASSERT_NE (reference, nullptr);
    configure (*reference);
    EXPECT_TRUE (sameValues (effectValues (*reference), saved));

    const int blockSize = 512;
    for (auto* instance : { plugin.get(), reference.get() })
    {
        instance->releaseResources();
        instance->prepareToPlay (sampleRate, blockSize);
        qorhost::settleLatency (*instance, blockSize, 4096, 150, 2000);
        instance->releaseResources();
        instance->prepareToPlay (sampleRate, blockSize);
    }
    ASSERT_EQ (plugin->getLatencySamples(), 4096);
    ASSERT_EQ (reference->getLatencySamples(), 4096);

    const auto input = qorhost::makeBinCentredSignal (2, 16 * 4096, sampleRate, 4096);
    const auto restored = qorhost::processInBlocks (*plugin, input, blockSize);
    const auto expected = qorhost::processInBlocks (*reference, input, blockSize);
    ASSERT_GT (qorhost::peak (expected, 0, expected.getNumSamples()), 1.0e-3f) << "the reference is silent";
    int differing = 0;
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            differing += restored.getSample (ch, i) != expected.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (differing, 0);
    qorhost::releasePlugin (reference);
}

TEST_P (SlidespecState, EveryDeliverablesStateLoadsHere)
{
    const auto& target = GetParam();
    for (const auto* source : { &vst3, &vst2Stereo })
    {
        SCOPED_TRACE (std::string ("from ") + source->label);
        auto from = load (*source);
        ASSERT_NE (from, nullptr);
        configure (*from);
        const auto sent = effectValues (*from);
        const auto state = effectFullState (source->format, *from);
        ASSERT_TRUE (isEffectState (state, numPrograms, code (source->effect)));
        qorhost::releasePlugin (from);

        auto to = load (target);
        ASSERT_NE (to, nullptr);
        EXPECT_FALSE (sameValues (effectValues (*to), sent));
        loadEffectFullState (target.format, *to, state);
        EXPECT_TRUE (sameValues (effectValues (*to), sent));

        // Stored again, in this deliverable's own code.
        EXPECT_TRUE (isEffectState (effectFullState (target.format, *to), numPrograms, code (target.effect)));
        qorhost::releasePlugin (to);
    }
}

TEST_P (SlidespecState, RecordsOfThePreviousFormatAreConverted)
{
    const auto& d = GetParam();
    plugin->setCurrentProgram (2);
    qorhost::dispatchPendingMessages();
    loadEffectFullState (d.format, *plugin, previousFormat (numPrograms));

    // Each program from its own record; the current one plays.
    EXPECT_NEAR (plugin->getParameters()[mixIndex]->getValue(), 0.3f, 1e-6f);
    EXPECT_NEAR (plugin->getParameters()[shiftIndex]->getValue(), 0.7f, 1e-6f);
    const auto state = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (state, numPrograms, code (d.effect)));
    for (size_t k = 0; k < numPrograms; ++k)
    {
        const auto at = programBlockOffset + k * programSize;
        EXPECT_FLOAT_EQ (bigEndianFloatAt (state, at + 16), 0.1f * float (k + 1)) << "program " << k;
        // The name the record does not carry is kept.
        EXPECT_STREQ (static_cast<const char*> (state.getData()) + at + 8608, "Init Slidespec") << "program " << k;
    }
}

TEST_P (SlidespecState, ValuesToldBeforeARestoreDoNotComeBackAfterIt)
{
    // A recalled preset's values are told to the host as its glide ends. Hosts hand such values
    // back to the processor later (a VST3 host with a later block, JUCE's hosting at its next
    // flush): a project restored meanwhile keeps what it holds.
    const auto& d = GetParam();
    struct Told : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override
        {
            value = v;
            ++count;
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> count { 0 };
        std::atomic<float> value { -1.0f };
    } told;
    auto& mix = *plugin->getParameters()[mixIndex];
    mix.addListener (&told);

    constexpr int presetIndex = 0, interSpeedIndex = 2;
    qorhost::setHostedParameter (*plugin, interSpeedIndex, 0.0f); // no glide time
    qorhost::setHostedParameter (*plugin, presetIndex, 1.0f / 15.0f);
    ASSERT_TRUE (qorhost::pollUntil ([&]
                                     { return told.count.load() > 0; },
                                     2000))
        << "the recalled values never reached the host";
    const float toldBefore = told.value.load();
    constexpr float restored = 0.1f; // program 0 of the previous-format records
    ASSERT_GT (std::abs (toldBefore - restored), 0.01f);

    loadEffectFullState (d.format, *plugin, previousFormat (numPrograms));
    mix.setValue (toldBefore);
    qorhost::dispatchPendingMessages();

    const auto state = effectFullState (d.format, *plugin);
    ASSERT_TRUE (isEffectState (state, numPrograms, code (d.effect)));
    EXPECT_FLOAT_EQ (bigEndianFloatAt (state, programBlockOffset + 16), restored);
    // The host, which held the old value, is told the restored one.
    EXPECT_TRUE (qorhost::pollUntil ([&]
                                     { return std::abs (mix.getValue() - restored) < 1e-6f; },
                                     2000))
        << mix.getValue();
    mix.removeListener (&told);
}

TEST_P (SlidespecState, ForeignAndMalformedChunksChangeNothing)
{
    const auto& d = GetParam();
    configure (*plugin);
    const auto state = effectFullState (d.format, *plugin);

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> edit;
    };
    const Case cases[] = {
        { "Spectrobend's code", [] (auto& m)
          { putBigEndian (m, 8, code ("Sb Q")); } },
        { "a foreign maker", [] (auto& m)
          { putBigEndian (m, 4, code ("Abcd")); } },
        { "version 101", [] (auto& m)
          { putBigEndian (m, 12, 101); } },
        { "cut in the program block", [] (auto& m)
          { m.setSize (fullStateSize / 2); } },
        { "cut in the MIDI block", [] (auto& m)
          { m.setSize (fullStateSize - 5); } },
        { "a value that is not a number", [] (auto& m)
          { putBigEndian (m, programBlockOffset + 16, 0x7fc00000); } },
        { "a block length beyond the end", [] (auto& m)
          {
              const uint32_t huge = 0x7ffffff0;
              std::memcpy (static_cast<uint8_t*> (m.getData()) + 16, &huge, 4); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto chunk = state;
        c.edit (chunk);
        // Another configuration first, so that a refused chunk shows by leaving it in place.
        qorhost::setHostedParameter (*plugin, mixIndex, 0.25f);
        const auto before = effectValues (*plugin);
        const auto stored = effectFullState (d.format, *plugin);
        loadEffectFullState (d.format, *plugin, chunk);
        EXPECT_EQ (effectValues (*plugin), before);
        EXPECT_EQ (effectFullState (d.format, *plugin), stored);
    }
}

TEST (SlidespecVst2State, BankRequestsGiveFivePrograms_PresetRequestsOne)
{
    auto plugin = load (vst2Stereo);
    ASSERT_NE (plugin, nullptr);
    qorhost::setHostedParameter (*plugin, mixIndex, 0.3f);

    juce::MemoryBlock bank, program, fxb, fxp;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), bank, false));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), program, true));
    EXPECT_TRUE (isEffectState (bank, numPrograms, code ("QoSs")));
    EXPECT_TRUE (isEffectState (program, 1, code ("QoSs")));

    plugin->getStateInformation (fxb);
    plugin->getCurrentProgramStateInformation (fxp);
    ASSERT_EQ (fxb.getSize(), fxbChunkOffset + fullStateSize);
    ASSERT_EQ (fxp.getSize(), fxpChunkOffset + programStateSize);
    EXPECT_EQ (bigEndianAt (fxb, 8), code ("FBCh"));
    EXPECT_EQ (bigEndianAt (fxb, 16), code ("QoSs"));
    EXPECT_EQ (slice (fxb, fxbChunkOffset, fullStateSize), bank);
    EXPECT_EQ (bigEndianAt (fxp, 8), code ("FPCh"));
    EXPECT_EQ (slice (fxp, fxpChunkOffset, programStateSize), program);

    // The program chunk holds the current program's record as the bank does.
    const int current = plugin->getCurrentProgram();
    ASSERT_TRUE (juce::isPositiveAndBelow (current, (int) numPrograms));
    EXPECT_EQ (slice (program, programBlockOffset, programSize), slice (bank, programBlockOffset + (size_t) current * programSize, programSize));

    // A program chunk from another instance replaces the current program alone.
    auto other = load (vst2Stereo);
    ASSERT_NE (other, nullptr);
    qorhost::setHostedParameter (*other, mixIndex, 0.9f);
    qorhost::setHostedParameter (*other, shiftIndex, 0.2f);
    const auto sent = effectValues (*other);
    juce::MemoryBlock otherProgram;
    other->getCurrentProgramStateInformation (otherProgram);
    qorhost::releasePlugin (other);

    plugin->setCurrentProgram (1);
    qorhost::dispatchPendingMessages();
    juce::MemoryBlock before, after;
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), before, false));
    plugin->setCurrentProgramStateInformation (otherProgram.getData(), int (otherProgram.getSize()));
    qorhost::dispatchPendingMessages();
    EXPECT_EQ (plugin->getCurrentProgram(), 1);
    EXPECT_TRUE (sameValues (effectValues (*plugin), sent));
    ASSERT_TRUE (juce::VSTPluginFormat::getChunkData (plugin.get(), after, false));
    for (size_t p = 0; p < numPrograms; ++p)
    {
        const auto offset = programBlockOffset + p * programSize;
        if (p == 1)
            EXPECT_NE (slice (after, offset, programSize), slice (before, offset, programSize));
        else
            EXPECT_EQ (slice (after, offset, programSize), slice (before, offset, programSize)) << "program " << p;
    }
    qorhost::releasePlugin (plugin);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, SlidespecState, ::testing::Values (vst3, vst2Stereo),
                          [] (const ::testing::TestParamInfo<Deliverable>& row)
                          { return std::string (row.param.label); });
} // namespace

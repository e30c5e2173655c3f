// JUCE's VST3 wrapper as the plug-ins carry it (with adapters/vst3/juce_VST3_Wrapper.patch),
// checked through JUCE's hosting against what a host hands it from outside: corrupt project
// states around the effect's chunk, and MIDI-mapping queries for any bus, channel and
// controller; and through the VST3 interfaces alone, the thread each of the plug-in's calls
// reaches the host from and what a program change or a restore tells it.
#include "HostSupport.h"
#include "HostedEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qorhost::Format;

constexpr int numEffectParameters = 27;

// The VST2-compatible envelope JUCE's wrapper writes around the effect's chunk: the "VstW" block
// (magic, length of what follows it, version, bypass), the bank record, then the chunk, whose
// end is JUCE's private trailer (a value tree, its 64-bit length and an identifier).
constexpr size_t vstwLengthAt = 4;
constexpr size_t bankAt = 16;
constexpr size_t bankHeaderSize = 160;
constexpr size_t chunkMagicAt = bankAt;
constexpr size_t byteSizeAt = bankAt + 4;
constexpr size_t fxMagicAt = bankAt + 8;
constexpr size_t chunkSizeAt = bankAt + 156;
constexpr size_t chunkAt = bankAt + bankHeaderSize;
const char* const privateIdentifier = "JUCEPrivateData";
const size_t privateIdSize = std::strlen (privateIdentifier);

uint32_t code (const char* fourChars)
{
    return juce::ByteOrder::bigEndianInt (fourChars);
}

const char* bytes (const juce::MemoryBlock& m)
{
    return static_cast<const char*> (m.getData());
}

uint32_t bigEndianAt (const juce::MemoryBlock& m, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (bytes (m) + offset);
}

juce::MemoryBlock withBigEndian (juce::MemoryBlock m, size_t offset, uint32_t value)
{
    const auto stored = juce::ByteOrder::swapIfLittleEndian (value);
    std::memcpy (static_cast<char*> (m.getData()) + offset, &stored, sizeof (stored));
    return m;
}

juce::MemoryBlock truncated (const juce::MemoryBlock& m, size_t size)
{
    return { m.getData(), size };
}

size_t privateLengthAt (const juce::MemoryBlock& state)
{
    return state.getSize() - privateIdSize - 8;
}

juce::MemoryBlock withPrivateLength (juce::MemoryBlock m, uint64_t length)
{
    auto value = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (static_cast<char*> (m.getData()) + privateLengthAt (m), &value, sizeof (value));
    return m;
}

size_t privateTreeLength (const juce::MemoryBlock& state)
{
    return size_t (juce::ByteOrder::littleEndianInt64 (bytes (state) + privateLengthAt (state)));
}

/** state with JUCE's private value tree replaced by tree; the lengths around it follow. */
juce::MemoryBlock withPrivateTree (const juce::MemoryBlock& state, const juce::MemoryBlock& tree)
{
    juce::MemoryOutputStream out;
    out.write (state.getData(), privateLengthAt (state) - privateTreeLength (state));
    out.write (tree.getData(), tree.getSize());
    out.writeInt64 (juce::int64 (tree.getSize()));
    out.write (privateIdentifier, privateIdSize);
    const auto chunkSize = uint32_t (out.getDataSize() - chunkAt);
    return withBigEndian (withBigEndian (out.getMemoryBlock(), chunkSizeAt, chunkSize), byteSizeAt, chunkSize + 152);
}

/** Value trees in JUCE's stream format: the type, the count of properties, each property's name
    and value, the count of children, each child. */
juce::MemoryBlock privateTree (bool bypassed, const juce::String& extraProperty = {})
{
    juce::ValueTree tree (privateIdentifier);
    tree.setProperty ("Bypass", bypassed, nullptr);
    if (extraProperty.isNotEmpty())
        tree.setProperty (extraProperty, juce::var (juce::Array<juce::var> { 1, "two", 3.0 }), nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock treeWithCounts (int numProperties, int arrayCount, int numChildren)
{
    juce::MemoryOutputStream out;
    out.writeString (privateIdentifier);
    out.writeCompressedInt (numProperties);
    out.writeString ("Bypass");
    juce::MemoryOutputStream array; // an array marker and the array's count
    array.writeByte (7);
    array.writeCompressedInt (arrayCount);
    out.writeCompressedInt (int (array.getDataSize()));
    out << array.getMemoryBlock();
    out.writeCompressedInt (numChildren);
    return out.getMemoryBlock();
}

juce::MemoryBlock nestedTree (int depth)
{
    juce::MemoryOutputStream out;
    out.writeString (privateIdentifier);
    for (int i = 0; i < depth; ++i)
    {
        out.writeCompressedInt (0);
        out.writeCompressedInt (1);
        out.writeString ("Child");
    }
    out.writeCompressedInt (0);
    out.writeCompressedInt (0);
    return out.getMemoryBlock();
}

void appendLittleEndian64 (juce::MemoryOutputStream& out, int64_t value)
{
    out.writeInt64 (value);
}

/** A .vstpreset file holding component as its one "Comp" chunk (some hosts hand the whole file
    to setState): header, the chunk, then the chunk list. */
juce::MemoryBlock presetFile (const juce::MemoryBlock& component, int64_t listOffset = -1, int64_t entryOffset = -1,
                              int64_t entrySize = -1)
{
    constexpr int64_t headerSize = 48;
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    for (int i = 0; i < 32; ++i)
        out.writeByte ('0');
    appendLittleEndian64 (out, listOffset >= 0 ? listOffset : headerSize + int64_t (component.getSize()));
    out.write (component.getData(), component.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    appendLittleEndian64 (out, entryOffset != -1 ? entryOffset : headerSize);
    appendLittleEndian64 (out, entrySize != -1 ? entrySize : int64_t (component.getSize()));
    return out.getMemoryBlock();
}

//==============================================================================
enum class Outcome
{
    refused, // the instance is left exactly as it was
    loaded,  // the instance holds the intact state's values
    either   // the wrapper hands a changed chunk to the effect, whose own checks decide
};

std::ostream& operator<< (std::ostream& os, Outcome o)
{
    return os << (o == Outcome::refused ? "refused" : o == Outcome::loaded ? "loaded"
                                                                           : "refused or loaded");
}

/** What a sound wrapper must do with state, worked out from its bytes alone: refuse an envelope
    whose magics or lengths do not fit the data, and a chunk whose private trailer runs past its
    start; load a well-formed one whose chunk is the intact state's. The fields the wrapper does
    not use (the block's version and bypass, the bank's size, version, codes and spare bytes)
    change nothing. A state that is no envelope goes to the effect, which refuses garbage. */
Outcome expectedOutcome (const juce::MemoryBlock& state, const juce::MemoryBlock& intact)
{
    const uint64_t size = state.getSize();
    if (size < 8 || bigEndianAt (state, 0) != code ("VstW"))
        return Outcome::refused;
    const uint64_t bank = 8 + uint64_t (bigEndianAt (state, vstwLengthAt));
    if (bank + bankHeaderSize > size || bigEndianAt (state, size_t (bank)) != code ("CcnK")
        || bigEndianAt (state, size_t (bank) + 8) != code ("FBCh"))
        return Outcome::refused;
    const uint64_t chunkSize = bigEndianAt (state, size_t (bank) + 156);
    const uint64_t chunk = bank + bankHeaderSize;
    if (chunkSize == 0 || chunk + chunkSize > size)
        return Outcome::refused;

    const juce::MemoryBlock chunkBytes (bytes (state) + chunk, size_t (chunkSize));
    if (chunkBytes == juce::MemoryBlock (bytes (intact) + chunkAt, intact.getSize() - chunkAt))
        return Outcome::loaded;

    if (chunkSize >= privateIdSize && std::memcmp (bytes (chunkBytes) + chunkSize - privateIdSize, privateIdentifier, privateIdSize) == 0)
    {
        if (chunkSize < privateIdSize + 16)
            return Outcome::refused;
        const uint64_t privateLength = juce::ByteOrder::littleEndianInt64 (bytes (chunkBytes) + chunkSize - privateIdSize - 8);
        if (privateLength > chunkSize - privateIdSize - 16)
            return Outcome::refused;
    }
    return Outcome::either;
}

//==============================================================================
/** The project's VST3 plug-in that replaces a VST2 one: its states carry the envelope. One
    instance saves a state with values away from the defaults; the tests hand mutations of it to
    a second instance at its defaults and look at what the second instance then holds. */
class Vst3Envelope : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        auto source = qorhost::loadPlugin (Format::vst3, QOR_SPECTROBEND_VST3_PATH, error);
        ASSERT_NE (source, nullptr) << error;
        namespace sb = qorhost::spectrobend;
        for (const auto& [index, value] : { std::pair { sb::mix, 0.7f }, { sb::gain, 0.6f }, { sb::smooth, 0.25f }, { sb::scale, 0.5f }, { sb::interpolation, 1.0f }, { sb::outputFrequency, 0.3f } })
            qorhost::setHostedParameter (*source, index, value);
        sentValues = effectValues (*source);
        intact = qorhost::vst3ComponentState (*source);
        qorhost::releasePlugin (source);
        ASSERT_GT (intact.getSize(), chunkAt + privateIdSize + 16);
        ASSERT_EQ (bigEndianAt (intact, 0), code ("VstW"));
        ASSERT_EQ (bigEndianAt (intact, chunkSizeAt), intact.getSize() - chunkAt);
        ASSERT_EQ (std::memcmp (bytes (intact) + intact.getSize() - privateIdSize, privateIdentifier, privateIdSize), 0);

        plugin = qorhost::loadPlugin (Format::vst3, QOR_SPECTROBEND_VST3_PATH, error);
        ASSERT_NE (plugin, nullptr) << error;
        initialState = qorhost::vst3ComponentState (*plugin);
        initialValues = effectValues (*plugin);
        ASSERT_FALSE (sameEffectValues (initialValues, sentValues));
    }

    void TearDown() override { qorhost::releasePlugin (plugin); }

    static std::vector<float> effectValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (int i = 0; i < numEffectParameters; ++i)
            values.push_back (instance.getParameters()[i]->getValue());
        return values;
    }

    /** The values a state stores: all but the preset and super-slider controls, which recall
        presets rather than hold values of their own. */
    static bool sameEffectValues (const std::vector<float>& a, const std::vector<float>& b)
    {
        for (size_t i = 2; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > 1.0e-6f)
                return false;
        return true;
    }

    /** Hands state to the instance and says what became of it; puts a loaded instance back as it
        was, so that every state meets the same instance. */
    ::testing::AssertionResult loads (const juce::MemoryBlock& state, Outcome expected)
    {
        qorhost::setVst3ComponentState (*plugin, state);
        const auto values = effectValues (*plugin);
        const bool unchanged = sameEffectValues (values, initialValues) && values[0] == initialValues[0]
                               && values[1] == initialValues[1] && qorhost::vst3ComponentState (*plugin) == initialState;
        const bool loaded = sameEffectValues (values, sentValues);

        if (loaded)
        {
            qorhost::setVst3ComponentState (*plugin, initialState);
            if (qorhost::vst3ComponentState (*plugin) != initialState)
                return ::testing::AssertionFailure() << "the initial state does not restore the instance";
        }

        const bool asExpected = (expected == Outcome::refused && unchanged) || (expected == Outcome::loaded && loaded)
                                || (expected == Outcome::either && (unchanged || loaded));
        if (asExpected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", but the instance "
                                             << (unchanged ? "was left unchanged" : loaded ? "loaded the state"
                                                                                           : "changed to something else");
    }

    /** The instance still works: it processes audio to finite output. */
    void expectStillProcesses()
    {
        plugin->prepareToPlay (44100.0, 512);
        const auto input = qorhost::makeTestSignal (8 * 512);
        const auto output = qorhost::processInBlocks (*plugin, input, 512);
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
        {
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                ASSERT_TRUE (std::isfinite (output.getSample (ch, i)));
            }
        }
        plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock intact, initialState;
    std::vector<float> sentValues, initialValues;
};

struct EnvelopeCase
{
    std::string name;
    juce::MemoryBlock state;
    Outcome expected;
    bool followsTheRule = true; // expectedOutcome() covers it
};

TEST_F (Vst3Envelope, EveryDamagedHeaderIsRefusedAndUnusedFieldsChangeNothing)
{
    const auto size = intact.getSize();
    const auto chunkSize = uint32_t (size - chunkAt);
    const auto bank = juce::MemoryBlock (bytes (intact) + bankAt, size - bankAt);
    const auto privateLength = uint64_t (juce::ByteOrder::littleEndianInt64 (bytes (intact) + privateLengthAt (intact)));

    std::vector<EnvelopeCase> cases {
        { "intact", intact, Outcome::loaded },
        { "bare bank record", bank, Outcome::loaded, false },
        { "block version 2", withBigEndian (intact, 8, 2), Outcome::loaded },
        { "bypass flag 7", withBigEndian (intact, 12, 7), Outcome::loaded },
        { "bank size garbage", withBigEndian (intact, byteSizeAt, 0xfffffff0u), Outcome::loaded },
        { "bank version 9", withBigEndian (intact, bankAt + 12, 9), Outcome::loaded },
        { "another plug-in's code", withBigEndian (intact, bankAt + 16, code ("Xxxx")), Outcome::loaded },
        { "spare bytes set", withBigEndian (intact, bankAt + 100, 0x12345678u), Outcome::loaded },
        { "chunk magic", withBigEndian (intact, chunkMagicAt, code ("CcnL")), Outcome::refused },
        { "bank of parameters", withBigEndian (intact, fxMagicAt, code ("FxBk")), Outcome::refused },
        { "program chunk", withBigEndian (intact, fxMagicAt, code ("FPCh")), Outcome::refused },
        { "chunk size + 1", withBigEndian (intact, chunkSizeAt, chunkSize + 1), Outcome::refused },
        { "chunk size 0", withBigEndian (intact, chunkSizeAt, 0), Outcome::refused },
        { "private length past the chunk", withPrivateLength (intact, privateLength + chunkSize), Outcome::refused },
        { "private length one too long", withPrivateLength (intact, chunkSize - privateIdSize - 16 + 1), Outcome::refused },
        { "private length 2^63", withPrivateLength (intact, uint64_t (1) << 63), Outcome::refused },
        { "private length all ones", withPrivateLength (intact, ~uint64_t (0)), Outcome::refused },
        { "private tree bypassed", withPrivateTree (intact, privateTree (true)), Outcome::loaded, false },
        { "private tree with a property more", withPrivateTree (intact, privateTree (false, "More")), Outcome::loaded, false },
        { "private tree: 2^31 - 1 properties", withPrivateTree (intact, treeWithCounts (0x7fffffff, 0, 0)), Outcome::refused, false },
        { "private tree: an array of 2^31 - 1 values", withPrivateTree (intact, treeWithCounts (1, 0x7fffffff, 0)), Outcome::refused, false },
        { "private tree: 2^31 - 1 children", withPrivateTree (intact, treeWithCounts (1, 0, 0x7fffffff)), Outcome::refused, false },
        { "private tree: -1 properties", withPrivateTree (intact, treeWithCounts (-1, 0, 0)), Outcome::refused, false },
        { "private tree 10000 levels deep", withPrivateTree (intact, nestedTree (10000)), Outcome::refused, false },
        { "bare bank, truncated", truncated (bank, bank.getSize() - 1), Outcome::refused, false },
        { "bare bank, no chunk size", truncated (bank, 156), Outcome::refused, false },
        { "preset file", presetFile (intact), Outcome::loaded, false },
        { "preset file, list past the end", presetFile (intact, 0x7fffffff), Outcome::refused, false },
        { "preset file, list before the start", presetFile (intact, 0xfffffff0), Outcome::refused, false },
        { "preset file, chunk before the start", presetFile (intact, -1, -48), Outcome::refused, false },
        { "preset file, chunk past the end", presetFile (intact, -1, 48, int64_t (size) + 29), Outcome::refused, false },
        { "preset file, chunk offset 2^62", presetFile (intact, -1, int64_t (1) << 62), Outcome::refused, false },
        { "preset file, chunk size -2", presetFile (intact, -1, 48, -2), Outcome::refused, false },
    };
    for (const uint32_t length : { 0u, 4u, 7u, 9u, 0x7ffffff7u, 0x7ffffff8u, 0x7fffffffu, 0x80000000u, 0xfffffff8u, 0xffffffffu,
                                   uint32_t (size - 8), uint32_t (size - 8 - bankHeaderSize + 1) })
        cases.push_back ({ "block length " + std::to_string (length), withBigEndian (intact, vstwLengthAt, length), Outcome::refused });
    for (const uint32_t length : { chunkSize + 1000, 0x7fffffffu, 0x80000000u, 0xffffffffu, uint32_t (size) })
        cases.push_back ({ "chunk size " + std::to_string (length), withBigEndian (intact, chunkSizeAt, length), Outcome::refused });
    for (const size_t length : { size_t (0), size_t (1), size_t (3), size_t (4), size_t (7), size_t (8), size_t (11), size_t (12), size_t (16),
                                 size_t (17), size_t (20), size_t (100), chunkSizeAt - 1, chunkSizeAt, chunkAt - 1, chunkAt, chunkAt + 1, size - 1 })
        cases.push_back ({ "truncated to " + std::to_string (length), truncated (intact, length), Outcome::refused });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.followsTheRule)
        {
            EXPECT_EQ (expectedOutcome (c.state, intact), c.expected) << "the table and the rule disagree";
        }
        EXPECT_TRUE (loads (c.state, c.expected));
    }
    expectStillProcesses();
}

TEST_F (Vst3Envelope, SeededMutationsOfTheEnvelopeNeitherCrashNorChangeTheInstance)
{
    const auto size = intact.getSize();
    const auto chunkSize = uint32_t (size - chunkAt);
    const uint32_t interesting[] { 0u, 1u, 4u, 7u, 8u, 9u, 0x7fu, 0x80u, 0xffu, 0x100u, 0x7fffu, 0x8000u, 0xffffu,
                                   0x7ffffff7u, 0x7fffffffu, 0x80000000u, 0xfffffff8u, 0xffffffffu,
                                   uint32_t (size - 8), uint32_t (size - chunkAt), chunkSize - 1, chunkSize + 1 };
    const size_t lengthFields[] { vstwLengthAt, byteSizeAt, chunkSizeAt };

    std::mt19937 random (20240917);
    auto below = [&] (size_t n)
    { return size_t (random() % n); };
    int counts[3] {};

    for (int i = 0; i < 500; ++i)
    {
        auto state = intact;
        auto* data = static_cast<uint8_t*> (state.getData());
        std::string what;
        switch (i % 6)
        {
            case 0: // a few random bytes of the header
                for (size_t n = 1 + below (4); n > 0; --n)
                {
                    const auto at = below (chunkAt);
                    data[at] = uint8_t (random());
                    what += "byte " + std::to_string (at) + " ";
                }
                break;
            case 1: // an interesting value anywhere in the header, at any alignment
            {
                const auto at = below (chunkAt - 3);
                const auto value = interesting[below (std::size (interesting))];
                state = withBigEndian (state, at, value);
                what = "value " + std::to_string (value) + " at " + std::to_string (at);
                break;
            }
            case 2: // an interesting value in a length field
            {
                const auto at = lengthFields[below (std::size (lengthFields))];
                const auto value = interesting[below (std::size (interesting))];
                state = withBigEndian (state, at, value);
                what = "length " + std::to_string (value) + " at " + std::to_string (at);
                break;
            }
            case 3: // truncated anywhere, then maybe a length changed as well
            {
                const auto length = below (size);
                state = truncated (state, length);
                what = "truncated to " + std::to_string (length);
                if (length >= chunkAt && random() % 2 == 0)
                {
                    state = withBigEndian (state, chunkSizeAt, uint32_t (length - chunkAt));
                    what += " with its chunk size";
                }
                break;
            }
            case 4: // JUCE's private value tree
            {
                const auto treeAt = privateLengthAt (state) - privateTreeLength (state);
                for (size_t n = 1 + below (3); n > 0; --n)
                {
                    const auto at = treeAt + below (privateTreeLength (state));
                    data[at] = uint8_t (random());
                    what += "tree byte " + std::to_string (at) + " ";
                }
                break;
            }
            default: // JUCE's private trailer
            {
                const uint64_t length = random() % 2 == 0 ? (uint64_t (random()) << 32 | random()) : uint64_t (interesting[below (std::size (interesting))]);
                state = withPrivateLength (state, length);
                what = "private length " + std::to_string (length);
                break;
            }
        }

        SCOPED_TRACE ("mutation " + std::to_string (i) + ": " + what);
        const auto expected = expectedOutcome (state, intact);
        ++counts[int (expected)];
        ASSERT_TRUE (loads (state, expected));
    }

    // The mutations reach every kind of outcome.
    EXPECT_GT (counts[int (Outcome::refused)], 100);
    EXPECT_GT (counts[int (Outcome::loaded)], 50);
    EXPECT_GT (counts[int (Outcome::either)], 50);
    expectStillProcesses();
}

//==============================================================================
struct Vst3Plugin
{
    const char* label;
    const char* path;
};

void PrintTo (const Vst3Plugin& p, std::ostream* os)
{
    *os << p.label;
}

class Vst3MidiMapping : public ::testing::TestWithParam<Vst3Plugin>
{
};

TEST_P (Vst3MidiMapping, AnswersForEveryBusChannelAndController)
{
    juce::String error;
    auto plugin = qorhost::loadPlugin (Format::vst3, GetParam().path, error);
    ASSERT_NE (plugin, nullptr) << error;
    {
        qorhost::Vst3ControllerProbe probe (*plugin, GetParam().path);
        ASSERT_TRUE (probe.isValid()) << probe.getError();

        constexpr int numChannels = 16, numControllers = 130; // 128 controllers, aftertouch, pitch bend
        std::vector<int16_t> channels { std::numeric_limits<int16_t>::min(), -1, 127, std::numeric_limits<int16_t>::max() };
        for (int16_t c = 0; c <= numChannels + 1; ++c)
            channels.push_back (c);
        std::vector<int16_t> controllers { std::numeric_limits<int16_t>::min(), -1, std::numeric_limits<int16_t>::max() };
        for (int16_t c = 0; c <= 200; ++c)
            controllers.push_back (c);

        std::set<uint32_t> ids;
        int wrong = 0;
        for (const int32_t bus : { std::numeric_limits<int32_t>::min(), -1, 0, 1, 2, std::numeric_limits<int32_t>::max() })
        {
            for (const auto channel : channels)
            {
                for (const auto controller : controllers)
                {
                    const bool inTable = bus == 0 && juce::isPositiveAndBelow (int (channel), numChannels)
                                         && juce::isPositiveAndBelow (int (controller), numControllers);
                    const auto answer = probe.midiControllerAssignment (bus, channel, controller);
                    const bool right = inTable ? answer.assigned && probe.hasParameter (answer.id) : answer.notAssigned;
                    if (inTable && answer.assigned)
                        ids.insert (answer.id);
                    if (! right && ++wrong <= 10)
                        ADD_FAILURE() << "bus " << bus << ", channel " << channel << ", controller " << controller << ": "
                                      << (answer.assigned ? "assigned" : answer.notAssigned ? "not assigned"
                                                                                            : "an error");
                }
            }
        }
        EXPECT_EQ (wrong, 0);
        // Every controller of every channel drives a parameter of its own.
        EXPECT_EQ (ids.size(), size_t (numChannels * numControllers));
    }
    qorhost::releasePlugin (plugin);
}

INSTANTIATE_TEST_SUITE_P (Plugins, Vst3MidiMapping,
                          ::testing::Values (Vst3Plugin { "Spectrobend", QOR_SPECTROBEND_VST3_PATH }, Vst3Plugin { "TestEffect", QOR_TEST_VST3_PATH }),
                          [] (const ::testing::TestParamInfo<Vst3Plugin>& row)
                          { return std::string (row.param.label); });

//==============================================================================
// A VST3 host may be called back (restartComponent, beginEdit, performEdit, endEdit) from its own
// thread only. With no editor open the plug-in is on that thread only during the host's calls:
// what changes inside one is told before it returns; what starts on the audio thread reaches a
// host that forwards the processor's output to the controller on its thread, and one that never
// calls in (as Ardour without the editor) from process(), the thread its processing runs on.
// Both effects' Bands parameter sets the FFT size, which is the latency: 256 << round(5 × value).
constexpr uint32_t bandsId = 4;
constexpr double noticeRate = 44100.0;
constexpr int noticeBlock = 512;
constexpr int defaultLatency = 2048;

using Call = qorhost::Vst3RawHost::Call;

int latencyNotices (const qorhost::Vst3RawHost& host)
{
    const auto restarts = host.restarts();
    return int (std::count_if (restarts.begin(), restarts.end(), [] (const auto& r)
                               { return (r.flags & qorhost::Vst3RawHost::latencyChanged) != 0; }));
}

int countCalls (const std::vector<Call>& calls, Call::Kind kind, int32_t flags = 0)
{
    return int (std::count_if (calls.begin(), calls.end(), [&] (const Call& c)
                               { return c.kind == kind && (flags == 0 || (c.flags & flags) != 0); }));
}

/** Lets the plug-in's own threads run for ms (its housekeeping and message thread), the host
    idling meanwhile. */
void idleFor (qorhost::Vst3RawHost& host, int ms)
{
    const auto end = qorhost::nowMs() + ms * qorhost::timeScale();
    while (qorhost::nowMs() < end)
    {
        host.idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

/** Polls (the host idling) until condition holds, or timeoutMs × timeScale() passed. */
bool idleUntil (qorhost::Vst3RawHost& host, const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = qorhost::nowMs() + timeoutMs * qorhost::timeScale();
    while (! condition())
    {
        if (qorhost::nowMs() > end)
            return false;
        host.idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

class Vst3HostThread : public ::testing::TestWithParam<Vst3Plugin>
{
};

// Ardour's sequence: create, activate, a state or a value set from its own thread, then it asks
// for the latency.
TEST_P (Vst3HostThread, AChangeInsideTheHostsCallIsToldBeforeTheCallReturns)
{
    juce::MemoryBlock saved;
    {
        qorhost::Vst3RawHost source (GetParam().path);
        ASSERT_TRUE (source.isValid()) << source.getError();
        ASSERT_TRUE (source.setParameter (bandsId, 0.3));
        saved = source.getState();
    }

    qorhost::Vst3RawHost host (GetParam().path);
    ASSERT_TRUE (host.isValid()) << host.getError();
    ASSERT_TRUE (host.setActive (true, noticeRate, noticeBlock));
    ASSERT_EQ (host.latencySamples(), uint32_t (defaultLatency));
    idleFor (host, 200);
    EXPECT_EQ (latencyNotices (host), 0) << "activation changes nothing to tell";

    {
        SCOPED_TRACE ("a value the host sets from its thread");
        host.clearCalls();
        ASSERT_TRUE (host.setParameter (bandsId, 0.1));
        EXPECT_EQ (host.latencySamples(), 512u);
        EXPECT_EQ (latencyNotices (host), 1);
        EXPECT_TRUE (qorhost::callsKeepTheHostsRules (host.calls(), false));
    }
    {
        SCOPED_TRACE ("a state the host restores");
        host.clearCalls();
        ASSERT_TRUE (host.setState (saved));
        EXPECT_EQ (host.latencySamples(), 1024u);
        EXPECT_EQ (latencyNotices (host), 1);
        EXPECT_TRUE (qorhost::callsKeepTheHostsRules (host.calls(), false));
    }
    {
        SCOPED_TRACE ("then nothing more, from any thread");
        host.clearCalls();
        host.startAudio (noticeBlock);
        idleFor (host, 600);
        host.stopAudio();
        EXPECT_EQ (latencyNotices (host), 0);
        EXPECT_TRUE (qorhost::callsKeepTheHostsRules (host.calls(), false));
    }
}

// Automation read in process(): a host that forwards the processor's output to the controller
// hears on its own thread; one that never calls in, from process(), where Ardour takes it.
TEST_P (Vst3HostThread, AnAutomatedChangeReachesEveryKindOfHostWithinASecond)
{
    using Output = qorhost::Vst3RawHost::Output;
    struct Case
    {
        const char* name;
        Output output;
        double bands;
        uint32_t latency;
        bool fromProcess;
    };
    for (const auto& c : { Case { "a host that never calls in", Output::ignored, 0.3, 1024, true },
                           Case { "a host that forwards the output", Output::forwardedToController, 0.7, 4096, false } })
    {
        SCOPED_TRACE (c.name);
        qorhost::Vst3RawHost host (GetParam().path, c.output);
        ASSERT_TRUE (host.isValid()) << host.getError();
        ASSERT_TRUE (host.setActive (true, noticeRate, noticeBlock));
        host.startAudio (noticeBlock);
        idleFor (host, 100);
        host.clearCalls();

        const auto start = qorhost::nowMs();
        host.automate (bandsId, c.bands);
        const bool heard = idleUntil (
            host, [&]
            { return latencyNotices (host) > 0; },
            1000);
        const auto took = qorhost::nowMs() - start;
        idleFor (host, 300);
        host.stopAudio();

        ASSERT_TRUE (heard) << "no restartComponent (kLatencyChanged) within a second";
        EXPECT_EQ (host.latencySamples(), c.latency);
        EXPECT_EQ (latencyNotices (host), 1);
        EXPECT_TRUE (qorhost::callsKeepTheHostsRules (host.calls(), c.fromProcess)) << "heard after " << took << " ms";
    }
}

TEST_P (Vst3HostThread, AProgramChangeOrARestoreAsksTheHostToReadTheValuesAndEditsNothing)
{
    qorhost::Vst3RawHost host (GetParam().path);
    ASSERT_TRUE (host.isValid()) << host.getError();
    const auto programId = host.parameterId ("Program");
    ASSERT_GE (programId, 0);
    const auto mixId = uint32_t (host.parameterId ("Mix"));
    ASSERT_TRUE (host.setActive (true, noticeRate, noticeBlock));

    // What a fresh instance holds in program 1.
    double program1Mix = 0.0;
    {
        qorhost::Vst3RawHost fresh (GetParam().path);
        ASSERT_TRUE (fresh.isValid()) << fresh.getError();
        ASSERT_TRUE (fresh.setParameter (uint32_t (programId), 0.25));
        program1Mix = fresh.controllerValue (mixId);
    }
    ASSERT_NE (program1Mix, 0.3);

    ASSERT_TRUE (host.setParameter (mixId, 0.3));
    const auto saved = host.getState();

    const auto expectReadRequestOnly = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        const auto calls = host.calls();
        EXPECT_GE (countCalls (calls, Call::Kind::restart, qorhost::Vst3RawHost::paramValuesChanged), 1);
        EXPECT_EQ (countCalls (calls, Call::Kind::performEdit), 0);
        EXPECT_TRUE (qorhost::callsKeepTheHostsRules (calls, false));
    };

    host.clearCalls();
    ASSERT_TRUE (host.setParameter (uint32_t (programId), 0.25));
    expectReadRequestOnly ("program 1");
    EXPECT_EQ (host.controllerValue (mixId), program1Mix) << "the host's view shows program 1";

    // A program keeps what was set in it.
    host.clearCalls();
    ASSERT_TRUE (host.setParameter (uint32_t (programId), 0.0));
    expectReadRequestOnly ("program 0 again");
    EXPECT_NEAR (host.controllerValue (mixId), 0.3, 1.0e-7);

    ASSERT_TRUE (host.setParameter (mixId, 0.6));
    host.clearCalls();
    ASSERT_TRUE (host.setState (saved));
    expectReadRequestOnly ("a restored state");
    EXPECT_NEAR (host.controllerValue (mixId), 0.3, 1.0e-7);

    // Later, nothing is told as an edit either.
    host.clearCalls();
    host.startAudio (noticeBlock);
    idleFor (host, 400);
    host.stopAudio();
    EXPECT_EQ (countCalls (host.calls(), Call::Kind::performEdit), 0);
    EXPECT_TRUE (qorhost::callsKeepTheHostsRules (host.calls(), false));
}

TEST_P (Vst3HostThread, TheMidiControllerProxiesAreHiddenAndTheEffectsParametersListed)
{
    qorhost::Vst3RawHost host (GetParam().path);
    ASSERT_TRUE (host.isValid()) << host.getError();
    constexpr int32_t hidden = 1 << 4, readOnly = 1 << 0; // ParameterInfo::kIsHidden, kIsReadOnly
    int proxies = 0, listed = 0;
    for (const auto& p : host.parameters())
    {
        if (p.title.startsWith ("MIDI CC "))
        {
            ++proxies;
            EXPECT_EQ (p.flags & hidden, hidden) << p.title;
            EXPECT_EQ (p.flags & readOnly, 0) << p.title << ": the host's mapping must still reach it";
        }
        else
        {
            ++listed;
            EXPECT_EQ (p.flags & hidden, 0) << p.title;
        }
    }
    EXPECT_EQ (proxies, 16 * 130);
    EXPECT_GT (listed, 10);
}

INSTANTIATE_TEST_SUITE_P (Plugins, Vst3HostThread,
                          ::testing::Values (Vst3Plugin { "Spectrobend", QOR_SPECTROBEND_VST3_PATH }, Vst3Plugin { "Slidespec", QOR_SLIDESPEC_VST3_PATH }),
                          [] (const ::testing::TestParamInfo<Vst3Plugin>& row)
                          { return std::string (row.param.label); });

//==============================================================================
struct Vst3Editor
{
    const char* label;
    const char* path;
    int designWidth, designHeight;
};

void PrintTo (const Vst3Editor& e, std::ostream* os)
{
    *os << e.label;
}

class Vst3EditorView : public ::testing::TestWithParam<Vst3Editor>
{
};

// A host may call onSize with any size, whatever checkSizeConstraint answered: the view keeps its
// editor at or above the design size and asks the host's frame for a window that fits it.
TEST_P (Vst3EditorView, AHostsSmallerSizeIsRaisedToTheDesignSize)
{
    const auto& e = GetParam();
    juce::String error;
    auto plugin = qorhost::loadPlugin (Format::vst3, e.path, error);
    ASSERT_NE (plugin, nullptr) << error;
    {
        qorhost::Vst3ControllerProbe probe (*plugin, e.path);
        ASSERT_TRUE (probe.isValid()) << probe.getError();

        const juce::Point<int> requests[] = { { 400, 300 }, { 900, 300 }, { 300, 900 }, { 1000, 700 } };
        for (const auto& r : requests)
        {
            SCOPED_TRACE (juce::String (r.x) + " x " + juce::String (r.y) + " asked");
            const auto expected = juce::Rectangle<int> (juce::jmax (r.x, e.designWidth), juce::jmax (r.y, e.designHeight));
            const auto sizing = probe.sizeEditorView (r.x, r.y);
            ASSERT_TRUE (sizing.viewMade);
            EXPECT_GE (sizing.checked.getWidth(), e.designWidth);
            EXPECT_GE (sizing.checked.getHeight(), e.designHeight);
            EXPECT_EQ (sizing.after, expected);
            if (expected.getWidth() != r.x || expected.getHeight() != r.y)
            {
                ASSERT_EQ (sizing.resizeRequests.size(), 1u);
                EXPECT_EQ (sizing.resizeRequests[0], expected);
            }
            else
                EXPECT_TRUE (sizing.resizeRequests.empty());
        }
    }
    qorhost::releasePlugin (plugin);
}

INSTANTIATE_TEST_SUITE_P (Plugins, Vst3EditorView,
                          ::testing::Values (Vst3Editor { "Spectrobend", QOR_SPECTROBEND_VST3_PATH, 540, 380 },
                                             Vst3Editor { "Slidespec", QOR_SLIDESPEC_VST3_PATH, 520, 380 }),
                          [] (const ::testing::TestParamInfo<Vst3Editor>& row)
                          { return std::string (row.param.label); });
} // namespace

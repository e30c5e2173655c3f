/*
 * Captures, checks and reloads the stored state of several effects through hosted VST3 and VST2
 * plug-ins. One constant table per effect gives its program size, codes and test values, and its
 * deliverable rows point back to that table, so a row alone is enough to load a plug-in and judge
 * its state. A test typically loads a row, reads the effect's state out with any VST3 wrapping
 * removed, checks its layout and codes, then loads it into another instance and compares parameter
 * values. The byte readers at the top do no bounds checking, so callers establish sizes first.
 */
#include "StateHostSupport.h"

#include "HostedEffects.h"

#include <cmath>
#include <cstring>
#include <string>

namespace qorhost
{
const char* const privateIdentifier = "JUCEPrivateData";

uint32_t code (const char* fourChars)
{
    return juce::ByteOrder::bigEndianInt (fourChars);
}

uint32_t bigEndianAt (const juce::MemoryBlock& data, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + offset);
}

// The byte order is corrected on the integer before the bits are reinterpreted as a float: bytes
// 3F 00 00 00 become 0x3F000000, which is 0.5.
float bigEndianFloatAt (const juce::MemoryBlock& data, size_t offset)
{
    const uint32_t bits = bigEndianAt (data, offset);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// For the block lengths, which are stored in the machine's own order, unlike the header codes. The
// copy through memcpy allows any offset, aligned or not.
uint32_t hostOrderAt (const juce::MemoryBlock& data, size_t offset)
{
    uint32_t value;
    std::memcpy (&value, static_cast<const char*> (data.getData()) + offset, sizeof (value));
    return value;
}

// Overwrites four bytes in place and never grows the block, so offset + 4 must lie within it.
// 0x30A00 is written as 00 03 0A 00.
void putBigEndian (juce::MemoryBlock& data, size_t offset, uint32_t value)
{
    const uint8_t b[] = { uint8_t (value >> 24), uint8_t (value >> 16), uint8_t (value >> 8), uint8_t (value) };
    std::memcpy (static_cast<uint8_t*> (data.getData()) + offset, b, 4);
}

// Returns an independent copy; offset + size must not pass the end of data.
juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t offset, size_t size)
{
    return { static_cast<const char*> (data.getData()) + offset, size };
}

//==============================================================================
void PrintTo (const StateDeliverable& d, std::ostream* os)
{
    *os << d.effect->name << " " << d.label;
}

// The label alone becomes the test name, so labels must be unique within one instantiation and
// contain only characters GoogleTest accepts. Rows of two effects put together would clash on
// "VST3".
std::string rowName (const ::testing::TestParamInfo<StateDeliverable>& row)
{
    return row.param.label;
}

// Spectrobend: every stored value, the selected point's output frequency among them (it bends
// the curve).
namespace sb = qorhost::spectrobend;
// The initialisers are positional and must follow the struct's field order. The deliverable rows
// take the table's own address while it is still being built, which is valid because nothing is
// read through it yet.
const EffectStates spectrobendStates {
    "Spectrobend",
    sb::numParameters,
    18908,
    "Sb Q",
    { { sb::interSpeed, 0.4f },
      { sb::loadSpeed, 1.0f },
      { sb::bands, 0.6f },
      { sb::mix, 0.7f },
      { sb::gain, 0.6f },
      { sb::smooth, 0.25f },
      { sb::scale, 0.5f },
      { sb::quality, 1.0f },
      { sb::interpolation, 1.0f },
      { sb::outputFrequency, 0.3f },
      { sb::agitation1Ampl, 0.35f },
      { sb::agitation1Speed, 0.45f },
      { sb::gainAgit, 1.0f },
      { sb::agitation2Ampl, 0.55f },
      { sb::agitation3Ampl, 0.15f },
      { sb::agitation4Ampl, 0.85f },
      { sb::agitation2Speed, 0.65f },
      { sb::agitation3Speed, 0.2f },
      { sb::agitation4Speed, 0.9f } },
    -1,
    sb::mix,
    sb::gain,
    3,
    "SlsQ",
    0, // it takes 101 and 104 as its own: no version to try
    {},
    { { "VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, "Qor ", "Sb Q", &spectrobendStates },
      { "VST2Mono", Format::vst2, QOR_SPECTROBEND_VST2_PATH, "aQOR", "QoWa", &spectrobendStates },
      { "VST2Stereo", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, "aQOR", "QoWs", &spectrobendStates } },
};

// Slidespec: every stored value but Lock Scale; Bands 0.7 is 4096 points, Shift Agit 6/7 is
// agitation group 1.
namespace ss = qorhost::slidespec;
const EffectStates slidespecStates {
    "Slidespec",
    ss::numParameters,
    8640,
    "SlsQ",
    { { ss::interSpeed, 0.4f },
      { ss::loadSpeed, 1.0f },
      { ss::bands, 0.7f },
      { ss::shift, 0.7f },
      { ss::scale, 0.4f },
      { ss::mix, 0.8f },
      { ss::lockShift, 1.0f },
      { ss::agitation1Ampl, 0.35f },
      { ss::agitation1Speed, 0.45f },
      { ss::shiftAgit, 6.0f / 7.0f },
      { ss::agitation2Ampl, 0.55f },
      { ss::agitation3Ampl, 0.15f },
      { ss::agitation4Ampl, 0.85f },
      { ss::agitation2Speed, 0.65f },
      { ss::agitation3Speed, 0.2f },
      { ss::agitation4Speed, 0.9f } },
    4096,
    ss::mix,
    ss::shift,
    -1,
    "Sb Q",
    101,
    {},
    { { "VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, "Qor ", "SlsQ", &slidespecStates },
      { "VST2Stereo", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, "Qor ", "QoSs", &slidespecStates } },
};

namespace ct = qorhost::contrast;
// There is no VST3 row here, hence the null VST3 code. Adding one needs a real four-character
// code, because vst3Envelope reads four bytes through that pointer.
const EffectStates contrastStates {
    "Contrast",
    ct::numParameters,
    16868,
    nullptr,
    {},
    -1,
    ct::mix,
    ct::gain,
    -1,
    "QoSs",
    101,
    { { ct::weak, 0.6f } },
    { { "VST2Stereo", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, "Qor ", "QoCS", &contrastStates } },
};

//==============================================================================
::testing::AssertionResult isEffectState (const EffectStates& effect, const juce::MemoryBlock& state, size_t programs, uint32_t maker,
                                          uint32_t effectCode)
{
    // The size is compared first because every read below relies on it to stay inside the state.
    if (state.getSize() != effect.blocksSize (programs))
        return ::testing::AssertionFailure() << state.getSize() << " bytes, expected " << effect.blocksSize (programs);
    // The MIDI block's length field follows the last program. With a 12-byte header, one
    // Spectrobend program puts it at 4 + 12 + 4 + 18908 = 18928.
    const size_t midiOffset = programBlockOffset + programs * effect.programSize;
    if (hostOrderAt (state, 0) != stateHeaderSize || hostOrderAt (state, 4 + stateHeaderSize) != programs * effect.programSize
        || hostOrderAt (state, midiOffset) != effect.midiSize())
        return ::testing::AssertionFailure() << "block lengths " << hostOrderAt (state, 0) << ", " << hostOrderAt (state, 4 + stateHeaderSize)
                                             << ", " << hostOrderAt (state, midiOffset);
    // Offset 0 holds the header's length, so its three fields start at 4. They are big-endian,
    // whereas the lengths are in host order.
    if (bigEndianAt (state, 4) != maker || bigEndianAt (state, 8) != effectCode || bigEndianAt (state, 12) != stateVersion)
        return ::testing::AssertionFailure() << "header " << juce::String::toHexString ((int) bigEndianAt (state, 4)) << " "
                                             << juce::String::toHexString ((int) bigEndianAt (state, 8)) << " " << bigEndianAt (state, 12);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isEffectState (const StateDeliverable& d, const juce::MemoryBlock& state, size_t programs)
{
    return isEffectState (*d.effect, state, programs, code (d.maker), code (d.effectCode));
}

juce::MemoryBlock vst3Envelope (const char* vst3Code, const juce::MemoryBlock& effectState)
{
    juce::MemoryOutputStream out;
    // The fourth word is the bypass flag, left at 0. The size after "CcnK" counts what follows
    // that field, from byte 24 to the chunk at 176, which gives 152 plus the state.
    for (auto v : { code ("VstW"), 8u, 1u, 0u, code ("CcnK"), uint32_t (152 + effectState.getSize()), code ("FBCh"), 2u, code (vst3Code), versionCode })
        out.writeIntBigEndian (int (v));
    // Ten words make 40 bytes; these 132 zeros bring the chunk size field to offset 172 and the
    // chunk to 176.
    for (int i = 0; i < 132; ++i)
        out.writeByte (0);
    out.writeIntBigEndian (int (effectState.getSize()));
    out.write (effectState.getData(), effectState.getSize());
    return out.getMemoryBlock();
}

// Works backwards from the end of the chunk: the identifier comes last, preceded by the tree's
// 64-bit little-endian size, the tree and 8 more bytes. With the 15-character identifier, a
// 40-byte tree gives 8 + 40 + 8 + 15 = 71.
size_t privateBlockSize (const juce::MemoryBlock& chunk)
{
    const size_t idSize = std::strlen (privateIdentifier);
    if (chunk.getSize() < idSize + 16 || std::memcmp (static_cast<const char*> (chunk.getData()) + chunk.getSize() - idSize, privateIdentifier, idSize) != 0)
        return 0;
    const auto treeSize = (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (chunk.getData()) + chunk.getSize() - idSize - 8);
    return 8 + treeSize + 8 + idSize;
}

juce::MemoryBlock effectFullState (Format format, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    if (format == Format::vst2)
    {
        juce::VSTPluginFormat::getChunkData (&plugin, state, false);
        return state;
    }
    const auto component = vst3ComponentState (plugin);
    // A component too short for the envelope gives an empty block, which also keeps the
    // subtraction below from wrapping round. isEffectState then reports it as a size mismatch.
    if (component.getSize() < envelopeSize)
        return {};
    const auto chunk = slice (component, envelopeSize, component.getSize() - envelopeSize);
    return slice (chunk, 0, chunk.getSize() - privateBlockSize (chunk));
}

// State taken from one deliverable can be passed to another, since the envelope is rebuilt here
// with the receiving effect's code. In the VST2 branch, pending messages are dispatched before
// returning so that callers can read the parameters at once.
void loadEffectFullState (const StateDeliverable& d, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    if (d.format == Format::vst2)
    {
        juce::VSTPluginFormat::setChunkData (&plugin, state.getData(), int (state.getSize()), false);
        dispatchPendingMessages();
    }
    else
    {
        setVst3ComponentState (plugin, vst3Envelope (d.effect->vst3Code, state));
    }
}

// A failed load is recorded as a test failure but still returns null, so callers must check the
// pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadDeliverable (const StateDeliverable& d)
{
    juce::String error;
    auto plugin = loadPlugin (d.format, d.path, error);
    EXPECT_NE (plugin, nullptr) << d.label << ": " << error;
    if (plugin != nullptr)
    {
        // A lower bound, because a hosted plug-in may expose more parameters than the effect's
        // own, such as a bypass.
        EXPECT_GE (plugin->getParameters().size(), d.effect->numParameters);
    }
    return plugin;
}

std::vector<float> effectValues (const EffectStates& effect, juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (int i = 0; i < effect.numParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());
    return values;
}

::testing::AssertionResult sameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Indices 0 and 1 are skipped, so a difference there goes unreported. The loop runs to the
    // expected size, so actual must be at least as long.
    constexpr size_t firstProgramValue = 2;
    std::string differences;
    for (size_t i = firstProgramValue; i < expected.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > 1.0e-6f)
            differences += "parameter " + std::to_string (i) + ": " + std::to_string (actual[i]) + ", expected " + std::to_string (expected[i]) + "\n";
    if (differences.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}
} // namespace qorhost

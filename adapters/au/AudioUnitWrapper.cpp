/*
 * Drives one JUCE audio processor as a host drives an Audio Unit: numbered parameters, in-place
 * rendering, a bypass flag and a keyed state dictionary. The constructor takes the processor over
 * and builds the parameter tables, which the accessors then only read. initialize must succeed
 * before render, because it sets the frame limit and the MIDI reserve that render works within.
 * render checks the host's arguments, gathers the MIDI and hands both to processBlock, which picks
 * bypassed or normal processing. restoreState demands the identity codes that saveState writes
 * before it applies a program.
 */
#include "adapters/au/AudioUnitWrapper.h"
#include "adapters/SubBlocks.h"

#include "core/MyEffect.h"

#include <cmath>

namespace qor::au
{
namespace
{
constexpr const char* keyVersion = "version";
constexpr const char* keyType = "type";
constexpr const char* keySubtype = "subtype";
constexpr const char* keyManufacturer = "manufacturer";
constexpr const char* keyName = "name";
constexpr const char* keyData = "data";

// Puts the most significant byte first whatever the machine's own order, so the entry reads as the
// code's four characters in turn: 0x61756678 becomes 61 75 66 78.
juce::MemoryBlock codeBytes (uint32_t code)
{
    const uint8_t bytes[4] = { uint8_t (code >> 24), uint8_t (code >> 16), uint8_t (code >> 8), uint8_t (code) };
    return { bytes, sizeof (bytes) };
}

// A missing key counts as a mismatch, and so does an entry that is not exactly four bytes long,
// since the comparison covers size and content.
bool holdsCode (const StateDictionary& state, const char* key, uint32_t code)
{
    const auto it = state.find (key);
    return it != state.end() && it->second == codeBytes (code);
}
} // namespace

// The member order matters: processor is declared before effect, so it already owns the object
// when the cast reads it.
AudioUnitWrapper::AudioUnitWrapper (std::unique_ptr<juce::AudioProcessor> p, const QorAuComponentInfo& componentInfo)
    : processor (std::move (p)),
      effect (dynamic_cast<MyEffect*> (processor.get())),
      info (componentInfo)
{
    jassert (processor != nullptr);
    addParameters();
}

AudioUnitWrapper::~AudioUnitWrapper()
{
    if (initialized)
        processor->releaseResources();
}

void AudioUnitWrapper::addParameters()
{
    parameterIds.clear();
    parameterMap.clear();
    registeredValues.clear();
    valueTexts.clear();

    // The effect index is the identifier, so hosts address parameters as every other format
    // does. Only the suite's parameters carry an index; anything else stays unregistered.
    for (auto* p : processor->getParameters())
    {
        auto* qp = dynamic_cast<QorParameter*> (p);
        if (qp == nullptr || qp->getIndex() < 0)
            continue;
        const auto id = uint32_t (qp->getIndex());
        // When two parameters share an index the first keeps the identifier, and the later one
        // enters none of the tables.
        if (! parameterMap.emplace (id, p).second)
            continue;
        parameterIds.push_back (id);
        registeredValues[id] = p->getValue();

        if (p->isDiscrete())
        {
            juce::StringArray texts;
            const int n = p->getNumSteps();
            // Step i of n sits at i / (n - 1) of the normalised range: three steps give 0, 0.5 and
            // 1. A single step takes 0, which avoids dividing by zero.
            for (int i = 0; i < n; ++i)
                texts.add (p->getText (n > 1 ? float (i) / float (n - 1) : 0.0f, 256));
            valueTexts.emplace (id, std::move (texts));
        }
    }
}

juce::AudioProcessorParameter* AudioUnitWrapper::findParameter (uint32_t id) const
{
    const auto it = parameterMap.find (id);
    return it != parameterMap.end() ? it->second : nullptr;
}

float AudioUnitWrapper::getRegisteredValue (uint32_t id) const
{
    const auto it = registeredValues.find (id);
    return it != registeredValues.end() ? it->second : 0.0f;
}

bool AudioUnitWrapper::setParameterValue (uint32_t id, float value)
{
    auto* p = findParameter (id);
    // NaN must be refused before the clamp, because its comparisons are false and jlimit would
    // pass it through. Infinities do get clamped, to 0 or 1.
    if (p == nullptr || std::isnan (value))
        return false;
    p->setValue (juce::jlimit (0.0f, 1.0f, value));
    return true;
}

bool AudioUnitWrapper::getParameterValue (uint32_t id, float& value) const
{
    auto* p = findParameter (id);
    if (p == nullptr)
        return false;
    value = p->getValue();
    return true;
}

const juce::StringArray* AudioUnitWrapper::getValueTexts (uint32_t id) const
{
    const auto it = valueTexts.find (id);
    return it != valueTexts.end() ? &it->second : nullptr;
}

//==============================================================================
bool AudioUnitWrapper::initialize (double sampleRate, int maxFrames)
{
    // Written as a negated comparison so that NaN fails too; isfinite then catches infinity. A
    // refused call leaves any earlier setup in force.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || maxFrames <= 0)
        return false;
    maxFramesPerSlice = maxFrames;
    // Taken here so that render need not allocate. JUCE stores a three-byte message in 9 bytes (a
    // 4-byte position, a 2-byte length and the data), so 10 for each event is enough.
    midiBuffer.ensureSize ((size_t) maxMidiEvents * 10);
    processor->setRateAndBufferSizeDetails (sampleRate, maxFrames);
    processor->prepareToPlay (sampleRate, maxFrames);
    initialized = true;
    return true;
}

int32_t AudioUnitWrapper::render (float* const* channels, int numChannels, int numFrames, const QorAuMidiEvent* events, int numEvents)
{
    if (! initialized)
        return qorAuUninitialized;
    float* pointers[maxChannels] = {};
    if (numFrames < 0 || numEvents < 0 || (numEvents > 0 && events == nullptr)
        || ! adapters::collectChannels (channels, numChannels, pointers, maxChannels))
        return qorAuInvalidArgument;
    if (numFrames > maxFramesPerSlice)
        return qorAuTooManyFrames;

    // Events beyond the block land on its last frame, as late as they can; malformed ones and
    // those past the buffer's reserve (which would allocate) are dropped.
    midiBuffer.clear();
    for (int i = 0; i < juce::jmin (numEvents, maxMidiEvents); ++i)
    {
        const auto& e = events[i];
        // A message must open with a status byte, whose top bit is set: 0x90 passes, 0x3C is
        // dropped. Skipped events still count towards maxMidiEvents.
        if (e.length < 1 || e.length > 3 || (e.bytes[0] & 0x80) == 0)
            continue;
        // In a block of 128 frames, frame 500 becomes 127 and frame -3 becomes 0. The inner jmax
        // keeps the upper limit at 0 for an empty block.
        midiBuffer.addEvent (e.bytes, e.length, juce::jlimit (0, juce::jmax (0, numFrames - 1), (int) e.frame));
    }

    juce::AudioBuffer<float> block (pointers, numChannels, numFrames);
    processBlock (block, midiBuffer);
    midiBuffer.clear();
    return qorAuNoError;
}

void AudioUnitWrapper::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Held for the whole block, so suspendProcessing, which takes the same lock, cannot change the
    // suspended state halfway.
    const juce::ScopedLock lock (processor->getCallbackLock());

    if (processor->isSuspended())
    {
        buffer.clear();
        return;
    }

    const int n = buffer.getNumSamples();
    // A processor with its own bypass parameter skips this branch and meets the flag per sub-block
    // below.
    if (processor->getBypassParameter() == nullptr && bypassed.load())
    {
        processor->processBlockBypassed (buffer, midi);
        return;
    }

    if (effect != nullptr)
        effect->setBlockSize (n);

    // Views into the host's channels, every one with the block's MIDI unchanged; the flag is
    // read again per sub-block, so a host's bypass takes effect from the next one.
    adapters::forEachSubBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n,
                               [&] (juce::AudioBuffer<float>& view)
                               {
                                   if (bypassed.load())
                                       processor->processBlockBypassed (view, midi);
                                   else
                                       processor->processBlock (view, midi);
                               });
}

//==============================================================================
StateDictionary AudioUnitWrapper::saveState()
{
    StateDictionary state;
    const int32_t version = int32_t (info.version);
    state[keyVersion] = juce::MemoryBlock (&version, sizeof (version));
    state[keyType] = codeBytes (info.type);
    state[keySubtype] = codeBytes (info.subtype);
    state[keyManufacturer] = codeBytes (info.manufacturer);
    const juce::String name (info.name != nullptr ? info.name : "");
    state[keyName] = juce::MemoryBlock (name.toRawUTF8(), name.getNumBytesAsUTF8());

    juce::MemoryBlock program;
    processor->getCurrentProgramStateInformation (program);
    if (program.getSize() > 0)
        state[stateKey] = std::move (program);
    return state;
}

bool AudioUnitWrapper::restoreState (const StateDictionary& state)
{
    // The component's own part, read from a copy without the parameter data it would apply.
    StateDictionary base (state);
    base.erase (keyData);
    if (! holdsCode (base, keyType, info.type) || ! holdsCode (base, keySubtype, info.subtype)
        || ! holdsCode (base, keyManufacturer, info.manufacturer))
        return false;

    const auto it = state.find (stateKey);
    // The size must fit the int that the processor takes. Larger, empty or missing data is passed
    // over and the call still succeeds.
    if (it != state.end() && it->second.getSize() > 0 && it->second.getSize() <= size_t (std::numeric_limits<int>::max()))
        processor->setCurrentProgramStateInformation (it->second.getData(), int (it->second.getSize()));
    return true;
}

} // namespace qor::au

/*
 * Runs one effect processor on behalf of an AAX-style host. effectInit() asks the host's callbacks
 * for stem formats, offline mode and sample rate, creates the processor on the first call and
 * prepares it on each one; process() refuses to run until a preparation has succeeded. State
 * travels through the chunk calls, where getChunkSize() serialises into a per-thread buffer that
 * getChunk() then empties once. The block sizes and the sample rate are shared between preparation
 * and processing, so a block larger than any before it prepares the processor again.
 */
#include "adapters/aax/AaxProcessor.h"
#include "adapters/SubBlocks.h"

#include "core/MyEffect.h"

#include <cmath>
#include <cstring>

namespace qor::aax
{
namespace
{
// Keeps the low 16 bits: 0x00010002 gives 2 channels, and stemNone, 0xFF9C0000, gives 0.
int channelsOfStem (uint32_t format) noexcept
{
    return int (format & 0xFFFF);
}

// 1 gives mono and 2 stereo; 0 gives an empty set, which disables the bus.
juce::AudioChannelSet channelSetOf (int channels)
{
    return juce::AudioChannelSet::canonicalChannelSet (channels);
}
} // namespace

AaxProcessor::AaxProcessor (Factory f, const QorAaxHostController& controller)
    : factory (std::move (f)), host (controller)
{
}

// releaseResources() is the counterpart of prepareToPlay(), so it is called only if a preparation
// took place.
AaxProcessor::~AaxProcessor()
{
    if (prepared && processor != nullptr)
        processor->releaseResources();
}

// May be called again: the processor, its stems and its offline mode are settled once, while the
// sample rate is read and the preparation made on each call. If the factory returned null, the
// next call starts over from the stem query.
int32_t AaxProcessor::effectInit()
{
    if (processor == nullptr)
    {
        // "None" stays when the host leaves a format unset: no channels.
        uint32_t in = stemNone, out = stemNone;
        if (host.getInputStemFormat != nullptr)
            host.getInputStemFormat (host.context, &in);
        if (host.getOutputStemFormat != nullptr)
            host.getOutputStemFormat (host.context, &out);
        stemInputs = channelsOfStem (in);
        stemOutputs = channelsOfStem (out);

        // The wrapper type is read while the processor is constructed, so it is set just around
        // the factory call.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        processor.reset (factory != nullptr ? factory (stemInputs, stemOutputs) : nullptr);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        if (processor == nullptr)
            return qorAaxNotInitialised;
        // Null when the processor is not a MyEffect; the chunk calls then do without the effect's
        // own checks.
        effect = dynamic_cast<MyEffect*> (processor.get());

        // Set before preparePlugin(), so prepareToPlay() already sees whether the processor runs
        // offline.
        int32_t offline = 0;
        if (host.isAudioSuite != nullptr && host.isAudioSuite (host.context, &offline) == qorAaxSuccess)
            processor->setNonRealtime (offline != 0);
    }

    // A failed query, or a rate that is zero, negative, infinite or NaN, keeps the previous rate,
    // which starts at 44100.
    double rate = 0.0;
    if (host.getSampleRate != nullptr && host.getSampleRate (host.context, &rate) == qorAaxSuccess && rate > 0.0
        && std::isfinite (rate))
        sampleRate = rate;

    const auto result = preparePlugin();
    if (result == qorAaxSuccess)
        publishedParameters = processor->getParameters().size();
    return result;
}

// Needs an existing processor; effectInit() is its only caller and makes sure of that.
int32_t AaxProcessor::preparePlugin()
{
    // The host's stems become the main buses; with both unset the processor keeps its own.
    if (stemInputs > 0 || stemOutputs > 0)
    {
        // Only the first bus in each direction follows the stems; further buses keep their layout.
        // Stems of 1 and 2 give a mono input and a stereo output.
        auto layout = processor->getBusesLayout();
        if (layout.inputBuses.size() > 0)
            layout.inputBuses.getReference (0) = channelSetOf (stemInputs);
        if (layout.outputBuses.size() > 0)
            layout.outputBuses.getReference (0) = channelSetOf (stemOutputs);
        // An unchanged layout is not set again. A refusal returns before prepareToPlay(), so after
        // a refused first call process() still answers qorAaxNotInitialised.
        if (layout != processor->getBusesLayout() && ! processor->setBusesLayout (layout))
            return qorAaxLayoutRefused;
    }

    // Room for 512 events of 10 bytes: JUCE stores a 4-byte time and a 2-byte length before the
    // data, here at most 4 bytes. The 5120 bytes are reserved now so that process() need not
    // allocate for them.
    midiBuffer.ensureSize ((size_t) maxMidiPackets * 10);
    processor->setRateAndBufferSizeDetails (sampleRate, lastBufferSize);
    // Prepared for the largest block seen rather than the last one, so a repeated effectInit()
    // does not shrink what process() already relies on.
    processor->prepareToPlay (sampleRate, maxBufferSize);
    prepared = true;
    return qorAaxSuccess;
}

//==============================================================================
int32_t AaxProcessor::getNumberOfChunks (int32_t* count) const
{
    if (count == nullptr)
        return qorAaxNullArgument;
    *count = effect != nullptr ? effect->getNumChunk() : 1;
    return qorAaxSuccess;
}

int32_t AaxProcessor::getChunkIdFromIndex (int32_t index, uint32_t* chunkType) const
{
    if (chunkType == nullptr)
        return qorAaxNullArgument;
    if (index != chunkIndex)
        return qorAaxUnknownChunk;
    *chunkType = chunkAll;
    return qorAaxSuccess;
}

int32_t AaxProcessor::getChunkSize (uint32_t chunkType, uint32_t* size)
{
    if (size == nullptr)
        return qorAaxNullArgument;
    if (chunkType != chunkAll)
        return qorAaxUnknownChunk;
    if (processor == nullptr)
        return qorAaxNotInitialised;

    auto& block = perThreadChunk.get();
    // Drops whatever an earlier call on this thread left, collected or not.
    block.data.reset();
    processor->getCurrentProgramStateInformation (block.data);
    block.valid = true;
    *size = (uint32_t) block.data.getSize();
    return qorAaxSuccess;
}

int32_t AaxProcessor::getChunk (uint32_t chunkType, QorAaxChunk* chunk)
{
    if (chunk == nullptr)
        return qorAaxNullArgument;
    if (chunkType != chunkAll)
        return qorAaxUnknownChunk;

    // Only the bytes this thread's GetChunkSize serialised, and only once.
    auto& block = perThreadChunk.get();
    if (! block.valid)
        return qorAaxChunkNotReady;
    const auto size = block.data.getSize();
    // A refusal here leaves the block valid: 100 bytes against a capacity of 80 fail, and the host
    // can call again with a larger buffer without sizing anew.
    if (chunk->capacity < 0 || size > (size_t) chunk->capacity || (size > 0 && chunk->data == nullptr))
        return qorAaxInvalidArgument;

    chunk->chunkType = chunkType;
    chunk->dataSize = (int32_t) size;
    if (size > 0)
        std::memcpy (chunk->data, block.data.getData(), size);
    block.valid = false;
    return qorAaxSuccess;
}

int32_t AaxProcessor::setChunk (uint32_t chunkType, const QorAaxChunk* chunk)
{
    if (chunk == nullptr)
        return qorAaxNullArgument;
    if (chunkType != chunkAll)
        return qorAaxUnknownChunk;
    if (processor == nullptr)
        return qorAaxNotInitialised;
    if (chunk->dataSize <= 0 || chunk->data == nullptr)
        return qorAaxInvalidArgument;

    if (effect != nullptr)
        effect->StopInterpolation();
    processor->setCurrentProgramStateInformation (chunk->data, chunk->dataSize);

    // Only the effect's reader can tell a refused chunk (a malformed one, another effect's state):
    // the effects also read bare records of their previous format.
    if (effect != nullptr && ! effect->wasLastStateAccepted())
        return qorAaxChunkRefused;
    return qorAaxSuccess;
}

// A chunk that is empty, or a processor without a MyEffect, counts as different: the call succeeds
// with equal set to 0.
int32_t AaxProcessor::compareActiveChunk (const QorAaxChunk* chunk, int32_t* equal) const
{
    if (chunk == nullptr || equal == nullptr)
        return qorAaxNullArgument;
    if (chunk->chunkType != chunkAll)
        return qorAaxUnknownChunk;
    *equal = chunk->dataSize > 0 && chunk->data != nullptr && effect != nullptr
             && effect->compareStateInformation (chunk->data, chunk->dataSize);
    return qorAaxSuccess;
}

//==============================================================================
int32_t AaxProcessor::process (float* const* channels, int numChannels, int numFrames, bool bypass,
                               const QorAaxMidiPacket* packets, int numPackets)
{
    if (processor == nullptr || ! prepared)
        return qorAaxNotInitialised;
    float* pointers[maxChannels] = {};
    // All arguments are checked before the MIDI buffer or the block sizes change, so a refused
    // call leaves no trace.
    if (numFrames < 0 || numPackets < 0 || (numPackets > 0 && packets == nullptr)
        || ! adapters::collectChannels (channels, numChannels, pointers, maxChannels))
        return qorAaxInvalidArgument;

    // Packets stamped outside the block land on its nearest frame; malformed ones, and those past
    // the buffer's reserve (which would allocate), are dropped.
    midiBuffer.clear();
    // Held at 0 for an empty block, so the limits below stay in order. For 512 frames the last is
    // 511: a stamp of 600 becomes 511 and -3 becomes 0.
    const int lastFrame = juce::jmax (0, numFrames - 1);
    for (int i = 0; i < juce::jmin (numPackets, maxMidiPackets); ++i)
    {
        const auto& p = packets[i];
        if (p.length < 1 || p.length > 4)
            continue;
        midiBuffer.addEvent (p.data, (int) p.length, juce::jlimit (0, lastFrame, (int) p.timestamp));
    }

    // A changed size is passed on, but only a new maximum prepares again. From the initial 1024, a
    // block of 256 just updates the details, while 2048 calls prepareToPlay() and raises the
    // maximum.
    if (numFrames != lastBufferSize)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, numFrames);
        if (numFrames > maxBufferSize)
        {
            processor->prepareToPlay (sampleRate, numFrames);
            maxBufferSize = numFrames;
        }
        lastBufferSize = numFrames;
    }

    // Held over all the sub-blocks, so code that takes the processor's callback lock waits for the
    // whole host block.
    const juce::ScopedLock lock (processor->getCallbackLock());
    adapters::forEachSubBlock (pointers, numChannels, numFrames,
                               [&] (juce::AudioBuffer<float>& view)
                               {
                                   if (bypass)
                                       processor->processBlockBypassed (view, midiBuffer);
                                   else
                                       processor->processBlock (view, midiBuffer);
                               });
    return qorAaxSuccess;
}

} // namespace qor::aax

#pragma once

#include "adapters/aax/AaxInterface.h"
#include "adapters/aax/AaxSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class MyEffect;

namespace qor::aax
{
/** The project's stand-in for the framework's AAX processor: what the AAX deliverables change in
    it and what their hosts reach.

    - The effect is created at the first EffectInit, from the channel counts of the host's stem
      formats (a format the host leaves unset counts 0 channels).
    - The state is one chunk, "All ", holding the effect's current program. GetChunkSize
      serialises it into the calling thread's buffer and GetChunk hands out those bytes once, on
      the same thread. SetChunk stops a running preset glide before it loads.
    - process() works in place, in sub-blocks of at most MyEffect::maxSubBlock frames, every one
      bypassed or not as the call says.

    Threads: the host's main thread creates it and calls EffectInit; chunk calls come from any
    thread; process() from the audio thread. */
class AaxProcessor
{
public:
    using Factory = std::function<juce::AudioProcessor*(int inputChannels, int outputChannels)>;

    static constexpr int maxChannels = 32;
    static constexpr int maxMidiPackets = 512;
    static constexpr int chunkIndex = 0;

    /** Creates no processor yet (EffectInit does). */
    AaxProcessor (Factory factory, const QorAaxHostController& controller);
    ~AaxProcessor();

    int32_t effectInit();

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    /** The parameter count published to the host (0 until a preparation succeeded). */
    int getPublishedParameterCount() const noexcept { return publishedParameters; }

    int32_t getNumberOfChunks (int32_t* count) const;
    int32_t getChunkIdFromIndex (int32_t index, uint32_t* chunkType) const;
    int32_t getChunkSize (uint32_t chunkType, uint32_t* size);
    int32_t getChunk (uint32_t chunkType, QorAaxChunk* chunk);
    int32_t setChunk (uint32_t chunkType, const QorAaxChunk* chunk);
    int32_t compareActiveChunk (const QorAaxChunk* chunk, int32_t* equal) const;

    /** Audio thread: in place over numChannels channels of numFrames samples. */
    int32_t process (float* const* channels, int numChannels, int numFrames, bool bypass,
                     const QorAaxMidiPacket* packets, int numPackets);

    /** The block sizes the process call keeps (1024 until the host's blocks differ). */
    int getLastBlockSize() const noexcept { return lastBufferSize; }
    int getLargestBlockSize() const noexcept { return maxBufferSize; }

private:
    struct ChunkMemoryBlock
    {
        juce::MemoryBlock data;
        bool valid = false;
    };

    int32_t preparePlugin();

    Factory factory;
    const QorAaxHostController host;
    std::unique_ptr<juce::AudioProcessor> processor;
    MyEffect* effect = nullptr; // the processor as the suite's effect base, when it is one

    juce::ThreadLocalValue<ChunkMemoryBlock> perThreadChunk;

    double sampleRate = 44100.0;
    int lastBufferSize = 1024, maxBufferSize = 1024;
    int stemInputs = 0, stemOutputs = 0;
    int publishedParameters = 0;
    bool prepared = false;
    juce::MidiBuffer midiBuffer;

    JUCE_DECLARE_NON_COPYABLE (AaxProcessor)
};

} // namespace qor::aax

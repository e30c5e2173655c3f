// The AAX stand-in processor: the effect created at EffectInit from the stem formats, the one
// "All " chunk through per-thread buffers, loads that stop a glide first, comparison by the
// effect, and the in-place process call (sub-blocks, bypass, MIDI packets, block sizes).
#include "adapters/aax/AaxProcessor.h"
#include "AdapterTestSupport.h"
#include "RecordingProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using adaptertest::ChunkProbe;
using adaptertest::expectMidiInEveryCall;
using adaptertest::HostBuffer;
using qor::aax::AaxProcessor;
using Call = RecordingProcessor::Call;

namespace
{
/** The host's controller: stem formats (unset when absent), rate, AudioSuite. */
struct FakeHost
{
    // An unset format makes answer() fail, which is how a test plays a host that doesn't report
    // its stem format. The tests fill this struct by position (input, output, rate, audioSuite),
    // so the order of the fields must stay.
    std::optional<uint32_t> input, output;
    double rate = 48000.0;
    bool audioSuite = false;

    // The first member is the context pointer that each callback casts back to FakeHost. The
    // lambdas capture nothing, so they convert to plain function pointers. The record holds the
    // address of this object, so the host must outlive the adapter and must not move; the tests
    // declare it before the AaxProcessor, which is therefore destroyed first.
    QorAaxHostController controller()
    {
        return { this,
                 [] (void* c, uint32_t* f)
                 { return static_cast<FakeHost*> (c)->answer (static_cast<FakeHost*> (c)->input, f); },
                 [] (void* c, uint32_t* f)
                 { return static_cast<FakeHost*> (c)->answer (static_cast<FakeHost*> (c)->output, f); },
                 [] (void* c, double* r)
                 {
                     *r = static_cast<FakeHost*> (c)->rate;
                     // The cast makes the lambda's deduced return type int32_t; a lambda converts
                     // only to a function pointer with exactly its own return type.
                     return int32_t (qorAaxSuccess);
                 },
                 [] (void* c, int32_t* o)
                 {
                     *o = static_cast<FakeHost*> (c)->audioSuite ? 1 : 0;
                     return int32_t (qorAaxSuccess);
                 } };
    }

    // When the format is unset, *f stays untouched and only the result code reports it, so a
    // channel count of 0 seen by a test comes from the adapter and not from this host.
    static int32_t answer (const std::optional<uint32_t>& v, uint32_t* f)
    {
        if (! v)
            return qorAaxInvalidArgument;
        *f = *v;
        return qorAaxSuccess;
    }
};

// Packs the index into the upper 16 bits and the channel count into the lower 16: stem (1, 2) is
// 0x00010002 and stem (2, 6) is 0x00020006.
constexpr uint32_t stem (int index, int channels)
{
    return (uint32_t (index) << 16) | uint32_t (channels);
}

/** An instance on a processor of the test's, initialised: the adapter makes the processor. */
template <typename Processor>
struct InstanceOn
{
    // The factory lambda captures this and stores the new processor in the member, so the test can
    // inspect what the adapter drives. The lambda runs during effectInit() in the body, when all
    // members exist.
    InstanceOn()
        : aax ([this] (int, int)
               {
                   processor = new Processor();
                   return processor; },
               host.controller())
    {
        // EXPECT and not ASSERT: GoogleTest's fatal assertions return from the function, which a
        // constructor doesn't allow. A failed init therefore shows up here while the test carries
        // on.
        EXPECT_EQ (aax.effectInit(), qorAaxSuccess);
    }

    // Members are initialised in declaration order, and aax takes host.controller() in its
    // initialiser, so host must stay above aax. Destruction runs the other way, so the callbacks'
    // context is still there while aax goes down.
    FakeHost host { stem (1, 2), stem (1, 2) };
    Processor* processor = nullptr;
    AaxProcessor aax;
};

/** An instance on a recording processor. */
struct RecordingInstance : InstanceOn<RecordingProcessor>
{
    // The buffer lives only for this call and its samples are dropped, so tests that use run()
    // look at what the recorder noted. A test that checks the audio itself calls process() with
    // its own HostBuffer.
    int32_t run (int frames, bool bypass, const QorAaxMidiPacket* packets = nullptr, int numPackets = 0)
    {
        HostBuffer buffer (2, frames);
        return aax.process (buffer.channels(), 2, frames, bypass, packets, numPackets);
    }
};

/** An instance on a ChunkProbe effect. */
struct EffectInstance : InstanceOn<ChunkProbe>
{
    // Reads the state in the two steps the adapter expects: getChunkSize() prepares the bytes for
    // the calling thread, then getChunk() copies them out and uses them up. The record starts with
    // type 0 and data size 0, so the checks after the copy show that getChunk() filled in both
    // fields.
    juce::MemoryBlock chunk()
    {
        uint32_t size = 0;
        EXPECT_EQ (aax.getChunkSize (qor::aax::chunkAll, &size), qorAaxSuccess);
        juce::MemoryBlock bytes (size);
        QorAaxChunk record { 0, 0, (int32_t) size, static_cast<uint8_t*> (bytes.getData()) };
        EXPECT_EQ (aax.getChunk (qor::aax::chunkAll, &record), qorAaxSuccess);
        EXPECT_EQ (record.dataSize, (int32_t) size);
        EXPECT_EQ (record.chunkType, qor::aax::chunkAll);
        return bytes;
    }

    // The record type serves both directions and so has a non-const data pointer, hence the
    // const_cast. An empty block gives size 0, which the adapter refuses before the effect sees
    // it.
    int32_t load (const juce::MemoryBlock& bytes)
    {
        QorAaxChunk record { qor::aax::chunkAll, (int32_t) bytes.getSize(), (int32_t) bytes.getSize(),
                             static_cast<uint8_t*> (const_cast<void*> (bytes.getData())) };
        return aax.setChunk (qor::aax::chunkAll, &record);
    }
};
} // namespace

//==============================================================================
TEST (AaxInstance, TheEffectIsCreatedAtEffectInitFromTheStemFormats)
{
    struct Case
    {
        const char* label;
        std::optional<uint32_t> input, output;
        int in, out;
    };
    // The row with different formats catches swapped directions, and the last row shows that an
    // unset input counts as 0 channels without hiding the output's format.
    const Case cases[] = {
        { "mono track", stem (0, 1), stem (0, 1), 1, 1 },
        { "stereo track", stem (1, 2), stem (1, 2), 2, 2 },
        { "mono in, stereo out", stem (0, 1), stem (1, 2), 1, 2 },
        { "formats left unset", std::nullopt, std::nullopt, 0, 0 },
        { "only the output set", std::nullopt, stem (1, 2), 0, 2 },
    };
    for (const auto& c : cases)
    {
        FakeHost host { c.input, c.output };
        std::vector<std::pair<int, int>> created;
        AaxProcessor aax ([&] (int in, int out)
                          {
                              created.emplace_back (in, out);
                              return new RecordingProcessor (in, out); },
                          host.controller());
        // Constructing the adapter must not call the factory; the processor appears only with
        // effectInit().
        EXPECT_EQ (aax.getProcessor(), nullptr) << c.label;
        aax.effectInit();
        // Comparing the whole list checks the channel counts and also that the factory ran exactly
        // once.
        EXPECT_EQ (created, (std::vector<std::pair<int, int>> { { c.in, c.out } })) << c.label;
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE (aax.getProcessor(), nullptr);
        EXPECT_EQ (aax.getProcessor()->wrapperType, juce::AudioProcessor::wrapperType_AAX) << c.label;
    }
}

TEST (AaxInstance, EffectInitTwiceKeepsOneProcessorAndPreparesAgain)
{
    int created = 0;
    RecordingProcessor* recorder = nullptr;
    FakeHost host { stem (1, 2), stem (1, 2) };
    AaxProcessor aax ([&] (int, int)
                      {
                          ++created;
                          return recorder = new RecordingProcessor(); },
                      host.controller());
    EXPECT_EQ (aax.getPublishedParameterCount(), 0);
    EXPECT_EQ (aax.effectInit(), qorAaxSuccess);
    auto* first = aax.getProcessor();
    EXPECT_EQ (aax.effectInit(), qorAaxSuccess);
    EXPECT_EQ (created, 1);
    EXPECT_EQ (aax.getProcessor(), first);
    // Each init prepares once with 1024 frames, so two entries show that the second init repeated
    // the preparation although it kept the processor.
    EXPECT_EQ (recorder->prepares, (std::vector<int> { 1024, 1024 }));
    EXPECT_EQ (recorder->getSampleRate(), 48000.0);
}

TEST (AaxInstance, AnAudioSuiteInstanceRendersOffline)
{
    // Both values are tried so that an adapter that ignores the host's answer fails one of the two
    // rounds.
    for (bool offline : { false, true })
    {
        FakeHost host { stem (1, 2), stem (1, 2), 44100.0, offline };
        AaxProcessor aax ([] (int, int)
                          { return new RecordingProcessor(); },
                          host.controller());
        aax.effectInit();
        EXPECT_EQ (aax.getProcessor()->isNonRealtime(), offline);
    }
}

TEST (AaxInstance, ALayoutTheEffectRefusesFailsThePreparationButKeepsTheProcessor)
{
    FakeHost host { stem (2, 6), stem (2, 6) }; // TestEffect takes mono or stereo only
    AaxProcessor aax ([] (int, int)
                      { return new TestEffect (adaptertest::aaxTest, 0); },
                      host.controller());
    // The refusal is reported by effectInit(), yet the processor object remains. The checks below
    // pin the state in between: no parameters are published, and process() answers as if init had
    // not happened.
    EXPECT_EQ (aax.effectInit(), qorAaxLayoutRefused);
    EXPECT_NE (aax.getProcessor(), nullptr);
    EXPECT_EQ (aax.getPublishedParameterCount(), 0);
    HostBuffer buffer (2, 64);
    EXPECT_EQ (aax.process (buffer.channels(), 2, 64, false, nullptr, 0), qorAaxNotInitialised);
}

TEST (AaxInstance, CallsBeforeEffectInitAreRefused)
{
    FakeHost host;
    AaxProcessor aax ([] (int, int)
                      { return new RecordingProcessor(); },
                      host.controller());
    uint32_t size = 0;
    uint8_t byte = 0;
    // The record is well formed, with one byte of data and matching sizes, so the refusals below
    // can only come from the missing init.
    QorAaxChunk record { qor::aax::chunkAll, 1, 1, &byte };
    HostBuffer buffer (2, 64);
    EXPECT_EQ (aax.getChunkSize (qor::aax::chunkAll, &size), qorAaxNotInitialised);
    EXPECT_EQ (aax.setChunk (qor::aax::chunkAll, &record), qorAaxNotInitialised);
    EXPECT_EQ (aax.process (buffer.channels(), 2, 64, false, nullptr, 0), qorAaxNotInitialised);
}

//==============================================================================
TEST (AaxChunks, OneChunkOfTypeAll)
{
    EffectInstance i;
    int32_t count = 0;
    EXPECT_EQ (i.aax.getNumberOfChunks (&count), qorAaxSuccess);
    EXPECT_EQ (count, 1);

    uint32_t type = 0;
    EXPECT_EQ (i.aax.getChunkIdFromIndex (0, &type), qorAaxSuccess);
    // The four characters "All " with the first in the highest byte: 0x41, 0x6C, 0x6C, 0x20.
    EXPECT_EQ (type, 0x416C6C20u);
    // With one chunk the only valid index is 0; these are the neighbours on either side.
    for (int32_t other : { 1, -1 })
        EXPECT_EQ (i.aax.getChunkIdFromIndex (other, &type), qorAaxUnknownChunk);

    const uint32_t elsewhere = qor::fourCC ("Elsw");
    uint32_t size = 0;
    // The record has no data either. The calls below must still answer "unknown chunk", so the
    // type is checked before the data. compareActiveChunk() has no type argument and takes it from
    // the record.
    QorAaxChunk record { elsewhere, 0, 0, nullptr };
    int32_t equal = 1;
    EXPECT_EQ (i.aax.getChunkSize (elsewhere, &size), qorAaxUnknownChunk);
    EXPECT_EQ (i.aax.getChunk (elsewhere, &record), qorAaxUnknownChunk);
    EXPECT_EQ (i.aax.setChunk (elsewhere, &record), qorAaxUnknownChunk);
    EXPECT_EQ (i.aax.compareActiveChunk (&record, &equal), qorAaxUnknownChunk);

    EXPECT_EQ (i.aax.getNumberOfChunks (nullptr), qorAaxNullArgument);
    EXPECT_EQ (i.aax.getChunkIdFromIndex (0, nullptr), qorAaxNullArgument);
    EXPECT_EQ (i.aax.getChunkSize (qor::aax::chunkAll, nullptr), qorAaxNullArgument);
    EXPECT_EQ (i.aax.getChunk (qor::aax::chunkAll, nullptr), qorAaxNullArgument);
    EXPECT_EQ (i.aax.setChunk (qor::aax::chunkAll, nullptr), qorAaxNullArgument);
    EXPECT_EQ (i.aax.compareActiveChunk (nullptr, &equal), qorAaxNullArgument);
}

TEST (AaxChunks, HoldsTheCurrentProgramStateHandedOutOncePerSizing)
{
    EffectInstance i;
    const auto bytes = i.chunk();
    juce::MemoryBlock current;
    i.processor->getCurrentProgramStateInformation (current);
    EXPECT_EQ (bytes, current);

    // The bytes went: a second GetChunk without sizing again fails and writes nothing.
    std::vector<uint8_t> dest (bytes.getSize(), 0xAB);
    // The -7 and the 0xAB fill are marker values: if the refused call wrote to the size field or
    // the buffer, they would be gone.
    QorAaxChunk record { 0, -7, (int32_t) dest.size(), dest.data() };
    EXPECT_EQ (i.aax.getChunk (qor::aax::chunkAll, &record), qorAaxChunkNotReady);
    EXPECT_EQ (record.dataSize, -7);
    EXPECT_EQ (dest.front(), 0xAB);
}

TEST (AaxChunks, GetChunkWithoutSizingOnTheSameThreadFails)
{
    EffectInstance i;
    uint32_t size = 0;
    ASSERT_EQ (i.aax.getChunkSize (qor::aax::chunkAll, &size), qorAaxSuccess);

    std::vector<uint8_t> dest (size);
    int32_t onOtherThread = 0;
    // The other thread offers a buffer of the right size, so only the thread differs from a call
    // that works. The join comes before onOtherThread is read, which keeps the two threads from
    // racing on it.
    std::thread other ([&]
                       {
                           QorAaxChunk r { 0, 0, (int32_t) dest.size(), dest.data() };
                           onOtherThread = i.aax.getChunk (qor::aax::chunkAll, &r); });
    other.join();
    EXPECT_EQ (onOtherThread, qorAaxChunkNotReady);

    // This thread's bytes are still there.
    QorAaxChunk record { 0, 0, (int32_t) dest.size(), dest.data() };
    EXPECT_EQ (i.aax.getChunk (qor::aax::chunkAll, &record), qorAaxSuccess);
    EXPECT_EQ (record.dataSize, (int32_t) size);
}

TEST (AaxChunks, AHostBufferTooSmallIsRefusedAndTheBytesStay)
{
    EffectInstance i;
    uint32_t size = 0;
    ASSERT_EQ (i.aax.getChunkSize (qor::aax::chunkAll, &size), qorAaxSuccess);
    std::vector<uint8_t> dest (size);
    // One byte short is the tightest failing case. In these records the second field is the size
    // that getChunk() reports and the third is the room the host offers.
    QorAaxChunk small { 0, 0, (int32_t) size - 1, dest.data() };
    QorAaxChunk noData { 0, 0, (int32_t) size, nullptr };
    QorAaxChunk negative { 0, 0, -1, dest.data() };
    for (auto* r : { &small, &noData, &negative })
    {
        EXPECT_EQ (i.aax.getChunk (qor::aax::chunkAll, r), qorAaxInvalidArgument);
        EXPECT_EQ (r->dataSize, 0);
    }
    // Three refusals later the same sizing still delivers: only a successful getChunk() uses the
    // bytes up.
    QorAaxChunk enough { 0, 0, (int32_t) size, dest.data() };
    EXPECT_EQ (i.aax.getChunk (qor::aax::chunkAll, &enough), qorAaxSuccess);
}

TEST (AaxChunks, SetChunkStopsTheGlideThenLoadsAndTheEffectJudges)
{
    EffectInstance source;
    // 0.125 differs from the 0.5 that a new TestEffect starts with, so the value in the target can
    // only come from the load. It is also exact in binary.
    source.processor->setIndexedParameter (TestEffect::gain, 0.125f);
    const auto bytes = source.chunk();

    EffectInstance target;
    EXPECT_EQ (target.load (bytes), qorAaxSuccess);
    // The whole log is compared, so the order counts: a glide still running after the load could
    // move the loaded values on.
    EXPECT_EQ (target.processor->log, (std::vector<std::string> { "stop", "set" }));
    EXPECT_FLOAT_EQ (target.processor->getIndexedParameter (TestEffect::gain), 0.125f);
    EXPECT_EQ (target.chunk(), bytes);
}

TEST (AaxChunks, MalformedAndForeignChunksAreRefusedAndChangeNoValue)
{
    EffectInstance source;
    source.processor->setIndexedParameter (TestEffect::gain, 0.125f);
    const auto good = source.chunk();

    // The parameter type admits only literals of four characters plus the terminator. The code
    // sits at bytes 8 to 11, after two words of four bytes, and the rest of the state stays valid,
    // so the code alone decides the refusal.
    auto withEffectCode = [&] (const char (&code)[5])
    {
        auto b = good;
        // Block 1 is the header: length word, then maker, effect code, version (big-endian).
        const auto c = qor::fourCC (code);
        const uint8_t be[4] = { uint8_t (c >> 24), uint8_t (c >> 16), uint8_t (c >> 8), uint8_t (c) };
        b.copyFrom (be, 8, 4);
        return b;
    };
    auto cut = [&] (size_t n)
    {
        return juce::MemoryBlock (good.getData(), n);
    };

    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
        int32_t result;
        bool reachesEffect;
    };
    // A cut at 10 bytes ends in the middle of the effect code. Malformed bytes still reach the
    // effect, which does the judging; only a chunk without bytes is stopped by the adapter. The 18
    // bytes of the text row leave out the terminator.
    const Case cases[] = {
        { "another effect's state", withEffectCode ("Xfx "), qorAaxChunkRefused, true },
        { "cut in the header", cut (10), qorAaxChunkRefused, true },
        { "cut in the program", cut (good.getSize() - 90), qorAaxChunkRefused, true },
        { "text", juce::MemoryBlock ("not a state at all", 18), qorAaxChunkRefused, true },
        { "empty", juce::MemoryBlock(), qorAaxInvalidArgument, false },
    };
    for (const auto& c : cases)
    {
        EffectInstance target;
        // Taking this snapshot must not add to the log, since the "empty" row expects the log to
        // be empty after it. Comparing full states afterwards also catches changes outside the
        // gain.
        const auto before = target.chunk();
        EXPECT_EQ (target.load (c.bytes), c.result) << c.label;
        EXPECT_EQ (! target.processor->log.empty(), c.reachesEffect) << c.label;
        EXPECT_FLOAT_EQ (target.processor->getIndexedParameter (TestEffect::gain), 0.5f) << c.label;
        EXPECT_EQ (target.chunk(), before) << c.label;
    }

    EffectInstance target;
    uint8_t byte = 0;
    QorAaxChunk nullData { qor::aax::chunkAll, 16, 16, nullptr };
    QorAaxChunk negative { qor::aax::chunkAll, -4, 0, &byte };
    EXPECT_EQ (target.aax.setChunk (qor::aax::chunkAll, &nullData), qorAaxInvalidArgument);
    EXPECT_EQ (target.aax.setChunk (qor::aax::chunkAll, &negative), qorAaxInvalidArgument);
    // An empty log means that the adapter did not even stop a glide for these records.
    EXPECT_TRUE (target.processor->log.empty());
}

TEST (AaxChunks, CompareAsksTheEffectOnlyForAChunkWithData)
{
    EffectInstance i;
    auto bytes = i.chunk();
    struct Case
    {
        const char* label;
        int32_t size;
        bool withData;
        int32_t equal;
        bool asked;
    };
    // The shorter row claims four bytes fewer over the same buffer, so reading it stays within
    // bounds. Rows without usable data still return success: the answer is "not equal", not an
    // error.
    const Case cases[] = {
        { "its own state", (int32_t) bytes.getSize(), true, 1, true },
        { "a shorter state", (int32_t) bytes.getSize() - 4, true, 0, true },
        { "size 0", 0, true, 0, false },
        { "negative size", -5, true, 0, false },
        { "no data", (int32_t) bytes.getSize(), false, 0, false },
    };
    for (const auto& c : cases)
    {
        i.processor->log.clear();
        QorAaxChunk record { qor::aax::chunkAll, c.size, c.size, c.withData ? static_cast<uint8_t*> (bytes.getData()) : nullptr };
        // -1 is neither possible answer, so each row proves that the call wrote its result.
        int32_t equal = -1;
        EXPECT_EQ (i.aax.compareActiveChunk (&record, &equal), qorAaxSuccess) << c.label;
        EXPECT_EQ (equal, c.equal) << c.label;
        EXPECT_EQ (i.processor->log.size(), c.asked ? 1u : 0u) << c.label;
    }
}

//==============================================================================
TEST (AaxProcess, SubBlocksTakeTheCallsBypass)
{
    // A block is cut into pieces of at most 1024 frames with the remainder last: 3000 gives 1024,
    // 1024 and 952. An empty block still makes one call with 0 frames.
    const adaptertest::SubBlockCase cases[] = {
        { "bypassed, two sub-blocks", 2048, true, { { true, 1024 }, { true, 1024 } } },
        { "empty block", 0, false, { { false, 0 } } },
        { "empty block, bypassed", 0, true, { { true, 0 } } },
        { "one frame over", 1025, false, { { false, 1024 }, { false, 1 } } },
        { "short", 512, true, { { true, 512 } } },
        { "three sub-blocks", 3000, false, { { false, 1024 }, { false, 1024 }, { false, 952 } } },
    };
    for (const auto& c : cases)
    {
        RecordingInstance i;
        EXPECT_EQ (i.run (c.frames, c.bypassed), qorAaxSuccess);
        EXPECT_EQ (i.processor->calls, c.calls) << c.label;
    }
}

TEST (AaxProcess, SubBlocksWriteIntoTheHostBufferAtTheirOffsets)
{
    RecordingInstance i;
    // 2500 frames make sub-blocks of 1024, 1024 and 452. Each sample is expected to hold the
    // number of its call, and the frames checked are the first and last of each piece: 1023 gives
    // 1, 1024 gives 2, 2048 gives 3.
    HostBuffer host (2, 2500);
    ASSERT_EQ (i.aax.process (host.channels(), 2, 2500, false, nullptr, 0), qorAaxSuccess);
    for (int ch = 0; ch < 2; ++ch)
        for (int f : { 0, 1023, 1024, 2047, 2048, 2499 })
            EXPECT_EQ (host.at (ch, f), float (f / 1024 + 1)) << ch << " " << f;
}

TEST (AaxProcess, NeverTellsTheEffectTheBlockSize)
{
    FakeHost host { stem (1, 2), stem (1, 2) };
    TestEffect* effect = nullptr;
    AaxProcessor aax ([&] (int, int)
                      { return effect = new TestEffect (adaptertest::aaxTest, 0); },
                      host.controller());
    ASSERT_EQ (aax.effectInit(), qorAaxSuccess);
    for (int frames : { 3000, 512 })
    {
        HostBuffer buffer (2, frames);
        ASSERT_EQ (aax.process (buffer.channels(), 2, frames, false, nullptr, 0), qorAaxSuccess);
        EXPECT_EQ (effect->getBlockSize(), 0);
    }
    // The 3000-frame block is larger than one sub-block, so this fails if the effect ever receives
    // a host block whole.
    EXPECT_LE (effect->getLargestEffectBlock(), MyEffect::maxSubBlock);
}

TEST (AaxProcess, MidiPacketsAreClampedIntoTheBlockAndReachEverySubBlock)
{
    // Positions are clamped to 0..frames - 1 of the host block, not of a sub-block: 2048 becomes
    // 2047 and 1500 stays, although both lie past the first 1024 frames. An empty block gives 0.
    // An expected position of -1 means the packet is dropped, which happens for a length outside
    // 1..4 while the call still succeeds.
    const adaptertest::MidiCase<QorAaxMidiPacket> cases[] = {
        { "inside", 2048, { 1500, 3, { 0x90, 60, 100, 0 } }, 1500 },
        { "at the block length", 2048, { 2048, 3, { 0x90, 60, 100, 0 } }, 2047 },
        { "beyond", 512, { 100000, 3, { 0x90, 60, 100, 0 } }, 511 },
        { "negative", 512, { -3, 3, { 0x90, 60, 100, 0 } }, 0 },
        { "empty block", 0, { 7, 3, { 0x90, 60, 100, 0 } }, 0 },
        { "four bytes", 512, { 9, 4, { 0xF0, 1, 2, 0xF7 } }, 9 },
        { "no bytes", 512, { 9, 0, { 0x90, 60, 100, 0 } }, -1 },
        { "longer than a packet holds", 512, { 9, 5, { 0x90, 60, 100, 0 } }, -1 },
    };
    for (const auto& c : cases)
    {
        RecordingInstance i;
        ASSERT_EQ (i.run (c.frames, false, &c.event, 1), qorAaxSuccess);
        expectMidiInEveryCall (*i.processor, c.position, c.label);
    }
}

TEST (AaxProcess, PreparesAgainOnlyForABlockLargerThanAnyBefore)
{
    RecordingInstance i;
    struct Step
    {
        int frames;
        std::vector<int> prepares;
        int lastSize, largest;
    };
    // The steps run on one instance, so each builds on those before. Init already covered 1024, so
    // only the first 4096 adds a preparation. The last size follows each call, down to 0, while
    // the largest never shrinks.
    const Step steps[] = {
        { 512, { 1024 }, 512, 1024 },
        { 1024, { 1024 }, 1024, 1024 },
        { 4096, { 1024, 4096 }, 4096, 4096 },
        { 2048, { 1024, 4096 }, 2048, 4096 },
        { 4096, { 1024, 4096 }, 4096, 4096 },
        { 0, { 1024, 4096 }, 0, 4096 },
    };
    for (const auto& s : steps)
    {
        ASSERT_EQ (i.run (s.frames, false), qorAaxSuccess);
        EXPECT_EQ (i.processor->prepares, s.prepares) << s.frames;
        EXPECT_EQ (i.aax.getLastBlockSize(), s.lastSize) << s.frames;
        EXPECT_EQ (i.aax.getLargestBlockSize(), s.largest) << s.frames;
        EXPECT_EQ (i.processor->getBlockSize(), s.lastSize) << s.frames;
    }
}

TEST (AaxProcess, RefusesChannelsItCannotHold)
{
    RecordingInstance i;
    HostBuffer host (33, 64);
    // The count says two channels but the second pointer is null, so a check of the array pointer
    // alone would not be enough.
    float* withNull[] = { host.pointers[0], nullptr };
    const QorAaxMidiPacket packet { 0, 3, { 0x90, 1, 1, 0 } };
    EXPECT_EQ (i.aax.process (host.channels(), 33, 64, false, nullptr, 0), qorAaxInvalidArgument);
    EXPECT_EQ (i.aax.process (withNull, 2, 64, false, nullptr, 0), qorAaxInvalidArgument);
    EXPECT_EQ (i.aax.process (nullptr, 2, 64, false, nullptr, 0), qorAaxInvalidArgument);
    EXPECT_EQ (i.aax.process (host.channels(), 2, -1, false, nullptr, 0), qorAaxInvalidArgument);
    // Two packets are announced without an array; the next call has an array but a negative count.
    EXPECT_EQ (i.aax.process (host.channels(), 2, 64, false, nullptr, 2), qorAaxInvalidArgument);
    EXPECT_EQ (i.aax.process (host.channels(), 2, 64, false, &packet, -2), qorAaxInvalidArgument);
    // Must come before the two accepted calls below, which are there to show the limits and may
    // add entries.
    EXPECT_TRUE (i.processor->calls.empty());
    // 32 channels is the largest count accepted, next to the refused 33. With 0 channels a null
    // array is fine, because there is nothing to read from it.
    EXPECT_EQ (i.aax.process (host.channels(), 32, 64, false, nullptr, 0), qorAaxSuccess);
    EXPECT_EQ (i.aax.process (nullptr, 0, 64, false, nullptr, 0), qorAaxSuccess);
}

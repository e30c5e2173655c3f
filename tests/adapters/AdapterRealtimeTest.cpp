// The stand-in wrappers' audio paths allocate nothing: an Audio Unit render and an AAX process
// call with MIDI, long blocks split into sub-blocks, and bypass. The one lock each call takes is
// the processor's callback lock, which the formats' wrappers hold around a host block.
// RealtimeChecks replaces the allocation functions and pthread_mutex_lock, so this is a binary of
// its own.
#include "AdapterTestSupport.h"
#include "RealtimeChecks.h"
#include "adapters/aax/AaxProcessor.h"
#include "adapters/au/AudioUnitWrapper.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blockFrames = 3000;
constexpr int rounds = 4;

std::vector<QorAuMidiEvent> auEvents()
{
    std::vector<QorAuMidiEvent> e;
    for (int i = 0; i < 300; ++i)
        e.push_back ({ i * 10, 3, { 0xB0, 7, uint8_t (i % 128) } });
    return e;
}

std::vector<QorAaxMidiPacket> aaxPackets()
{
    std::vector<QorAaxMidiPacket> p;
    for (int i = 0; i < 300; ++i)
        p.push_back ({ i * 10 - 5, 3, { 0xB0, 7, uint8_t (i % 128), 0 } });
    return p;
}
} // namespace

TEST (AdapterRealtime, AudioUnitRenderNeitherAllocatesNorLocksBeyondTheCallbackLock)
{
    auto owned = std::make_unique<TestEffect> (adaptertest::auTest, 0);
    qor::au::AudioUnitWrapper unit (std::move (owned), { 0, 0, 0, 0, "Test" });
    ASSERT_TRUE (unit.initialize (48000.0, blockFrames));
    adaptertest::HostBuffer host (2, blockFrames);
    const auto events = auEvents();

    // The first call settles anything made lazily.
    ASSERT_EQ (unit.render (host.channels(), 2, blockFrames, events.data(), (int) events.size()), qorAuNoError);

    int allocations = 0, locks = 0;
    for (int round = 0; round < rounds; ++round)
    {
        unit.setBypassed (round % 2 == 1);
        const RealtimeScope scope;
        ASSERT_EQ (unit.render (host.channels(), 2, blockFrames, events.data(), (int) events.size()), qorAuNoError);
        allocations += scope.allocations();
        locks += scope.locks();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_LE (locks, rounds);
}

TEST (AdapterRealtime, AaxProcessNeitherAllocatesNorLocksBeyondTheCallbackLock)
{
    QorAaxHostController host {};
    qor::aax::AaxProcessor aax ([] (int, int)
                                { return new TestEffect (adaptertest::aaxTest, 0); },
                                host);
    ASSERT_EQ (aax.effectInit(), qorAaxSuccess);
    adaptertest::HostBuffer buffer (2, blockFrames);
    const auto packets = aaxPackets();

    // The first call of a new size prepares (the framework's rule); later ones must not.
    ASSERT_EQ (aax.process (buffer.channels(), 2, blockFrames, false, packets.data(), (int) packets.size()), qorAaxSuccess);

    int allocations = 0, locks = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const RealtimeScope scope;
        ASSERT_EQ (aax.process (buffer.channels(), 2, blockFrames, round % 2 == 1, packets.data(), (int) packets.size()), qorAaxSuccess);
        allocations += scope.allocations();
        locks += scope.locks();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_LE (locks, rounds);
}

TEST (AdapterRealtime, TheChecksWorkInThisProgram)
{
    const RealtimeScope scope;
    ::operator delete (::operator new (16));
    EXPECT_EQ (scope.allocations(), 1);
}

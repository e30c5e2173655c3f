/*
 * Checks a multichannel float ring by tracing small examples by hand and by streaming long signals
 * against slow references. Put adds the first overlap frames to what the ring holds, copies the
 * rest, and moves the write position on by the count less overlap. Get copies frames out and moves
 * the read position on by the count less rewind. Together these give overlap-add on the output
 * side and overlapping analysis frames on the input side. Output arrays sit between canaries in
 * many tests, and further groups cover extreme counts, positions and settings, null pointers and
 * heap use.
 */
#include "dsp/RingBuffers.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// Floats of canary on each side. A stray write is noticed when it lands within this distance of
// the array.
constexpr std::size_t guardLength = 16;
constexpr float canary = -12345.5f;

/** A float array with canaries on both sides, to catch writes past either end. */
class GuardedBuffer
{
public:
    explicit GuardedBuffer (std::size_t n, float fill = 0.0f)
        : size (n), storage (n + 2 * guardLength, canary)
    {
        // The storage starts out entirely as canary, and this overwrites the middle with the fill
        // value, leaving the two bands in place.
        std::fill (data(), data() + size, fill);
    }

    // Worked out from the vector on each call and not kept as a pointer, so a GuardedBuffer stays
    // valid when a std::vector of them grows and moves its elements.
    float* data() noexcept { return storage.data() + guardLength; }
    const float* data() const noexcept { return storage.data() + guardLength; }
    float& operator[] (std::size_t i) noexcept { return data()[i]; }
    float operator[] (std::size_t i) const noexcept { return data()[i]; }

    // Walks both bands at once: index i lies in front of the data and guardLength + size + i
    // behind it. With size 60, the rear band is storage[76] to storage[91].
    bool guardsIntact() const noexcept
    {
        for (std::size_t i = 0; i < guardLength; ++i)
            if (storage[i] != canary || storage[guardLength + size + i] != canary)
                return false;

        return true;
    }

private:
    std::size_t size;
    std::vector<float> storage;
};

/** Deterministic test signal: values are distinct and never equal to the canary. */
std::vector<float> randomSignal (std::size_t n, unsigned int seed)
{
    return fftref::randomRow (n, seed);
}

// Starts at 1 by default so that no value equals the zero of an untouched ring. Element i is i +
// 1, which makes the expected frame easy to work out, and the small whole numbers are exact in
// float.
std::vector<float> ramp (std::size_t n, float start = 1.0f)
{
    std::vector<float> v (n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = start + float (i);
    return v;
}

/** Bytes currently handed out by the C heap (0 where the counter is not available, e.g. under
    a sanitizer's allocator, which makes the check below trivially pass). */
std::size_t heapBytesInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // Large blocks are mapped directly and counted apart from the ordinary heap, so both fields
    // are needed to see the memory behind a big ring.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

} // namespace

//==============================================================================
TEST (RingBuffers, CapacityHasAFloorOf64)
{
    EXPECT_EQ (MyRingBuffers (0, false).GetCapacity(), 64u);
    EXPECT_EQ (MyRingBuffers (10, false).GetCapacity(), 64u);
    EXPECT_EQ (MyRingBuffers (64, false).GetCapacity(), 64u);
    // Above the floor the capacity is taken as it is and not rounded to a power of two. Many tests
    // below depend on this, using 67, 97 or 257 to make the wrap fall at awkward places.
    EXPECT_EQ (MyRingBuffers (65, false).GetCapacity(), 65u);
    EXPECT_EQ (MyRingBuffers (16392, false).GetCapacity(), 16392u);
}

TEST (RingBuffers, ConstructionState)
{
    MyRingBuffers rb (100, true);
    // The extra channel is not part of the channel count; it is reported separately by
    // HasExtraChannel.
    EXPECT_EQ (rb.GetNumChannels(), 1u);
    EXPECT_TRUE (rb.HasExtraChannel());
    EXPECT_EQ (rb.GetReadPos(), 0u);
    EXPECT_EQ (rb.GetWritePos(), 0u);
    EXPECT_EQ (rb.rewind, 0u);
    EXPECT_EQ (rb.overlap, 0u);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    // An empty ring of 100 offers 96, since four frames stay unused. Held frames are the distance
    // between the positions modulo the capacity, so a completely full ring would look the same as
    // an empty one.
    EXPECT_EQ (rb.AvailForPut(), 96u);
    EXPECT_FALSE (MyRingBuffers (100, false).HasExtraChannel());
}

TEST (RingBuffers, PerBlockOperationsAreNoexcept)
{
    // The asserts below are settled at compile time and their operands are not run, so the null
    // pointer and the ring's contents do not matter. Dropping noexcept from one of these calls
    // stops the build.
    MyRingBuffers rb (64, false);
    float* p[1] = { nullptr };
    static_assert (noexcept (rb.Put (p, 1u, false)));
    static_assert (noexcept (rb.Put (p, 1u, 1u, false)));
    static_assert (noexcept (rb.Get (p, 1u, false)));
    static_assert (noexcept (rb.Get (p, 1u, 1u, false)));
    static_assert (noexcept (rb.Put (0.0f, 1u)));
    static_assert (noexcept (rb.Reset (0u, 0u)));
    static_assert (noexcept (rb.AvailForGet()));
    static_assert (noexcept (rb.AvailForPut()));
    static_assert (noexcept (rb.Len()));
    static_assert (noexcept (rb.ForceLenght (0)));
    static_assert (noexcept (rb.GetAt (0u)));
    static_assert (noexcept (rb.Discard (0u)));
    static_assert (! std::is_copy_constructible_v<MyRingBuffers>);
    SUCCEED();
}

TEST (RingBuffers, PutTakesAtMostTheRoom)
{
    MyRingBuffers rb (64, false);
    rb.Reset (0, 0);
    const auto src = ramp (100);
    const float* in[1] = { src.data() };

    // Room is 64 - 4 - 0 = 60, so 60 of the 100 frames go in and the return value tells the caller
    // how many. With the room used up, the next Put takes none.
    EXPECT_EQ (rb.Put (in, 100u, false), 60u);
    EXPECT_EQ (rb.AvailForPut(), 0u);
    EXPECT_EQ (rb.AvailForGet(), 60u);
    EXPECT_EQ (rb.Put (in, 100u, false), 0u);

    GuardedBuffer out (60);
    float* o[1] = { out.data() };
    EXPECT_EQ (rb.Get (o, 60u, false), 60u);
    EXPECT_TRUE (out.guardsIntact());
    for (std::size_t i = 0; i < 60; ++i)
        EXPECT_EQ (out[i], src[i]);
}

TEST (RingBuffers, OverwritingPutTakesUpToCapacityMinusFour)
{
    MyRingBuffers rb (64, false);
    const auto src = ramp (100);
    const float* in[1] = { src.data() };

    ASSERT_EQ (rb.Put (in, 50u, false), 50u);
    EXPECT_EQ (rb.AvailForGet(), 50u);
    // With the flag set, the frames already held no longer limit the count; what remains is the
    // limit of 64 - 4 = 60. The write position goes to 110 % 64 = 46, past the read position, so
    // the held count becomes 46 although 60 new frames were written.
    EXPECT_EQ (rb.Put (in, 100u, true), 60u);
    EXPECT_EQ (rb.GetWritePos(), (50u + 60u) % 64u);
    // Unread frames were overwritten: held is taken modulo capacity and readPos did not move.
    EXPECT_EQ (rb.GetReadPos(), 0u);
    EXPECT_EQ (rb.AvailForGet(), (50u + 60u) % 64u);
}

TEST (RingBuffers, SetNumChannels)
{
    MyRingBuffers rb (64, false);
    rb.SetNumChannels (2);
    const auto a = ramp (10, 1.0f);
    const auto b = ramp (10, 100.0f);
    const float* in[2] = { a.data(), b.data() };
    ASSERT_EQ (rb.Put (in, 10u, false), 10u);

    // Same count: data and positions stay.
    rb.SetNumChannels (2);
    EXPECT_EQ (rb.AvailForGet(), 10u);
    EXPECT_EQ (rb.GetWritePos(), 10u);
    // GetAt counts back from the write position in the first channel, so 1 is the newest frame,
    // here a[9] = 10. It shows that setting the same channel count left the data alone.
    EXPECT_EQ (rb.GetAt (1), a[9]);

    // Clamped to 65; any change zeroes data and positions.
    rb.SetNumChannels (100);
    EXPECT_EQ (rb.GetNumChannels(), 65u);
    EXPECT_EQ (rb.GetWritePos(), 0u);
    EXPECT_EQ (rb.GetReadPos(), 0u);
    // Goes through the whole capacity of 64 frames, not just those that held data, since a later
    // overlap-add would otherwise mix in old samples.
    for (unsigned int i = 0; i < 64; ++i)
        EXPECT_EQ (rb.GetAt (i), 0.0f);

    rb.SetNumChannels (3);
    EXPECT_EQ (rb.GetNumChannels(), 3u);

    rb.SetNumChannels (0);
    EXPECT_EQ (rb.GetNumChannels(), 0u);
}

TEST (RingBuffers, ZeroChannelsStillMovesPositions)
{
    MyRingBuffers rb (64, false);
    // With no channels the positions still have to advance as usual, so that the counts keep their
    // meaning for the caller. GetAt then has nothing to read and gives 0.
    rb.SetNumChannels (0);
    const auto src = ramp (10);
    const float* in[1] = { src.data() };
    EXPECT_EQ (rb.Put (in, 10u, false), 10u);
    EXPECT_EQ (rb.AvailForGet(), 10u);
    EXPECT_EQ (rb.GetAt (1), 0.0f);
    EXPECT_EQ (rb.Put (1.0f, 5u), 5u);

    GuardedBuffer out (10);
    float* o[1] = { out.data() };
    EXPECT_EQ (rb.Get (o, 10u, false), 10u);
    EXPECT_TRUE (out.guardsIntact());
    EXPECT_EQ (out[0], 0.0f); // no channel was copied
}

TEST (RingBuffers, NullChannelPointerSkipsThatChannel)
{
    MyRingBuffers rb (64, false);
    rb.SetNumChannels (2);
    const auto a = ramp (8, 1.0f);
    const auto b = ramp (8, 50.0f);
    const float* in[2] = { a.data(), b.data() };
    ASSERT_EQ (rb.Put (in, 8u, false), 8u);

    GuardedBuffer out0 (8, 7.0f), out1 (8, 7.0f);
    // The second channel is skipped, but the read position is shared by the channels. Its first
    // five frames are therefore passed over and do not show up in the next Get.
    float* o[2] = { out0.data(), nullptr };
    EXPECT_EQ (rb.Get (o, 5u, false), 5u);
    EXPECT_EQ (rb.GetReadPos(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ (out0[i], a[i]);

    // A null source pointer leaves that channel's ring contents as they were.
    const float* in2[2] = { nullptr, b.data() };
    ASSERT_EQ (rb.Put (in2, 4u, false), 4u);
    float* o2[2] = { out0.data(), out1.data() };
    EXPECT_EQ (rb.Get (o2, 7u, false), 7u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (out0[i], a[5 + i]);
        EXPECT_EQ (out1[i], b[5 + i]);
    }
    // These four frames come from the Put with the null source. Channel 0 shows what the ring had
    // at those places, the initial zeros, while channel 1 has the new samples.
    for (std::size_t i = 3; i < 7; ++i)
    {
        EXPECT_EQ (out0[i], 0.0f);
        EXPECT_EQ (out1[i], b[i - 3]);
    }
    EXPECT_TRUE (out0.guardsIntact());
    EXPECT_TRUE (out1.guardsIntact());
}

TEST (RingBuffers, ShortPointerArraysAreNotReadPastTheirEnd)
{
    MyRingBuffers rb (64, true);
    rb.SetNumChannels (3);
    // Exactly-sized heap arrays, so a sanitizer catches any read beyond them.
    const auto a = ramp (6);
    // One pointer for a ring with three channels and the extra one. The second argument of Put and
    // Get is the number of pointers in the array, and channels beyond it are treated as having no
    // data.
    std::vector<const float*> in (1, a.data());
    EXPECT_EQ (rb.Put (in.data(), 1u, 6u, false), 6u);

    GuardedBuffer out (6);
    std::vector<float*> o (1, out.data());
    EXPECT_EQ (rb.Get (o.data(), 1u, 6u, false), 6u);
    EXPECT_TRUE (out.guardsIntact());
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ (out[i], a[i]);

    // A count of zero pointers still moves the positions by six frames each way, unlike the null
    // pointer array below, which is refused.
    EXPECT_EQ (rb.Put (in.data(), 0u, 6u, false), 6u);
    EXPECT_EQ (rb.Get (o.data(), 0u, 6u, false), 6u);
}

TEST (RingBuffers, NullPointerArrayIsRefused)
{
    MyRingBuffers rb (64, false);
    // Set so that a refused Get can be told from a Get of zero frames. The latter still rewinds,
    // which would take the read position from 0 back to 61; a refused call must leave it at 0.
    rb.rewind = 3;
    const float* const* noSrc = nullptr;
    float* const* noDst = nullptr;
    EXPECT_EQ (rb.Put (noSrc, 10u, false), 0u);
    EXPECT_EQ (rb.Put (noSrc, 10u, true), 0u);
    EXPECT_EQ (rb.GetWritePos(), 0u);
    EXPECT_EQ (rb.Get (noDst, 10u, false), 0u);
    EXPECT_EQ (rb.Get (noDst, 10u, true), 0u);
    EXPECT_EQ (rb.GetReadPos(), 0u);
}

TEST (RingBuffers, WorkedExampleOverlap)
{
    MyRingBuffers rb (64, false);
    rb.Reset (0, 0);
    rb.overlap = 2;
    const float ones[4] = { 1, 1, 1, 1 };
    const float* in[1] = { ones };

    // Frames 0 and 1 are added onto zeros and 2 and 3 are copied, giving 1 1 1 1. The write
    // position moves by 4 - 2 = 2, so the last two frames are a pending tail and do not count as
    // held.
    ASSERT_EQ (rb.Put (in, 4u, false), 4u);
    EXPECT_EQ (rb.GetWritePos(), 2u);
    EXPECT_EQ (rb.AvailForGet(), 2u);

    // Starts at frame 2, so the first two ones are added to the tail and make it 2 2. The other
    // two become the new tail at frames 4 and 5, and the four finished frames 1 1 2 2 can be read.
    ASSERT_EQ (rb.Put (in, 4u, false), 4u);
    EXPECT_EQ (rb.GetWritePos(), 4u);
    EXPECT_EQ (rb.AvailForGet(), 4u);
    // The pending tail at writePos holds the last two frames of the second Put.
    EXPECT_EQ (rb.GetAt (0), 1.0f);

    GuardedBuffer out (4);
    float* o[1] = { out.data() };
    ASSERT_EQ (rb.Get (o, 4u, false), 4u);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], 1.0f);
    EXPECT_EQ (out[2], 2.0f);
    EXPECT_EQ (out[3], 2.0f);
    EXPECT_TRUE (out.guardsIntact());
}

TEST (RingBuffers, WorkedExampleRewind)
{
    MyRingBuffers rb (64, false);
    rb.Reset (0, 0);
    rb.rewind = 2;
    const float a[6] = { 10, 11, 12, 13, 14, 15 };
    const float* in[1] = { a };
    ASSERT_EQ (rb.Put (in, 6u, false), 6u);

    float out[4] = {};
    float* o[1] = { out };
    // Four frames are read but the position advances by 4 - 2 = 2. Held drops from 6 to 4, and the
    // next Get begins with 12 and 13 again.
    ASSERT_EQ (rb.Get (o, 4u, false), 4u);
    EXPECT_EQ (out[0], 10.0f);
    EXPECT_EQ (out[3], 13.0f);
    EXPECT_EQ (rb.GetReadPos(), 2u);
    EXPECT_EQ (rb.AvailForGet(), 4u);

    ASSERT_EQ (rb.Get (o, 4u, false), 4u);
    EXPECT_EQ (out[0], 12.0f);
    EXPECT_EQ (out[3], 15.0f);
}

TEST (RingBuffers, GetOfZeroStillRewinds)
{
    MyRingBuffers rb (64, false);
    const auto a = ramp (10);
    const float* in[1] = { a.data() };
    ASSERT_EQ (rb.Put (in, 10u, false), 10u);
    ASSERT_EQ (rb.Discard (6), 6u);
    rb.rewind = 3;
    float* o[1] = { nullptr };
    // The position moves by the count less rewind even when the count is zero: 6 + 0 - 3 = 3.
    // Frames that were already discarded become readable again.
    EXPECT_EQ (rb.Get (o, 0u, false), 0u);
    EXPECT_EQ (rb.GetReadPos(), 3u);
}

TEST (RingBuffers, GetReadsHeldFramesWhenFewerThanAsked)
{
    MyRingBuffers rb (64, false);
    const auto a = ramp (5);
    const float* in[1] = { a.data() };
    ASSERT_EQ (rb.Put (in, 5u, false), 5u);
    GuardedBuffer out (20, 9.0f);
    float* o[1] = { out.data() };
    // Asked for 20 with 5 held, Get copies 5 and returns 5. The rest of the output is not cleared,
    // as the 9 in out[5] shows, so the caller has to go by the return value.
    EXPECT_EQ (rb.Get (o, 20u, false), 5u);
    EXPECT_EQ (out[4], a[4]);
    EXPECT_EQ (out[5], 9.0f);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    EXPECT_TRUE (out.guardsIntact());
}

TEST (RingBuffers, KFramesWithOverlapHoldKHops)
{
    constexpr unsigned int N = 32, H = 8;
    MyRingBuffers rb (257, false);
    rb.Reset (0, 0);
    // An overlap of 24 makes each 32-frame Put advance by 8. After k frames, k * 8 samples have
    // received their last addition and are held.
    rb.overlap = N - H;
    std::vector<std::vector<float>> frames;
    for (unsigned int k = 1; k <= 5; ++k)
    {
        frames.push_back (randomSignal (N, k));
        const float* in[1] = { frames.back().data() };
        ASSERT_EQ (rb.Put (in, N, false), N);
        EXPECT_EQ (rb.AvailForGet(), k * H);
    }

    // Each frame's first N - H samples hold its own plus the earlier frames' samples.
    GuardedBuffer out (5 * H);
    float* o[1] = { out.data() };
    ASSERT_EQ (rb.Get (o, 5 * H, false), 5 * H);
    for (unsigned int s = 0; s < 5 * H; ++s)
    {
        float expected = 0.0f;
        // Frame k covers samples k * H up to k * H + N - 1. Sample 20 lies in frames 0, 1 and 2,
        // which start at 0, 8 and 16. The sum runs in the order the ring added them, so the float
        // rounding agrees closely.
        for (unsigned int k = 0; k < 5; ++k)
            if (s >= k * H && s < k * H + N)
                expected += frames[k][s - k * H];
        EXPECT_FLOAT_EQ (out[s], expected) << "sample " << s;
    }
}

//==============================================================================
// Streaming against slow references, with odd sizes and many wrap-arounds.

namespace
{
struct OlaCase
{
    // The cases keep frameSize within capacity - 4, because a whole frame must fit into a drained
    // ring, and hop no larger than frameSize, because the overlap is their unsigned difference.
    unsigned int capacity, frameSize, hop, channels;
};

// Feeds one frame in and takes one hop out per round, then compares with a plain overlap-add kept
// in double. Since each Get drains what the Put made final, the ring is down to its pending tail
// between rounds and a small capacity suffices. The void return type is required by the ASSERT
// macros.
void runOverlapAddAgainstReference (const OlaCase& tc)
{
    const unsigned int N = tc.frameSize, H = tc.hop;
    // Enough frames to go round the ring at least six times.
    const unsigned int numFrames = std::max (200u, 6u * tc.capacity / H + 10u);
    // The last frame starts at (numFrames - 1) * H and runs for N samples. For capacity 73, N = 68
    // and H = 1 there are 6 * 73 + 10 = 448 frames, so the total is 447 + 68 = 515.
    const std::size_t total = std::size_t (numFrames - 1) * H + N;

    // frames[c][k] is frame k of channel c.
    std::vector<std::vector<std::vector<float>>> frames (tc.channels);
    std::vector<std::vector<double>> reference (tc.channels, std::vector<double> (total, 0.0));
    for (unsigned int c = 0; c < tc.channels; ++c)
        for (unsigned int k = 0; k < numFrames; ++k)
        {
            // The seed combines channel and frame, giving separate noise to each. A mixed-up
            // channel or a frame added at the wrong place then shows as a mismatch.
            frames[c].push_back (randomSignal (N, 1000u * c + k));
            for (unsigned int i = 0; i < N; ++i)
                reference[c][std::size_t (k) * H + i] += double (frames[c][k][i]);
        }

    MyRingBuffers rb (tc.capacity, false);
    rb.SetNumChannels (tc.channels);
    rb.Reset (0, 0);
    rb.overlap = N - H;

    std::vector<GuardedBuffer> out;
    for (unsigned int c = 0; c < tc.channels; ++c)
        out.emplace_back (H);

    std::size_t produced = 0;
    for (unsigned int k = 0; k < numFrames; ++k)
    {
        std::vector<const float*> in;
        std::vector<float*> o;
        for (unsigned int c = 0; c < tc.channels; ++c)
        {
            in.push_back (frames[c][k].data());
            o.push_back (out[c].data());
        }

        ASSERT_EQ (rb.Put (in.data(), N, false), N) << "frame " << k;
        // Nothing was held before the Put, and it advanced by N - (N - H) = H. One hop is ready
        // per frame, so the ring neither fills up nor runs dry.
        ASSERT_EQ (rb.AvailForGet(), H);
        ASSERT_EQ (rb.Get (o.data(), H, false), H);

        // After frame k every sample before (k + 1) * H is final.
        for (unsigned int c = 0; c < tc.channels; ++c)
        {
            ASSERT_TRUE (out[c].guardsIntact());
            // The ring sums in float and the reference in double, so a small difference is
            // allowed. In the case with a hop of one frame up to 68 terms go into a sample.
            for (unsigned int i = 0; i < H; ++i)
                ASSERT_NEAR (double (out[c][i]), reference[c][produced + i], 1e-5)
                    << "channel " << c << " frame " << k << " sample " << i;
        }
        produced += H;
    }

    // Positions went round the ring several times.
    EXPECT_GT (produced + N, std::size_t (5) * tc.capacity);
}
} // namespace

TEST (RingBuffers, OverlapAddMatchesReference)
{
    const OlaCase cases[] = {
        { 257, 64, 16, 1 }, // N, hop N/4, odd capacity
        { 131, 40, 10, 2 }, // stereo
        { 97, 36, 9, 3 },   // odd hop, three channels
        { 64, 32, 8, 1 },   // capacity at its floor
        { 200, 33, 33, 2 }, // no overlap
        { 73, 68, 1, 1 },   // overlap close to capacity - 4, hop of one frame
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (testing::Message() << "capacity " << tc.capacity << " N " << tc.frameSize
                                         << " H " << tc.hop);
        runOverlapAddAgainstReference (tc);
    }
}

TEST (RingBuffers, RewoundFramesMatchReference)
{
    // Input-ring use: odd-sized blocks in, overlapping frames of N out.
    constexpr unsigned int N = 48, H = 12, block = 37;
    const auto signal = randomSignal (20000, 7);
    // The inner loop leaves at most N - 1 = 47 frames held, and a block adds 37, for 84 in all.
    // The capacity is 92 and so the room 88, which is why the Put below can insist on the full
    // block.
    MyRingBuffers rb (N + block + 7, false);
    rb.Reset (0, 0);
    rb.rewind = N - H;

    GuardedBuffer frame (N);
    float* o[1] = { frame.data() };
    std::size_t written = 0, frameIndex = 0;
    while (written + block <= signal.size())
    {
        const float* in[1] = { signal.data() + written };
        ASSERT_EQ (rb.Put (in, block, false), block);
        written += block;

        // One block may complete several frames or none. Each Get copies 48 but uses up only 12,
        // so the loop runs until fewer than a full frame is held.
        while (rb.AvailForGet() >= N)
        {
            ASSERT_EQ (rb.Get (o, N, false), N);
            ASSERT_TRUE (frame.guardsIntact());
            // Exact equality is right here because the samples are just copied in and out. Frame k
            // has to begin at sample k * 12.
            for (unsigned int i = 0; i < N; ++i)
                ASSERT_EQ (frame[i], signal[frameIndex * H + i]) << "frame " << frameIndex;
            ++frameIndex;
        }
    }
    // The first frame needs N samples and each further one H more. With 540 blocks, 19980 samples
    // go in, which gives (19980 - 48) / 12 + 1 = 1662 frames.
    EXPECT_EQ (frameIndex, (written - N) / H + 1);
}

TEST (RingBuffers, BlockPathThroughBothRingsMatchesReference)
{
    // The processors' path: host blocks into the input ring, frames of N with hop N/4 through
    // the output ring, host blocks out. Frames are scaled by 1/4 instead of transformed.
    constexpr unsigned int N = 64, H = 16, block = 37;
    constexpr std::size_t length = 30000;
    const auto a = randomSignal (length, 11);
    const auto b = randomSignal (length, 12);

    MyRingBuffers inRing (211, false), outRing (263, false);
    inRing.SetNumChannels (2);
    outRing.SetNumChannels (2);
    inRing.Reset (0, 0);
    outRing.Reset (0, 0);
    inRing.rewind = N - H;
    outRing.overlap = N - H;

    GuardedBuffer f0 (N), f1 (N), o0 (block), o1 (block);
    std::vector<float> got0, got1;
    std::size_t zeroBlocks = 0, frames = 0;

    for (std::size_t pos = 0; pos + block <= length; pos += block)
    {
        const float* in[2] = { a.data() + pos, b.data() + pos };
        ASSERT_EQ (inRing.Put (in, block, false), block);

        float* fr[2] = { f0.data(), f1.data() };
        while (inRing.AvailForGet() >= N)
        {
            ASSERT_EQ (inRing.Get (fr, N, false), N);
            for (unsigned int i = 0; i < N; ++i)
            {
                // With a hop of N/4 each sample past the start lies in four frames, so a quarter
                // from each adds up to the original value.
                f0[i] *= 0.25f;
                f1[i] *= 0.25f;
            }
            const float* frc[2] = { f0.data(), f1.data() };
            ASSERT_EQ (outRing.Put (frc, N, false), N);
            ++frames;
        }

        // After the first block the input ring has 37 frames, too few for a frame of 64. The
        // second makes 74, which yields one frame and 16 finished samples, still less than a
        // block. The third brings the total to 48, and output begins.
        if (outRing.AvailForGet() < block)
        {
            ++zeroBlocks;
            continue;
        }

        float* out[2] = { o0.data(), o1.data() };
        ASSERT_EQ (outRing.Get (out, block, false), block);
        // Rounds without output append nothing, so got0[s] stands for input sample s with no
        // start-up delay to correct for.
        got0.insert (got0.end(), o0.data(), o0.data() + block);
        got1.insert (got1.end(), o1.data(), o1.data() + block);
    }

    EXPECT_TRUE (f0.guardsIntact() && f1.guardsIntact() && o0.guardsIntact() && o1.guardsIntact());
    // Checked before the comparison loops, which run over got0.size() and would pass with nothing
    // in it.
    ASSERT_GT (got0.size(), length / 2);
    EXPECT_GT (zeroBlocks, 0u);

    // Slow reference: frame k = x[kH .. kH + N) / 4 overlap-added at kH.
    const auto referenceOf = [&] (const std::vector<float>& x)
    {
        // One frame longer than the hops alone, so the tail of the last frame has a place.
        std::vector<double> y (frames * H + N, 0.0);
        for (std::size_t k = 0; k < frames; ++k)
            for (unsigned int i = 0; i < N; ++i)
                y[k * H + i] += 0.25 * double (x[k * H + i]);
        return y;
    };
    const auto ref0 = referenceOf (a);
    const auto ref1 = referenceOf (b);

    for (std::size_t s = 0; s < got0.size(); ++s)
    {
        ASSERT_NEAR (double (got0[s]), ref0[s], 1e-5) << "sample " << s;
        ASSERT_NEAR (double (got1[s]), ref1[s], 1e-5) << "sample " << s;
    }

    // Once four frames cover a sample, the chain gives the input back.
    for (std::size_t s = N - H; s < got0.size(); ++s)
        ASSERT_NEAR (got0[s], a[s], 1e-5f) << "sample " << s;
}

//==============================================================================
// Bad input: nothing is written outside the ring or the caller's arrays.

TEST (RingBuffers, PutShorterThanOverlapTakesNothing)
{
    MyRingBuffers rb (64, false);
    // Five frames less an overlap of ten would move the write position backwards. The call is
    // refused as a whole instead: no position change and no partial addition, which GetAt (0)
    // confirms below.
    rb.overlap = 10;
    const auto a = ramp (5);
    std::vector<const float*> in (1, a.data());
    EXPECT_EQ (rb.Put (in.data(), 5u, false), 0u);
    EXPECT_EQ (rb.GetWritePos(), 0u);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    EXPECT_EQ (rb.Put (2.0f, 5u), 0u);
    EXPECT_EQ (rb.GetAt (0), 0.0f);
}

TEST (RingBuffers, OverlapBeyondCapacityTakesNothing)
{
    MyRingBuffers rb (64, false);
    const auto a = ramp (200);
    const float* in[1] = { a.data() };
    // At most 64 - 4 = 60 frames can be taken, so an overlap of 61 or more cannot be covered even
    // when 200 are offered or overwriting is allowed. UINT_MAX is there for arithmetic that would
    // wrap.
    for (unsigned int overlap : { 61u, 64u, 65u, 1000u, UINT_MAX })
    {
        rb.overlap = overlap;
        EXPECT_EQ (rb.Put (in, 200u, false), 0u);
        EXPECT_EQ (rb.Put (in, 200u, true), 0u);
        EXPECT_EQ (rb.Put (1.0f, 200u), 0u);
        EXPECT_EQ (rb.GetWritePos(), 0u);
    }
    rb.overlap = 60; // the largest that fits: the whole room is overlap, writePos stays
    EXPECT_EQ (rb.Put (in, 200u, false), 60u);
    EXPECT_EQ (rb.GetWritePos(), 0u);
}

TEST (RingBuffers, HugeCountsReadOnlyWhatFits)
{
    MyRingBuffers rb (67, false);
    // Exactly capacity - 4 source frames on the heap: any over-read is a sanitizer error.
    const auto a = ramp (63);
    std::vector<const float*> in (1, a.data());
    EXPECT_EQ (rb.Put (in.data(), UINT_MAX, false), 63u);
    EXPECT_EQ (rb.Put (in.data(), UINT_MAX, true), 63u);

    // A Get of more than capacity reads at most capacity frames.
    rb.Reset (0, 0);
    // Exactly one capacity long, so the canaries catch a copy of more than 67 frames. The request
    // for 68 is the first count that must be cut.
    GuardedBuffer out (67);
    float* o[1] = { out.data() };
    EXPECT_EQ (rb.Get (o, UINT_MAX, false), 67u);
    EXPECT_EQ (rb.Get (o, UINT_MAX, true), 67u);
    EXPECT_EQ (rb.Get (o, 68u, true), 67u);
    EXPECT_TRUE (out.guardsIntact());
}

TEST (RingBuffers, GetFromEndReadsTheNewestFrames)
{
    MyRingBuffers rb (67, false);
    const auto a = ramp (150);
    for (std::size_t pos = 0; pos < 150; pos += 30)
    {
        const float* in[1] = { a.data() + pos };
        // Five blocks of 30 are written and discarded, 150 frames through a ring of 67. Nothing is
        // held at the end, but the samples are still in the ring, and reading from the end goes by
        // the write position and not by the held count.
        ASSERT_EQ (rb.Put (in, 30u, false), 30u);
        ASSERT_EQ (rb.Discard (30), 30u);
    }
    GuardedBuffer out (67);
    float* o[1] = { out.data() };
    EXPECT_EQ (rb.Get (o, 10u, true), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ (out[i], a[140 + i]);

    // The whole ring, oldest first.
    EXPECT_EQ (rb.Get (o, 67u, true), 67u);
    // The last 67 of the 150 samples are a[83] to a[149]. This includes the four frames a normal
    // Put would keep free.
    for (std::size_t i = 0; i < 67; ++i)
        EXPECT_EQ (out[i], a[150 - 67 + i]);
    EXPECT_TRUE (out.guardsIntact());
}

TEST (RingBuffers, ResetReducesPositionsModuloCapacity)
{
    MyRingBuffers rb (67, false);
    // Positions are reduced on entry: 206 = 3 * 67 + 5 becomes 5. Stored as given, they would
    // index far outside the ring.
    rb.Reset (67 * 3 + 5, UINT_MAX);
    EXPECT_EQ (rb.GetReadPos(), 5u);
    EXPECT_EQ (rb.GetWritePos(), UINT_MAX % 67u);
    EXPECT_LT (rb.AvailForGet(), 67u);

    const auto a = ramp (100);
    const float* in[1] = { a.data() };
    const unsigned int room = rb.AvailForPut();
    // With a 32-bit unsigned int the write position is 32, so 27 frames are held and 63 - 27 = 36
    // fit. The Put must agree with what AvailForPut reported just before.
    EXPECT_EQ (rb.Put (in, 100u, false), room);
    EXPECT_LE (rb.AvailForGet(), 63u);
}

TEST (RingBuffers, OverfullRingHasNoRoom)
{
    // Reset can leave more than capacity - 4 frames held; the room must not wrap round.
    MyRingBuffers rb (64, false);
    for (unsigned int heldFrames : { 61u, 62u, 63u })
    {
        rb.Reset (0, heldFrames);
        EXPECT_EQ (rb.AvailForGet(), heldFrames);
        EXPECT_EQ (rb.AvailForPut(), 0u);
        const auto a = ramp (64);
        const float* in[1] = { a.data() };
        EXPECT_EQ (rb.Put (in, 64u, false), 0u);
        EXPECT_EQ (rb.Put (1.0f, 64u), 0u);
    }
    rb.Reset (0, 60);
    EXPECT_EQ (rb.AvailForPut(), 0u);
    rb.Reset (0, 59);
    // 64 - 4 - 59 leaves one frame, the first held count below the limit that gives room again.
    EXPECT_EQ (rb.AvailForPut(), 1u);
}

TEST (RingBuffers, HugeRewindStaysInsideTheRing)
{
    MyRingBuffers rb (67, false);
    const auto a = ramp (20);
    const float* in[1] = { a.data() };
    ASSERT_EQ (rb.Put (in, 20u, false), 20u);

    GuardedBuffer out (67);
    float* o[1] = { out.data() };
    // The ring is not reset between values, so each rewind starts from the state left by the one
    // before. That is why the checks are bounds on positions and room and not exact values.
    for (unsigned int r : { 66u, 67u, 68u, 1000u, UINT_MAX })
    {
        rb.rewind = r;
        rb.Get (o, 5u, false);
        EXPECT_LT (rb.GetReadPos(), 67u);
        EXPECT_LE (rb.AvailForPut(), 63u);
        rb.Put (in, 20u, false);
        EXPECT_LT (rb.GetWritePos(), 67u);
    }
    EXPECT_TRUE (out.guardsIntact());
}

TEST (RingBuffers, ForceLenghtIsClamped)
{
    MyRingBuffers rb (67, false);
    rb.Reset (0, 10);
    // The write position stays at 10 and the read position moves to 10 - 5 = 5, so the newest
    // frames are the ones kept.
    rb.ForceLenght (5);
    EXPECT_EQ (rb.AvailForGet(), 5u);
    EXPECT_EQ (rb.GetReadPos(), 5u);
    rb.ForceLenght (-100);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    rb.ForceLenght (INT64_MIN);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    rb.ForceLenght (1000);
    // The upper limit is 67 - 4 = 63, the same as for a normal Put. With the write position at 10,
    // the read position wraps to 10 - 63 + 67 = 14.
    EXPECT_EQ (rb.AvailForGet(), 63u);
    rb.ForceLenght (INT64_MAX);
    EXPECT_EQ (rb.AvailForGet(), 63u);
    EXPECT_LT (rb.GetReadPos(), 67u);
}

TEST (RingBuffers, GetAtLooksBehindTheWritePosition)
{
    MyRingBuffers rb (67, false);
    const auto a = ramp (50);
    const float* in[1] = { a.data() };
    ASSERT_EQ (rb.Put (in, 50u, false), 50u);
    ASSERT_EQ (rb.Discard (50), 50u);
    // The second Put starts at 50 and ends at 100 % 67 = 33. Looking back 50 frames from there
    // gives 33 - 50 + 67 = 50, where a[0] was written. Offsets of a whole capacity or more wrap,
    // so 68 reads the same frame as 1.
    ASSERT_EQ (rb.Put (in, 50u, false), 50u); // wraps
    EXPECT_EQ (rb.GetAt (1), a[49]);
    EXPECT_EQ (rb.GetAt (50), a[0]);
    EXPECT_EQ (rb.GetAt (1 + 67), a[49]);
    EXPECT_EQ (rb.GetAt (UINT_MAX), rb.GetAt (UINT_MAX % 67u));
}

TEST (RingBuffers, DiscardStopsAtHeld)
{
    MyRingBuffers rb (64, false);
    rb.rewind = 5; // Discard does not rewind
    const auto a = ramp (10);
    const float* in[1] = { a.data() };
    ASSERT_EQ (rb.Put (in, 10u, false), 10u);
    EXPECT_EQ (rb.Discard (4), 4u);
    EXPECT_EQ (rb.GetReadPos(), 4u);
    // Six of the ten frames are left after the first call. The excess is cut off, so the read
    // position cannot overtake the write position.
    EXPECT_EQ (rb.Discard (UINT_MAX), 6u);
    EXPECT_EQ (rb.AvailForGet(), 0u);
    EXPECT_EQ (rb.Discard (1), 0u);
}

TEST (RingBuffers, PutConstant)
{
    MyRingBuffers rb (64, true);
    rb.SetNumChannels (2);
    rb.overlap = 2;
    const float ones[4] = { 1, 1, 1, 1 };
    const float side[4] = { 5, 6, 7, 8 };
    // The pointer for the extra channel follows those of the audio channels, at index 2 here.
    const float* in[3] = { ones, ones, side };
    ASSERT_EQ (rb.Put (in, 4u, false), 4u); // tail of 1s at 2, 3

    // A constant replaces the overlap where an array would be added to it: the tail becomes 3 and
    // not 1 + 3 = 4. Frames 2 to 6 are written, and the position moves by 5 - 2 = 3.
    EXPECT_EQ (rb.Put (3.0f, 5u), 5u); // overwrites the tail, writePos 2 -> 5
    EXPECT_EQ (rb.GetWritePos(), 5u);
    EXPECT_EQ (rb.AvailForPut(), 55u);

    // Frames 0 .. 4 are held; 5 and 6 are the pending tail, seen through GetAt.
    float c0[5] = {}, c1[5] = {}, ex[5] = {};
    float* o[3] = { c0, c1, ex };
    ASSERT_EQ (rb.Get (o, 5u, false), 5u);
    const float expected[5] = { 1, 1, 3, 3, 3 };
    // Extra: the first Put copied side[2], side[3] to frames 2, 3 (its first two frames lie in
    // the overlap and are not copied); the constant marks frames 4 .. 6 with -1.
    const float expectedExtra[5] = { 0, 0, 7, 8, -1 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (c0[i], expected[i]) << i;
        EXPECT_EQ (c1[i], expected[i]) << i;
        EXPECT_EQ (ex[i], expectedExtra[i]) << i;
    }
    EXPECT_EQ (rb.GetAt (0), 3.0f);
    // Sixty-three back in a ring of 64 is the same as one ahead, frame 6, the second frame of the
    // pending tail.
    EXPECT_EQ (rb.GetAt (63), 3.0f);
}

TEST (RingBuffers, ExtraChannelIsCopiedAlignedWithTheOthers)
{
    MyRingBuffers rb (64, true);
    rb.Reset (0, 0);
    rb.overlap = 2;
    const float a[4] = { 1, 2, 3, 4 };
    const float e1[4] = { 10, 11, 12, 13 };
    const float e2[4] = { 20, 21, 22, 23 };
    const float* in1[2] = { a, e1 };
    const float* in2[2] = { a, e2 };
    // The audio channel gets 1 2 3 4 at frames 0 to 3. The extra channel skips the two overlap
    // frames and stores 12 and 13 at frames 2 and 3, beside the audio samples of the same index.
    ASSERT_EQ (rb.Put (in1, 4u, false), 4u);
    ASSERT_EQ (rb.Put (in2, 4u, false), 4u);

    float o0[4] = {}, oe[4] = {};
    float* o[2] = { o0, oe };
    ASSERT_EQ (rb.Get (o, 4u, false), 4u);
    // Audio: 1 2 (3+1) (4+2); extra: never added; e1[2..3] at frames 2, 3 stay there.
    EXPECT_EQ (o0[2], 4.0f);
    EXPECT_EQ (o0[3], 6.0f);
    EXPECT_EQ (oe[0], 0.0f);
    EXPECT_EQ (oe[2], 12.0f);
    EXPECT_EQ (oe[3], 13.0f);
    EXPECT_EQ (rb.GetAt (0), 3.0f); // pending tail
}

TEST (RingBuffers, FreeFunctions)
{
    GuardedBuffer a (5, 1.0f), b (5, 2.0f);
    // The source comes first and the destination second, so b becomes 2 + 1 = 3 and a is left as
    // it was.
    AddSamples (a.data(), b.data(), 5);
    EXPECT_EQ (b[4], 3.0f);
    InitBlock (4.0f, a.data(), 5);
    EXPECT_EQ (a[0], 4.0f);
    CopySamples (a.data(), b.data(), 5);
    EXPECT_EQ (b[2], 4.0f);

    // Overlapping move.
    std::vector<float> v = ramp (8);
    // The destination starts two places above the source within the same array. Copying forward
    // one by one would reread values already overwritten and leave 2 in v[7]; the expected 6 needs
    // the behaviour of a move.
    CopySamples (v.data(), v.data() + 2, 6);
    EXPECT_EQ (v[2], 1.0f);
    EXPECT_EQ (v[7], 6.0f);

    // A null on either side makes the call do nothing, and the next four lines rely on the same
    // for copying and filling.
    AddSamples (nullptr, b.data(), 5);
    AddSamples (a.data(), nullptr, 5);
    CopySamples (nullptr, b.data(), 5);
    CopySamples (a.data(), nullptr, 5);
    InitBlock (1.0f, nullptr, 5);
    EXPECT_TRUE (a.guardsIntact() && b.guardsIntact());
}

TEST (RingBuffers, PerBlockCallsDoNotAllocate)
{
    MyRingBuffers rb (16392, true);
    rb.SetNumChannels (2);
    rb.Reset (0, 0);
    // An overlap of 768 makes each 1024-frame Put advance by 256, matching the Get that follows
    // it. The constant Put and the read from the end take the other paths in the same round.
    rb.overlap = 768;
    const auto a = randomSignal (1024, 3);
    std::vector<float> out (1024);
    const float* in[3] = { a.data(), a.data(), a.data() };
    float* o[3] = { out.data(), out.data(), out.data() };

    // Taken after the ring, its channels and the sample arrays are allocated, so the difference at
    // the end covers the loop alone.
    const std::size_t before = heapBytesInUse();
    for (int i = 0; i < 100; ++i)
    {
        rb.Put (in, 1024u, false);
        rb.Get (o, 256u, false);
        rb.Put (0.0f, 1024u);
        rb.Get (o, 256u, true);
        rb.Discard (10);
        rb.ForceLenght (100);
        rb.Reset (0, 0);
        (void) rb.GetAt (3);
        (void) rb.AvailForPut();
    }
    EXPECT_EQ (heapBytesInUse(), before);
}

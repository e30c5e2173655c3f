/*
 * Moves float audio through a fixed-size ring whose channels share one read and one write
 * position. Put and Get cut each transfer into at most two contiguous pieces and step the shared
 * position once, after the last channel. The number of held frames is derived from the two
 * positions, so ForceLenght and Discard change it by moving readPos alone. The caller sets rewind
 * and overlap between calls, and they shape the next Get or Put.
 */
#include "dsp/RingBuffers.h"

#include <algorithm>
#include <cstring>

void AddSamples (const float* src, float* dst, unsigned int n) noexcept
{
    if (src == nullptr || dst == nullptr)
        return;

    for (unsigned int i = 0; i < n; ++i)
        dst[i] += src[i];
}

void CopySamples (const float* src, float* dst, unsigned int n) noexcept
{
    // memmove with a null pointer is undefined even for n == 0.
    if (src == nullptr || dst == nullptr || n == 0)
        return;

    std::memmove (dst, src, std::size_t (n) * sizeof (float));
}

void InitBlock (float value, float* dst, unsigned int n) noexcept
{
    if (dst == nullptr)
        return;

    std::fill (dst, dst + n, value);
}

namespace
{
// Each helper moves len frames (len <= cap) in at most two contiguous pieces, split where the
// ring wraps, so no frame goes through the modulo on its own.

void copyIntoRing (float* ring, unsigned int cap, unsigned int pos, const float* src,
                   unsigned int len) noexcept
{
    // Needs pos < cap, or the subtraction would wrap. With cap 64, pos 60 and len 10, 4 frames go
    // to 60..63 and the other 6 to 0..5; without a wrap the second piece is empty.
    const unsigned int first = std::min (len, cap - pos);
    CopySamples (src, ring + pos, first);
    CopySamples (src + first, ring, len - first);
}

void addIntoRing (float* ring, unsigned int cap, unsigned int pos, const float* src,
                  unsigned int len) noexcept
{
    const unsigned int first = std::min (len, cap - pos);
    AddSamples (src, ring + pos, first);
    AddSamples (src + first, ring, len - first);
}

void fillRing (float* ring, unsigned int cap, unsigned int pos, float value,
               unsigned int len) noexcept
{
    const unsigned int first = std::min (len, cap - pos);
    InitBlock (value, ring + pos, first);
    InitBlock (value, ring, len - first);
}

void copyFromRing (const float* ring, unsigned int cap, unsigned int pos, float* dst,
                   unsigned int len) noexcept
{
    const unsigned int first = std::min (len, cap - pos);
    CopySamples (ring + pos, dst, first);
    CopySamples (ring, dst + first, len - first);
}
} // namespace

//==============================================================================
MyRingBuffers::MyRingBuffers (unsigned int size, bool withExtra)
    : capacity (std::max (size, minCapacity))
{
    SetNumChannels (1);

    if (withExtra)
        extraBuffer = std::make_unique<float[]> (capacity);

    readPos = writePos = 0;
    zeroAll();
}

MyRingBuffers::~MyRingBuffers() = default;

void MyRingBuffers::SetNumChannels (unsigned int n)
{
    // Compares n before clamping: asking a ring of 65 channels for 70 gets past this test and
    // clears data and positions.
    if (n == numChannels)
        return;

    const unsigned int count = std::min (n, maxChannels);

    // Allocate everything first, so a failing allocation leaves the ring untouched.
    std::unique_ptr<float[]> added[maxChannels];
    for (unsigned int c = numChannels; c < count; ++c)
        added[c] = std::make_unique<float[]> (capacity);

    // Moving the pointers cannot throw, so from here on the change always completes.
    for (unsigned int c = numChannels; c < count; ++c)
        buffers[c] = std::move (added[c]);

    for (unsigned int c = count; c < numChannels; ++c)
        buffers[c].reset();

    numChannels = count;
    readPos = writePos = 0;
    zeroAll();
}

void MyRingBuffers::Reset (unsigned int read, unsigned int write) noexcept
{
    // The ring helpers rely on positions below capacity: with capacity 64, a read of 70 becomes 6.
    readPos = read % capacity;
    writePos = write % capacity;
    zeroAll();
}

unsigned int MyRingBuffers::Put (const float* const* src, unsigned int n, bool overwrite) noexcept
{
    return Put (src, numChannels + (extraBuffer != nullptr ? 1u : 0u), n, overwrite);
}

unsigned int MyRingBuffers::Put (const float* const* src, unsigned int numPointers, unsigned int n,
                                 bool overwrite) noexcept
{
    if (src == nullptr)
        return 0;

    // Overwriting ignores what is held, so writePos may pass readPos. With capacity 64, 50 frames
    // held and overlap 0, overwriting with 30 leaves 80 mod 64 = 16 held.
    const unsigned int room = overwrite ? capacity - guardFrames : AvailForPut();
    const unsigned int count = std::min (n, room);

    if (count < overlap)
        return 0;

    // A frame of 1024 with overlap 768 adds 768 frames onto the tail and copies 256 after it.
    // writePos and the held count then grow by 256, although 1024 is returned.
    const unsigned int fresh = count - overlap;
    const unsigned int freshPos = forward (writePos, overlap);

    for (unsigned int c = 0; c < numChannels; ++c)
    {
        const float* s = c < numPointers ? src[c] : nullptr;

        // A skipped channel keeps its old samples in these frames, and a later Get returns them.
        if (s == nullptr)
            continue;

        addIntoRing (buffers[c].get(), capacity, writePos, s, overlap);
        copyIntoRing (buffers[c].get(), capacity, freshPos, s + overlap, fresh);
    }

    if (extraBuffer != nullptr && numChannels < numPointers && src[numChannels] != nullptr)
        copyIntoRing (extraBuffer.get(), capacity, freshPos, src[numChannels] + overlap, fresh);

    writePos = forward (writePos, fresh);
    return count;
}

unsigned int MyRingBuffers::Get (float* const* dst, unsigned int n, bool fromEnd) noexcept
{
    return Get (dst, numChannels + (extraBuffer != nullptr ? 1u : 0u), n, fromEnd);
}

unsigned int MyRingBuffers::Get (float* const* dst, unsigned int numPointers, unsigned int n,
                                 bool fromEnd) noexcept
{
    if (dst == nullptr)
        return 0;

    n = std::min (n, capacity);

    // A full-capacity request puts readPos on writePos, which looks empty; the h == 0 case below
    // then still reads the whole ring, oldest frame first.
    if (fromEnd)
        readPos = backward (writePos, n);

    const unsigned int h = held();
    const unsigned int count = (h == 0 || h >= n) ? n : h;

    for (unsigned int c = 0; c < numChannels && c < numPointers; ++c)
        if (dst[c] != nullptr)
            copyFromRing (buffers[c].get(), capacity, readPos, dst[c], count);

    if (extraBuffer != nullptr && numChannels < numPointers && dst[numChannels] != nullptr)
        copyFromRing (extraBuffer.get(), capacity, readPos, dst[numChannels], count);

    // On an empty ring readPos passes writePos here: reading 10 of 64 frames with rewind 0 leaves
    // 54 counted as held.
    readPos = forward (readPos, count);

    if (rewind > 0)
        readPos = backward (readPos, rewind);

    return count;
}

unsigned int MyRingBuffers::AvailForGet() const noexcept { return held(); }
unsigned int MyRingBuffers::Len() const noexcept { return held(); }

unsigned int MyRingBuffers::AvailForPut() const noexcept
{
    const unsigned int h = held();
    // capacity >= 64, so capacity - guardFrames cannot wrap.
    return h >= capacity - guardFrames ? 0u : capacity - guardFrames - h;
}

void MyRingBuffers::ForceLenght (std::int64_t len) noexcept
{
    // Clamping in signed 64 bits turns a negative len into 0 before the cast to unsigned. A len
    // above the held count brings back frames already read.
    const std::int64_t most = std::int64_t (capacity - guardFrames);
    const std::int64_t clamped = std::clamp<std::int64_t> (len, 0, most);
    readPos = backward (writePos, static_cast<unsigned int> (clamped));
}

float MyRingBuffers::GetAt (unsigned int i) const noexcept
{
    if (numChannels == 0)
        return 0.0f;

    // i = 0 gives the frame at writePos itself, which belongs to the pending tail when overlap is
    // above 0.
    return buffers[0][backward (writePos, i)];
}

unsigned int MyRingBuffers::Discard (unsigned int n) noexcept
{
    // The limit keeps readPos from passing writePos, which would make a drained ring look nearly
    // full.
    const unsigned int count = std::min (n, held());
    readPos = forward (readPos, count);
    return count;
}

unsigned int MyRingBuffers::Put (float value, unsigned int n) noexcept
{
    const unsigned int count = std::min (n, AvailForPut());

    if (count < overlap)
        return 0;

    const unsigned int fresh = count - overlap;
    const unsigned int freshPos = forward (writePos, overlap);

    for (unsigned int c = 0; c < numChannels; ++c)
        fillRing (buffers[c].get(), capacity, writePos, value, count);

    // The extra channel marks the frames written as constant.
    if (extraBuffer != nullptr)
        fillRing (extraBuffer.get(), capacity, freshPos, -1.0f, fresh);

    // Only the frames after the overlap become held, so SpectralEngine::clear() sets overlap to 0
    // around its call to get the full delay of silence.
    writePos = forward (writePos, fresh);
    return count;
}

//==============================================================================
unsigned int MyRingBuffers::held() const noexcept
{
    // 64-bit so that capacity + writePos cannot wrap for capacities above 2^31.
    const std::uint64_t cap = capacity;
    // With capacity 64, writePos 5 and readPos 60 this gives 69 - 60 = 9.
    return static_cast<unsigned int> ((cap + writePos - readPos) % cap);
}

unsigned int MyRingBuffers::forward (unsigned int pos, unsigned int frames) const noexcept
{
    const std::uint64_t cap = capacity;
    return static_cast<unsigned int> ((std::uint64_t (pos) + frames % cap) % cap);
}

unsigned int MyRingBuffers::backward (unsigned int pos, unsigned int frames) const noexcept
{
    const std::uint64_t cap = capacity;
    // Adding cap first keeps the unsigned difference from going below zero: 10 frames back from 5
    // in a ring of 64 is 59.
    return static_cast<unsigned int> ((std::uint64_t (pos) + cap - frames % cap) % cap);
}

void MyRingBuffers::zeroAll() noexcept
{
    // Clears the whole capacity, not just the held frames, because an overlapping Put adds onto
    // whatever lies at writePos.
    for (unsigned int c = 0; c < numChannels; ++c)
        InitBlock (0.0f, buffers[c].get(), capacity);

    if (extraBuffer != nullptr)
        InitBlock (0.0f, extraBuffer.get(), capacity);
}

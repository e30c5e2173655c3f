#pragma once

#include <cstdint>
#include <memory>

/*  Multichannel ring of float frames that moves audio between host blocks and FFT frames.

    An effect owns two of them:
    - an input ring: each host block is Put, whole frames of N are Get; with rewind = N - H the
      read position steps back after every Get, so consecutive frames start H apart;
    - an output ring: each resynthesised frame of N is Put with overlap = N - H, so its first
      N - H frames are added onto the tail of the previous frame; host blocks are Get from it.

    Held frames = (capacity + writePos - readPos) mod capacity. Writes that do not overwrite keep
    four frames free, so an empty and a full ring never look alike.

    Allocation: only the constructor and SetNumChannels allocate (and may throw std::bad_alloc).
    Everything else is noexcept, allocation-free and safe to call on the audio thread.

    Thread safety: none. All calls on one ring, and changes of rewind and overlap, must come from
    one thread at a time.

    Channel pointer arrays: a caller hands one pointer per channel and, when the extra channel
    exists, one more at index GetNumChannels() for it. A null channel pointer skips that channel
    (the positions still move for all channels). The forms with a numPointers argument read only
    that many entries and treat the missing ones as null, so an array shorter than the ring's
    channel count is never read past its end.

    Defensive rules (the ring never reads or writes outside its own arrays, and never touches more
    than the returned frame count in a caller's channel array):
    - a null pointer array: Put and Get do nothing and return 0;
    - a Put takes at most the room (capacity - 4 when overwriting, else AvailForPut()); a Put that
      could take fewer frames than overlap takes none and returns 0, because a frame shorter than
      the pending tail cannot be overlap-added (this also covers overlap > capacity - 4);
    - a Get reads at most capacity frames;
    - positions given by the caller (Reset) are reduced modulo capacity; rewind, ForceLenght and
      GetAt lengths are reduced or clamped so that every index stays inside the ring;
    - when more than capacity - 4 frames are held (possible after an overwriting Put, a large
      rewind, Reset or ForceLenght), AvailForPut() is 0 instead of wrapping round.
*/

/** dst[i] += src[i] for i < n. Null pointers: nothing happens. */
void AddSamples (const float* src, float* dst, unsigned int n) noexcept;

/** Moves n floats from src to dst; the areas may overlap. Null pointers: nothing happens. */
void CopySamples (const float* src, float* dst, unsigned int n) noexcept;

/** Sets n floats of dst to value. Null dst: nothing happens. */
void InitBlock (float value, float* dst, unsigned int n) noexcept;

class MyRingBuffers
{
public:
    static constexpr unsigned int maxChannels = 65;
    static constexpr unsigned int minCapacity = 64;
    /** Frames a non-overwriting Put always leaves free. */
    static constexpr unsigned int guardFrames = 4;

    /** Capacity = size, at least 64 frames; one channel; with an extra channel when asked.
        Allocates. Positions 0, data zeroed, rewind and overlap 0. */
    MyRingBuffers (unsigned int size, bool withExtra);
    ~MyRingBuffers();

    MyRingBuffers (const MyRingBuffers&) = delete;
    MyRingBuffers& operator= (const MyRingBuffers&) = delete;
    MyRingBuffers (MyRingBuffers&&) = delete;
    MyRingBuffers& operator= (MyRingBuffers&&) = delete;

    /** Changes the channel count (clamped to 65). Allocates when growing. A call with the
        current count changes nothing; any other call zeroes all data and both positions.
        If an allocation throws, the ring is left as it was. */
    void SetNumChannels (unsigned int n);

    /** Sets both positions (reduced modulo capacity) and zeroes every channel. */
    void Reset (unsigned int read, unsigned int write) noexcept;

    /** Writes up to n frames from src: the first `overlap` frames are added onto the pending
        tail at writePos, the rest overwrite what follows. writePos then ends `overlap` frames
        before the end of what was written, so the next Put adds onto that tail. Returns the
        frames taken (0 when fewer than `overlap` could be taken). Reads at most the returned
        count from each source pointer. The extra channel is copied, never added: its frame k
        lands beside frame k of the other channels for k >= overlap. */
    unsigned int Put (const float* const* src, unsigned int n, bool overwrite) noexcept;
    unsigned int Put (const float* const* src, unsigned int numPointers, unsigned int n,
                      bool overwrite) noexcept;

    /** Reads up to n frames (at most capacity) into dst, then steps readPos back by `rewind`
        (taken modulo capacity). With fromEnd, reads the newest n frames. Reads n frames when
        the ring holds 0 or at least n frames, otherwise the frames held: callers check
        AvailForGet() first, since an empty ring yields its old contents. Returns the count. */
    unsigned int Get (float* const* dst, unsigned int n, bool fromEnd) noexcept;
    unsigned int Get (float* const* dst, unsigned int numPointers, unsigned int n,
                      bool fromEnd) noexcept;

    /** Frames held between readPos and writePos. */
    unsigned int AvailForGet() const noexcept;
    unsigned int Len() const noexcept;

    /** Frames a non-overwriting Put can take: capacity - held - 4, or 0 when more are held. */
    unsigned int AvailForPut() const noexcept;

    /** Moves readPos so that len frames are held; len is clamped to 0 .. capacity - 4. */
    void ForceLenght (std::int64_t len) noexcept;

    /** Channel 0, i frames behind writePos (i = 1: the last frame writePos has passed);
        i is taken modulo capacity. 0 when the ring has no channel. */
    float GetAt (unsigned int i) const noexcept;

    /** Advances readPos by up to n frames (at most the frames held), without rewind. */
    unsigned int Discard (unsigned int n) noexcept;

    /** Writes up to n frames (at most AvailForPut()) of a constant into every channel: the
        `overlap` frames at writePos are overwritten, not added, and the extra channel is set to
        -1 in the frames after them. Same frame accounting as Put(src, ...), 0 when fewer than
        `overlap` frames fit. */
    unsigned int Put (float value, unsigned int n) noexcept;

    unsigned int GetCapacity() const noexcept { return capacity; }
    unsigned int GetNumChannels() const noexcept { return numChannels; }
    bool HasExtraChannel() const noexcept { return extraBuffer != nullptr; }
    unsigned int GetReadPos() const noexcept { return readPos; }
    unsigned int GetWritePos() const noexcept { return writePos; }

    /** Frames by which readPos steps back after every Get (input ring: N - H). */
    unsigned int rewind = 0;
    /** Frames by which writePos steps back after every Put (output ring: N - H). */
    unsigned int overlap = 0;

private:
    unsigned int readPos = 0;
    unsigned int writePos = 0;
    unsigned int capacity = minCapacity;
    unsigned int numChannels = 0;
    std::unique_ptr<float[]> buffers[maxChannels];
    std::unique_ptr<float[]> extraBuffer;

    unsigned int held() const noexcept;
    unsigned int forward (unsigned int pos, unsigned int frames) const noexcept;
    unsigned int backward (unsigned int pos, unsigned int frames) const noexcept;
    void zeroAll() noexcept;
};

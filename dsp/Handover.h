#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qor
{
/** Hands whole objects from one writer thread to one reader thread without a lock and without
    waiting on either side (a triple buffer).

    The writer fills write() and then publish()es it; the reader's read() returns the newest
    published object, which stays untouched by the writer until the reader's next read(). The
    writer never sees what the reader holds, and write() starts from whatever object comes back
    to it: the writer fills it completely, or copies from its own latest.

    Roles, not threads, are single: several threads may act as writer when something else
    orders them (one lock among them), and likewise readers.

    Allocation: the constructor only. Everything else is noexcept and allocation-free.
*/
template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() : objects (new T[3]) {}

    /** Writer: the object to fill next. */
    T& write() noexcept { return objects[back]; }

    /** Writer: makes the object of write() the newest; write() then returns another one. */
    void publish() noexcept
    {
        const auto previous = middle.exchange (uint8_t (back | freshFlag), std::memory_order_acq_rel);
        back = uint8_t (previous & indexMask);
    }

    /** Reader: the newest published object (or the one read last when nothing new came). */
    const T& read() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) != 0)
        {
            const auto previous = middle.exchange (front, std::memory_order_acq_rel);
            front = uint8_t (previous & indexMask);
        }
        return objects[front];
    }

    /** Reader: whether something was published since the last read(). */
    bool hasNews() const noexcept { return (middle.load (std::memory_order_relaxed) & freshFlag) != 0; }

    /** Either role, while the other is idle (construction, preparation): every object. */
    template <typename Function>
    void forEach (Function&& f)
    {
        for (size_t i = 0; i < 3; ++i)
            f (objects[i]);
    }

    TripleBuffer (const TripleBuffer&) = delete;
    TripleBuffer& operator= (const TripleBuffer&) = delete;

private:
    static constexpr uint8_t indexMask = 3;
    static constexpr uint8_t freshFlag = 4;

    std::unique_ptr<T[]> objects;
    std::atomic<uint8_t> middle { 1 };
    uint8_t back = 0;  // the writer's
    uint8_t front = 2; // the reader's
};
} // namespace qor

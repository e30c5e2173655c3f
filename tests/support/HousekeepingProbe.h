#pragma once

// An effect's housekeeping steps seen from outside: each step marks itself in a record the test
// keeps (so it outlives the instance), and a step can be held open for a while, so that the
// instance's destruction begins while one runs. At a step's end the instance's virtual table
// pointer, read as raw bytes (the object is being destroyed on another thread, so no typed
// access), tells how far its destruction had gone: the probe's or the effect's own table while
// the effect's destructor still waits, the base's once that destructor has finished.
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>

namespace qortest
{
/** The virtual table pointer of a polymorphic object, as raw bytes. */
template <typename T>
const void* tableOf (const T& object) noexcept
{
    const void* table = nullptr;
    std::memcpy (&table, static_cast<const void*> (&object), sizeof table);
    return table;
}

struct HousekeepingRecord
{
    std::atomic<int> started { 0 }, finished { 0 };
    std::atomic<bool> inStep { false };
    /** Steps that ended after the effect's own destructor had finished, when only the base
        part was left (its dynamic type then). */
    std::atomic<int> endedAfterTheEffect { 0 };
    /** What a step needs, kept here rather than in the probe: a step may run while the probe's
        part is already gone, and any typed look at it then is undefined. */
    std::atomic<int> holdMs { 0 };
    std::atomic<const void*> probeTable { nullptr }, effectTable { nullptr };
};

/** One watched instance at a time per effect type: a step finds its record through the type,
    never through the instance. */
template <typename Effect>
class HousekeepingProbe : public Effect
{
public:
    using Effect::Effect;

    ~HousekeepingProbe() override { watched = nullptr; }

    /** Before the first step (the first timer tick starts the housekeeping thread): every step
        from then on is recorded and held open for holdMs before it ends. plainEffect: any
        instance of the effect itself, for its table. */
    void watch (HousekeepingRecord& r, int holdMs, const Effect& plainEffect)
    {
        r.holdMs = holdMs;
        r.probeTable = tableOf (*this);
        r.effectTable = tableOf (plainEffect);
        watched = &r;
    }

    /** Housekeeping thread: the effect's own step, recorded. */
    void interpolTask() override
    {
        const auto* self = static_cast<const void*> (this);
        auto* r = watched.load();
        if (r != nullptr)
        {
            r->inStep = true;
            ++r->started;
        }
        Effect::interpolTask();
        if (r != nullptr)
        {
            const void* const tables[] = { r->probeTable.load(), r->effectTable.load() };
            juce::Thread::sleep (r->holdMs.load());
            const void* now = nullptr;
            std::memcpy (&now, self, sizeof now);
            if (now != tables[0] && now != tables[1])
                ++r->endedAfterTheEffect;
            ++r->finished;
            r->inStep = false;
        }
    }

private:
    static inline std::atomic<HousekeepingRecord*> watched { nullptr };
};
} // namespace qortest

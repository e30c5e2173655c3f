#pragma once

// An effect's housekeeping steps seen from outside: each step marks itself in a record the test
// keeps (so it outlives the instance), and a step can be held open for a while, so that the
// instance's destruction begins while one runs. At a step's end the instance's dynamic type
// tells how far its destruction had gone: the effect's own type while its destructor still
// waits, the base's once that destructor has finished and the effect's members are gone.
#include <juce_core/juce_core.h>

#include <atomic>
#include <typeinfo>

namespace qortest
{
struct HousekeepingRecord
{
    std::atomic<int> started { 0 }, finished { 0 };
    std::atomic<bool> inStep { false };
    /** Steps that ended after the effect's own destructor had finished, when only the base
        part was left (its dynamic type then). */
    std::atomic<int> endedAfterTheEffect { 0 };
};

template <typename Effect>
class HousekeepingProbe : public Effect
{
public:
    using Effect::Effect;

    /** Before the first step (the first timer tick starts the housekeeping thread): every step
        from then on is recorded and held open for holdMs before it ends. */
    void watch (HousekeepingRecord& r, int holdMs)
    {
        hold = holdMs;
        record = &r;
    }

    /** Housekeeping thread: the effect's own step, recorded. */
    void interpolTask() override
    {
        auto* r = record.load();
        if (r != nullptr)
        {
            r->inStep = true;
            ++r->started;
        }
        Effect::interpolTask();
        if (r != nullptr)
        {
            juce::Thread::sleep (hold.load());
            if (typeid (*this) != typeid (HousekeepingProbe) && typeid (*this) != typeid (Effect))
                ++r->endedAfterTheEffect;
            ++r->finished;
            r->inStep = false;
        }
    }

private:
    std::atomic<HousekeepingRecord*> record { nullptr };
    std::atomic<int> hold { 0 };
};
} // namespace qortest

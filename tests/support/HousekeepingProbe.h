#pragma once

// An effect's housekeeping steps seen from outside: each step marks itself in a record the test
// keeps (so it outlives the instance), and a step can be held open for a while, so that the
// instance's destruction begins while one runs.
#include <juce_core/juce_core.h>

#include <atomic>

namespace qortest
{
struct HousekeepingRecord
{
    std::atomic<int> started { 0 }, finished { 0 };
    std::atomic<bool> inStep { false };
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
            ++r->finished;
            r->inStep = false;
        }
    }

private:
    std::atomic<HousekeepingRecord*> record { nullptr };
    std::atomic<int> hold { 0 };
};
} // namespace qortest

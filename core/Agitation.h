#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qor
{

/** One agitated parameter: it moves from `from` to `to` as progress runs from 0 to 1, and each
    new target is drawn around `centre`. */
struct AgitationRecord
{
    int param;
    float idValue; // the agitation setting the parameter joined its group with
    float from;
    float to;
    float centre;
    float progress;
};

/** The amplitude (a fraction, 0..1) of an amplitude parameter value; a value outside 0..1 or NaN
    is held to 0..1 first. */
float agitationAmplitudeOf (float amplitudeValue) noexcept;

/** A new target around centre: centre + RandC() * amplitude, held to 0..1. */
float drawAgitationTarget (float centre, float amplitude) noexcept;

/** The value at progress between from and to (the product with `to` in single precision, the
    rest in double, as the stored behaviour has it). */
float agitationBlend (float progress, float from, float to) noexcept;

/** The four agitation groups: lists of records in the order the parameters joined.

    The lists are changed from whichever thread sets a parameter and walked by the housekeeping
    step. Access goes through ScopedAccess: a thread that may wait (the message thread) waits for
    the lists; any other thread only tries, and a thread that already holds them (a callback of
    the walk) never enters again. A change that cannot enter is parked as pending work, which
    the next holder carries out before it lets go.

    Memory: prepare() sizes everything once; afterwards nothing here allocates, so pending work
    and list changes are safe on the audio thread.
*/
class AgitationGroups
{
public:
    static constexpr int numGroups = 4;

    /** Message thread, once, before any other use. */
    void prepare (int numParameters);
    int getNumParameters() const noexcept { return numParameters; }

    class ScopedAccess
    {
    public:
        ScopedAccess (AgitationGroups& groups, bool mayWait) noexcept;
        ~ScopedAccess();
        bool isHeld() const noexcept { return held; }

    private:
        AgitationGroups& owner;
        bool held = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedAccess)
    };

    //==============================================================================
    // With a ScopedAccess held only.

    std::vector<AgitationRecord>& group (int g) noexcept { return lists[(size_t) g]; }

    /** The first record of param in groups 0..3, or nullptr; groupOut receives its group. */
    AgitationRecord* find (int param, int* groupOut = nullptr) noexcept;

    void remove (int g, int param) noexcept;
    void removeEverywhere (int param) noexcept;

    /** Adds a record; a parameter already in a list leaves it first, so every list keeps room. */
    void append (int g, const AgitationRecord& record) noexcept;

    //==============================================================================
    // Pending work: any thread, without waiting or allocating.

    void deferSetting (int param, float oldValue, float newValue) noexcept;
    void deferReset (int param) noexcept;
    void deferResetAll() noexcept;
    bool hasPending() const noexcept { return anyPending.load (std::memory_order_acquire); }

    /** With a ScopedAccess held: hands the parked work over, settings first, then resets. */
    template <typename OnSetting, typename OnResetAll, typename OnReset>
    void takePending (OnSetting&& onSetting, OnResetAll&& onResetAll, OnReset&& onReset)
    {
        anyPending.store (false, std::memory_order_release);

        for (int p = 0; p < numParameters; ++p)
        {
            auto& slot = pending[(size_t) p];
            const float newValue = slot.newValue.exchange (noValue(), std::memory_order_acq_rel);
            if (! std::isnan (newValue))
                onSetting (p, slot.oldValue.load (std::memory_order_relaxed), newValue);
        }

        const bool all = resetAllPending.exchange (false, std::memory_order_acq_rel);
        if (all)
            onResetAll();

        for (int p = 0; p < numParameters; ++p)
            if (pending[(size_t) p].reset.exchange (false, std::memory_order_acq_rel) && ! all)
                onReset (p);
    }

private:
    static float noValue() noexcept { return std::numeric_limits<float>::quiet_NaN(); }

    struct Pending
    {
        std::atomic<float> newValue { std::numeric_limits<float>::quiet_NaN() };
        std::atomic<float> oldValue { 0.0f };
        std::atomic<bool> reset { false };
    };

    std::array<std::vector<AgitationRecord>, numGroups> lists;
    std::unique_ptr<Pending[]> pending;
    int numParameters = 0;
    std::atomic<bool> resetAllPending { false };
    std::atomic<bool> anyPending { false };

    juce::CriticalSection lock;
    std::atomic<juce::Thread::ThreadID> holder { nullptr };
};

} // namespace qor

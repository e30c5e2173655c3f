/*
 * Keeps the lists of wandering parameters behind a lock that a thread either waits for or merely
 * tries, and does the sums that give them targets and in-between values. Whoever holds the lock
 * changes the lists; a thread that does not get in leaves its change in a per-parameter slot, and
 * a holder empties the slots through takePending. prepare has to run first, since it sizes both
 * lists and slots.
 */
#include "core/Agitation.h"

#include "core/Utilities.h"

#include <algorithm>

namespace qor
{

float agitationAmplitudeOf (float amplitudeValue) noexcept
{
    // NaN fails the comparison and so becomes 0, like a negative value.
    const float v = amplitudeValue >= 0.0f ? std::min (amplitudeValue, 1.0f) : 0.0f;
    float a = 0.0f;
    FloatToAgitationAmpl (v, &a);
    return a;
}

float drawAgitationTarget (float centre, float amplitude) noexcept
{
    return Clip (0.0f, 1.0f, centre + RandC() * amplitude);
}

// Progress 0 gives from and progress 1 gives to; at 0.25 between 0.2 and 0.6 the result is 0.15 +
// 0.75 * 0.2 = 0.3.
float agitationBlend (float progress, float from, float to) noexcept
{
    const float towards = progress * to;
    return float (double (towards) + (1.0 - double (progress)) * double (from));
}

//==============================================================================
void AgitationGroups::prepare (int n)
{
    jassert (numParameters == 0 && n >= 0);
    numParameters = std::max (0, n);
    for (auto& list : lists)
        list.reserve ((size_t) numParameters);
    pending.reset (new Pending[(size_t) numParameters]);
}

AgitationGroups::ScopedAccess::ScopedAccess (AgitationGroups& groups, bool mayWait) noexcept
    : owner (groups)
{
    // The lock is re-entrant, so a nested try on the holding thread would succeed and let a
    // callback change a list during the walk. Returning with held false makes that caller park its
    // change.
    const auto self = juce::Thread::getCurrentThreadId();
    if (owner.holder.load() == self)
        return;

    if (mayWait)
        owner.lock.enter();
    else if (! owner.lock.tryEnter())
        return;

    owner.holder = self;
    held = true;
}

AgitationGroups::ScopedAccess::~ScopedAccess()
{
    if (! held)
        return;
    // Cleared while the lock is still ours: after exit() the next holder may have stored its id,
    // which this would wipe.
    owner.holder = nullptr;
    owner.lock.exit();
}

AgitationRecord* AgitationGroups::find (int param, int* groupOut) noexcept
{
    for (int g = 0; g < numGroups; ++g)
        for (auto& r : lists[(size_t) g])
            if (r.param == param)
            {
                if (groupOut != nullptr)
                    *groupOut = g;
                return &r;
            }
    return nullptr;
}

void AgitationGroups::remove (int g, int param) noexcept
{
    if (g < 0 || g >= numGroups)
        return;
    auto& list = lists[(size_t) g];
    list.erase (std::remove_if (list.begin(), list.end(), [param] (const AgitationRecord& r)
                                { return r.param == param; }),
                list.end());
}

void AgitationGroups::removeEverywhere (int param) noexcept
{
    for (int g = 0; g < numGroups; ++g)
        remove (g, param);
}

void AgitationGroups::append (int g, const AgitationRecord& record) noexcept
{
    if (g < 0 || g >= numGroups || record.param < 0 || record.param >= numParameters)
        return;

    removeEverywhere (record.param);
    auto& list = lists[(size_t) g];
    // One record per parameter in all lists together, and each list has room for every
    // parameter: this never reallocates.
    jassert (list.size() < list.capacity());
    if (list.size() < list.capacity())
        list.push_back (record);
}

void AgitationGroups::deferSetting (int param, float oldValue, float newValue) noexcept
{
    if (param < 0 || param >= numParameters)
        return;
    // NaN in newValue marks an empty slot. Parking 0.2 to 0.5 and then 0.5 to 0.9 leaves one
    // change from 0.2 to 0.9.
    auto& slot = pending[(size_t) param];
    // A setting already waiting keeps its old value: the change runs from there to the newest.
    if (std::isnan (slot.newValue.load (std::memory_order_acquire)))
        slot.oldValue.store (oldValue, std::memory_order_relaxed);
    slot.newValue.store (newValue, std::memory_order_release);
    // Raised after the slot is filled, because takePending lowers the flag before it scans the
    // slots.
    anyPending.store (true, std::memory_order_release);
}

void AgitationGroups::deferReset (int param) noexcept
{
    if (param < 0 || param >= numParameters)
        return;
    pending[(size_t) param].reset.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void AgitationGroups::deferResetAll() noexcept
{
    resetAllPending.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

} // namespace qor

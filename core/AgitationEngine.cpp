/*
 * Moves parameters in small steps towards random targets around a centre, and lets them join,
 * leave or restart that movement from other threads. A change enters the lists through
 * ScopedAccess, carries out older parked work and then itself; if it cannot enter, it is parked
 * for a later holder. step does the moving: it advances each record's progress, sets the blended
 * value, and draws a new target once the old one is reached. Values it sets are marked as the
 * engine's own, so that the restart calls they may trigger do not move the centre.
 */
#include "core/AgitationEngine.h"

#include "core/Utilities.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace qor
{

namespace
{
float clamp01 (float v) noexcept
{
    return v >= 0.0f ? juce::jmin (v, 1.0f) : 0.0f;
}
} // namespace

bool AgitationEngine::mayWait() const
{
    // Only the message thread waits for the lists; every other thread parks its change instead.
    return juce::MessageManager::existsAndIsCurrentThread();
}

// The thread id is compared too, so that a change made by another thread during an engine move
// does not pass for that move.
bool AgitationEngine::isSettingWithoutAgitationHere() const noexcept
{
    return settingWithoutAgitation.load() && noAgitationThread.load() == juce::Thread::getCurrentThreadId();
}

void AgitationEngine::setGroupSpeed (int group, float value)
{
    if (! juce::isPositiveAndBelow (group, numGroups) || std::isnan (value))
        return;

    const float v = clamp01 (value);
    // A speed of 0 keeps this step of 1, a whole movement per tick. A step that is not finite or
    // not above 0 also falls back to 1, so progress cannot stall or run backwards.
    float step = 1.0f;
    if (v > 0.0f)
        FloatToAgitationSpeed (v, &step);
    agitationSpeed[(size_t) group] = v;
    agitationIncrement[(size_t) group] = std::isfinite (step) && step > 0.0f ? step : 1.0f;
}

void AgitationEngine::setGroupAmplitude (int group, float value)
{
    if (juce::isPositiveAndBelow (group, numGroups) && ! std::isnan (value))
        agitationAmplitude[(size_t) group] = clamp01 (value);
}

bool AgitationEngine::isMoving() const noexcept
{
    return agitationOn && std::any_of (agitationAmplitude.begin(), agitationAmplitude.end(), [] (const auto& a)
                                       { return a.load() > 0.0f; });
}

void AgitationEngine::setLastGroup (int group) noexcept
{
    lastAgitationGroup = juce::jlimit (0, numGroups - 1, group);
}

//==============================================================================
void AgitationEngine::step (int64_t now)
{
    const auto last = lastAgitationTick.load();
    // With the last step at tick 10, tick 12 returns here and tick 13 runs with 3 ticks elapsed.
    // When the lists are busy the last tick stays as it was, so the next step covers the missed
    // time as well.
    if (last + 2 >= now)
        return;

    AgitationGroups::ScopedAccess access (groups, false);
    if (! access.isHeld())
        return; // the lists are being changed: this step waits for the next one

    applyPending();

    const auto elapsed = float (now - last);
    for (int g = 0; g < numGroups; ++g)
    {
        auto& list = groups.group (g);
        const float increment = agitationIncrement[(size_t) g];

        // Callbacks below cannot change the lists (their changes are parked), so the walk is safe.
        for (auto& r : list)
        {
            if (r.progress < 1.0f)
            {
                // With 3 ticks elapsed and an increment of 0.1, progress goes from 0 to 0.3. The
                // cap at 1 makes the last move land on the target itself; the step after that
                // draws the next one.
                r.progress = juce::jmin (1.0f, r.progress + elapsed * increment);
                if (! params.moveItself (r.param, r.progress))
                    setWithoutAgitation (r.param, agitationBlend (r.progress, r.from, r.to));
            }
            else
            {
                const float a = agitationAmplitudeOf (agitationAmplitude[(size_t) g]);
                if (! params.drawTargetItself (r.param, a))
                {
                    // The new movement starts from where the value is now, but the target is drawn
                    // around the unchanged centre, which keeps the parameter from drifting away
                    // over many movements.
                    r.from = clamp01 (params.get (r.param));
                    r.to = drawAgitationTarget (r.centre, a);
                }
                r.progress = 0.0f;
            }
        }
    }

    lastAgitationTick = now;
    // Takes up what the callbacks parked during the walk, while the lists are still held.
    applyPending();
}

void AgitationEngine::setWithoutAgitation (int index, float value)
{
    // The earlier marks are put back afterwards, so a nested call does not end the outer one's
    // protection.
    const bool wasSetting = settingWithoutAgitation.load();
    const auto previousThread = noAgitationThread.load();
    noAgitationThread = juce::Thread::getCurrentThreadId();
    settingWithoutAgitation = true;

    params.set (index, clamp01 (value));

    noAgitationThread = previousThread;
    settingWithoutAgitation = wasSetting;
}

float AgitationEngine::setForParam (int param, int settingParam, float value)
{
    const float newValue = clamp01 (value);
    if (! params.isValid (param))
        return newValue;

    // An invalid settingParam, or a stored value that is NaN or outside 0..1, counts as 0. This
    // old value matters only while param has no record; applySetting otherwise goes by the record.
    float oldValue = params.isValid (settingParam) ? params.get (settingParam) : 0.0f;
    if (! (oldValue >= 0.0f && oldValue <= 1.0f))
        oldValue = 0.0f;

    AgitationGroups::ScopedAccess access (groups, mayWait());
    if (access.isHeld())
    {
        // Older parked changes first, so that this newest one wins.
        applyPending();
        applySetting (param, oldValue, newValue);
    }
    else
    {
        groups.deferSetting (param, oldValue, newValue);
    }
    return newValue;
}

void AgitationEngine::applySetting (int param, float oldValue, float newValue)
{
    int oldGroup = AgitationIDFromAgitationIDValue (oldValue);
    bool oldOn = StateFromAgitationIDValue (oldValue);
    const int newGroup = AgitationIDFromAgitationIDValue (newValue);
    const bool newOn = StateFromAgitationIDValue (newValue);

    // A parked change may run late, so the setting stored in the record outranks the old value
    // passed in. If group and state are both unchanged, the running movement is left alone.
    if (const auto* existing = groups.find (param))
    {
        oldGroup = AgitationIDFromAgitationIDValue (existing->idValue);
        oldOn = StateFromAgitationIDValue (existing->idValue);
        if (oldOn == newOn && oldGroup == newGroup)
            return;
    }

    if (oldGroup != newGroup)
    {
        groups.remove (oldGroup, param);
        if (newOn)
        {
            lastAgitationGroup = newGroup;
            params.agitationControlsChanged();
            params.refreshEditor();
        }
    }

    if (newOn)
    {
        const float a = agitationAmplitudeOf (agitationAmplitude[(size_t) newGroup]);
        const float c = clamp01 (params.get (param));
        const float t = drawAgitationTarget (c, a);
        params.movementStarting (param);
        // The result is not needed: the record is added either way, and its first step asks the
        // effect again.
        params.drawTargetItself (param, a);
        // A new record starts complete, so the next step draws its first target around c.
        groups.append (newGroup, { param, newValue, c, t, c, 1.0f });
        params.setGroupOf (param, newGroup);
    }
    else
    {
        groups.remove (newGroup, param);
        params.setGroupOf (param, -1);
    }
}

// Makes the current value the new centre and starts a movement at progress 0. If the effect draws
// the target itself, centre, from and to stay as they were. Records are changed in place, so
// reseedAll can call this while walking a list.
void AgitationEngine::reseed (AgitationRecord& r, int group)
{
    const float a = agitationAmplitudeOf (agitationAmplitude[(size_t) group]);
    params.movementStarting (r.param);
    if (! params.drawTargetItself (r.param, a))
    {
        const float v = clamp01 (params.get (r.param));
        r.centre = v;
        r.from = v;
        r.to = drawAgitationTarget (v, a);
    }
    r.progress = 0.0f;
}

void AgitationEngine::reseedAll()
{
    for (int g = 0; g < numGroups; ++g)
        for (auto& r : groups.group (g))
            reseed (r, g);
}

bool AgitationEngine::restartAll()
{
    // Without the second test, each value set by step would make its own position the new centre.
    if (! agitationOn || isSettingWithoutAgitationHere())
        return false;

    AgitationGroups::ScopedAccess access (groups, mayWait());
    if (access.isHeld())
    {
        applyPending();
        reseedAll();
    }
    else
    {
        groups.deferResetAll();
    }
    return true;
}

void AgitationEngine::restart (int param)
{
    if (! agitationOn || isSettingWithoutAgitationHere() || ! params.isValid (param))
        return;

    AgitationGroups::ScopedAccess access (groups, mayWait());
    if (! access.isHeld())
    {
        groups.deferReset (param);
        return;
    }

    // A parked join has to reach the lists first, or find would miss the parameter. One that is in
    // no group is left alone.
    applyPending();
    int group = 0;
    if (auto* r = groups.find (param, &group))
        reseed (*r, group);
}

// Needs the lists held. Whatever is still parked after the fourth round keeps its flag and waits
// for the next holder.
void AgitationEngine::applyPending()
{
    // Work parked by callbacks of this very work is taken in the next rounds; a few suffice.
    for (int round = 0; round < 4 && groups.hasPending(); ++round)
        groups.takePending (
            [this] (int param, float oldValue, float newValue)
            { applySetting (param, oldValue, newValue); },
            [this]
            { reseedAll(); },
            [this] (int param)
            {
                int group = 0;
                if (auto* r = groups.find (param, &group))
                    reseed (*r, group);
            });
}

void AgitationEngine::applyPendingChanges()
{
    // Checked before trying the lock, so a call with nothing parked costs one atomic read.
    if (! groups.hasPending())
        return;

    AgitationGroups::ScopedAccess access (groups, false);
    if (access.isHeld())
        applyPending();
}

//==============================================================================
float AgitationEngine::originalValue (int index)
{
    const int group = params.groupOf (index);
    if (! params.isValid (index))
        return 0.0f;
    if (group < 0)
        return params.get (index);

    // The group was read before the lists were entered, so the record may have left by now; the
    // search then ends in 0. If the lists cannot be entered, the current value stands in for the
    // centre.
    AgitationGroups::ScopedAccess access (groups, mayWait());
    if (! access.isHeld())
        return params.get (index);

    for (const auto& r : groups.group (group))
        if (r.param == index)
            return r.centre;
    return 0.0f;
}

std::vector<AgitationRecord> AgitationEngine::records (int group)
{
    if (! juce::isPositiveAndBelow (group, numGroups))
        return {};

    // Waits on whichever thread calls. Access fails only if this thread already holds the lists,
    // and the result is then empty.
    AgitationGroups::ScopedAccess access (groups, true);
    if (! access.isHeld())
        return {};
    return groups.group (group);
}

} // namespace qor

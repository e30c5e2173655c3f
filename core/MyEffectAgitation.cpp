// MyEffect: the agitation engine (parameters wandering around their set values in four groups).

#include "core/MyEffect.h"

#include "core/Utilities.h"

namespace
{
float clamp01 (float v) noexcept
{
    return v >= 0.0f ? juce::jmin (v, 1.0f) : 0.0f;
}
} // namespace

bool MyEffect::mayWaitForAgitation() const
{
    // Only the message thread waits for the lists; every other thread parks its change instead.
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool MyEffect::isSettingWithoutAgitationHere() const noexcept
{
    return settingWithoutAgitation.load() && noAgitationThread.load() == juce::Thread::getCurrentThreadId();
}

void MyEffect::setAgitationGroupSpeed (int group, float value)
{
    if (! juce::isPositiveAndBelow (group, numAgitationGroups) || std::isnan (value))
        return;

    const float v = clamp01 (value);
    float step = 1.0f;
    if (v > 0.0f)
        FloatToAgitationSpeed (v, &step);
    agitationSpeed[(size_t) group] = v;
    agitationIncrement[(size_t) group] = std::isfinite (step) && step > 0.0f ? step : 1.0f;
}

void MyEffect::setAgitationGroupAmplitude (int group, float value)
{
    if (juce::isPositiveAndBelow (group, numAgitationGroups) && ! std::isnan (value))
        agitationAmplitude[(size_t) group] = clamp01 (value);
}

//==============================================================================
void MyEffect::DoAgitation()
{
    const auto now = int64_t (TickCount());
    const auto last = lastAgitationTick.load();
    if (last + 2 >= now)
        return;

    qor::AgitationGroups::ScopedAccess access (agitationGroups, false);
    if (! access.isHeld())
        return; // the lists are being changed: this step waits for the next one

    applyPendingAgitation();

    const auto elapsed = float (now - last);
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        auto& list = agitationGroups.group (g);
        const float increment = agitationIncrement[(size_t) g];

        // Callbacks below cannot change the lists (their changes are parked), so the walk is safe.
        for (auto& r : list)
        {
            if (r.progress < 1.0f)
            {
                r.progress = juce::jmin (1.0f, r.progress + elapsed * increment);
                if (! doSpecificAgitation (r.param, r.progress))
                    setParameterNoAgit (r.param, qor::agitationBlend (r.progress, r.from, r.to));
            }
            else
            {
                const float a = qor::agitationAmplitudeOf (agitationAmplitude[(size_t) g]);
                if (! doSpecificRandomizeAgitation (r.param, a))
                {
                    r.from = clamp01 (getIndexedParameter (r.param));
                    r.to = qor::drawAgitationTarget (r.centre, a);
                }
                r.progress = 0.0f;
            }
        }
    }

    lastAgitationTick = now;
    applyPendingAgitation();
}

void MyEffect::setParameterNoAgit (int index, float value)
{
    const bool wasSetting = settingWithoutAgitation.load();
    const auto previousThread = noAgitationThread.load();
    noAgitationThread = juce::Thread::getCurrentThreadId();
    settingWithoutAgitation = true;

    setIndexedParameter (index, clamp01 (value));

    noAgitationThread = previousThread;
    settingWithoutAgitation = wasSetting;
}

float MyEffect::setAgitationForParam (int param, int settingParam, float value)
{
    const float newValue = clamp01 (value);
    if (! isValidIndex (param))
        return newValue;

    float oldValue = isValidIndex (settingParam) ? getIndexedParameter (settingParam) : 0.0f;
    if (! (oldValue >= 0.0f && oldValue <= 1.0f))
        oldValue = 0.0f;

    qor::AgitationGroups::ScopedAccess access (agitationGroups, mayWaitForAgitation());
    if (access.isHeld())
    {
        // Older parked changes first, so that this newest one wins.
        applyPendingAgitation();
        applyAgitationSetting (param, oldValue, newValue);
    }
    else
    {
        agitationGroups.deferSetting (param, oldValue, newValue);
    }
    return newValue;
}

void MyEffect::applyAgitationSetting (int param, float oldValue, float newValue)
{
    int oldGroup = AgitationIDFromAgitationIDValue (oldValue);
    bool oldOn = StateFromAgitationIDValue (oldValue);
    const int newGroup = AgitationIDFromAgitationIDValue (newValue);
    const bool newOn = StateFromAgitationIDValue (newValue);

    if (const auto* existing = agitationGroups.find (param))
    {
        oldGroup = AgitationIDFromAgitationIDValue (existing->idValue);
        oldOn = StateFromAgitationIDValue (existing->idValue);
        if (oldOn == newOn && oldGroup == newGroup)
            return;
    }

    if (oldGroup != newGroup)
    {
        agitationGroups.remove (oldGroup, param);
        if (newOn)
        {
            lastAgitationGroup = newGroup;
            setAgitationControlsChanged (true);
            updateEditor();
        }
    }

    auto* parameter = getQorParameter (param);
    if (newOn)
    {
        const float a = qor::agitationAmplitudeOf (agitationAmplitude[(size_t) newGroup]);
        const float c = clamp01 (getIndexedParameter (param));
        const float t = qor::drawAgitationTarget (c, a);
        setSpecificAgitationInitialization (param);
        doSpecificRandomizeAgitation (param, a);
        // A new record starts complete, so the next step draws its first target around c.
        agitationGroups.append (newGroup, { param, newValue, c, t, c, 1.0f });
        if (parameter != nullptr)
            parameter->setAgitationGroup (newGroup);
    }
    else
    {
        agitationGroups.remove (newGroup, param);
        if (parameter != nullptr)
            parameter->setAgitationGroup (-1);
    }
}

void MyEffect::reseedAgitation (qor::AgitationRecord& r, int group)
{
    const float a = qor::agitationAmplitudeOf (agitationAmplitude[(size_t) group]);
    setSpecificAgitationInitialization (r.param);
    if (! doSpecificRandomizeAgitation (r.param, a))
    {
        const float v = clamp01 (getIndexedParameter (r.param));
        r.centre = v;
        r.from = v;
        r.to = qor::drawAgitationTarget (v, a);
    }
    r.progress = 0.0f;
}

void MyEffect::reseedAllAgitation()
{
    for (int g = 0; g < numAgitationGroups; ++g)
        for (auto& r : agitationGroups.group (g))
            reseedAgitation (r, g);
}

void MyEffect::SetAgitation()
{
    if (! agitationOn || isSettingWithoutAgitationHere())
        return;

    {
        qor::AgitationGroups::ScopedAccess access (agitationGroups, mayWaitForAgitation());
        if (access.isHeld())
        {
            applyPendingAgitation();
            reseedAllAgitation();
        }
        else
        {
            agitationGroups.deferResetAll();
        }
    }
    lastAgitationTick = int64_t (TickCount());
}

void MyEffect::resetAgitation (int param)
{
    if (! agitationOn || isSettingWithoutAgitationHere() || ! isValidIndex (param))
        return;

    qor::AgitationGroups::ScopedAccess access (agitationGroups, mayWaitForAgitation());
    if (! access.isHeld())
    {
        agitationGroups.deferReset (param);
        return;
    }

    applyPendingAgitation();
    int group = 0;
    if (auto* r = agitationGroups.find (param, &group))
        reseedAgitation (*r, group);
}

void MyEffect::applyPendingAgitation()
{
    // Work parked by callbacks of this very work is taken in the next rounds; a few suffice.
    for (int round = 0; round < 4 && agitationGroups.hasPending(); ++round)
        agitationGroups.takePending (
            [this] (int param, float oldValue, float newValue)
            { applyAgitationSetting (param, oldValue, newValue); },
            [this]
            { reseedAllAgitation(); },
            [this] (int param)
            {
                int group = 0;
                if (auto* r = agitationGroups.find (param, &group))
                    reseedAgitation (*r, group);
            });
}

void MyEffect::applyPendingAgitationChanges()
{
    if (! agitationGroups.hasPending())
        return;

    qor::AgitationGroups::ScopedAccess access (agitationGroups, false);
    if (access.isHeld())
        applyPendingAgitation();
}

//==============================================================================
int MyEffect::getAgitationForParameter (int index) const
{
    const auto* parameter = getQorParameter (index);
    return parameter != nullptr ? parameter->getAgitationGroup() : -1;
}

float MyEffect::getOriginalValue (int index)
{
    const int group = getAgitationForParameter (index);
    if (! isValidIndex (index))
        return 0.0f;
    if (group < 0)
        return getIndexedParameter (index);

    qor::AgitationGroups::ScopedAccess access (agitationGroups, mayWaitForAgitation());
    if (! access.isHeld())
        return getIndexedParameter (index);

    for (const auto& r : agitationGroups.group (group))
        if (r.param == index)
            return r.centre;
    return 0.0f;
}

std::vector<qor::AgitationRecord> MyEffect::getAgitationRecords (int group)
{
    if (! juce::isPositiveAndBelow (group, numAgitationGroups))
        return {};

    qor::AgitationGroups::ScopedAccess access (agitationGroups, true);
    if (! access.isHeld())
        return {};
    return agitationGroups.group (group);
}

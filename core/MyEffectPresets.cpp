// MyEffect: the base side of programs, preset recall with interpolation, and the super slider.

#include "core/MyEffect.h"

#include "core/Utilities.h"

#include <algorithm>
#include <cstring>

void MyEffect::getPresetStates (int* states)
{
    if (states != nullptr)
        std::fill (states, states + presetsPerProgram, 0);
}

void MyEffect::InitNonInterpolatedParameters()
{
    for (int i = 0; i < numParameters; ++i)
        nonInterpolated[(size_t) i] = false;
    nonInterpolatedChanged = false;
}

bool MyEffect::isNonInterpolated (int index) const noexcept
{
    return isValidIndex (index) && nonInterpolated[(size_t) index].load();
}

//==============================================================================
void MyEffect::setSuperState (long slot, long preset)
{
    if (slot < 0 || slot >= qor::numSuperSlots)
        return;
    superState[(size_t) slot] = juce::jlimit (-1L, long (presetsPerProgram - 1), preset);
}

long MyEffect::getSuperState (long slot)
{
    if (slot < 0 || slot >= qor::numSuperSlots)
        return -1;
    return long (superState[(size_t) slot].load());
}

void MyEffect::readSuperSlider (std::array<int64_t, qor::numSuperSlots>& states,
                                std::array<float, qor::numSuperSlots>& positions) const noexcept
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i] = superState[i].load();
        positions[i] = superPositions[i].load();
    }
}

qor::SuperSlots MyEffect::getSuperSlots (float x) const noexcept
{
    std::array<int64_t, qor::numSuperSlots> states {};
    std::array<float, qor::numSuperSlots> positions {};
    readSuperSlider (states, positions);
    return qor::findSuperSlots (states, positions, x);
}

int MyEffect::getSuperText (float x, char* text)
{
    if (text == nullptr)
        return 0;

    std::array<int64_t, qor::numSuperSlots> states {};
    std::array<float, qor::numSuperSlots> positions {};
    readSuperSlider (states, positions);

    const auto slots = qor::findSuperSlots (states, positions, x);
    if (! slots.isValid())
    {
        text[0] = 0;
        return 0;
    }

    mySprintf (text, "%5.2f", qor::superPresetNumber (states, slots));
    return int (std::strlen (text));
}

//==============================================================================
void MyEffect::setInterpolationSpeed (float value)
{
    float step = 1.0f;
    if (value > 0.0f)
        FloatToInterSpeed (juce::jmin (value, 1.0f), &step);
    alfaStep = std::isfinite (step) && step > 0.0f ? step : 1.0f;
}

void MyEffect::beginInterpolation (int slot)
{
    interpolationTarget = juce::jlimit (0, presetsPerProgram - 1, slot);
    lastInterpolationTick = int64_t (TickCount());
    InitNonInterpolatedParameters();
    // Last, so that a housekeeping step never sees the new start with the old tick.
    alfa = 0.0f;
}

bool MyEffect::advanceInterpolation()
{
    const auto now = int64_t (TickCount());
    const auto last = lastInterpolationTick.load();
    if (now <= last + 2)
        return false;

    lastInterpolationTick = now;

    float a = alfa;
    if (! (a < 1.0f))
        return false;

    a += float (now - last) * alfaStep.load();
    if (! (a < 1.0f))
    {
        a = 1.0f;
        superSliderActive = false;
    }
    alfa = a;
    return true;
}

/*
 * Runs a glide as a progress value that begin sets to 0 and advance raises to 1, by the ticks
 * elapsed times the step from setSpeed. Parameters set meanwhile get marks, which the next begin
 * clears; prepare must come first, as without it there are no marks to set. The super slider half
 * copies its atomics into plain arrays and hands them to findSuperSlots.
 */
#include "core/PresetMorph.h"

#include "core/Utilities.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

namespace qor
{

void PresetMorph::prepare (int numParameters)
{
    numMarks = juce::jmax (0, numParameters);
    marks.reset (new std::atomic<bool>[(size_t) numMarks]);
    for (int i = 0; i < numMarks; ++i)
        marks[(size_t) i] = false;
}

//==============================================================================
void PresetMorph::setSpeed (float value) noexcept
{
    float step = 1.0f;
    // Zero, negative and NaN values all fail this test and keep the step at 1, so the first
    // advance ends the glide.
    if (value > 0.0f)
        FloatToInterSpeed (juce::jmin (value, 1.0f), &step);
    alfaStep = std::isfinite (step) && step > 0.0f ? step : 1.0f;
}

void PresetMorph::begin (int slot, int64_t now) noexcept
{
    interpolationTarget = juce::jlimit (0, numPresets - 1, slot);
    lastTick = now;
    clearMarks();
    // Last, so that a housekeeping step never sees the new start with the old tick.
    alfa = 0.0f;
}

bool PresetMorph::advance (int64_t now) noexcept
{
    const auto last = lastTick.load();
    // An early call leaves lastTick alone, so its ticks are not lost: with last at 100, tick 102
    // does nothing and 103 advances by three.
    if (now <= last + 2)
        return false;

    lastTick = now;

    float a = alfa;
    if (! (a < 1.0f))
        return false;

    a += float (now - last) * alfaStep.load();
    // Negated so that NaN ends the glide too. From 0.9, three ticks at 0.05 give 1.05, which is
    // held to 1; the call still returns true so that the final values get applied.
    if (! (a < 1.0f))
    {
        a = 1.0f;
        superSliderActive = false;
    }
    alfa = a;
    return true;
}

void PresetMorph::clearMarks() noexcept
{
    for (int i = 0; i < numMarks; ++i)
        marks[(size_t) i] = false;
    marksChanged = false;
}

void PresetMorph::markIfGliding (int index, bool flag) noexcept
{
    // Only a set made from outside while a recall glides keeps the parameter out of the glide.
    if (juce::isPositiveAndBelow (index, numMarks) && isGliding())
    {
        // A false flag takes a mark back, yet marksChanged stays raised until clearMarks.
        marks[(size_t) index] = flag;
        marksChanged = true;
    }
}

bool PresetMorph::isMarked (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numMarks) && marks[(size_t) index].load();
}

//==============================================================================
void PresetMorph::setSuperState (long slot, long preset) noexcept
{
    if (slot < 0 || slot >= numSuperSlots)
        return;
    superState[(size_t) slot] = juce::jlimit (-1L, long (numPresets - 1), preset);
}

long PresetMorph::getSuperState (long slot) const noexcept
{
    if (slot < 0 || slot >= numSuperSlots)
        return -1;
    return long (superState[(size_t) slot].load());
}

void PresetMorph::readSuperSlider (std::array<int64_t, numSuperSlots>& states,
                                   std::array<float, numSuperSlots>& positions) const noexcept
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i] = superState[i].load();
        positions[i] = superPositions[i].load();
    }
}

SuperSlots PresetMorph::getSuperSlots (float x) const noexcept
{
    std::array<int64_t, numSuperSlots> states {};
    std::array<float, numSuperSlots> positions {};
    readSuperSlider (states, positions);
    return findSuperSlots (states, positions, x);
}

int PresetMorph::getSuperText (float x, char* text) const
{
    if (text == nullptr)
        return 0;

    // One copy serves both the slot search and the number, so a slot changed in between cannot mix
    // two states.
    std::array<int64_t, numSuperSlots> states {};
    std::array<float, numSuperSlots> positions {};
    readSuperSlider (states, positions);

    const auto slots = findSuperSlots (states, positions, x);
    if (! slots.isValid())
    {
        text[0] = 0;
        return 0;
    }

    mySprintf (text, "%5.2f", superPresetNumber (states, slots));
    return int (std::strlen (text));
}

} // namespace qor

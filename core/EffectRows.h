#pragma once

#include "core/ParameterValues.h"
#include "core/ProgramRecords.h"

namespace qor
{
/** The rows every effect shares: preset selection, super slider, recall speed and its switch,
    agitation switch, groups and selectors, and the plain values that only restart their
    agitation. An effect gives each its metadata (name, default, steps, texts) and index. */
template <typename Effect>
struct EffectRows
{
    using Layer = typename Effect::Values;
    using Row = typename Layer::Row;

    static Row preset (ParameterRow meta) { return Row { meta }.setBy (&Layer::recallPreset); }

    static Row superSlider (ParameterRow meta)
    {
        return Row { meta }.programOnly ([] (auto& r) -> float& { return r.superSlider; }).then (&Layer::superSliderMoved);
    }

    static Row interSpeed (ParameterRow meta)
    {
        return Row { meta }
            .field ([] (auto& r) -> float& { return r.interSpeed; })
            .adjustedBy (&Layer::snapToTempo)
            .then (&Layer::interSpeedSet)
            .shownBy (&Layer::syncedValueText);
    }

    static Row loadSpeed (ParameterRow meta)
    {
        return Row { meta }.setBy (&Layer::loadSpeedSet).readBy (&Layer::loadSpeedValue).shownBy (&Layer::loadSpeedText);
    }

    static Row agitation (ParameterRow meta)
    {
        return Row { meta }
            .field ([] (auto& r) -> float& { return r.agitation; })
            .notStored()
            .then (&Layer::agitationSwitched)
            .readBy (&Layer::agitationSwitchValue)
            .shownBy (&Layer::agitationSwitchText);
    }

    template <int group>
    static Row agitationAmplitude (ParameterRow meta)
    {
        return Row { meta }
            .field ([] (auto& r) -> float& { return records::amplitudeOf (r, group); })
            .notStored()
            .on (group)
            .then (&Layer::amplitudeSet)
            .readBy (&Layer::groupAmplitude);
    }

    /** An agitation group's speed, snapped to the tempo when synced. */
    template <int group>
    static Row agitationSpeed (ParameterRow meta)
    {
        return Row { meta }
            .field ([] (auto& r) -> float& { return records::speedOf (r, group); })
            .notStored()
            .on (group)
            .adjustedBy (&Layer::snapToTempo)
            .then (&Layer::speedSet)
            .readBy (&Layer::groupSpeed)
            .shownBy (&Layer::syncedValueText);
    }

    /** Moves parameter agitated into or out of an agitation group. */
    static Row selector (ParameterRow meta, int agitated) { return Row { meta }.on (agitated).adjustedBy (&Layer::selectAgitation); }

    /** A value the frames read at once; its agitation restarts around a new value. */
    static Row liveValue (ParameterRow meta) { return Row { meta }.then (&Layer::resetAgitationOf).realtime (&Layer::storeNow); }
};
} // namespace qor

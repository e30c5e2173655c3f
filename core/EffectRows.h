#pragma once

#include "core/ParameterValues.h"
#include "core/ProgramRecords.h"
#include "core/Utilities.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace qor
{
/** The texts and parsers of the shared rows; they run on the control side. */
namespace sharedTexts
{
inline float clampedOrZero (float v) noexcept { return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v); }

template <void (*Converter) (float, char*)>
juce::String textOf (MyEffect&, int, float v)
{
    char text[utilTextBufferSize] {};
    Converter (v, text);
    return juce::String (text);
}

template <void (*Parser) (char*, float*)>
float valueOf (MyEffect&, int, const juce::String& t)
{
    char buffer[64] {};
    t.copyToUTF8 (buffer, sizeof (buffer));
    float v = 0.0f;
    Parser (buffer, &v);
    return v;
}

inline juce::String preset (MyEffect&, int, float v)
{
    char text[utilTextBufferSize] {};
    mySprintf (text, "%2.0f", 15.0f * v + 1.0f);
    return text;
}

// Preset and SuperSlider texts may name positions outside the travel; both index tables.
inline float presetValue (MyEffect&, int, const juce::String& t) { return clampedOrZero ((t.getFloatValue() - 1.0f) / 15.0f); }
inline float superSliderValue (MyEffect&, int, const juce::String& t) { return clampedOrZero (t.getFloatValue()); }

inline juce::String superSlider (MyEffect& e, int, float v)
{
    char text[utilTextBufferSize] {};
    e.getSuperText (v, text);
    return text;
}

inline juce::String interSpeed (MyEffect& e, int index, float v) { return syncedTimeText (e, index, v, FloatToInterSpeedStr); }

constexpr const char* amplitudeNames[] = { "Agitation 1 Ampl", "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl" };
constexpr const char* speedNames[] = { "Agitation 1 Speed", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" };
} // namespace sharedTexts

/** The rows every effect shares: preset selection, super slider, recall speed and its switch,
    agitation switch, groups and selectors, and the plain values that only restart their
    agitation. Where the effects' names and texts agree the row brings them; elsewhere the
    effect gives the metadata (name, default, steps, texts). */
template <typename Effect>
struct EffectRows
{
    using Layer = typename Effect::Values;
    using Row = typename Layer::Row;

    static Row preset()
    {
        return Row { { "Preset", 0.0f, 16, true, sharedTexts::preset, sharedTexts::presetValue } }.setBy (&Layer::recallPreset);
    }

    static Row superSlider()
    {
        return Row { { "SuperSlider", 0.0f, continuousSteps, false, sharedTexts::superSlider, sharedTexts::superSliderValue } }
            .programOnly ([] (auto& r) -> float&
                          { return r.superSlider; })
            .then (&Layer::superSliderMoved);
    }

    static Row interSpeed()
    {
        return Row { { "InterSpeed", 1.0f / 15.0f, continuousSteps, false, sharedTexts::interSpeed,
                       sharedTexts::valueOf<InterSpeedStrToFloat> } }
            .field ([] (auto& r) -> float&
                    { return r.interSpeed; })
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
            .field ([] (auto& r) -> float&
                    { return r.agitation; })
            .notStored()
            .then (&Layer::agitationSwitched)
            .readBy (&Layer::agitationSwitchValue)
            .shownBy (&Layer::agitationSwitchText);
    }

    template <int group>
    static Row agitationAmplitude()
    {
        return agitationAmplitude (group,
                                   { sharedTexts::amplitudeNames[group], 0.0f, continuousSteps, false,
                                     sharedTexts::textOf<FloatToAgitationAmplStr>, sharedTexts::valueOf<AgitationAmplStrToFloat> },
                                   [] (auto& r) -> float&
                                   { return records::amplitudeOf (r, group); });
    }

    /** An agitation group's amplitude in the effect's own field and words. */
    template <typename Accessor>
    static Row agitationAmplitude (int group, ParameterRow meta, Accessor field)
    {
        return Row { meta }.field (field).notStored().on (group).then (&Layer::amplitudeSet).readBy (&Layer::groupAmplitude);
    }

    /** An agitation group's speed, snapped to the tempo when synced. */
    template <int group>
    static Row agitationSpeed()
    {
        return agitationSpeed (group,
                               { sharedTexts::speedNames[group], 0.0f, continuousSteps, false,
                                 sharedTexts::textOf<FloatToAgitationSpeedStr>, sharedTexts::valueOf<AgitationSpeedStrToFloat> },
                               [] (auto& r) -> float&
                               { return records::speedOf (r, group); });
    }

    template <typename Accessor>
    static Row agitationSpeed (int group, ParameterRow meta, Accessor field)
    {
        return Row { meta }
            .field (field)
            .notStored()
            .on (group)
            .adjustedBy (&Layer::snapToTempo)
            .then (&Layer::speedSet)
            .readBy (&Layer::groupSpeed)
            .shownBy (&Layer::syncedValueText);
    }

    /** Moves parameter agitated into or out of an agitation group. */
    static Row selector (ParameterRow meta, int agitated) { return Row { meta }.on (agitated).adjustedBy (&Layer::selectAgitation); }

    /** An effect's whole table, in the order every effect keeps: Preset, SuperSlider, InterSpeed
        and LoadSpeed (its metadata the effect's), the effect's own rows, agitation group 1's
        amplitude and speed, the agitation switch (its metadata the effect's), the effect's
        selectors, then the amplitudes and speeds of groups 2 to 4. Built once into static
        storage; the count must be the effect's number of parameters. */
    template <size_t count>
    static std::array<Row, count> table (ParameterRow loadSpeedMeta, std::initializer_list<Row> own, ParameterRow agitationMeta,
                                         std::initializer_list<Row> selectors)
    {
        std::array<Row, count> rows {};
        size_t next = 0;
        const auto add = [&] (std::initializer_list<Row> some)
        {
            for (const auto& r : some)
                if (next < count)
                    rows[next++] = r;
        };
        add ({ preset(), superSlider(), interSpeed(), loadSpeed (loadSpeedMeta) });
        add (own);
        add ({ agitationAmplitude<0>(), agitationSpeed<0>(), agitation (agitationMeta) });
        add (selectors);
        add ({ agitationAmplitude<1>(), agitationAmplitude<2>(), agitationAmplitude<3>(),
               agitationSpeed<1>(), agitationSpeed<2>(), agitationSpeed<3>() });
        jassert (next == count && 4 + own.size() + 3 + selectors.size() + 6 == count);
        return rows;
    }

    /** A value the frames read at once; its agitation restarts around a new value. */
    static Row liveValue (ParameterRow meta) { return Row { meta }.then (&Layer::resetAgitationOf).realtime (&Layer::storeNow); }
};
} // namespace qor

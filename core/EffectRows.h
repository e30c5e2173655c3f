#pragma once

#include "core/ParameterValues.h"
#include "core/ProgramRecords.h"
#include "core/Utilities.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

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

inline constexpr char onText[] = "on", offText[] = "off";

// The switches' texts show what the processor does with the value: LoadSpeed acts from 0.5, the
// agitation switch and the selectors above it (or, for some effects, anywhere above 0).
inline juce::String offBelowHalf (MyEffect&, int, float v) { return v < 0.5f ? offText : onText; }
inline juce::String onAboveHalf (MyEffect&, int, float v) { return v > 0.5f ? onText : offText; }
inline juce::String onUnlessZero (MyEffect&, int, float v) { return v == 0.0f ? offText : onText; }

/** A two-state parameter's texts read back; a number is taken as a value. */
template <const char* On, const char* Off>
float switchValue (MyEffect&, int, const juce::String& t)
{
    const auto text = t.trim();
    if (text.equalsIgnoreCase (On))
        return 1.0f;
    if (text.equalsIgnoreCase (Off))
        return 0.0f;
    return clampedOrZero (text.getFloatValue());
}

inline constexpr auto onOffValue = switchValue<onText, offText>;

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

    /** An agitation group's amplitude in the effect's own field and words. */
    template <typename Accessor>
    static Row agitationAmplitude (int group, ParameterRow meta, Accessor field)
    {
        return Row { meta }.field (field).notStored().on (group).then (&Layer::amplitudeSet).readBy (&Layer::groupAmplitude);
    }

    /** An agitation group's speed, snapped to the tempo when synced. */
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

    /** An effect's LoadSpeed and agitation switch, named, stepped and shown alike (LoadSpeed
        "off" below 0.5) but for the agitation switch's text; parse reads both texts back (nullptr:
        they have none). */
    struct Switches
    {
        juce::String (*agitationText) (MyEffect&, int, float);
        float (*parse) (MyEffect&, int, const juce::String&);
    };

    /** A selector: its name and the parameter it moves into or out of an agitation group. */
    struct Selector
    {
        const char* name;
        int agitated;
    };

    /** An effect's whole table, in the order every effect keeps: Preset, SuperSlider, InterSpeed
        and LoadSpeed, the effect's own rows, agitation group 1's amplitude and speed, the
        agitation switch, the effect's selectors ("on" above 0.5, read back as the switches are),
        then the amplitudes and speeds of groups 2 to 4. ownFields (record) ties the record fields
        of the first own rows, in their order; selectorFields (record) those of the selectors. Built
        once into static storage; the count must be the effect's number of parameters. */
    template <size_t count, const auto& ownFields, const auto& selectorFields>
    static std::array<Row, count> table (Switches switches, std::initializer_list<Row> own, std::initializer_list<Selector> selectors)
    {
        constexpr size_t ownWithFields = numberOf<ownFields>();
        constexpr size_t numSelectors = numberOf<selectorFields>();
        jassert (ownWithFields <= own.size() && numSelectors == selectors.size() && 4 + own.size() + 3 + numSelectors + 6 == count);

        std::array<Row, count> rows {};
        size_t next = 0;
        const auto add = [&] (std::initializer_list<Row> some)
        {
            for (const auto& r : some)
                if (next < count)
                    rows[next++] = r;
        };
        add ({ preset(), superSlider(), interSpeed(), loadSpeed ({ "LoadSpeed", 0.0f, 2, true, sharedTexts::offBelowHalf, switches.parse }) });
        add (own);
        attachFields<ownFields> (rows.data() + 4, std::make_index_sequence<ownWithFields>());
        add ({ groupRows<0>().amplitude, groupRows<0>().speed, agitation ({ "Agitation", 0.0f, 2, true, switches.agitationText, switches.parse }) });
        const size_t firstSelector = next;
        for (const auto& s : selectors)
            add ({ selector ({ s.name, 0.0f, 8, true, sharedTexts::onAboveHalf, switches.parse }, s.agitated) });
        attachFields<selectorFields> (rows.data() + firstSelector, std::make_index_sequence<numSelectors>());
        add ({ groupRows<1>().amplitude, groupRows<2>().amplitude, groupRows<3>().amplitude,
               groupRows<1>().speed, groupRows<2>().speed, groupRows<3>().speed });
        jassert (next == count);
        return rows;
    }

    /** A value the frames read at once; its agitation restarts around a new value. */
    static Row liveValue (ParameterRow meta) { return Row { meta }.then (&Layer::resetAgitationOf).realtime (&Layer::storeNow); }

private:
    /** The number of record fields fieldsOf (record) ties. */
    template <const auto& fieldsOf>
    static constexpr size_t numberOf()
    {
        return std::tuple_size_v<decltype (fieldsOf (std::declval<typename Layer::Program&>()))>;
    }

    /** Row i takes the record field i of fieldsOf (record), in programs and presets alike. */
    template <const auto& fieldsOf, size_t... i>
    static void attachFields (Row* rows, std::index_sequence<i...>)
    {
        ((rows[i] = rows[i].field ([] (auto& r) -> float&
                                   { return std::get<i> (fieldsOf (r)); })),
         ...);
    }

    struct GroupRows
    {
        Row amplitude, speed;
    };

    /** Agitation group's amplitude and speed rows, their names, texts and fields the same in every
        effect. */
    template <int group>
    static GroupRows groupRows()
    {
        using namespace sharedTexts;
        return { agitationAmplitude (group,
                                     { amplitudeNames[group], 0.0f, continuousSteps, false,
                                       textOf<FloatToAgitationAmplStr>, valueOf<AgitationAmplStrToFloat> },
                                     [] (auto& r) -> float&
                                     { return records::amplitudeOf (r, group); }),
                 agitationSpeed (group,
                                 { speedNames[group], 0.0f, continuousSteps, false,
                                   textOf<FloatToAgitationSpeedStr>, valueOf<AgitationSpeedStrToFloat> },
                                 [] (auto& r) -> float&
                                 { return records::speedOf (r, group); }) };
    }
};
} // namespace qor

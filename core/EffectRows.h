#pragma once

#include "core/ParameterValues.h"
#include "core/ProgramRecords.h"
#include "core/RecordFields.h"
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
            .programOnly ([] (auto& r) -> decltype (auto)
                          { return (r.superSlider); })
            .then (&Layer::superSliderMoved);
    }

    static Row interSpeed()
    {
        return Row { { "InterSpeed", 1.0f / 15.0f, continuousSteps, false, sharedTexts::interSpeed,
                       sharedTexts::valueOf<InterSpeedStrToFloat> } }
            .field ([] (auto& r) -> decltype (auto)
                    { return (r.interSpeed); })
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
            .field ([] (auto& r) -> decltype (auto)
                    { return (r.agitation); })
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

    /** An own row bound to its field: member of the program record (a records::Value), or the
        element of parameter element of member (a records::Values). */
    template <auto member, int element = records::wholeField>
    struct OwnRow
    {
        static constexpr auto field = member;
        static constexpr int at = element;
        static constexpr int parameter = records::parameterOf<member, element>();
        Row row;
    };

    template <auto member, int element = records::wholeField>
    static OwnRow<member, element> own (Row row)
    {
        return { row };
    }

    /** A selector bound to its field (member, element as for own): its name and the parameter it
        moves into or out of an agitation group. */
    template <auto member, int element = records::wholeField>
    struct SelectorRow
    {
        static constexpr int parameter = records::parameterOf<member, element>();
        const char* name;
        int agitated;
    };

    template <auto member, int element = records::wholeField>
    static SelectorRow<member, element> selector (const char* name, int agitated)
    {
        return { name, agitated };
    }

    /** An effect's whole table, in the order every effect keeps: Preset, SuperSlider, InterSpeed
        and LoadSpeed, the effect's own rows, agitation group 1's amplitude and speed, the
        agitation switch, the effect's selectors ("on" above 0.5, read back as the switches are),
        then the amplitudes and speeds of groups 2 to 4. The own rows (Rows::own binds a row to
        its field, a plain Row has none) and the selectors come in their parameters' order; the
        compiler checks that each bound field belongs to its row's parameter, that every field of
        list (the effect's field list) is bound and that there is one row a parameter. Built once
        into static storage. */
    template <const auto& list, typename... Own, typename... Selectors>
    static auto table (Switches switches, std::tuple<Own...> own, std::tuple<Selectors...> selectors)
    {
        using Indices = typename Effect::Parameter;
        using List = std::decay_t<decltype (list)>;
        static_assert (int (sizeof...(Own)) == Indices::pAgitation1Ampl - Indices::firstOwn, "a row for each own parameter");
        static_assert (int (sizeof...(Selectors)) == Indices::pAgitation2Ampl - Indices::firstSelector, "a row for each selector");
        static_assert (records::listsWithin<List> (Indices::firstOwn, Indices::pAgitation1Ampl, Indices::firstSelector, Indices::pAgitation2Ampl),
                       "the field list names own parameters and selectors only");

        std::array<Row, size_t (Indices::numParameters)> rows {};
        size_t next = 0;
        const auto add = [&] (std::initializer_list<Row> some)
        {
            for (const auto& r : some)
                rows[next++] = r;
        };
        add ({ preset(), superSlider(), interSpeed(), loadSpeed ({ "LoadSpeed", 0.0f, 2, true, sharedTexts::offBelowHalf, switches.parse }) });
        addOwn<list, Indices> (rows, own, std::index_sequence_for<Own...>());
        next += sizeof...(Own);
        add ({ groupRows<0>().amplitude, groupRows<0>().speed, agitation ({ "Agitation", 0.0f, 2, true, switches.agitationText, switches.parse }) });
        addSelectors<list, Indices> (rows, switches, selectors, std::index_sequence_for<Selectors...>());
        next += sizeof...(Selectors);
        add ({ groupRows<1>().amplitude, groupRows<2>().amplitude, groupRows<3>().amplitude,
               groupRows<1>().speed, groupRows<2>().speed, groupRows<3>().speed });
        jassert (next == rows.size());
        return rows;
    }

    /** A value the frames read at once; its agitation restarts around a new value. */
    static Row liveValue (ParameterRow meta) { return Row { meta }.then (&Layer::resetAgitationOf).realtime (&Layer::storeNow); }

    /** Each row of a parameter that list (the effect's field list) names, bound to its fields:
        for an effect whose rows are made by index, so that no row takes another's field or
        misses its own. */
    template <const auto& list, size_t count>
    static void bindListed (std::array<Row, count>& rows)
    {
        records::forEachListed (list, [&rows] (const auto& entry)
                                {
                                    using Entry = std::decay_t<decltype (entry)>;
                                    static_assert (Entry::parameter >= 0 && size_t (Entry::parameter) < count, "a parameter of the table");
                                    rows[size_t (Entry::parameter)] = withEntry<Entry> (rows[size_t (Entry::parameter)]); });
    }

private:
    template <typename Entry>
    static Row withEntry (Row r)
    {
        r.programField = &Entry::programValue;
        r.presetField = &Entry::presetValue;
        r.programRead = &Entry::programReading;
        r.presetRead = &Entry::presetReading;
        return r;
    }

    /** r with the program and preset fields of the list's entry for member (its element). */
    template <const auto& list, auto member, int element>
    static Row withField (Row r)
    {
        return withEntry<std::tuple_element_t<records::entryOf<std::decay_t<decltype (list)>, member, element>(), std::decay_t<decltype (list)>>> (r);
    }

    template <const auto& list, typename Indices, size_t i, typename Own>
    static Row ownRow (const Own& own)
    {
        constexpr int parameter = Indices::firstOwn + int (i);
        if constexpr (! std::is_same_v<Own, Row>)
        {
            static_assert (Own::parameter == parameter, "an own row binds the field of its own parameter");
            return withField<list, Own::field, Own::at> (own.row);
        }
        else
        {
            static_assert (! records::listsParameter<std::decay_t<decltype (list)>> (parameter), "every listed field bound to its row");
            return own;
        }
    }

    template <const auto& list, typename Indices, typename... Own, size_t... i>
    static void addOwn (std::array<Row, size_t (Indices::numParameters)>& rows, const std::tuple<Own...>& own, std::index_sequence<i...>)
    {
        ((rows[size_t (Indices::firstOwn) + i] = ownRow<list, Indices, i> (std::get<i> (own))), ...);
    }

    template <const auto& list, typename Indices, size_t i, auto member, int element>
    static Row selectorRow (Switches switches, const SelectorRow<member, element>& s)
    {
        static_assert (SelectorRow<member, element>::parameter == Indices::firstSelector + int (i), "a selector binds the field of its own parameter");
        return withField<list, member, element> (selector ({ s.name, 0.0f, 8, true, sharedTexts::onAboveHalf, switches.parse }, s.agitated));
    }

    template <const auto& list, typename Indices, typename... Selectors, size_t... i>
    static void addSelectors (std::array<Row, size_t (Indices::numParameters)>& rows, Switches switches, const std::tuple<Selectors...>& selectors, std::index_sequence<i...>)
    {
        ((rows[size_t (Indices::firstSelector) + i] = selectorRow<list, Indices, i> (switches, std::get<i> (selectors))), ...);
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
        return { agitationAmplitude (
                     group,
                     { amplitudeNames[group], 0.0f, continuousSteps, false,
                       textOf<FloatToAgitationAmplStr>, valueOf<AgitationAmplStrToFloat> },
                     [] (auto& r) -> decltype (auto)
                     { return (records::amplitudeOf (r, group)); }),
                 agitationSpeed (
                     group,
                     { speedNames[group], 0.0f, continuousSteps, false,
                       textOf<FloatToAgitationSpeedStr>, valueOf<AgitationSpeedStrToFloat> },
                     [] (auto& r) -> decltype (auto)
                     { return (records::speedOf (r, group)); }) };
    }
};
} // namespace qor

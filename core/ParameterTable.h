#pragma once

#include <juce_core/juce_core.h>

class MyEffect;

namespace qor
{
/** One row of an effect's parameter table: everything a host asks about the parameter besides
    its value. The base's indexed getters read the table the effect hands it, so adding a
    parameter is one row. Text and parse functions receive the effect (to reach its converters,
    tempo sync or curve) and run on the control side. */
struct ParameterRow
{
    const char* name;
    float defaultValue;
    /** Steps a host offers; 1024 for a continuous value. */
    int numSteps;
    bool discrete;
    juce::String (*text) (MyEffect& effect, int index, float value);
    /** nullptr: the parameter has no text to read back (0). */
    float (*parse) (MyEffect& effect, int index, const juce::String& text);
};

/** The usual step counts. */
constexpr int continuousSteps = 1024;
} // namespace qor

namespace qor
{
/** A parameter row that also knows where its value lives and what setting it does, so that the
    base (qor::ParameterValues) serves get, set, text and the real-time path. Effect is the
    effect's class, Program and Preset its stored records.

    Setting a value (control side, after the index and NaN checks, the clamp to 0..1, the control
    lock and the interpolation mark) runs, in this order: adjust (the value as stored, e.g. snapped
    to the tempo or kept below a neighbour), the program field, the value store, then the action.
    A row with its own setter (setBy) runs that instead; its fields still say which record fields
    programs and presets read and write. Every function here is a plain member pointer: nothing
    allocates, and realtime functions are noexcept. */
template <typename Effect, typename Program, typename Preset>
struct EffectRow
{
    using ProgramField = float& (*) (Program&);
    using PresetField = float& (*) (Preset&);
    using ProgramRead = const float& (*) (const Program&);
    using PresetRead = const float& (*) (const Preset&);
    using Adjust = float (Effect::*) (int index, float value);
    using Action = void (Effect::*) (int index, float value);
    using Getter = float (Effect::*) (int index);
    using CurrentText = juce::String (Effect::*) (int index);
    using Realtime = void (Effect::*) (int index, float value) noexcept;

    ParameterRow meta {};
    ProgramField programField = nullptr;
    PresetField presetField = nullptr;
    // The same fields for reading: a program or preset that is only read stays const.
    ProgramRead programRead = nullptr;
    PresetRead presetRead = nullptr;
    Adjust adjust = nullptr;
    bool stored = true; // the base's value store holds the value
    Action action = nullptr;
    Action setter = nullptr;
    Getter getter = nullptr;
    CurrentText currentText = nullptr;
    Realtime realtimeAction = nullptr;
    /** Agitation group (speed and amplitude rows) or agitated parameter (selector rows). */
    int target = -1;

    /** The same field in both records: an accessor such as
        [] (auto& r) -> decltype (auto) { return (r.mix); }, which serves writing and reading alike. */
    template <typename Accessor>
    EffectRow field (Accessor a) const
    {
        auto r = programOnly (a);
        r.presetField = a;
        r.presetRead = a;
        return r;
    }
    /** A field only programs hold (the preset records have none). */
    template <typename Accessor>
    EffectRow programOnly (Accessor a) const
    {
        return programOnly (a, a);
    }
    /** The same from a writing and a reading accessor. */
    EffectRow programOnly (ProgramField write, ProgramRead read) const
    {
        auto r = *this;
        r.programField = write;
        r.programRead = read;
        return r;
    }
    EffectRow adjustedBy (Adjust f) const { return with (&EffectRow::adjust, f); }
    EffectRow then (Action f) const { return with (&EffectRow::action, f); }
    EffectRow setBy (Action f) const { return with (&EffectRow::setter, f); }
    EffectRow readBy (Getter f) const { return with (&EffectRow::getter, f); }
    EffectRow shownBy (CurrentText f) const { return with (&EffectRow::currentText, f); }
    EffectRow realtime (Realtime f) const { return with (&EffectRow::realtimeAction, f); }
    EffectRow notStored() const { return with (&EffectRow::stored, false); }
    EffectRow on (int t) const { return with (&EffectRow::target, t); }

private:
    template <typename M, typename V>
    EffectRow with (M EffectRow::*m, V v) const
    {
        auto r = *this;
        r.*m = v;
        return r;
    }
};
} // namespace qor

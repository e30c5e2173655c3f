#pragma once

#include "core/ParameterTable.h"
#include "core/ProgramBank.h"
#include "core/Utilities.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace qor
{
/** What an effect's setter does with a value that is not a number. */
enum class NanRule
{
    refuse,     // the value is ignored
    takeDefault // the parameter's default is set instead
};

template <typename Effect>
struct EffectRows;

/** Whether Desc lists its records' morph values itself (morphValuesOf (preset)). */
template <typename Desc, typename = void>
constexpr bool listsMorphValues = false;
template <typename Desc>
constexpr bool listsMorphValues<Desc, std::void_t<decltype (Desc::morphValuesOf (std::declval<const typename Desc::Preset&>()))>> = true;

/** A tempo-following time: the note when synced, else plain's text of value. */
inline juce::String syncedTimeText (MyEffect& effect, int index, float value, void (*plain) (float, char*))
{
    char text[utilTextBufferSize] {};
    if (effect.GetSyncMode (index))
        effect.SyncToDelaiStr (index, text);
    else
        plain (value, text);
    return text;
}

/** The values of an effect's parameters and the getter, setter, texts and real-time path over its
    rows (qor::EffectRow): an effect hands its rows over once (useRows) and writes only what is its
    own as row actions. Effect is the class derived from this one; Desc and Base as ProgramBank.

    Threads: setIndexedParameter runs on the control side; setRealtimeValue on the audio thread
    (atomics and the rows' noexcept realtime functions only); the getters read atomics.
*/
template <typename Effect, typename Desc, typename Base = MyEffect>
class ParameterValues : public ProgramBank<Desc, Base>
{
public:
    using Bank = ProgramBank<Desc, Base>;
    using Program = typename Bank::Program;
    using Preset = typename Bank::Preset;
    using Row = EffectRow<Effect, Program, Preset>;
    using MorphValues = typename Bank::MorphValues;
    static constexpr int numValues = Desc::numParameters;

    // Every effect's parameters end with the amplitudes and then the speeds of agitation groups 2
    // to 4; InterSpeed and the four agitation speeds follow the tempo.
    static_assert (Desc::syncedParameters[0] == Bank::interSpeedParameter && Desc::syncedParameters[2] == numValues - 3
                       && Desc::syncedParameters[3] == numValues - 2 && Desc::syncedParameters[4] == numValues - 1,
                   "the tempo-following parameters");
    static_assert (Desc::glideEnders.size() == 0 || Desc::glideEnders[0] == Bank::superSliderParameter, "a super-slider move ends a glide");

    float getIndexedParameter (int index) override
    {
        if (! this->isValidIndex (index) || rows == nullptr)
            return 0.0f;
        const auto& row = rows[index];
        return row.getter != nullptr ? (self().*row.getter) (index) : values[(size_t) index].load();
    }

    juce::String getIndexedParameterText (int index) override
    {
        if (this->isValidIndex (index) && rows != nullptr && rows[index].currentText != nullptr)
            return (self().*rows[index].currentText) (index);
        return this->getIndexedParameterTextFromValue (index, getIndexedParameter (index), 64);
    }

    /** Values from hosts, texts and remote controls are held to 0..1 here (NaN as the effect's
        rule says) before any of them indexes a preset, a slot or a table. */
    void setIndexedParameter (int index, float v) override
    {
        if (! this->isValidIndex (index) || rows == nullptr)
            return;
        if (std::isnan (v))
        {
            if (nanRule == NanRule::refuse)
                return;
            v = this->getIndexedDefaultValue (index);
        }
        v = juce::jlimit (0.0f, 1.0f, v);
        const MyEffect::ScopedControl control (*this);

        this->NonInterpolateParameter (index, true);
        applyRow (index, v);
        this->updateEditor();
    }

    /** A preset's morph values: the rows' preset fields in the morph order, unless the effect
        lists them itself (Desc::morphValuesOf). */
    MorphValues morphValuesOf (const Preset& preset) const override
    {
        if constexpr (listsMorphValues<Desc>)
        {
            return Desc::morphValuesOf (preset);
        }
        else
        {
            MorphValues v {};
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = rows[Desc::morphParameters[i]].presetRead (preset);
            return v;
        }
    }

    /** Audio thread: the part of a host's value that the frames read takes effect at the next
        block; records, agitation and tempo sync follow on the control side. */
    void setRealtimeValue (int index, float v) noexcept override
    {
        if (this->isValidIndex (index) && rows != nullptr && rows[index].realtimeAction != nullptr)
            (self().*rows[index].realtimeAction) (index, v);
    }

private:
    static constexpr bool programOrderIsSound() noexcept
    {
        const auto& order = Desc::programOrder;
        for (size_t i = 0; i < order.size(); ++i)
        {
            const int p = order[i];
            if (p < 0 || p >= numValues || p == Bank::presetParameter || p == Bank::superSliderParameter || p == Bank::loadSpeedParameter)
                return false;
            for (size_t j = i + 1; j < order.size(); ++j)
                if (order[j] == p)
                    return false;
        }
        return true;
    }

protected:
    using Bank::Bank;

    /** Construction, before the parameters are created: the effect's rows, one per index
        (static storage). The base's metadata getters read a copy of their metadata. */
    void useRows (const Row* table, NanRule rule) noexcept
    {
        static_assert (programOrderIsSound(), "a program sets each parameter once, never the preset, super slider or LoadSpeed");
        rows = table;
        nanRule = rule;
        // A program sets only what it holds.
        jassert (std::all_of (Desc::programOrder.begin(), Desc::programOrder.end(), [this] (int i)
                              { return rows[i].programRead != nullptr; }));
        for (int i = 0; i < numValues; ++i)
            metadata[(size_t) i] = rows[i].meta;
        this->useParameterTable (metadata.data(), numValues);
    }

    /** Construction, once the effect's own members exist: the factory programs and working
        presets (Desc::initProgram, Desc::initPreset), the rows, the parameters with their sync
        controls, and every value at its default. */
    void setUpValues (const Row* table, NanRule rule)
    {
        for (int k = 0; k < MyEffect::programsPerEffect; ++k)
            Desc::initProgram (this->programs[(size_t) k]);
        for (int i = 0; i < Bank::numPresets; ++i)
            Desc::initPreset (this->records->working[(size_t) i], i);
        useRows (table, rule);
        this->createParameters (numValues);
        this->createSyncControls();
        for (int i = 0; i < numValues; ++i)
            values[(size_t) i] = this->getIndexedDefaultValue (i);
    }

    /** Construction, after the effect's own starting values: the MIDI bindings, then program 0
        applied with the super slider at its start. */
    void startAtFirstProgram()
    {
        this->InitMIDI();
        const MyEffect::ScopedControl control (*this);
        this->presetMorph().superSliderActive = true;
        this->applyProgram (0);
        this->setIndexedParameter (Bank::superSliderParameter, 0.0f);
    }

    /** The setter's work after the checks (the effect's own setter may reach a row this way). */
    void applyRow (int index, float v)
    {
        auto& effect = self();
        const auto& row = rows[index];
        if (row.setter != nullptr)
        {
            (effect.*row.setter) (index, v);
            return;
        }
        const float w = row.adjust != nullptr ? (effect.*row.adjust) (index, v) : v;
        if (row.programField != nullptr)
            row.programField (this->currentRecord()) = w;
        if (row.stored)
            values[(size_t) index] = w;
        if (row.action != nullptr)
            (effect.*row.action) (index, w);
    }

    /** A program's values, from the bank's copy of its record: first what the effect applies
        itself (applyProgramExceptions), then each parameter of Desc::programOrder through the
        setter, once, in that order. The copy is only read; the setters keep the live record as
        any set does. */
    void applyProgramValues (const Program& program) final
    {
        applyProgramExceptions (program);
        for (int index : Desc::programOrder)
            if (const auto read = rows[index].programRead; read != nullptr)
                this->setIndexedParameter (index, read (program));
    }

    /** What a program sets that no row can set alone (a curve, values held against each other,
        locked values that a program moves): before the rows of the program order. */
    virtual void applyProgramExceptions (const Program&) {}

    /** A program's morph values, read through the rows' fields in the morph order. */
    MorphValues morphValuesOfProgram (const Program& program) const
    {
        MorphValues v {};
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = rows[Desc::morphParameters[i]].programRead (program);
        return v;
    }

    /** Parameter index's value straight into the value store and the current program, without
        the setter's adjustment, action or agitation restart: a recall and the super slider move
        locked values too. */
    void storeValue (int index, float v)
    {
        jassert (rows[index].stored);
        values[(size_t) index] = v;
        if (rows[index].programField != nullptr)
            rows[index].programField (this->currentRecord()) = v;
    }

    /** The morph values of the effect's own parameters stored so (storeValue), but those of
        the parameters named in others, which the effect sets itself. */
    void storeOwnMorphValues (const MorphValues& v, std::initializer_list<int> others)
    {
        for (size_t i = 0; i < v.size(); ++i)
        {
            const int index = Desc::morphParameters[i];
            if (Effect::isOwnParameter (index) && std::find (others.begin(), others.end(), index) == others.end())
                storeValue (index, v[i]);
        }
    }

    /** The current settings as a preset record: every row's field and the live sync table (the
        state left as it is). */
    void fillCurrentSettings (Preset& record) override
    {
        fillFields (record);
        this->copySyncControlTo (record.sync);
    }

    /** Every row's preset field from the current value. */
    void fillFields (Preset& record)
    {
        for (int index = 0; index < numValues; ++index)
            if (rows[index].presetField != nullptr)
                rows[index].presetField (record) = getIndexedParameter (index);
    }

    /** Parameter index's field in a preset record (the row must have one). */
    float& presetFieldOf (Preset& record, int index) const noexcept { return rows[index].presetField (record); }
    float presetValueOf (const Preset& record, int index) const noexcept { return rows[index].presetRead (record); }

    /** The row's target: an agitation group, an agitated parameter, or what the effect's own
        actions make of it (a curve, a band). */
    int targetOf (int index) const noexcept { return rows[index].target; }

    /** Row actions and texts many rows share. */
    void resetAgitationOf (int index, float) { this->resetAgitation (index); }
    void storeNow (int index, float v) noexcept { values[(size_t) index] = v; }
    float snapToTempo (int index, float v) { return this->SearchSyncValue (index, v); }

    std::array<std::atomic<float>, (size_t) numValues> values {};

private:
    friend struct EffectRows<Effect>;

    // The shared rows' own work (core/EffectRows.h).
    void recallPreset (int index, float v)
    {
        values[(size_t) index] = v;
        this->presetMorph().updatePresetStatus = true;
        this->SetPreset (long (15.0f * v), PresetAction::recall);
    }

    void superSliderMoved (int, float)
    {
        if (this->presetMorph().superSliderActive)
            this->MakeSuperSlider();
        this->presetMorph().superSliderActive = true;
    }

    void interSpeedSet (int, float w) { this->setInterpolationSpeed (w); }

    void loadSpeedSet (int, float v)
    {
        this->loadSpeed = v >= 0.5f;
        this->currentRecord().loadSpeed = this->loadSpeed ? 1 : 0;
    }
    float loadSpeedValue (int) { return this->loadSpeed.load() ? 1.0f : 0.0f; }
    juce::String loadSpeedText (int) { return this->loadSpeed.load() ? "on" : "off"; }

    void agitationSwitched (int, float v)
    {
        this->agitationEngine().agitationSwitch = v;
        this->agitationEngine().agitationOn = v > 0.5f;
    }
    float agitationSwitchValue (int) { return this->agitationEngine().agitationSwitch.load(); }
    juce::String agitationSwitchText (int) { return this->agitationEngine().agitationOn.load() ? "on" : "off"; }

    void amplitudeSet (int index, float v) { this->setAgitationGroupAmplitude (rows[index].target, v); }
    float groupAmplitude (int index) { return this->agitationEngine().agitationAmplitude[(size_t) rows[index].target].load(); }
    void speedSet (int index, float w) { this->setAgitationGroupSpeed (rows[index].target, w); }
    float groupSpeed (int index) { return this->agitationEngine().agitationSpeed[(size_t) rows[index].target].load(); }

    /** A selector moves its parameter into or out of an agitation group; the value it keeps. */
    float selectAgitation (int index, float v) { return this->setAgitationForParam (rows[index].target, index, v); }

    /** The note text when synced, else the time text of the current value. */
    juce::String syncedValueText (int index)
    {
        return syncedTimeText (*this, index, getIndexedParameter (index),
                               index == Bank::interSpeedParameter ? FloatToInterSpeedStr : FloatToAgitationSpeedStr);
    }

    Effect& self() noexcept { return static_cast<Effect&> (*this); }

    const Row* rows = nullptr;
    std::array<ParameterRow, (size_t) numValues> metadata {};
    NanRule nanRule = NanRule::refuse;
};
} // namespace qor

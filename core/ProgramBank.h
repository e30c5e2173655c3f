#pragma once

#include "core/MorphMix.h"
#include "core/MyEffect.h"
#include "core/ProgramRecords.h"
#include "core/RecordName.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <type_traits>

namespace qor
{
/** Programs, presets, recall with its glide, random presets, the super slider and the tempo-sync
    table kept per program, once for every effect. Base is the processor class below (MyEffect
    or a class derived from it); Desc describes the effect's records and rules:

    - Program, Preset: the stored records (Program holds presets[16], superState[8], sync[],
      name[], loadSpeed; Preset holds state, interSpeed, sync[]).
    - numParameters; morphParameters (the parameter of each morph value, in the order a set
      applies them), mixes (a MorphMix per value; qor::records::morphOrder gives both); where the
      effect's parameter rows do not hold the records' fields, morphValuesOf (Preset) too.
    - syncedParameters (able to follow the tempo), speedParameters (the agitation speeds whose
      sync settings the super slider takes from the dominant preset).
    - glideEnders: parameters whose change during a glide ends it; glideEndsAfterStep: whether
      that step's values are applied first.
    - programOrder: the parameters a program sets through the setters, in that order, after the
      effect's exceptions (qor::ParameterValues::applyProgramValues).
    - linkEntry: a morph value that is a link (-1 for none): it stays as both ends agree and
      changes only at the far end of the travel.
    - alsoNotified: parameters the host hears of after a morph besides the morph parameters.
    - recallStartKeepsInterSpeed: the recall's start record keeps the InterSpeed it had.
    - programKeepsSyncAble: a sync change stores on, count and note only, not the able flag.
    - initPreset (preset, slot), limitPreset (preset): the factory preset and the clamp.

    The effect supplies what is its own through the hooks below. The parameters 0..3 are
    Preset, SuperSlider, InterSpeed and LoadSpeed in every effect.

    Threads: the control side (MyEffect::ScopedControl) throughout; the getters of live values
    read atomics.
*/
template <typename Desc, typename Base = MyEffect>
class ProgramBank : public Base
{
public:
    using Program = typename Desc::Program;
    using Preset = typename Desc::Preset;
    static constexpr int numPresets = MyEffect::presetsPerProgram;
    static constexpr int numMorphValues = int (Desc::morphParameters.size());
    using MorphValues = std::array<float, (size_t) numMorphValues>;

    static constexpr int presetParameter = 0;
    static constexpr int superSliderParameter = 1;
    static constexpr int interSpeedParameter = 2;
    static constexpr int loadSpeedParameter = 3;

    //==============================================================================
    int getNumPrograms() override { return MyEffect::programsPerEffect; }
    int getCurrentProgram() override { return this->currentProgram.load(); }

    /** Applies program p (0..4; anything else is ignored) and asks the host to read it. */
    void setCurrentProgram (int p) override
    {
        if (! juce::isPositiveAndBelow (p, MyEffect::programsPerEffect))
            return;
        const MyEffect::ScopedControl control (*this);
        applyProgram (p);
        this->refreshHostView (MyEffect::ValuesReplaced::byProgram);
    }

    const juce::String getProgramName (int p) override
    {
        const MyEffect::ScopedControl control (*this);
        if (! juce::isPositiveAndBelow (p, MyEffect::programsPerEffect))
            return {};
        const auto& name = programs[(size_t) p].name;
        return recordNameToString (name, sizeof (name));
    }

    void changeProgramName (int p, const juce::String& text) override
    {
        if (! juce::isPositiveAndBelow (p, MyEffect::programsPerEffect))
            return;
        const MyEffect::ScopedControl control (*this);
        auto& name = programs[(size_t) p].name;
        setRecordName (name, sizeof (name), text);
    }

    /** Read-only views for the editor and tests (indices held to their ranges). */
    const Program& getProgram (int p) const noexcept { return programs[(size_t) juce::jlimit (0, MyEffect::programsPerEffect - 1, p)]; }
    const Preset& getWorkingPreset (int slot) const noexcept { return records->working[(size_t) juce::jlimit (0, numPresets - 1, slot)]; }
    const Preset& getRecallTarget() const noexcept { return records->target; }
    int getRecalledPreset() const noexcept { return this->presetMorph().interpolationTarget.load(); }
    bool isLoadSpeedOn() const noexcept { return loadSpeed.load(); }

    //==============================================================================
    void getPresetStates (int* states) override
    {
        if (states == nullptr)
            return;
        const MyEffect::ScopedControl control (*this);
        for (int i = 0; i < numPresets; ++i)
            states[i] = int (records->working[(size_t) i].state);
    }

    /** Factory presets in every program and in the working copies. */
    void initPreset() override
    {
        const MyEffect::ScopedControl control (*this);
        for (int k = 0; k < MyEffect::programsPerEffect; ++k)
            for (int i = 0; i < numPresets; ++i)
                Desc::initPreset (programs[(size_t) k].presets[i], i);
        this->presetMorph().alfa = 1.0f;
        this->presetMorph().alfaStep = 1.0f;
        for (int i = 0; i < numPresets; ++i)
            Desc::initPreset (records->working[(size_t) i], i);
    }

    /** Slot 0..15; core/PresetActions.h says what each action does (stop does nothing here). */
    void SetPreset (long slot, PresetAction action) override;
    bool isPreset (int index) override { return index == presetParameter; }
    bool isSuperSlider (int index) override { return index == superSliderParameter; }

    unsigned char* getPresetPointer (int slot) override
    {
        return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&records->working[(size_t) slot]) : nullptr;
    }

    unsigned char* getPresetPointerAP (int slot) override
    {
        return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&currentRecord().presets[slot]) : nullptr;
    }

    int getPresetSize() override { return int (sizeof (Preset)); }
    /** A program's state: the header, then the program record. */
    int getProgramSize() override { return int (sizeof (stateHeader) + sizeof (Program)); }

    bool limitPresetRecord (void* record, int size) override
    {
        if (record == nullptr || size != int (sizeof (Preset)))
            return false;
        Preset preset;
        std::memcpy (&preset, record, sizeof (preset));
        if (! Desc::limitPreset (preset))
            return false;
        std::memcpy (record, &preset, sizeof (preset));
        return true;
    }

    void StopInterpolation() override
    {
        const MyEffect::ScopedControl control (*this);
        this->presetMorph().alfa = 1.0f;
        for (size_t i : { size_t (14), size_t (15) })
            if (holdsSlotState (records->working[i].state, SlotState::repeating))
                setSlotState (records->working[i].state, SlotState::repeatEnded);
    }

    /** Housekeeping step: one step of a running recall. */
    void DoInterpolation();
    /** Applies the super slider's position: the mix of the presets on the slots around it. */
    void MakeSuperSlider();
    /** Applies a whole set of morph values (glide steps, super-slider positions) to the current
        program and the live state. */
    virtual void setAllParameter (const MorphValues& values) = 0;
    /** A record's morph values, in the morph order. */
    virtual MorphValues morphValuesOf (const Preset& record) const = 0;

    /** Where parameter index stands among the morph values (numMorphValues if it is none of them). */
    static constexpr size_t morphIndexOf (int index) noexcept
    {
        size_t i = 0;
        while (i < Desc::morphParameters.size() && Desc::morphParameters[i] != index)
            ++i;
        return i;
    }

    /** Parameter index's value among the morph values v (it must be one of them). */
    static float morphValue (const MorphValues& v, int index) noexcept { return v[morphIndexOf (index)]; }

    /** Any thread: the host hears of the values a recall or the super slider set, on its own
        thread (agitation, a modulation around the set values, is never reported). */
    void notifyHostOfMorph() noexcept
    {
        for (int index : Desc::morphParameters)
            this->notifyHostLater (index);
        for (int index : Desc::alsoNotified)
            this->notifyHostLater (index);
    }

    //==============================================================================
    // Tempo sync: the current program keeps its own copy of each parameter's setting.
    bool SetSyncMode (int index, bool on) override
    {
        const MyEffect::ScopedControl control (*this);
        if (MyEffect::SetSyncMode (index, on))
            storeSyncEntry (index);
        return true;
    }

    float SearchSyncValue (int index, float value) override
    {
        const MyEffect::ScopedControl control (*this);
        const float result = MyEffect::SearchSyncValue (index, value);
        storeSyncEntry (index);
        return result;
    }

protected:
    using Base::Base;

    /** Spans a setAllParameter: at its end the agitation group shown before is kept, and the
        editor hears of every value at once rather than of each set. */
    class SettingAll
    {
    public:
        explicit SettingAll (ProgramBank& b) : bank (b), agitationGroup (b.getLastAgitationGroup()) { bank.settingAllParameters = true; }

        ~SettingAll()
        {
            bank.setLastAgitationGroup (agitationGroup);
            bank.setAgitationControlsChanged (true);
            bank.updateEditor();
            bank.settingAllParameters = false;
            bank.initAllParameterChanged (true);
            bank.updateEditor();
        }

        SettingAll (const SettingAll&) = delete;
        SettingAll& operator= (const SettingAll&) = delete;

    private:
        ProgramBank& bank;
        const int agitationGroup;
    };

    /** Morph values first .. end - 1 through the setter, each to its parameter, in the morph
        order (the agitation settings every effect's values end with are applied this way). */
    void setEach (const MorphValues& v, size_t first, size_t end = size_t (numMorphValues))
    {
        for (size_t i = first; i < end; ++i)
            this->setIndexedParameter (Desc::morphParameters[i], v[i]);
    }

    /** The effect's part of applying a program, after the common steps (presets, super-slider
        slots, sync table) and before LoadSpeed, agitation and synced values are re-applied.
        program is a copy of the record, which the setters keep as they set. */
    virtual void applyProgramValues (const Program& program) = 0;
    /** The current settings into a record (its state left as it is). */
    virtual void fillCurrentSettings (Preset& record) = 0;
    /** A random target for slot 14 or 15, not stored by the user, varied from start. */
    virtual void RandomizePreset (Preset& target, const Preset& start, int slot) = 0;
    /** What travels beside the morph values (a curve), at t from one record to the other. */
    virtual void morphBeside (const Preset& /*from*/, const Preset& /*to*/, float /*t*/) {}

    Program& currentRecord() noexcept { return programs[(size_t) this->currentProgram.load()]; }

    /** Control side: selects program p (0..4) and applies it. Synced values are taken as stored
        (a tempo change re-applies them from their notes): snapping them again from their shown
        text would move some to another note at every load. */
    void applyProgram (int p);

    /** A stored sync table into the live one, the tempo-following parameters kept able (the
        ability is the parameter's own: older records would take it away). */
    void loadSyncTable (const SyncControl* table)
    {
        this->copySyncControlFrom (table);
        for (int i : Desc::syncedParameters)
            this->enableSyncControl (i, nullptr, true);
    }

    void storeSyncEntry (int index);

    /** The live agitation groups (amplitude, speed) and switch into a record. */
    template <typename Record>
    void copyAgitationTo (Record& r) noexcept
    {
        for (int g = 0; g < MyEffect::numAgitationGroups; ++g)
        {
            records::amplitudeOf (r, g) = this->agitationEngine().agitationAmplitude[(size_t) g];
            records::speedOf (r, g) = this->agitationEngine().agitationSpeed[(size_t) g];
        }
        r.agitation = this->agitationEngine().agitationSwitch;
    }

    std::atomic<bool> loadSpeed { false };
    // Programs in host order; the current one is the base's currentProgram.
    std::unique_ptr<Program[]> programs { new Program[MyEffect::programsPerEffect] };

    struct PresetRecords
    {
        std::array<Preset, numPresets> working {}; // the current program's presets
        Preset start {}, target {};                // of a recall
    };
    std::unique_ptr<PresetRecords> records { new PresetRecords() };

private:
    static constexpr size_t syncRecords = std::extent<decltype (Preset::sync)>::value;
    using SyncTable = std::array<SyncControl, syncRecords>;
    static_assert ((int) syncRecords >= Desc::numParameters, "a sync record per parameter");
    static constexpr int numSuperSlots = qor::numSuperSlots;
    static_assert (std::extent<decltype (Program::superState)>::value == (size_t) numSuperSlots, "a preset per slot");
    static_assert (std::extent<decltype (Program::presets)>::value == (size_t) numPresets, "16 presets a program");

    /** The glide's value i at a. */
    static float glideValue (MorphMix mix, float from, float to, float a) noexcept
    {
        switch (mix)
        {
            case MorphMix::inDouble: return float (double (from) * (1.0 - double (a)) + double (to) * double (a));
            case MorphMix::inDoubleFloatStep: return float (double (from) * (1.0 - double (a)) + double (to * a));
            case MorphMix::inFloat: return from * (1.0f - a) + to * a;
            case MorphMix::switchAtHalf: return a >= 0.5f ? to : from;
            case MorphMix::switchPastHalf: return a > 0.5f ? to : from;
        }
        return from;
    }

    /** The super slider's value i at f, the lower slot's share. */
    static float sliderValue (MorphMix mix, float upper, float lower, double f) noexcept
    {
        switch (mix)
        {
            case MorphMix::inDouble:
            case MorphMix::inDoubleFloatStep:
            case MorphMix::inFloat: return float (double (lower) * f + double (upper) * (1.0 - f));
            case MorphMix::switchAtHalf: return f < 0.5 ? upper : lower;
            case MorphMix::switchPastHalf: return f > 0.5 ? lower : upper;
        }
        return upper;
    }

    /** A link that changes only near the far end: kept while both ends agree. */
    template <typename T>
    static float linkValue (float from, float to, T t) noexcept
    {
        const bool wasLinked = from >= 0.5f, willLink = to >= 0.5f;
        bool linked = wasLinked;
        if (wasLinked && ! willLink)
            linked = t < T (0.01);
        else if (willLink && ! wasLinked)
            linked = t >= T (0.99);
        return linked ? 1.0f : 0.0f;
    }

    bool glideEnderMoved() const noexcept
    {
        for (int index : Desc::glideEnders)
            if (this->isNonInterpolated (index))
                return true;
        return false;
    }
};

//==============================================================================
template <typename Desc, typename Base>
void ProgramBank<Desc, Base>::applyProgram (int p)
{
    const bool wasUpdating = this->isSyncUpdating();
    this->setSyncUpdating (true);

    // The tempo is the one the audio thread last published: the host's play head is valid only
    // inside the audio callback, and this runs on the control side.
    StopInterpolation();

    if (p != this->currentProgram.load())
    {
        auto& old = currentRecord();
        for (int s = 0; s < numSuperSlots; ++s)
            old.superState[s] = int32_t (this->getSuperState (s));
    }

    this->currentProgram = p;
    // The values are read from a copy: each set below also keeps the record itself.
    const Program program = currentRecord();
    std::copy (std::begin (program.presets), std::end (program.presets), records->working.begin());
    for (int s = 0; s < numSuperSlots; ++s)
        this->setSuperState (s, program.superState[s]);
    loadSyncTable (program.sync);

    applyProgramValues (program);
    // LoadSpeed only says how later recalls go; nothing above reads it.
    this->setIndexedParameter (loadSpeedParameter, program.loadSpeed != 0 ? 1.0f : 0.0f);

    this->SetAgitation();
    for (int i : Desc::syncedParameters)
        SetSyncMode (i, this->GetSyncMode (i));
    this->setSyncUpdating (wasUpdating);
}

template <typename Desc, typename Base>
void ProgramBank<Desc, Base>::SetPreset (long slot, PresetAction action)
{
    if (slot < 0 || slot >= numPresets)
        return;
    const MyEffect::ScopedControl control (*this);
    const auto n = (size_t) slot;
    auto& working = records->working[n];

    switch (action)
    {
        case PresetAction::recall:
        case PresetAction::repeat:
        {
            auto& start = records->start;
            auto& target = records->target;
            const float keptInterSpeed = start.interSpeed;
            fillCurrentSettings (start);
            if (Desc::recallStartKeepsInterSpeed)
                start.interSpeed = keptInterSpeed;

            // Presets 14 and 15 hold values only once the user stored them; otherwise they are a
            // random variation of the current sound.
            if (slot <= 13 || holdsSlotState (working.state, SlotState::storedByUser))
            {
                target = working;
            }
            else
            {
                target = start;
                RandomizePreset (target, start, int (slot));
            }

            SyncTable before {};
            this->copySyncControlTo (before.data());
            loadSyncTable (target.sync);
            if (loadSpeed)
            {
                this->setIndexedParameter (interSpeedParameter, target.interSpeed);
                this->notifyHostLater (interSpeedParameter);
            }
            else
            {
                SyncTable after {};
                this->copySyncControlTo (after.data());
                after[(size_t) interSpeedParameter] = before[(size_t) interSpeedParameter];
                loadSyncTable (after.data());
            }

            if (action == PresetAction::repeat)
                setSlotState (working.state, SlotState::repeating);
            this->beginInterpolation (int (slot));
            break;
        }
        case PresetAction::store:
        {
            auto stored = working;
            fillCurrentSettings (stored);
            setSlotState (stored.state, SlotState::storedByUser);
            working = stored;
            currentRecord().presets[n] = stored;
            break;
        }
        case PresetAction::reset:
            Desc::initPreset (working, int (slot));
            currentRecord().presets[n] = working;
            break;
        case PresetAction::pasted:
            setSlotState (working.state, SlotState::storedByUser);
            this->setIndexedParameter (presetParameter, float (slot) / 15.0f);
            break;
        case PresetAction::stop:
        default:
            break;
    }
}

template <typename Desc, typename Base>
void ProgramBank<Desc, Base>::DoInterpolation()
{
    // A change of what ends the glide, made during it, is kept: applying one more step first
    // would overwrite what the user just set.
    if (! Desc::glideEndsAfterStep && glideEnderMoved())
    {
        StopInterpolation();
        return;
    }

    if (! this->advanceInterpolation())
        return;

    const float a = this->presetMorph().alfa.load();
    const int target = this->presetMorph().interpolationTarget.load();
    if (a >= 1.0f)
    {
        // The super slider shows the slot of the recalled preset.
        for (int k = 0; k < numSuperSlots; ++k)
            if (this->getSuperState (k) == target)
                this->setIndexedParameter (superSliderParameter, float (k) / 7.0f);
        this->notifyHostLater (superSliderParameter);
    }

    const auto from = morphValuesOf (records->start);
    const auto to = morphValuesOf (records->target);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = glideValue (Desc::mixes[i], from[i], to[i], a);
    if constexpr (Desc::linkEntry >= 0)
        mixed[Desc::linkEntry] = linkValue (from[Desc::linkEntry], to[Desc::linkEntry], a);

    morphBeside (records->start, records->target, a);

    // What the user set during the glide keeps its value.
    if (this->isNonInterpolatedChanged())
        for (size_t i = 0; i < mixed.size(); ++i)
            if (this->isNonInterpolated (Desc::morphParameters[i]))
                mixed[i] = this->getIndexedParameter (Desc::morphParameters[i]);

    setAllParameter (mixed);

    if (Desc::glideEndsAfterStep && glideEnderMoved())
        StopInterpolation();

    if (this->presetMorph().alfa.load() >= 1.0f)
    {
        // The host shows what the recall arrived at (not every step of the glide).
        notifyHostOfMorph();
        if (target == 15 && holdsSlotState (records->working[15].state, SlotState::repeating))
            SetPreset (15, PresetAction::repeat);
        if (this->presetMorph().alfa.load() >= 1.0f && target == 14 && holdsSlotState (records->working[14].state, SlotState::repeating))
            SetPreset (14, PresetAction::repeat);
    }
}

template <typename Desc, typename Base>
void ProgramBank<Desc, Base>::MakeSuperSlider()
{
    const auto slots = this->getSuperSlots (this->getIndexedParameter (superSliderParameter));
    if (! slots.isValid())
        return;

    const auto presetAt = [this] (int s) -> const Preset&
    { return records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), this->getSuperState (s))]; };
    const auto& upper = presetAt (slots.upper);
    const auto& lower = presetAt (slots.lower);
    const double f = slots.weight < 0.01 ? 0.0 : slots.weight;

    SyncTable table {};
    this->copySyncControlTo (table.data());
    for (int i : Desc::speedParameters)
        table[(size_t) i] = (f < 0.5 ? upper : lower).sync[i];
    loadSyncTable (table.data());

    const auto u = morphValuesOf (upper);
    const auto l = morphValuesOf (lower);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = sliderValue (Desc::mixes[i], u[i], l[i], f);
    if constexpr (Desc::linkEntry >= 0)
        mixed[Desc::linkEntry] = linkValue (u[Desc::linkEntry], l[Desc::linkEntry], f);

    morphBeside (upper, lower, float (f));
    setAllParameter (mixed);
    notifyHostOfMorph();
}

template <typename Desc, typename Base>
void ProgramBank<Desc, Base>::storeSyncEntry (int index)
{
    if (! juce::isPositiveAndBelow (index, Desc::numParameters))
        return;
    SyncTable table {};
    this->copySyncControlTo (table.data());
    auto& entry = currentRecord().sync[index];
    const auto& live = table[(size_t) index];
    if (Desc::programKeepsSyncAble)
    {
        entry.on = live.on;
        entry.count = live.count;
        entry.note = live.note;
    }
    else
    {
        entry = live;
    }
}
} // namespace qor

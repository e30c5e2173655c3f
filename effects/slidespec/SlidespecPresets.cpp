// Slidespec: programs, preset recall with interpolation, random presets, the super slider, and
// the tempo-sync settings kept per program.

#include "effects/slidespec/Slidespec.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"

#include <cstring>

namespace
{
constexpr int numGroups = 4;
constexpr int agitationSpeedParameters[numGroups] = { Slidespec::pAgitation1Speed, Slidespec::pAgitation2Speed,
                                                      Slidespec::pAgitation3Speed, Slidespec::pAgitation4Speed };

using SyncTable = std::array<SyncControl, slidespecSyncRecords>;
static_assert (slidespecNumParameters == Slidespec::numParameters, "one sync record per parameter");
static_assert (slidespecSyncedParameters[0] == Slidespec::pInterSpeed && slidespecSyncedParameters[1] == Slidespec::pAgitation1Speed
                   && slidespecSyncedParameters[2] == Slidespec::pAgitation2Speed && slidespecSyncedParameters[4] == Slidespec::pAgitation4Speed,
               "the tempo-following parameters");

// Positions in the morph values: those mixed in double precision, Bands, those mixed in single
// precision, and the agitation choices, which switch.
constexpr size_t lastDoubleValue = 4, bandsValue = 5, lastSingleValue = 14;
} // namespace

const std::array<int, Slidespec::numMorphValues> Slidespec::morphParameters {
    pMix, pFreqScale, pFreqShift, pLockScale, pLockShift, pBands,
    pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl,
    pAgitation1Speed, pAgitation2Speed, pAgitation3Speed, pAgitation4Speed,
    pAgitation, pScaleAgit, pShiftAgit, pMixAgit
};

//==============================================================================
const SlidespecProgram& Slidespec::getProgram (int p) const noexcept
{
    return programs[(size_t) juce::jlimit (0, programsPerEffect - 1, p)];
}

const SlidespecPreset& Slidespec::getWorkingPreset (int i) const noexcept
{
    return records->working[(size_t) juce::jlimit (0, numPresets - 1, i)];
}

const juce::String Slidespec::getProgramName (int p)
{
    const ScopedControl control (*this);
    return juce::isPositiveAndBelow (p, programsPerEffect) ? slidespec::programName (programs[(size_t) p]) : juce::String();
}

void Slidespec::changeProgramName (int p, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (p, programsPerEffect))
        return;
    const ScopedControl control (*this);
    slidespec::setProgramName (programs[(size_t) p], name);
}

void Slidespec::setCurrentProgram (int p)
{
    if (juce::isPositiveAndBelow (p, programsPerEffect))
    {
        const ScopedControl control (*this);
        applyProgram (p);
        refreshHostView (ValuesReplaced::byProgram);
    }
}

void Slidespec::applyProgram (int p)
{
    // Synced values are taken as stored (a tempo change re-applies them from their notes):
    // snapping them again from their shown text could move them to another note at every load.
    const bool wasUpdating = isSyncUpdating();
    setSyncUpdating (true);

    StopInterpolation();
    ReadTimeInfo();

    if (p != currentProgram.load())
    {
        auto& old = currentRecord();
        for (int s = 0; s < slidespecNumSuperSlots; ++s)
            old.superState[s] = int32_t (getSuperState (s));
    }

    currentProgram = p;
    auto& program = currentRecord();
    std::memcpy (records->working.data(), program.presets, sizeof (program.presets));
    for (int s = 0; s < slidespecNumSuperSlots; ++s)
        setSuperState (s, program.superState[s]);
    loadSyncTable (program.sync);

    // The sets below write each value back into the program, unchanged.
    setAllParameter ({ program.mix, program.scale, program.shift, program.lockScale, program.lockShift, program.bands,
                       program.agitAmpl1, program.agitAmpl2, program.agitAmpl3, program.agitAmpl4,
                       program.agitSpeed1, program.agitSpeed2, program.agitSpeed3, program.agitSpeed4,
                       program.agitation, program.scaleAgit, program.shiftAgit, program.mixAgit });
    setIndexedParameter (pBands, program.bands);
    setIndexedParameter (pInterSpeed, program.interSpeed);
    setIndexedParameter (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, program.agitation);

    SetAgitation();
    for (int i : slidespecSyncedParameters)
        SetSyncMode (i, GetSyncMode (i));

    setSyncUpdating (wasUpdating);
}

//==============================================================================
void Slidespec::getPresetStates (int* states)
{
    if (states == nullptr)
        return;
    const ScopedControl control (*this);
    for (int i = 0; i < numPresets; ++i)
        states[i] = records->working[(size_t) i].state;
}

void Slidespec::initPreset()
{
    const ScopedControl control (*this);
    for (int k = 0; k < programsPerEffect; ++k)
        for (int i = 0; i < numPresets; ++i)
            slidespec::InitPreset (programs[(size_t) k].presets[i], i);
    alfa = 1.0f;
    alfaStep = 1.0f;
    for (int i = 0; i < numPresets; ++i)
        slidespec::InitPreset (records->working[(size_t) i], i);
}

unsigned char* Slidespec::getPresetPointer (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&records->working[(size_t) slot]) : nullptr;
}

unsigned char* Slidespec::getPresetPointerAP (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&currentRecord().presets[slot]) : nullptr;
}

bool Slidespec::limitPresetRecord (void* record, int size)
{
    if (record == nullptr || size != int (sizeof (SlidespecPreset)))
        return false;
    SlidespecPreset preset;
    std::memcpy (&preset, record, sizeof (preset));
    if (! slidespec::limitPreset (preset))
        return false;
    std::memcpy (record, &preset, sizeof (preset));
    return true;
}

void Slidespec::fillCurrentSettings (SlidespecPreset& r)
{
    r.bands = values[pBands];
    r.mix = values[pMix];
    r.scale = values[pFreqScale];
    r.shift = values[pFreqShift];
    r.lockScale = values[pLockScale];
    r.lockShift = values[pLockShift];
    r.interSpeed = values[pInterSpeed];
    for (int g = 0; g < numGroups; ++g)
    {
        slidespec::amplitudeOf (r, g) = agitationAmplitude[(size_t) g];
        slidespec::speedOf (r, g) = agitationSpeed[(size_t) g];
    }
    r.agitation = agitationSwitch;
    r.scaleAgit = values[pScaleAgit];
    r.shiftAgit = values[pShiftAgit];
    r.mixAgit = values[pMixAgit];
    copySyncControlTo (r.sync);
}

void Slidespec::SetPreset (long index, long action)
{
    if (index < 0 || index >= numPresets)
        return;
    const ScopedControl control (*this);
    const auto slot = (size_t) index;
    auto& working = records->working[slot];

    switch (action)
    {
        case 0:
        case 3:
        {
            auto& start = records->start;
            auto& target = records->target;
            fillCurrentSettings (start);

            // Presets 14 and 15 hold values only once the user stored them; otherwise they are a
            // random variation of the current sound.
            if (index <= 13 || working.state == 1)
            {
                target = working;
            }
            else
            {
                target = start;
                RandomizePreset ((int) index);
            }

            SyncTable before {}, after {};
            copySyncControlTo (before.data());
            loadSyncTable (target.sync);
            if (loadSpeed)
            {
                setIndexedParameter (pInterSpeed, target.interSpeed);
                notifyHostLater (pInterSpeed);
            }
            else
            {
                copySyncControlTo (after.data());
                after[pInterSpeed] = before[pInterSpeed];
                loadSyncTable (after.data());
            }

            if (action == 3)
                working.state = 3;
            beginInterpolation ((int) index);
            break;
        }
        case 1:
        {
            auto stored = working;
            fillCurrentSettings (stored);
            stored.state = 1;
            working = stored;
            currentRecord().presets[index] = stored;
            break;
        }
        case 2:
            slidespec::InitPreset (working, (int) index);
            currentRecord().presets[index] = working;
            break;
        case 5:
            working.state = 1;
            setIndexedParameter (pPreset, float (index) / 15.0f);
            break;
        default:
            break;
    }
}

void Slidespec::RandomizePreset (int index)
{
    auto& target = records->target;
    const auto& start = records->start;
    if (index == 15)
    {
        target.scale = Rand();
        target.shift = Rand();
    }
    else if (index == 14)
    {
        target.scale = Clip (0.0f, 1.0f, start.scale + 0.1f * RandC());
        target.shift = Clip (0.0f, 1.0f, start.shift + 0.1f * RandC());
    }
}

void Slidespec::StopInterpolation()
{
    const ScopedControl control (*this);
    alfa = 1.0f;
    for (size_t i : { size_t (14), size_t (15) })
        if (records->working[i].state == 3)
            records->working[i].state = 0;
}

Slidespec::MorphValues Slidespec::morphValuesOf (const SlidespecPreset& r) noexcept
{
    return { r.mix, r.scale, r.shift, r.lockScale, r.lockShift, r.bands,
             r.agitAmpl1, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4,
             r.agitSpeed1, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4,
             r.agitation, r.scaleAgit, r.shiftAgit, r.mixAgit };
}

void Slidespec::DoInterpolation()
{
    // A super-slider move made during the glide ends it and is kept: one more step first would
    // overwrite the values the user just chose.
    if (isNonInterpolated (pSuperSlider))
    {
        StopInterpolation();
        return;
    }

    if (! advanceInterpolation())
        return;

    const float a = alfa.load();
    const int target = interpolationTarget.load();
    if (a >= 1.0f)
    {
        // The super slider shows the slot of the recalled preset.
        for (int k = 0; k < slidespecNumSuperSlots; ++k)
            if (getSuperState (k) == target)
                setIndexedParameter (pSuperSlider, float (k) / 7.0f);
        notifyHostLater (pSuperSlider);
    }

    const auto from = morphValuesOf (records->start);
    const auto to = morphValuesOf (records->target);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        if (i <= lastDoubleValue)
            mixed[i] = float (double (from[i]) * (1.0 - double (a)) + double (to[i]) * double (a));
        else if (i == bandsValue)
            mixed[i] = a > 0.5f ? to[i] : from[i]; // one switch, in the middle
        else if (i <= lastSingleValue)
            mixed[i] = from[i] * (1.0f - a) + to[i] * a;
        else
            mixed[i] = a >= 0.5f ? to[i] : from[i];
    }

    // What the user set during the glide keeps its value.
    if (isNonInterpolatedChanged())
        for (size_t i = 0; i < mixed.size(); ++i)
            if (isNonInterpolated (morphParameters[i]))
                mixed[i] = getIndexedParameter (morphParameters[i]);

    setAllParameter (mixed);

    if (alfa.load() >= 1.0f)
    {
        // The host shows what the recall arrived at (not every step of the glide).
        notifyHostOfMorph();
        if (target == 15 && records->working[15].state == 3)
            SetPreset (15, 3);
        if (alfa.load() >= 1.0f && target == 14 && records->working[14].state == 3)
            SetPreset (14, 3);
    }
}

void Slidespec::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    settingAllParameters = true;
    const int group = getLastAgitationGroup();
    auto& program = currentRecord();

    // Straight into the values: recall and the super slider move locked values too, and reset
    // neither agitation nor the output phases.
    program.mix = values[pMix] = v[0];
    program.scale = values[pFreqScale] = v[1];
    program.shift = values[pFreqShift] = v[2];
    program.lockScale = values[pLockScale] = v[3];
    program.lockShift = values[pLockShift] = v[4];

    if (! (v[bandsValue] == values[pBands].load()))
        setIndexedParameter (pBands, v[bandsValue]);

    static constexpr int order[] = { pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl,
                                     pAgitation1Speed, pAgitation2Speed, pAgitation3Speed, pAgitation4Speed,
                                     pAgitation, pScaleAgit, pShiftAgit, pMixAgit };
    for (size_t i = 0; i < std::size (order); ++i)
        setIndexedParameter (order[i], v[bandsValue + 1 + i]);

    float r = 1.0f, hz = 0.0f;
    FloatToScaleT (values[pFreqScale], &r);
    FloatToShift (values[pFreqShift], &hz);
    ratio = r;
    shiftHz = hz;
    scaleLocked = values[pLockScale] > 0.5f;
    shiftLocked = values[pLockShift] > 0.5f;

    setLastAgitationGroup (group);
    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters = false;
    initAllParameterChanged (true);
    updateEditor();
}

void Slidespec::MakeSuperSlider()
{
    const float x = values[pSuperSlider];
    const auto slots = getSuperSlots (x);
    if (! slots.isValid())
        return;

    const auto& upper = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.upper))];
    const auto& lower = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.lower))];
    const double h = slots.weight < 0.01 ? 0.0 : slots.weight;

    SyncTable table {};
    copySyncControlTo (table.data());
    for (int i : agitationSpeedParameters)
        table[(size_t) i] = (h < 0.5 ? upper : lower).sync[i];
    loadSyncTable (table.data());

    const auto u = morphValuesOf (upper);
    const auto l = morphValuesOf (lower);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        if (i == bandsValue)
            mixed[i] = h > 0.5 ? l[i] : u[i];
        else if (i > lastSingleValue)
            mixed[i] = h < 0.5 ? u[i] : l[i];
        else
            mixed[i] = float (double (u[i]) * (1.0 - h) + double (l[i]) * h);
    }
    setAllParameter (mixed);
    notifyHostOfMorph();
}

void Slidespec::notifyHostOfMorph() noexcept
{
    for (int index : morphParameters)
        notifyHostLater (index);
}

//==============================================================================
void Slidespec::loadSyncTable (const SyncControl* table)
{
    copySyncControlFrom (table);
    // Whether a parameter can follow the tempo is the parameter's own: records of older
    // versions would take that away from the speeds of agitations 2 to 4.
    for (int i : slidespecSyncedParameters)
        enableSyncControl (i, nullptr, true);
}

void Slidespec::storeSyncEntry (int index)
{
    if (! isValidIndex (index))
        return;
    SyncTable table {};
    copySyncControlTo (table.data());
    currentRecord().sync[index] = table[(size_t) index];
}

bool Slidespec::SetSyncMode (int index, bool on)
{
    const ScopedControl control (*this);
    if (MyEffect::SetSyncMode (index, on))
        storeSyncEntry (index);
    return true;
}

float Slidespec::SearchSyncValue (int index, float value)
{
    const ScopedControl control (*this);
    const float result = MyEffect::SearchSyncValue (index, value);
    storeSyncEntry (index);
    return result;
}

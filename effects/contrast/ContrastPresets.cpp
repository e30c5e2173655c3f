// Contrast: programs, preset recall with interpolation, random presets, the super slider, and
// the tempo-sync settings kept per program.

#include "effects/contrast/Contrast.h"

#include "core/Utilities.h"

#include <cstring>

namespace
{
constexpr int agitationSpeedParameters[] = { Contrast::pAgitation1Speed, Contrast::pAgitation2Speed, Contrast::pAgitation3Speed,
                                             Contrast::pAgitation4Speed };

using SyncTable = std::array<SyncControl, contrastSyncRecords>;
static_assert (contrastNumParameters == Contrast::numParameters, "one sync record per parameter");
static_assert (contrastSyncedParameters[0] == Contrast::pInterSpeed && contrastSyncedParameters[1] == Contrast::pAgitation1Speed
                   && contrastSyncedParameters[2] == Contrast::pAgitation2Speed && contrastSyncedParameters[4] == Contrast::pAgitation4Speed,
               "the tempo-following parameters");
static_assert (contrast::morphParameters[0] == Contrast::pWeak && contrast::morphParameters[8] == Contrast::pBegin
                   && contrast::morphParameters[10] == Contrast::pBands && contrast::morphParameters[19] == Contrast::pAgitation
                   && contrast::morphParameters[contrast::firstSwitchedValue] == Contrast::pWeakAgit,
               "the order of the morph values");

// Where the values of setAllParameter are.
enum MorphIndex
{
    mWeak,
    mMedium,
    mStrong,
    mThreshold1,
    mThreshold2,
    mSmooth,
    mGain,
    mMix,
    mBegin,
    mEnd,
    mBands,
    mFirstSet // from here on, set one by one through setIndexedParameter
};

constexpr float minimumGap = 0.01f;
constexpr float highestThreshold1 = 1.0f - minimumGap;
constexpr float highestRangeEdge = 0.999f;
} // namespace

//==============================================================================
const ContrastProgram& Contrast::getProgram (int p) const noexcept
{
    return programs[(size_t) juce::jlimit (0, programsPerEffect - 1, p)];
}

const ContrastPreset& Contrast::getWorkingPreset (int i) const noexcept
{
    return records->working[(size_t) juce::jlimit (0, numPresets - 1, i)];
}

const juce::String Contrast::getProgramName (int p)
{
    const ScopedControl control (*this);
    return juce::isPositiveAndBelow (p, programsPerEffect) ? contrast::programName (programs[(size_t) p]) : juce::String();
}

void Contrast::changeProgramName (int p, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (p, programsPerEffect))
        return;
    const ScopedControl control (*this);
    contrast::setProgramName (programs[(size_t) p], name);
}

void Contrast::setCurrentProgram (int p)
{
    if (juce::isPositiveAndBelow (p, programsPerEffect))
    {
        const ScopedControl control (*this);
        applyProgram (p);
        refreshHostView (ValuesReplaced::byProgram);
    }
}

void Contrast::applyProgram (int p)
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
        for (int s = 0; s < contrastNumSuperSlots; ++s)
            old.superState[s] = int32_t (getSuperState (s));
    }

    currentProgram = p;
    auto& program = currentRecord();
    std::memcpy (records->working.data(), program.presets, sizeof (program.presets));
    for (int s = 0; s < contrastNumSuperSlots; ++s)
        setSuperState (s, program.superState[s]);
    loadSyncTable (program.sync);

    // The sets below write each value back into the program, held as they apply.
    setAllParameter (contrast::morphValuesOf (program));
    setIndexedParameter (pFftSize, 0.5f);
    setIndexedParameter (pInterSpeed, program.interSpeed);
    setIndexedParameter (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, program.agitation);

    SetAgitation();
    for (int i : contrastSyncedParameters)
        SetSyncMode (i, GetSyncMode (i));

    setSyncUpdating (wasUpdating);
}

//==============================================================================
void Contrast::getPresetStates (int* states)
{
    if (states == nullptr)
        return;
    const ScopedControl control (*this);
    for (int i = 0; i < numPresets; ++i)
        states[i] = int (records->working[(size_t) i].state);
}

void Contrast::initPreset()
{
    const ScopedControl control (*this);
    for (int k = 0; k < programsPerEffect; ++k)
        for (int i = 0; i < numPresets; ++i)
            contrast::InitPreset (programs[(size_t) k].presets[i], i);
    alfa = 1.0f;
    alfaStep = 1.0f;
    for (int i = 0; i < numPresets; ++i)
        contrast::InitPreset (records->working[(size_t) i], i);
}

unsigned char* Contrast::getPresetPointer (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&records->working[(size_t) slot]) : nullptr;
}

unsigned char* Contrast::getPresetPointerAP (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&currentRecord().presets[slot]) : nullptr;
}

bool Contrast::limitPresetRecord (void* record, int size)
{
    if (record == nullptr || size != int (sizeof (ContrastPreset)))
        return false;
    ContrastPreset preset;
    std::memcpy (&preset, record, sizeof (preset));
    if (! contrast::limitPreset (preset))
        return false;
    std::memcpy (record, &preset, sizeof (preset));
    return true;
}

void Contrast::fillCurrentSettings (ContrastPreset& r)
{
    r.weak = values[pWeak];
    r.medium = values[pMedium];
    r.strong = values[pStrong];
    r.threshold1 = values[pThreshold1];
    r.threshold2 = values[pThreshold2];
    r.smooth = values[pSmooth];
    r.gain = values[pGain];
    r.mix = values[pMix];
    r.bands = values[pBands];
    r.begin = values[pBegin];
    r.end = values[pEnd];
    r.interSpeed = values[pInterSpeed];
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        contrast::amplitudeOf (r, g) = agitationAmplitude[(size_t) g];
        contrast::speedOf (r, g) = agitationSpeed[(size_t) g];
    }
    r.agitation = agitationSwitch;
    for (int k = 0; k < contrastNumAgitChoices; ++k)
        r.agitChoice[k] = values[(size_t) (pWeakAgit + k)];
    copySyncControlTo (r.sync);
}

void Contrast::SetPreset (long index, long action)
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
            contrast::InitPreset (working, (int) index);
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

void Contrast::RandomizePreset (int index)
{
    // Threshold1 stays below 0.99 so that Threshold2 keeps its distance within the range.
    auto& t = records->target;
    const auto& s = records->start;
    if (index == 15)
    {
        t.weak = Rand();
        t.medium = Rand();
        t.strong = Rand();
        t.smooth = Rand();
        t.bands = Rand();
        t.threshold1 = Clip (0.0f, highestThreshold1, Rand());
        const double low = double (t.threshold1) + double (minimumGap);
        t.threshold2 = Clip (float (low), 1.0f, float (low + (1.0 - low) * double (Rand())));
        t.begin = Clip (0.0f, 0.3f, Rand());
        t.end = Clip (0.5f, highestRangeEdge, Rand());
    }
    else if (index == 14)
    {
        t.weak = Clip (0.0f, 1.0f, s.weak + 0.1f * RandC());
        t.medium = Clip (0.0f, 1.0f, s.medium + 0.1f * RandC());
        t.strong = Clip (0.0f, 1.0f, s.strong + 0.1f * RandC());
        t.smooth = Clip (0.0f, 1.0f, s.smooth + 0.1f * RandC());
        t.bands = Clip (0.0f, 1.0f, s.bands + 0.1f * RandC());
        t.threshold1 = Clip (0.0f, highestThreshold1, s.threshold1 + 0.1f * RandC());
        t.threshold2 = Clip (t.threshold1 + minimumGap, 1.0f, s.threshold2 + 0.1f * RandC());
        t.begin = Clip (0.0f, 0.3f, s.begin + 0.1f * RandC());
        t.end = Clip (0.5f, highestRangeEdge, s.end + 0.1f * RandC());
    }
}

void Contrast::StopInterpolation()
{
    const ScopedControl control (*this);
    alfa = 1.0f;
    for (size_t i : { size_t (14), size_t (15) })
        if (records->working[i].state == 3)
            records->working[i].state = 0;
}

void Contrast::DoInterpolation()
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
        for (int k = 0; k < contrastNumSuperSlots; ++k)
            if (getSuperState (k) == target)
                setIndexedParameter (pSuperSlider, float (k) / 7.0f);
        notifyHostLater (pSuperSlider);
    }

    const auto from = contrast::morphValuesOf (records->start);
    const auto to = contrast::morphValuesOf (records->target);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        if (i < (size_t) contrast::firstSwitchedValue)
            mixed[i] = to[i] * a + from[i] * (1.0f - a);
        else
            mixed[i] = a < 0.5f ? from[i] : to[i];
    }

    // What the user set during the glide keeps its value.
    if (isNonInterpolatedChanged())
        for (size_t i = 0; i < mixed.size(); ++i)
            if (isNonInterpolated (contrast::morphParameters[i]))
                mixed[i] = getIndexedParameter (contrast::morphParameters[i]);

    setAllParameter (mixed);

    if (alfa.load() >= 1.0f)
    {
        // The host shows what the recall arrived at (not every step of the glide).
        notifyHostOfMorph();
        if (target == 15 && records->working[15].state == 3)
            SetPreset (15, 3);
        else if (target == 14 && records->working[14].state == 3)
            SetPreset (14, 3);
    }
}

void Contrast::setAllParameter (const MorphValues& v)
{
    const ScopedControl control (*this);
    settingAllParameters = true;
    const int group = getLastAgitationGroup();
    const int current = currentParameter.load();
    auto& program = currentRecord();

    program.weak = values[pWeak] = v[mWeak];
    program.medium = values[pMedium] = v[mMedium];
    program.strong = values[pStrong] = v[mStrong];
    // The thresholds and the range edges keep their order and distance within 0..1, the new
    // End bounding the new Begin (not the End in force before).
    const float t1 = juce::jmin (v[mThreshold1], highestThreshold1);
    program.threshold1 = values[pThreshold1] = t1;
    program.threshold2 = values[pThreshold2] = juce::jmin (juce::jmax (v[mThreshold2], t1 + minimumGap), 1.0f);
    program.smooth = values[pSmooth] = v[mSmooth];
    setGain (v[mGain]);
    program.mix = values[pMix] = v[mMix];
    const float end = juce::jmin (v[mEnd], highestRangeEdge);
    const float begin = juce::jlimit (0.0f, highestRangeEdge, juce::jmin (v[mBegin], end - minimumGap));
    program.begin = values[pBegin] = begin;
    program.end = values[pEnd] = juce::jmin (juce::jmax (end, begin + minimumGap), highestRangeEdge);
    setBands (v[mBands]);

    static constexpr int order[] = { pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl,
                                     pAgitation1Speed, pAgitation2Speed, pAgitation3Speed, pAgitation4Speed,
                                     pAgitation, pWeakAgit, pMediumAgit, pStrongAgit, pSmoothAgit, pMixAgit, pGainAgit };
    static_assert (std::size (order) == contrast::numMorphValues - mFirstSet, "every value set");
    for (size_t i = 0; i < std::size (order); ++i)
        setIndexedParameter (order[i], v[mFirstSet + i]);

    ComputeTransfertFunction();
    agitationOn = agitationSwitch.load() > 0.5f;

    currentParameter = current;
    setLastAgitationGroup (group);
    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters = false;
    initAllParameterChanged (true);
    updateEditor();
}

void Contrast::MakeSuperSlider()
{
    const float x = values[pSuperSlider];
    const auto slots = getSuperSlots (x);
    if (! slots.isValid())
        return;

    const auto& upper = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.upper))];
    const auto& lower = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.lower))];
    const double e = slots.weight < 0.01 ? 0.0 : slots.weight;

    SyncTable table {};
    copySyncControlTo (table.data());
    for (int i : agitationSpeedParameters)
        table[(size_t) i] = (e < 0.5 ? upper : lower).sync[i];
    loadSyncTable (table.data());

    const auto u = contrast::morphValuesOf (upper);
    const auto l = contrast::morphValuesOf (lower);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        if (i < (size_t) contrast::firstSwitchedValue)
            mixed[i] = float (double (l[i]) * e + double (u[i]) * (1.0 - e));
        else
            mixed[i] = e < 0.5 ? u[i] : l[i];
    }
    setAllParameter (mixed);
    notifyHostOfMorph();
}

void Contrast::notifyHostOfMorph() noexcept
{
    for (int index : contrast::morphParameters)
        notifyHostLater (index);
}

//==============================================================================
void Contrast::loadSyncTable (const SyncControl* table)
{
    copySyncControlFrom (table);
    // Whether a parameter can follow the tempo is the parameter's own: records of older
    // versions would take that away from the speeds of agitations 2 to 4.
    for (int i : contrastSyncedParameters)
        enableSyncControl (i, nullptr, true);
}

void Contrast::storeSyncEntry (int index)
{
    if (! isValidIndex (index))
        return;
    SyncTable table {};
    copySyncControlTo (table.data());
    auto& entry = currentRecord().sync[index];
    // The able flag stays the program's own.
    entry.on = table[(size_t) index].on;
    entry.count = table[(size_t) index].count;
    entry.note = table[(size_t) index].note;
}

bool Contrast::SetSyncMode (int index, bool on)
{
    const ScopedControl control (*this);
    if (MyEffect::SetSyncMode (index, on))
        storeSyncEntry (index);
    return true;
}

float Contrast::SearchSyncValue (int index, float value)
{
    const ScopedControl control (*this);
    const float result = MyEffect::SearchSyncValue (index, value);
    storeSyncEntry (index);
    return result;
}

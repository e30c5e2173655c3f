// The equalisers' programs, preset recall with its glide, the super slider, tempo sync per
// program, for the stereo and the mono records alike.

#include "effects/equalize/EqualProcessor.h"

#include "core/Utilities.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualMono.h"

#include <cstring>

namespace
{
template <typename Converter>
juce::String convert (Converter&& c, float v)
{
    char text[utilTextBufferSize] {};
    c (v, text);
    return juce::String (text);
}
} // namespace

template <typename Layout>
EqualProcessor<Layout>::EqualProcessor (const BusesProperties& buses, const qor::Deliverable& d)
    : EqualBase (buses, d, Layout::numCurves),
      programs (new Program[programsPerEffect]),
      records (new PresetRecords())
{
    useStateChunks (makeStateChunks());
    for (int p = 0; p < programsPerEffect; ++p)
        equalize::initProgram (programs[(size_t) p]);
    for (int k = 0; k < numPresets; ++k)
        equalize::InitPreset (records->working[(size_t) k], k);
    alfa = 1.0f;
    alfaStep = 1.0f;
    superSliderActive = true;
}

//==============================================================================
template <typename Layout>
const typename Layout::Program& EqualProcessor<Layout>::getProgram (int p) const noexcept
{
    return programs[(size_t) juce::jlimit (0, programsPerEffect - 1, p)];
}

template <typename Layout>
const typename Layout::Preset& EqualProcessor<Layout>::getWorkingPreset (int slot) const noexcept
{
    return records->working[(size_t) juce::jlimit (0, numPresets - 1, slot)];
}

template <typename Layout>
const juce::String EqualProcessor<Layout>::getProgramName (int p)
{
    const ScopedControl control (*this);
    return juce::isPositiveAndBelow (p, programsPerEffect) ? equalize::programName (programs[(size_t) p].name) : juce::String();
}

template <typename Layout>
void EqualProcessor<Layout>::changeProgramName (int p, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (p, programsPerEffect))
        return;
    const ScopedControl control (*this);
    equalize::setProgramName (programs[(size_t) p].name, name);
}

template <typename Layout>
void EqualProcessor<Layout>::setCurrentProgram (int p)
{
    if (! juce::isPositiveAndBelow (p, programsPerEffect))
        return;
    const ScopedControl control (*this);
    applyProgram (p);
    refreshHostView (ValuesReplaced::byProgram);
}

template <typename Layout>
void EqualProcessor<Layout>::applyProgram (int p)
{
    // Synced values are taken as stored (a tempo change re-applies them from their notes):
    // snapping them again would move some to another note at every selection.
    const bool wasUpdating = isSyncUpdating();
    setSyncUpdating (true);

    StopInterpolation();
    ReadTimeInfo();

    if (p != currentProgram.load())
    {
        auto& old = currentRecord();
        for (int s = 0; s < equalNumSuperSlots; ++s)
            old.superState[s] = int32_t (getSuperState (s));
    }

    currentProgram = p;
    auto& program = currentRecord();
    std::copy (std::begin (program.presets), std::end (program.presets), records->working.begin());
    for (int s = 0; s < equalNumSuperSlots; ++s)
        setSuperState (s, program.superState[s]);
    loadSyncTable (program.sync);

    applyProgramValues (program);

    SetAgitation();
    for (int i : Layout::syncedParameters)
        SetSyncMode (i, GetSyncMode (i));
    setSyncUpdating (wasUpdating);
}

//==============================================================================
template <typename Layout>
float EqualProcessor<Layout>::getIndexedParameter (int index)
{
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
            return agitationAmplitude[(size_t) g].load();
        if (index == Layout::speedParameters[g])
            return agitationSpeed[(size_t) g].load();
    }
    if (index == pLoadSpeed)
        return loadSpeed.load() ? 1.0f : 0.0f;
    if (index == Layout::agitationSwitch)
        return agitationSwitch.load();
    return isValidIndex (index) ? values[(size_t) index].load() : 0.0f;
}

template <typename Layout>
bool EqualProcessor<Layout>::setCommonParameter (int index, float v)
{
    auto& program = currentRecord();
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
        {
            (g == 0 ? program.agitAmpl1 : program.agitAmpl[g - 1]) = v;
            setAgitationGroupAmplitude (g, v);
            return true;
        }
        if (index == Layout::speedParameters[g])
        {
            const float w = SearchSyncValue (index, v);
            (g == 0 ? program.agitSpeed1 : program.agitSpeed[g - 1]) = w;
            setAgitationGroupSpeed (g, w);
            return true;
        }
    }

    if (index == Layout::agitationSwitch)
    {
        program.agitation = v;
        agitationSwitch = v;
        agitationOn = v > 0.5f;
        return true;
    }

    switch (index)
    {
        case pPreset:
            values[pPreset] = v;
            updatePresetStatus = true;
            // The preset the text shows: a host's k / 15 may fall just short of k.
            SetPreset (long (15.0f * v + 0.5f), 0);
            return true;
        case pSuperSlider:
            program.superSlider = v;
            values[pSuperSlider] = v;
            if (superSliderActive)
                MakeSuperSlider();
            superSliderActive = true;
            return true;
        case pInterSpeed:
        {
            const float w = SearchSyncValue (pInterSpeed, v);
            program.interSpeed = w;
            values[pInterSpeed] = w;
            setInterpolationSpeed (w);
            return true;
        }
        case pLoadSpeed:
            loadSpeed = v >= 0.5f;
            program.loadSpeed = loadSpeed ? 1 : 0;
            return true;
        case pFftSize:
            // The frame length is fixed at 4096: the value is kept, nothing is rebuilt.
            Layout::fftSizeField (program) = v;
            values[pFftSize] = v;
            return true;
        default:
            return false;
    }
}

template <typename Layout>
juce::String EqualProcessor<Layout>::speedText (int index, float value, bool synced)
{
    if (synced)
    {
        char text[utilTextBufferSize] {};
        SyncToDelaiStr (index, text);
        return text;
    }
    return index == pInterSpeed ? convert (FloatToInterSpeedStr, value) : convert (FloatToAgitationSpeedStr, value);
}

template <typename Layout>
bool EqualProcessor<Layout>::getCommonText (int index, juce::String& text)
{
    if (index == pLoadSpeed)
    {
        text = loadSpeed.load() ? "on" : "off";
        return true;
    }
    if (index == pFftSize)
    {
        text = juce::String (equalize::fftSize);
        return true;
    }
    if (index == Layout::agitationSwitch)
    {
        text = agitationOn.load() ? "on" : "off";
        return true;
    }
    for (int i : Layout::syncedParameters)
        if (index == i)
        {
            text = speedText (index, getIndexedParameter (index), GetSyncMode (index));
            return true;
        }
    return false;
}

//==============================================================================
template <typename Layout>
bool EqualProcessor<Layout>::stepParameterText (int index, bool up, bool large)
{
    if (! isValidIndex (index))
        return false;

    if (GetSyncMode (index))
    {
        if (up)
            IncSync (index);
        else
            DecSync (index);
        return true;
    }

    void (*step) (char*, bool) = nullptr;
    void (*parse) (char*, float*) = nullptr;
    if (index == pInterSpeed)
    {
        step = up ? IncInterSpeed : DecInterSpeed;
        parse = InterSpeedStrToFloat;
    }
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
        {
            step = up ? IncAgitationAmpl : DecAgitationAmpl;
            parse = AgitationAmplStrToFloat;
        }
        if (index == Layout::speedParameters[g])
        {
            step = up ? IncAgitationSpeed : DecAgitationSpeed;
            parse = AgitationSpeedStrToFloat;
        }
    }
    if (step == nullptr && (! getStepFunctions (index, up, step, parse) || step == nullptr || parse == nullptr))
        return false;

    char text[utilTextBufferSize] {};
    {
        const ScopedControl control (*this);
        getIndexedParameterText (index).copyToUTF8 (text, sizeof (text));
    }
    step (text, large);
    float value = 0.0f;
    parse (text, &value);
    setParameterNotifyingHost (index, value);
    return true;
}

//==============================================================================
template <typename Layout>
void EqualProcessor<Layout>::getPresetStates (int* states)
{
    if (states == nullptr)
        return;
    const ScopedControl control (*this);
    for (int k = 0; k < numPresets; ++k)
        states[k] = records->working[(size_t) k].state;
}

template <typename Layout>
void EqualProcessor<Layout>::initPreset()
{
    const ScopedControl control (*this);
    for (int p = 0; p < programsPerEffect; ++p)
        for (int k = 0; k < numPresets; ++k)
            equalize::InitPreset (programs[(size_t) p].presets[k], k);
    alfa = 1.0f;
    alfaStep = 1.0f;
    for (int k = 0; k < numPresets; ++k)
        equalize::InitPreset (records->working[(size_t) k], k);
}

template <typename Layout>
unsigned char* EqualProcessor<Layout>::getPresetPointer (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&records->working[(size_t) slot]) : nullptr;
}

template <typename Layout>
unsigned char* EqualProcessor<Layout>::getPresetPointerAP (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&currentRecord().presets[slot]) : nullptr;
}

template <typename Layout>
bool EqualProcessor<Layout>::limitPresetRecord (void* record, int size)
{
    if (record == nullptr || size != int (sizeof (Preset)))
        return false;
    Preset preset;
    std::memcpy (&preset, record, sizeof (preset));
    if (! equalize::limitPreset (preset))
        return false;
    std::memcpy (record, &preset, sizeof (preset));
    return true;
}

template <typename Layout>
typename EqualProcessor<Layout>::Vector EqualProcessor<Layout>::liveVector()
{
    Vector v {};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = getIndexedParameter (Layout::vectorParameters[i]);
    return v;
}

template <typename Layout>
void EqualProcessor<Layout>::SetPreset (long slot, long action)
{
    if (slot < 0 || slot >= numPresets || action < 0 || action > 5)
        return;
    const ScopedControl control (*this);
    const auto n = (size_t) slot;
    auto& working = records->working[n];

    switch (action)
    {
        case 0:
        case 3:
        {
            auto& snapshot = records->snapshot;
            auto& target = records->target;
            Layout::setVector (snapshot, liveVector());
            // A random target is a copy of the snapshot: with LoadSpeed on it glides at the
            // current speed.
            snapshot.interSpeed = values[pInterSpeed];
            copySyncControlTo (snapshot.sync);

            if (slot < 14 || working.state == 1)
            {
                target = working;
            }
            else
            {
                target = snapshot;
                equalize::RandomizePreset (target, snapshot, int (slot));
            }

            std::array<SyncControl, (size_t) numParameters> before {};
            copySyncControlTo (before.data());
            loadSyncTable (target.sync);
            if (loadSpeed)
            {
                setIndexedParameter (pInterSpeed, target.interSpeed);
            }
            else
            {
                std::array<SyncControl, (size_t) numParameters> after {};
                copySyncControlTo (after.data());
                after[pInterSpeed] = before[pInterSpeed];
                loadSyncTable (after.data());
            }

            if (action == 3)
                working.state = 3;
            beginInterpolation (int (slot));
            break;
        }
        case 1:
        {
            auto stored = working;
            Layout::setVector (stored, liveVector());
            stored.interSpeed = values[pInterSpeed];
            copySyncControlTo (stored.sync);
            stored.state = 1;
            working = stored;
            currentRecord().presets[n] = stored;
            break;
        }
        case 2:
            equalize::InitPreset (working, int (slot));
            currentRecord().presets[n] = working;
            break;
        case 5:
            working.state = 1;
            setIndexedParameter (pPreset, float (slot) / 15.0f);
            break;
        default:
            break;
    }
}

template <typename Layout>
void EqualProcessor<Layout>::StopInterpolation()
{
    const ScopedControl control (*this);
    alfa = 1.0f;
    for (size_t k : { size_t (14), size_t (15) })
        if (records->working[k].state == 3)
            records->working[k].state = 0;
}

template <typename Layout>
void EqualProcessor<Layout>::interpolTask()
{
    if (alfa.load() < 1.0f)
        DoInterpolation();
}

template <typename Layout>
void EqualProcessor<Layout>::DoInterpolation()
{
    if (! advanceInterpolation())
        return;

    const float a = alfa.load();
    const int target = interpolationTarget.load();
    if (a >= 1.0f)
        for (int s = 0; s < qor::numSuperSlots; ++s)
            if (getSuperState (s) == target)
                setIndexedParameter (pSuperSlider, float (s) / 7.0f);

    const auto from = Layout::vectorOf (records->snapshot);
    const auto to = Layout::vectorOf (records->target);
    Vector mixed {};
    for (int i = 0; i < Layout::firstModeEntry; ++i)
        mixed[(size_t) i] = float (double (to[(size_t) i]) * double (a) + double (from[(size_t) i]) * (1.0 - double (a)));
    for (int i = Layout::firstModeEntry; i < Layout::firstModeEntry + Layout::numModeEntries; ++i)
        mixed[(size_t) i] = a < 0.5f ? from[(size_t) i] : to[(size_t) i];
    if constexpr (Layout::linkEntry >= 0)
    {
        const bool wasLinked = from[Layout::linkEntry] >= 0.5f, willLink = to[Layout::linkEntry] >= 0.5f;
        bool linked = wasLinked;
        if (wasLinked && ! willLink)
            linked = a < 0.01f;
        else if (willLink && ! wasLinked)
            linked = a >= 0.99f;
        mixed[Layout::linkEntry] = linked ? 1.0f : 0.0f;
    }

    // What the user set during the glide stays as set.
    if (isNonInterpolatedChanged())
        for (size_t i = 0; i < mixed.size(); ++i)
            if (isNonInterpolated (Layout::vectorParameters[i]))
                mixed[i] = getIndexedParameter (Layout::vectorParameters[i]);

    setAllParameter (mixed);

    if (Layout::superSliderEndsGlide && isNonInterpolated (pSuperSlider))
        StopInterpolation();

    if (alfa.load() >= 1.0f)
    {
        // The host shows what the recall arrived at (not every step of the glide).
        notifyHostOfVector();
        notifyHostLater (pSuperSlider);
        if (target == 15 && records->working[15].state == 3)
            SetPreset (15, 3);
        if (alfa.load() >= 1.0f && target == 14 && records->working[14].state == 3)
            SetPreset (14, 3);
    }
}

template <typename Layout>
void EqualProcessor<Layout>::MakeSuperSlider()
{
    const auto slots = getSuperSlots (values[pSuperSlider]);
    if (! slots.isValid())
        return;

    const auto presetAt = [this] (int s) -> const Preset&
    { return records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (s))]; };
    const auto& upper = presetAt (slots.upper);
    const auto& lower = presetAt (slots.lower);
    const double f = slots.weight < 0.01 ? 0.0 : slots.weight;
    const auto& dominant = f < 0.5 ? upper : lower;

    std::array<SyncControl, (size_t) numParameters> table {};
    copySyncControlTo (table.data());
    for (int i : Layout::speedParameters)
        table[(size_t) i] = dominant.sync[i];
    loadSyncTable (table.data());

    const auto c = Layout::vectorOf (upper);
    const auto d = Layout::vectorOf (lower);
    const auto dom = Layout::vectorOf (dominant);
    Vector mixed {};
    for (int i = 0; i < Layout::firstModeEntry; ++i)
        mixed[(size_t) i] = float (double (d[(size_t) i]) * f + double (c[(size_t) i]) * (1.0 - f));
    for (int i = Layout::firstModeEntry; i < Layout::firstModeEntry + Layout::numModeEntries; ++i)
        mixed[(size_t) i] = dom[(size_t) i];
    if constexpr (Layout::linkEntry >= 0)
    {
        const bool upperLinked = c[Layout::linkEntry] >= 0.5f, lowerLinked = d[Layout::linkEntry] >= 0.5f;
        bool linked = upperLinked;
        if (upperLinked && ! lowerLinked)
            linked = f < 0.01;
        else if (lowerLinked && ! upperLinked)
            linked = f >= 0.99;
        mixed[Layout::linkEntry] = linked ? 1.0f : 0.0f;
    }

    setAllParameter (mixed);
    notifyHostOfVector();
}

template <typename Layout>
void EqualProcessor<Layout>::notifyHostOfVector() noexcept
{
    for (int index : Layout::vectorParameters)
        notifyHostLater (index);
}

//==============================================================================
template <typename Layout>
void EqualProcessor<Layout>::loadSyncTable (const SyncControl* table)
{
    copySyncControlFrom (table);
    // Whether a parameter can follow the tempo is the parameter's own, whatever a record says.
    for (int i : Layout::syncedParameters)
        enableSyncControl (i, nullptr, true);
}

template <typename Layout>
void EqualProcessor<Layout>::storeSyncEntry (int index)
{
    if (! isValidIndex (index))
        return;
    std::array<SyncControl, (size_t) numParameters> table {};
    copySyncControlTo (table.data());
    currentRecord().sync[index] = table[(size_t) index];
}

template <typename Layout>
bool EqualProcessor<Layout>::SetSyncMode (int index, bool on)
{
    const ScopedControl control (*this);
    if (MyEffect::SetSyncMode (index, on))
        storeSyncEntry (index);
    return true;
}

template <typename Layout>
float EqualProcessor<Layout>::SearchSyncValue (int index, float value)
{
    const ScopedControl control (*this);
    const float result = MyEffect::SearchSyncValue (index, value);
    storeSyncEntry (index);
    return result;
}

template class EqualProcessor<EqualStereoLayout>;
template class EqualProcessor<EqualMonoLayout>;

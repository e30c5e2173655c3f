// Spectrobend: programs, preset recall with interpolation, the super slider, the curve's
// agitation and the tempo-sync settings kept per program.

#include "effects/spectrobend/Spectrobend.h"

#include "core/Utilities.h"

#include <cstring>

namespace
{
constexpr int numGroups = 4;
constexpr int agitationAmplitudeParameters[numGroups] = { Spectrobend::pAgitation1Ampl, Spectrobend::pAgitation2Ampl,
                                                          Spectrobend::pAgitation3Ampl, Spectrobend::pAgitation4Ampl };
constexpr int agitationSpeedParameters[numGroups] = { Spectrobend::pAgitation1Speed, Spectrobend::pAgitation2Speed,
                                                      Spectrobend::pAgitation3Speed, Spectrobend::pAgitation4Speed };

using SyncTable = std::array<SyncControl, Spectrobend::numParameters>;
static_assert (spectrobendNumParameters == Spectrobend::numParameters, "one sync record per parameter");
static_assert (spectrobendSyncedParameters[0] == Spectrobend::pInterSpeed && spectrobendSyncedParameters[1] == Spectrobend::pAgitation1Speed
                   && spectrobendSyncedParameters[2] == Spectrobend::pAgitation2Speed && spectrobendSyncedParameters[4] == Spectrobend::pAgitation4Speed,
               "the tempo-following parameters");

bool isDefaultEndPoint (const PointF& p) noexcept
{
    return (p.y == 1.0f && p.x == 1.0f) || (p.y == 0.0f && p.x == 0.0f);
}
} // namespace

const std::array<int, Spectrobend::numMorphValues> Spectrobend::morphParameters {
    pSmooth, pGain, pMix, pScale, pInterpolation, pBands,
    pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl,
    pAgitation1Speed, pAgitation2Speed, pAgitation3Speed, pAgitation4Speed,
    pAgitation, pGainAgit, pMixAgit, pSmoothAgit, pCurveAgit
};

//==============================================================================
const SpectrobendProgram& Spectrobend::getProgram (int p) const noexcept
{
    return programs[(size_t) juce::jlimit (0, programsPerEffect - 1, p)];
}

const SpectrobendPreset& Spectrobend::getWorkingPreset (int i) const noexcept
{
    return records->working[(size_t) juce::jlimit (0, numPresets - 1, i)];
}

const juce::String Spectrobend::getProgramName (int p)
{
    const ScopedControl control (*this);
    return juce::isPositiveAndBelow (p, programsPerEffect) ? spectrobend::programName (programs[(size_t) p]) : juce::String();
}

void Spectrobend::changeProgramName (int p, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (p, programsPerEffect))
        return;
    const ScopedControl control (*this);
    spectrobend::setProgramName (programs[(size_t) p], name);
}

void Spectrobend::setCurrentProgram (int p)
{
    if (juce::isPositiveAndBelow (p, programsPerEffect))
    {
        const ScopedControl control (*this);
        applyProgram (p);
        refreshHostView (ValuesReplaced::byProgram);
    }
}

void Spectrobend::applyProgram (int p)
{
    // Synced values are taken as stored (a tempo change re-applies them from their notes):
    // snapping them again from their shown text would move some to another note at every load.
    const bool wasUpdating = isSyncUpdating();
    setSyncUpdating (true);

    StopInterpolation();
    ReadTimeInfo();

    if (p != currentProgram.load())
    {
        auto& old = currentRecord();
        for (int s = 0; s < spectrobendNumSuperSlots; ++s)
            old.superState[s] = int32_t (getSuperState (s));
    }

    currentProgram = p;
    auto& program = currentRecord();
    std::memcpy (records->working.data(), program.presets, sizeof (program.presets));
    for (int s = 0; s < spectrobendNumSuperSlots; ++s)
        setSuperState (s, program.superState[s]);
    loadSyncTable (program.sync);

    const int n = spectrobend::clampPointCount (program.numPoints);
    numPoints = n;
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
        points[(size_t) j] = j < n ? program.points[j] : spectrobend::defaultEndPoint();
    selectedPoint = juce::jlimit (0, n - 1, selectedPoint.load());
    values[pInputFrequency] = points[(size_t) selectedPoint.load()].x;
    values[pOutputFrequency] = points[(size_t) selectedPoint.load()].y;

    // Each set below also writes its value back into the program, unchanged.
    setIndexedParameter (pSmooth, program.smooth);
    setIndexedParameter (pGain, program.gain);
    setIndexedParameter (pMix, program.mix);
    setIndexedParameter (pBands, program.bands);
    setIndexedParameter (pInterSpeed, program.interSpeed);
    setIndexedParameter (pScale, program.scale);
    setIndexedParameter (pInterpolation, program.interpolation);
    setIndexedParameter (pQuality, program.quality);
    for (int g = 0; g < numGroups; ++g)
        setIndexedParameter (agitationAmplitudeParameters[g], spectrobend::amplitudeOf (program, g));
    for (int g = 0; g < numGroups; ++g)
        setIndexedParameter (agitationSpeedParameters[g], spectrobend::speedOf (program, g));
    setIndexedParameter (pAgitation, program.agitation);
    for (int k = 0; k < numGroups; ++k)
        setIndexedParameter (pGainAgit + k, program.agitSelect[k]);
    // The selected point is shown as it is stored; setting it would move it between neighbours
    // and so change a stored curve at every load.
    for (int index : { int (pInputFrequency), int (pOutputFrequency) })
        setParameterChanged (index, true);
    curveDirty = true;

    setIndexedParameter (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);

    SetAgitation();
    for (int i : spectrobendSyncedParameters)
        SetSyncMode (i, GetSyncMode (i));

    setSyncUpdating (wasUpdating);
}

//==============================================================================
void Spectrobend::getPresetStates (int* states)
{
    if (states == nullptr)
        return;
    const ScopedControl control (*this);
    for (int i = 0; i < numPresets; ++i)
        states[i] = records->working[(size_t) i].state;
}

void Spectrobend::initPreset()
{
    for (int k = 0; k < programsPerEffect; ++k)
        for (int i = 0; i < numPresets; ++i)
            spectrobend::InitPreset (programs[(size_t) k].presets[i], i);
    alfa = 1.0f;
    alfaStep = 1.0f;
    for (int i = 0; i < numPresets; ++i)
        spectrobend::InitPreset (records->working[(size_t) i], i);
}

unsigned char* Spectrobend::getPresetPointer (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&records->working[(size_t) slot]) : nullptr;
}

unsigned char* Spectrobend::getPresetPointerAP (int slot)
{
    return juce::isPositiveAndBelow (slot, numPresets) ? reinterpret_cast<unsigned char*> (&currentRecord().presets[slot]) : nullptr;
}

bool Spectrobend::limitPresetRecord (void* record, int size)
{
    if (record == nullptr || size != int (sizeof (SpectrobendPreset)))
        return false;
    SpectrobendPreset preset;
    std::memcpy (&preset, record, sizeof (preset));
    if (! spectrobend::limitPreset (preset))
        return false;
    std::memcpy (record, &preset, sizeof (preset));
    return true;
}

void Spectrobend::copyCurve (SpectrobendPreset& r)
{
    const int n = numPoints;
    r.numPoints = n;
    for (int j = 0; j < ZizuCurve::maxPoints; ++j)
        r.points[j] = j < n ? points[(size_t) j] : spectrobend::defaultEndPoint();
}

void Spectrobend::fillCurrentSettings (SpectrobendPreset& r)
{
    r.bands = values[pBands];
    r.smooth = values[pSmooth];
    r.gain = values[pGain];
    r.mix = values[pMix];
    r.scale = values[pScale];
    r.interpolation = values[pInterpolation];
    r.quality = values[pQuality];

    copyCurve (r);

    for (int g = 0; g < numGroups; ++g)
    {
        spectrobend::amplitudeOf (r, g) = agitationAmplitude[(size_t) g];
        spectrobend::speedOf (r, g) = agitationSpeed[(size_t) g];
    }
    r.agitation = agitationSwitch;
    for (int k = 0; k < 4; ++k)
        r.agitSelect[k] = values[(size_t) (pGainAgit + k)];
    copySyncControlTo (r.sync);
}

void Spectrobend::SetPreset (long index, long action)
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
            auto& now = records->presetNow;
            auto& target = records->presetTarget;
            fillCurrentSettings (now);

            if (index <= 13 || working.state == 1)
            {
                target = working;
            }
            else
            {
                target = now;
                RandomizePreset ((int) index);
            }

            SyncTable before {}, after {};
            copySyncControlTo (before.data());
            loadSyncTable (target.sync);
            if (loadSpeed)
            {
                setIndexedParameter (pInterSpeed, target.interSpeed);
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
            stored.interSpeed = values[pInterSpeed];
            stored.state = 1;
            working = stored;
            currentRecord().presets[index] = stored;
            break;
        }
        case 2:
            spectrobend::InitPreset (working, (int) index);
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

void Spectrobend::RandomizePreset (int index)
{
    auto& target = records->presetTarget;
    const auto& source = records->presetNow;
    const int n = juce::jlimit (0, int (ZizuCurve::maxPoints), int (source.numPoints));

    if (index == 15)
    {
        target.smooth = Rand();
        for (int j = 0; j < n; ++j)
        {
            target.points[j].y = Rand();
            target.points[j].x = points[(size_t) j].x;
        }
    }
    else if (index == 14)
    {
        target.smooth = Clip (0.0f, 1.0f, source.smooth + RandC() * 0.1f);
        for (int j = 0; j < n; ++j)
        {
            target.points[j].y = Clip (0.0f, 1.0f, source.points[j].y + RandC() * 0.1f);
            target.points[j].x = points[(size_t) j].x;
        }
    }
}

void Spectrobend::StopInterpolation()
{
    const ScopedControl control (*this);
    alfa = 1.0f;
    for (size_t i : { size_t (14), size_t (15) })
        if (records->working[i].state == 3)
            records->working[i].state = 0;
}

Spectrobend::MorphValues Spectrobend::morphValuesOf (const SpectrobendPreset& r) const noexcept
{
    return { r.smooth, r.gain, r.mix, r.scale, r.interpolation, r.bands,
             r.agitAmpl1, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4,
             r.agitSpeed1, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4,
             r.agitation, r.agitSelect[0], r.agitSelect[1], r.agitSelect[2], r.agitSelect[3] };
}

void Spectrobend::DoInterpolation()
{
    // A super-slider move or a curve edit made during the glide ends it, and is kept: applying
    // one more step first would overwrite what the user just set.
    if (isNonInterpolated (pSuperSlider) || isNonInterpolated (pInputFrequency) || isNonInterpolated (pOutputFrequency))
    {
        StopInterpolation();
        return;
    }

    if (! advanceInterpolation())
        return;

    const float a = alfa.load();
    const int target = interpolationTarget.load();
    if (a >= 1.0f)
        for (int k = 0; k < spectrobendNumSuperSlots; ++k)
            if (getSuperState (k) == target)
                setIndexedParameter (pSuperSlider, float (k) / 7.0f);

    const auto from = morphValuesOf (records->presetNow);
    const auto to = morphValuesOf (records->presetTarget);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = float (double (from[i]) * (1.0 - double (a)) + double (to[i] * a));

    InterpolPoints (records->presetNow, records->presetTarget, a);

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

void Spectrobend::setAllParameter (const MorphValues& v)
{
    settingAllParameters = true;
    const int group = getLastAgitationGroup();
    auto& program = currentRecord();

    program.smooth = values[pSmooth] = v[0];
    program.gain = values[pGain] = v[1];
    float g = 1.0f;
    FloatToACGain (v[1], &g);
    linearGain = g;
    program.mix = values[pMix] = v[2];
    program.scale = values[pScale] = v[3];
    if (const int s = int (2.0f * v[3] + 0.5f); s >= 0 && s <= 2)
        scaleIndex = s;
    program.interpolation = values[pInterpolation] = v[4];

    // A new FFT size only when the item changes; the housekeeping step takes it over.
    if (FloatToIndexPopup (v[5], 6) != FloatToIndexPopup (values[pBands], 6))
        program.bands = values[pBands] = v[5];

    for (size_t i = 6; i < v.size(); ++i)
        setIndexedParameter (morphParameters[i], v[i]);

    setLastAgitationGroup (group);
    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters = false;
    initAllParameterChanged (true);
    updateEditor();
}

void Spectrobend::MakeSuperSlider()
{
    const float s = values[pSuperSlider];
    const auto slots = getSuperSlots (s);
    if (! slots.isValid())
        return;

    const auto& upper = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.upper))];
    const auto& lower = records->working[(size_t) juce::jlimit (0L, long (numPresets - 1), getSuperState (slots.lower))];
    const double f = slots.weight < 0.01 ? 0.0 : slots.weight;

    SyncTable table {};
    copySyncControlTo (table.data());
    for (int i : agitationSpeedParameters)
        table[(size_t) i] = (f < 0.5 ? upper : lower).sync[i];
    loadSyncTable (table.data());

    const auto u = morphValuesOf (upper);
    const auto l = morphValuesOf (lower);
    MorphValues mixed {};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = float (double (l[i]) * f + double (u[i]) * (1.0 - f));

    InterpolPoints (upper, lower, float (f));
    setAllParameter (mixed);
    notifyHostOfMorph();
}

void Spectrobend::notifyHostOfMorph() noexcept
{
    for (int index : morphParameters)
        notifyHostLater (index);
    notifyHostLater (pInputFrequency);
    notifyHostLater (pOutputFrequency);
}

void Spectrobend::InterpolPoints (const SpectrobendPreset& from, const SpectrobendPreset& to, float t)
{
    const int nFrom = spectrobend::clampPointCount (from.numPoints);
    const int nTo = spectrobend::clampPointCount (to.numPoints);
    const int n = t >= 1.0f ? nTo : juce::jmax (nFrom, nTo);

    std::array<PointF, ZizuCurve::maxPoints> mixed;
    for (int i = 0; i < n; ++i)
    {
        auto& p = mixed[(size_t) i];
        p = points[(size_t) i];
        p.x = float (double (from.points[i].x) * (1.0 - double (t)) + double (to.points[i].x) * double (t));
        p.y = float (double (from.points[i].y) * (1.0 - double (t)) + double (to.points[i].y) * double (t));
    }
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
            if (mixed[(size_t) i].x > mixed[(size_t) i + 1].x)
                std::swap (mixed[(size_t) i], mixed[(size_t) i + 1]);

    auto& program = currentRecord();
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = program.points[i] = mixed[(size_t) i];
    numPoints = n;
    program.numPoints = n;
    const int s = juce::jmin (selectedPoint.load(), n - 1);
    selectedPoint = s;
    values[pInputFrequency] = points[(size_t) s].x;
    values[pOutputFrequency] = points[(size_t) s].y;
    curveDirty = true;
}

//==============================================================================
void Spectrobend::setSpecificAgitationInitialization (int index)
{
    if (index != pOutputFrequency)
        return;
    copyCurve (records->agitFrom);
    records->agitCentre = records->agitFrom;
    records->agitTo = records->agitFrom;
}

bool Spectrobend::doSpecificRandomizeAgitation (int index, float amplitude)
{
    if (index != pOutputFrequency)
        return false;

    auto& from = records->agitFrom;
    const auto& centre = records->agitCentre;
    auto& to = records->agitTo;
    copyCurve (from);
    for (int j = 0; j < from.numPoints; ++j)
        if (! isDefaultEndPoint (centre.points[j]))
            to.points[j].y = Clip (0.0f, 1.0f, centre.points[j].y + RandC() * amplitude);
    return true;
}

bool Spectrobend::doSpecificAgitation (int index, float progress)
{
    if (index != pOutputFrequency)
        return false;
    InterpolPoints (records->agitFrom, records->agitTo, progress);
    updateEditor();
    return true;
}

//==============================================================================
void Spectrobend::loadSyncTable (const SyncControl* table)
{
    copySyncControlFrom (table);
    // Whether a parameter can follow the tempo is the parameter's own: the factory presets
    // predate agitations 2 to 4 and would take that away from their speeds.
    for (int i : spectrobendSyncedParameters)
        enableSyncControl (i, nullptr, true);
}

void Spectrobend::storeSyncEntry (int index)
{
    if (! isValidIndex (index))
        return;
    SyncTable table {};
    copySyncControlTo (table.data());
    currentRecord().sync[index] = table[(size_t) index];
}

bool Spectrobend::SetSyncMode (int index, bool on)
{
    if (MyEffect::SetSyncMode (index, on))
        storeSyncEntry (index);
    return true;
}

float Spectrobend::SearchSyncValue (int index, float value)
{
    const float result = MyEffect::SearchSyncValue (index, value);
    storeSyncEntry (index);
    return result;
}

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
    : Bank (buses, d, Layout::numCurves)
{
    this->useStateChunks (makeStateChunks());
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

template <typename Layout>
typename EqualProcessor<Layout>::Vector EqualProcessor<Layout>::liveVector()
{
    Vector v {};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = getIndexedParameter (Layout::vectorParameters[i]);
    return v;
}

template <typename Layout>
void EqualProcessor<Layout>::fillCurrentSettings (Preset& record)
{
    Layout::setVector (record, liveVector());
    // A random target is a copy of this: with LoadSpeed on it glides at the current speed.
    record.interSpeed = values[pInterSpeed];
    this->copySyncControlTo (record.sync);
}

template <typename Layout>
void EqualProcessor<Layout>::RandomizePreset (Preset& target, const Preset& start, int slot)
{
    equalize::RandomizePreset (target, start, slot);
}

template <typename Layout>
void EqualProcessor<Layout>::interpolTask()
{
    if (alfa.load() < 1.0f)
        DoInterpolation();
}

template class EqualProcessor<EqualStereoLayout>;
template class EqualProcessor<EqualMonoLayout>;

// The equalisers' programs, preset recall with its glide, the super slider, tempo sync per
// program, for the stereo and the mono records alike.

#include "effects/equalize/EqualProcessor.h"

#include "core/Utilities.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualMono.h"
#include "effects/equalize/EqualTexts.h"

#include <cstring>
#include <utility>

namespace
{
namespace T = equalize::texts;
constexpr int cont = qor::continuousSteps;

template <typename Row>
Row described (Row row, const qor::ParameterRow& meta)
{
    row.meta = meta;
    return row;
}

template <typename Layout, int c>
float& bandFieldOf (typename Layout::Program& p)
{
    return Layout::bandField (p, c);
}

template <typename Layout, size_t... c>
constexpr std::array<float& (*) (typename Layout::Program&), sizeof...(c)> bandFieldsOf (std::index_sequence<c...>)
{
    return { { &bandFieldOf<Layout, int (c)>... } };
}

constexpr const char* amplitudeNames[] = { "Agitation 1 Ampl", "Agitation 2 Ampl", "Agitation 3 Ampl", "Agitation 4 Ampl" };
constexpr const char* speedNames[] = { "Agitation 1 Speed", "Agitation 2 Speed", "Agitation 3 Speed", "Agitation 4 Speed" };
} // namespace

template <typename Layout>
EqualProcessor<Layout>::EqualProcessor (const BusesProperties& buses, const qor::Deliverable& d)
    : Values (buses, d, Layout::numCurves)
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
// The records keep group 1's amplitude and speed apart from groups 2 to 4 (agitAmpl1 and
// agitAmpl[3]); texts and names are the equalisers' own.
template <typename Layout>
template <int group>
typename EqualProcessor<Layout>::Row EqualProcessor<Layout>::amplitudeRow()
{
    return qor::EffectRows<typename Layout::Effect>::agitationAmplitude (
        group, { amplitudeNames[group], 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
        [] (auto& r) -> float&
        {
            if constexpr (group == 0)
                return r.agitAmpl1;
            else
                return r.agitAmpl[group - 1];
        });
}

template <typename Layout>
template <int group>
typename EqualProcessor<Layout>::Row EqualProcessor<Layout>::speedRow()
{
    return qor::EffectRows<typename Layout::Effect>::agitationSpeed (
        group, { speedNames[group], 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
        [] (auto& r) -> float&
        {
            if constexpr (group == 0)
                return r.agitSpeed1;
            else
                return r.agitSpeed[group - 1];
        });
}

template <typename Layout>
void EqualProcessor<Layout>::commonRows (Row* rows, bool presetDiscrete, const char* fftSizeName)
{
    using Shared = qor::EffectRows<typename Layout::Effect>;
    rows[pPreset] = Row { { "Preset", 0.0f, 16, presetDiscrete, T::preset, T::presetValue } }.setBy (&EqualProcessor::presetRecalled);
    rows[pSuperSlider] = described (Shared::superSlider(), { "SuperSlider", 0.0f, cont, false, T::superSlider, T::superSliderValue });
    rows[pInterSpeed] = described (Shared::interSpeed(), { "InterSpeed", 1.0f / 15.0f, cont, false, T::interSpeed, T::interSpeedValue });
    rows[pLoadSpeed] = Shared::loadSpeed ({ "LoadSpeed", 0.0f, 2, true, T::offBelowHalf, T::switchValue });
    // The frame length is fixed at 4096: the value is kept, nothing is rebuilt.
    rows[pFftSize] = Row { { fftSizeName, 0.6f, cont, false, T::fftSizeValue, T::plainValue } }
                         .programOnly (&Layout::fftSizeField)
                         .shownBy (&EqualProcessor::fftSizeText);

    const auto& amplitudes = Layout::amplitudeParameters;
    const auto& speeds = Layout::speedParameters;
    rows[amplitudes[0]] = amplitudeRow<0>();
    rows[amplitudes[1]] = amplitudeRow<1>();
    rows[amplitudes[2]] = amplitudeRow<2>();
    rows[amplitudes[3]] = amplitudeRow<3>();
    rows[speeds[0]] = speedRow<0>();
    rows[speeds[1]] = speedRow<1>();
    rows[speeds[2]] = speedRow<2>();
    rows[speeds[3]] = speedRow<3>();
    rows[Layout::agitationSwitch] = Shared::agitation ({ "Agitation", 0.0f, 2, true, T::onUnlessZero, T::switchValue });
}

template <typename Layout>
const std::array<typename EqualProcessor<Layout>::BandField, (size_t) (Layout::numCurves* EqualBase::numBands)>
    EqualProcessor<Layout>::bandFields = bandFieldsOf<Layout> (std::make_index_sequence<Layout::numCurves * EqualBase::numBands> {});

template <typename Layout>
void EqualProcessor<Layout>::presetRecalled (int, float v)
{
    values[pPreset] = v;
    updatePresetStatus = true;
    SetPreset (long (15.0f * v + 0.5f), 0);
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

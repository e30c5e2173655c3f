#include "effects/equalize/EqualMono.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/EqualMonoEditor.h"
#include "effects/equalize/EqualTexts.h"

#include <cstdio>

namespace
{
using Row = qor::ParameterRow;
namespace T = equalize::texts;
constexpr int cont = qor::continuousSteps;
constexpr float zeroDbBand = 0.7102459f;
constexpr float zeroDbLevel = 0.8888889f;
constexpr int numBands = equalize::numBands;

class MonoTable
{
public:
    MonoTable()
    {
        const Row fixed[] = {
            { "Preset", 0.0f, 16, false, T::preset, T::presetValue },
            { "SuperSlider", 0.0f, cont, false, T::superSlider, T::superSliderValue },
            { "InterSpeed", 1.0f / 15.0f, cont, false, T::interSpeed, T::interSpeedValue },
            { "LoadSpeed", 0.0f, 2, true, T::offBelowHalf, T::switchValue },
            { "FFT Size", 0.6f, cont, false, T::fftSizeValue, T::plainValue },
            { "Gain", zeroDbBand, cont, false, T::gain, T::gainValue },
            { "Level", zeroDbLevel, cont, false, T::level, T::levelValue },
            { "Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue },
        };
        int i = 0;
        for (const auto& r : fixed)
            rows[(size_t) i++] = r;
        for (int k = 0; k < numBands; ++k, ++i)
        {
            std::snprintf (names[(size_t) i].data(), names[(size_t) i].size(), "Band %2d", k + 1);
            rows[(size_t) i] = { names[(size_t) i].data(), zeroDbBand, cont, false, T::gain, T::gainValue };
        }
        const Row agitation[] = {
            { "Agitation 1 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 1 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation", 0.0f, 2, true, T::onUnlessZero, T::switchValue },
            { "Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Agitation 2 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 3 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 4 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 2 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation 3 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation 4 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
        };
        for (const auto& r : agitation)
            rows[(size_t) i++] = r;
        jassert (i == equalMonoParameters);
    }

    const Row* data() const noexcept { return rows.data(); }

private:
    std::array<std::array<char, 24>, equalMonoParameters> names {};
    std::array<Row, equalMonoParameters> rows {};
};

const Row* monoRows()
{
    static const MonoTable table;
    return table.data();
}
} // namespace

//==============================================================================
const std::array<int, EqualMonoLayout::vectorSize> EqualMonoLayout::vectorParameters = []
{
    std::array<int, vectorSize> p {};
    p[0] = EqualMono::pLevel;
    for (int b = 0; b < numBands; ++b)
        p[(size_t) (1 + b)] = EqualMono::pBand1 + b;
    const int rest[] = { EqualMono::pAgitation1Ampl, EqualMono::pAgitation2Ampl, EqualMono::pAgitation3Ampl,
                         EqualMono::pAgitation4Ampl, EqualMono::pAgitation1Speed, EqualMono::pAgitation2Speed,
                         EqualMono::pAgitation3Speed, EqualMono::pAgitation4Speed, EqualMono::pAgitation,
                         EqualMono::pGainsAgit, EqualMono::pLevelAgit };
    for (size_t i = 0; i < std::size (rest); ++i)
        p[32 + i] = rest[i];
    return p;
}();

namespace
{
template <typename Record>
std::array<float, EqualMonoLayout::vectorSize> monoVector (const Record& r) noexcept
{
    std::array<float, EqualMonoLayout::vectorSize> v {};
    v[0] = r.level;
    for (int b = 0; b < numBands; ++b)
        v[(size_t) (1 + b)] = r.bands[b];
    v[32] = r.agitAmpl1;
    v[36] = r.agitSpeed1;
    for (int g = 0; g < 3; ++g)
    {
        v[(size_t) (33 + g)] = r.agitAmpl[g];
        v[(size_t) (37 + g)] = r.agitSpeed[g];
    }
    v[40] = r.agitation;
    v[41] = r.gainsMode;
    v[42] = r.levelMode;
    return v;
}
} // namespace

std::array<float, EqualMonoLayout::vectorSize> EqualMonoLayout::vectorOf (const Preset& p) noexcept { return monoVector (p); }
std::array<float, EqualMonoLayout::vectorSize> EqualMonoLayout::vectorOf (const Program& p) noexcept { return monoVector (p); }

void EqualMonoLayout::setVector (Preset& r, const std::array<float, vectorSize>& v) noexcept
{
    r.level = v[0];
    for (int b = 0; b < numBands; ++b)
        r.bands[b] = v[(size_t) (1 + b)];
    r.agitAmpl1 = v[32];
    r.agitSpeed1 = v[36];
    for (int g = 0; g < 3; ++g)
    {
        r.agitAmpl[g] = v[(size_t) (33 + g)];
        r.agitSpeed[g] = v[(size_t) (37 + g)];
    }
    r.agitation = v[40];
    r.gainsMode = v[41];
    r.levelMode = v[42];
}

bool EqualMonoLayout::sameSound (const Program& a, const Program& b) noexcept
{
    if (! (a.fftSizeParameter == b.fftSizeParameter && a.level == b.level))
        return false;
    for (int k = 0; k < numBands; ++k)
        if (! (a.bands[k] == b.bands[k]))
            return false;
    return true;
}

//==============================================================================
EqualMono::EqualMono (const qor::Deliverable& d)
    : EqualProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::mono(), true)
                          .withOutput ("Output", juce::AudioChannelSet::mono(), true),
                      d)
{
    useParameterTable (monoRows(), numParameters);
    createParameters (numParameters);
    createSyncControls();
    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = getIndexedDefaultValue (i);

    InitMIDI();
    {
        const ScopedControl control (*this);
        applyProgram (0);
        setIndexedParameter (pSuperSlider, 0.0f);
    }
    completeConstruction();
}

EqualMono::~EqualMono()
{
    // The housekeeping step reads the records: it stops before any of them goes.
    StopProcess();
    stopHousekeeping();
}

bool EqualMono::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::mono()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* EqualMono::createEditor()
{
    return new EqualMonoEditor (this);
}

//==============================================================================
float EqualMono::getIndexedParameter (int index)
{
    switch (index)
    {
        case pGain: return values[(size_t) (pBand1 + selectedBand.load())].load();
        case pBand: return float (selectedBand.load() + 1) / 31.0f;
        default: return EqualProcessor::getIndexedParameter (index);
    }
}

bool EqualMono::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider || index == pGain || index == pBand;
}

juce::String EqualMono::getIndexedParameterText (int index)
{
    juce::String text;
    if (getCommonText (index, text))
        return text;
    if (index == pBand)
        return equalize::texts::selectedBand (selectedBand.load());
    return getIndexedParameterTextFromValue (index, getIndexedParameter (index), 64);
}

bool EqualMono::getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*))
{
    switch (index)
    {
        case pGain:
            step = up ? IncGain : DecGain;
            parse = GainStrToFloat;
            return true;
        case pLevel:
            step = up ? IncGainACNoUnit : DecGainACNoUnit;
            parse = GainACStrToFloat;
            return true;
        case pBand:
            step = up ? IncBande : DecBande;
            parse = BandeStrToFloat;
            return true;
        default:
            return false;
    }
}

//==============================================================================
void EqualMono::setBandValue (int band, float v)
{
    values[(size_t) (pBand1 + band)] = v;
    currentRecord().bands[band] = v;
    CalculCoef (band, v);
}

void EqualMono::setIndexedParameter (int index, float v)
{
    if (! isValidIndex (index) || std::isnan (v))
        return;
    v = juce::jlimit (0.0f, 1.0f, v);
    const ScopedControl control (*this);

    NonInterpolateParameter (index, true);
    if (setCommonParameter (index, v))
    {
        updateEditor();
        return;
    }

    auto& program = currentRecord();
    if (index >= pBand1 && index < pBand1 + numBands)
    {
        const int k = index - pBand1;
        setBandValue (k, v);
        selectedBand = k;
        resetAgitation (index);
        updateEditor();
        return;
    }

    switch (index)
    {
        case pGain:
            setBandValue (selectedBand.load(), v);
            break;
        case pLevel:
            values[pLevel] = v;
            program.level = v;
            resetAgitation (pLevel);
            setLevelValue (0, v);
            break;
        case pBand:
            selectedBand = equalize::texts::bandOfValue (v);
            break;
        case pGainsAgit:
            // The mode is the value written; every band follows it.
            values[pGainsAgit] = v;
            program.gainsMode = v;
            for (int p = pBand1; p < pBand1 + numBands; ++p)
                setAgitationForParam (p, pGainsAgit, v);
            break;
        case pLevelAgit:
        {
            const float r = setAgitationForParam (pLevel, pLevelAgit, v);
            values[pLevelAgit] = r;
            program.levelMode = r;
            break;
        }
        default:
            break;
    }
    updateEditor();
}

void EqualMono::setRealtimeValue (int index, float v) noexcept
{
    if (index >= pBand1 && index < pBand1 + numBands)
    {
        values[(size_t) index] = v;
        CalculCoef (index - pBand1, v);
    }
    else if (index == pGain)
    {
        const int s = selectedBand.load();
        values[(size_t) (pBand1 + s)] = v;
        CalculCoef (s, v);
    }
    else if (index == pLevel)
    {
        values[pLevel] = v;
        setLevelValue (0, v);
    }
}

//==============================================================================
void EqualMono::setAllParameter (const Vector& v)
{
    settingAllParameters = true;
    const int group = getLastAgitationGroup();
    auto& program = currentRecord();

    values[pLevel] = v[0];
    program.level = v[0];
    setLevelValue (0, v[0]);
    for (int b = 0; b < numBands; ++b)
        setBandValue (b, v[(size_t) (1 + b)]);

    const int through[] = { pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl, pAgitation1Speed,
                            pAgitation2Speed, pAgitation3Speed, pAgitation4Speed, pAgitation, pGainsAgit, pLevelAgit };
    for (size_t i = 0; i < std::size (through); ++i)
        setIndexedParameter (through[i], v[32 + i]);

    finishSetAll (group);
}

void EqualMono::applyProgramValues (const EqualMonoProgram& program)
{
    // Copies: each set below writes its field of this very program back.
    const auto stored = EqualMonoLayout::vectorOf (program);
    const float fftSizeValue = program.fftSizeParameter, interSpeed = program.interSpeed;
    const float load = program.loadSpeed != 0 ? 1.0f : 0.0f;

    setIndexedParameter (pLevel, stored[0]);
    // The stored value, so that selecting a program leaves it as it was.
    setIndexedParameter (pFftSize, fftSizeValue);
    setIndexedParameter (pInterSpeed, interSpeed);
    setIndexedParameter (pLoadSpeed, load);
    for (int b = 0; b < numBands; ++b)
        setIndexedParameter (pBand1 + b, stored[(size_t) (1 + b)]);
    const int order[] = { pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl, pAgitation1Speed,
                          pAgitation2Speed, pAgitation3Speed, pAgitation4Speed, pAgitation, pGainsAgit, pLevelAgit };
    for (size_t i = 0; i < std::size (order); ++i)
        setIndexedParameter (order[i], stored[32 + i]);
}

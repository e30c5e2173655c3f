#include "effects/equalize/EqualMono.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/EqualMonoEditor.h"
#include "effects/equalize/EqualTexts.h"

namespace T = equalize::texts;
using namespace equalize;
constexpr int cont = qor::continuousSteps;

//==============================================================================
const EqualMono::Row* EqualMono::rowTable()
{
    using Shared = qor::EffectRows<EqualMono>;
    static const auto rows = []
    {
        std::array<Row, numParameters> r {};
        commonRows (r.data(), false, "FFT Size");
        r[pGain] = Row { { "Gain", zeroDbBand, cont, false, T::gain, T::gainValue } }
                       .notStored()
                       .then (&EqualMono::gainSet)
                       .readBy (&EqualMono::selectedGain)
                       .realtime (&EqualMono::gainNow);
        r[pLevel] = Row { { "Level", zeroDbLevel, cont, false, T::level, T::levelValue } }
                        .field ([] (auto& p) -> float&
                                { return p.level; })
                        .then (&EqualMono::levelSet)
                        .realtime (&EqualMono::levelNow);
        r[pBand] = Row { { "Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue } }
                       .notStored()
                       .then (&EqualMono::bandSelected)
                       .readBy (&EqualMono::selectedBandValue)
                       .shownBy (&EqualMono::selectedBandText);
        equalize::bandRows (r.data(), pBand1, { "" }, bandFields, &EqualMono::bandSet, &EqualMono::bandNow);
        r[pGainsAgit] = Row { { "Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue } }
                            .field ([] (auto& p) -> float&
                                    { return p.gainsMode; })
                            .then (&EqualMono::gainsModeSet);
        r[pLevelAgit] = Shared::selector ({ "Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pLevel)
                            .field ([] (auto& p) -> float&
                                    { return p.levelMode; });
        return r;
    }();
    return rows.data();
}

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
    useRows (rowTable(), qor::NanRule::refuse);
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
bool EqualMono::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider || index == pGain || index == pBand;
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

void EqualMono::levelSet (int index, float v)
{
    resetAgitation (index);
    setLevelValue (0, v);
}

void EqualMono::bandSelected (int, float v)
{
    selectedBand = equalize::texts::bandOfValue (v);
}

juce::String EqualMono::selectedBandText (int)
{
    return equalize::texts::selectedBand (selectedBand.load());
}

void EqualMono::bandSet (int index, float v)
{
    const int k = targetOf (index);
    CalculCoef (k, v);
    selectedBand = k;
    resetAgitation (index);
}

void EqualMono::gainsModeSet (int index, float v)
{
    for (int p = pBand1; p < pBand1 + numBands; ++p)
        setAgitationForParam (p, index, v);
}

void EqualMono::bandNow (int index, float v) noexcept
{
    values[(size_t) index] = v;
    CalculCoef (targetOf (index), v);
}

void EqualMono::gainNow (int, float v) noexcept
{
    const int s = selectedBand.load();
    values[(size_t) (pBand1 + s)] = v;
    CalculCoef (s, v);
}

void EqualMono::levelNow (int, float v) noexcept
{
    values[pLevel] = v;
    setLevelValue (0, v);
}

//==============================================================================
void EqualMono::setAllParameter (const Vector& v)
{
    const SettingAll all (*this);
    auto& program = currentRecord();

    values[pLevel] = v[0];
    program.level = v[0];
    setLevelValue (0, v[0]);
    for (int b = 0; b < numBands; ++b)
        setBandValue (b, v[(size_t) (1 + b)]);

    setEach (v, 32);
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
    setEach (stored, 32);
}

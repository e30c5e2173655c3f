#include "effects/equalize/Equal.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualTexts.h"

#include <cstdio>

//==============================================================================
namespace
{
using Row = qor::ParameterRow;
namespace T = equalize::texts;
constexpr int cont = qor::continuousSteps;
constexpr float zeroDbBand = 0.7102459f;
constexpr float zeroDbLevel = 0.8888889f;
constexpr int numBands = equalize::numBands;

/** The 90 rows, with the band names written once. */
class StereoTable
{
public:
    StereoTable()
    {
        const Row fixed[] = {
            { "Preset", 0.0f, 16, true, T::preset, T::presetValue },
            { "SuperSlider", 0.0f, cont, false, T::superSlider, T::superSliderValue },
            { "InterSpeed", 1.0f / 15.0f, cont, false, T::interSpeed, T::interSpeedValue },
            { "LoadSpeed", 0.0f, 2, true, T::offBelowHalf, T::switchValue },
            { "reserved", 0.6f, cont, false, T::fftSizeValue, T::plainValue },
            { "Copy L->R", 0.0f, 2, true, T::blank, nullptr },
            { "Copy R->L", 0.0f, 2, true, T::blank, nullptr },
            { "Flip", 0.0f, 2, true, T::blank, nullptr },
            { "Link", 0.0f, 2, true, T::linked, T::switchValue },
            { "Left Gain", zeroDbBand, cont, false, T::gain, T::gainValue },
            { "Right Gain", zeroDbBand, cont, false, T::gain, T::gainValue },
            { "Left Level", zeroDbLevel, cont, false, T::level, T::levelValue },
            { "Right Level", zeroDbLevel, cont, false, T::level, T::levelValue },
            { "Left Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue },
            { "Right Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue },
        };
        int i = 0;
        for (const auto& r : fixed)
            rows[(size_t) i++] = r;
        for (int curve = 0; curve < 2; ++curve)
            for (int k = 0; k < numBands; ++k, ++i)
            {
                std::snprintf (names[(size_t) i].data(), names[(size_t) i].size(), "%s Band %2d", curve == 0 ? "Left" : "Right", k + 1);
                rows[(size_t) i] = { names[(size_t) i].data(), zeroDbBand, cont, false, T::gain, T::gainValue };
            }
        const Row agitation[] = {
            { "Agitation 1 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 1 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation", 0.0f, 2, true, T::onUnlessZero, T::switchValue },
            { "Left Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Right Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Left Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Right Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue },
            { "Agitation 2 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 3 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 4 Ampl", 0.0f, cont, false, T::agitationAmplitude, T::agitationAmplitudeValue },
            { "Agitation 2 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation 3 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
            { "Agitation 4 Speed", 0.0f, cont, false, T::agitationSpeed, T::agitationSpeedValue },
        };
        for (const auto& r : agitation)
            rows[(size_t) i++] = r;
        jassert (i == equalStereoParameters);
    }

    const Row* data() const noexcept { return rows.data(); }

private:
    std::array<std::array<char, 24>, equalStereoParameters> names {};
    std::array<Row, equalStereoParameters> rows {};
};

const Row* stereoRows()
{
    static const StereoTable table;
    return table.data();
}

constexpr int curveOfBandParameter (int index) noexcept { return index < Equal::pRightBand1 ? 0 : 1; }
} // namespace

//==============================================================================
const std::array<int, EqualStereoLayout::vectorSize> EqualStereoLayout::vectorParameters = []
{
    std::array<int, vectorSize> p {};
    p[0] = Equal::pLeftLevel;
    p[1] = Equal::pRightLevel;
    for (int b = 0; b < numBands; ++b)
    {
        p[(size_t) (2 + b)] = Equal::pLeftBand1 + b;
        p[(size_t) (33 + b)] = Equal::pRightBand1 + b;
    }
    const int rest[] = { Equal::pAgitation1Ampl, Equal::pAgitation2Ampl, Equal::pAgitation3Ampl, Equal::pAgitation4Ampl,
                         Equal::pAgitation1Speed, Equal::pAgitation2Speed, Equal::pAgitation3Speed, Equal::pAgitation4Speed,
                         Equal::pAgitation, Equal::pLeftGainsAgit, Equal::pRightGainsAgit, Equal::pLeftLevelAgit,
                         Equal::pRightLevelAgit, Equal::pLink };
    for (size_t i = 0; i < std::size (rest); ++i)
        p[64 + i] = rest[i];
    return p;
}();

namespace
{
template <typename Record>
std::array<float, EqualStereoLayout::vectorSize> stereoVector (const Record& r, bool link) noexcept
{
    std::array<float, EqualStereoLayout::vectorSize> v {};
    v[0] = r.levelLeft;
    v[1] = r.levelRight;
    for (int b = 0; b < numBands; ++b)
    {
        v[(size_t) (2 + b)] = r.bandsLeft[b];
        v[(size_t) (33 + b)] = r.bandsRight[b];
    }
    v[64] = r.agitAmpl1;
    for (int g = 0; g < 3; ++g)
    {
        v[(size_t) (65 + g)] = r.agitAmpl[g];
        v[(size_t) (69 + g)] = r.agitSpeed[g];
    }
    v[68] = r.agitSpeed1;
    v[72] = r.agitation;
    for (int m = 0; m < 4; ++m)
        v[(size_t) (73 + m)] = r.agitModes[m];
    v[77] = link ? 1.0f : 0.0f;
    return v;
}
} // namespace

std::array<float, EqualStereoLayout::vectorSize> EqualStereoLayout::vectorOf (const Preset& p) noexcept
{
    return stereoVector (p, p.link != 0);
}

std::array<float, EqualStereoLayout::vectorSize> EqualStereoLayout::vectorOf (const Program& p) noexcept
{
    return stereoVector (p, p.link != 0);
}

void EqualStereoLayout::setVector (Preset& r, const std::array<float, vectorSize>& v) noexcept
{
    r.levelLeft = v[0];
    r.levelRight = v[1];
    for (int b = 0; b < numBands; ++b)
    {
        r.bandsLeft[b] = v[(size_t) (2 + b)];
        r.bandsRight[b] = v[(size_t) (33 + b)];
    }
    r.agitAmpl1 = v[64];
    for (int g = 0; g < 3; ++g)
    {
        r.agitAmpl[g] = v[(size_t) (65 + g)];
        r.agitSpeed[g] = v[(size_t) (69 + g)];
    }
    r.agitSpeed1 = v[68];
    r.agitation = v[72];
    for (int m = 0; m < 4; ++m)
        r.agitModes[m] = v[(size_t) (73 + m)];
    r.link = v[77] >= 0.5f ? 1 : 0;
}

bool EqualStereoLayout::sameSound (const Program& a, const Program& b) noexcept
{
    if (! (a.reservedParameter == b.reservedParameter && a.levelLeft == b.levelLeft && a.levelRight == b.levelRight))
        return false;
    for (int k = 0; k < numBands; ++k)
        if (! (a.bandsLeft[k] == b.bandsLeft[k] && a.bandsRight[k] == b.bandsRight[k]))
            return false;
    return true;
}

//==============================================================================
Equal::Equal (const qor::Deliverable& d, bool acceptsMonoLayout)
    : EqualProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                      d),
      acceptMono (acceptsMonoLayout)
{
    useParameterTable (stereoRows(), numParameters);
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

Equal::~Equal()
{
    // The housekeeping step reads the records: it stops before any of them goes.
    StopProcess();
    stopHousekeeping();
}

bool Equal::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return false;
    if (in == juce::AudioChannelSet::stereo() && out == juce::AudioChannelSet::stereo())
        return true;
    return getDeliverable().format == qor::PluginFormat::aax && acceptMono
           && in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* Equal::createEditor()
{
    return new EqualEditor (this);
}

//==============================================================================
float Equal::getIndexedParameter (int index)
{
    switch (index)
    {
        case pCopyLeftToRight: return copyLeftToRight.load() ? 1.0f : 0.0f;
        case pCopyRightToLeft: return copyRightToLeft.load() ? 1.0f : 0.0f;
        case pFlip: return flip.load() ? 1.0f : 0.0f;
        case pLink: return link.load() ? 1.0f : 0.0f;
        case pLeftGain: return values[(size_t) (pLeftBand1 + selectedBand[0].load())].load();
        case pRightGain: return values[(size_t) (pRightBand1 + selectedBand[1].load())].load();
        case pLeftBand: return float (selectedBand[0].load() + 1) / 31.0f;
        case pRightBand: return float (selectedBand[1].load() + 1) / 31.0f;
        default: return EqualProcessor::getIndexedParameter (index);
    }
}

bool Equal::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider || index == pLeftGain || index == pRightGain || index == pLeftBand
           || index == pRightBand;
}

juce::String Equal::getIndexedParameterText (int index)
{
    juce::String text;
    if (getCommonText (index, text))
        return text;
    switch (index)
    {
        case pLink: return link.load() ? "linked" : "unlinked";
        case pLeftBand: return equalize::texts::selectedBand (selectedBand[0].load());
        case pRightBand: return equalize::texts::selectedBand (selectedBand[1].load());
        default: return getIndexedParameterTextFromValue (index, getIndexedParameter (index), 64);
    }
}

bool Equal::getStepFunctions (int index, bool up, void (*&step) (char*, bool), void (*&parse) (char*, float*))
{
    switch (index)
    {
        case pLeftGain:
        case pRightGain:
            step = up ? IncGain : DecGain;
            parse = GainStrToFloat;
            return true;
        case pLeftLevel:
        case pRightLevel:
            step = up ? IncGainACNoUnit : DecGainACNoUnit;
            parse = GainACStrToFloat;
            return true;
        case pLeftBand:
        case pRightBand:
            step = up ? IncBande : DecBande;
            parse = BandeStrToFloat;
            return true;
        default:
            return false;
    }
}

//==============================================================================
void Equal::setBandValue (int curve, int band, float v)
{
    auto& program = currentRecord();
    values[(size_t) ((curve == 0 ? pLeftBand1 : pRightBand1) + band)] = v;
    (curve == 0 ? program.bandsLeft : program.bandsRight)[band] = v;
    CalculCoef (curve * numBands + band, v);
}

void Equal::mirror (int index, float v)
{
    if (! link.load() || ! linkGuard)
        return;
    linkGuard = false;
    setIndexedParameter (index, v);
    linkGuard = true;
}

void Equal::copyCurve (bool leftToRight)
{
    const int from = leftToRight ? pLeftBand1 : pRightBand1;
    const int to = leftToRight ? pRightBand1 : pLeftBand1;
    for (int k = 0; k < numBands; ++k)
    {
        setIndexedParameter (to + k, getIndexedParameter (from + k));
        notifyHostLater (to + k);
    }
}

void Equal::setIndexedParameter (int index, float v)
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
    if (index >= pLeftBand1 && index < pAgitation1Ampl)
    {
        const int curve = curveOfBandParameter (index);
        const int k = index - (curve == 0 ? pLeftBand1 : pRightBand1);
        setBandValue (curve, k, v);
        selectedBand[(size_t) curve] = k;
        resetAgitation (index);
        mirror (curve == 0 ? pRightBand1 + k : pLeftBand1 + k, v);
        updateEditor();
        return;
    }

    switch (index)
    {
        case pCopyLeftToRight:
        case pCopyRightToLeft:
        {
            const bool on = v >= 0.5f;
            (index == pCopyLeftToRight ? copyLeftToRight : copyRightToLeft) = on;
            if (on)
                copyCurve (index == pCopyLeftToRight);
            break;
        }
        case pFlip:
        {
            const bool wasOn = flip.exchange (v >= 0.5f);
            if (v > 0.5f && ! wasOn)
                for (int k = 0; k < numBands; ++k)
                {
                    const float a = getIndexedParameter (pLeftBand1 + k), b = getIndexedParameter (pRightBand1 + k);
                    setIndexedParameter (pLeftBand1 + k, b);
                    setIndexedParameter (pRightBand1 + k, a);
                    notifyHostLater (pLeftBand1 + k);
                    notifyHostLater (pRightBand1 + k);
                }
            break;
        }
        case pLink:
            link = v >= 0.5f;
            program.link = link ? 1 : 0;
            break;
        case pLeftGain:
        case pRightGain:
        {
            const int curve = index == pLeftGain ? 0 : 1;
            const int s = selectedBand[(size_t) curve].load();
            setBandValue (curve, s, v);
            if (link.load() && linkGuard)
                selectedBand[(size_t) (1 - curve)] = s;
            mirror (curve == 0 ? pRightGain : pLeftGain, v);
            break;
        }
        case pLeftLevel:
        case pRightLevel:
        {
            const int curve = index == pLeftLevel ? 0 : 1;
            values[(size_t) index] = v;
            (curve == 0 ? program.levelLeft : program.levelRight) = v;
            resetAgitation (index);
            setLevelValue (curve, v);
            mirror (curve == 0 ? pRightLevel : pLeftLevel, v);
            break;
        }
        case pLeftBand:
        case pRightBand:
            selectedBand[index == pLeftBand ? 0 : 1] = equalize::texts::bandOfValue (v);
            break;
        case pLeftGainsAgit:
        case pRightGainsAgit:
        {
            const int first = index == pLeftGainsAgit ? pLeftBand1 : pRightBand1;
            const float r = setAgitationForParam (first, index, v);
            values[(size_t) index] = r;
            program.agitModes[index - pLeftGainsAgit] = r;
            for (int p = first + 1; p < first + numBands; ++p)
                setAgitationForParam (p, index, v);
            break;
        }
        case pLeftLevelAgit:
        case pRightLevelAgit:
        {
            const float r = setAgitationForParam (index == pLeftLevelAgit ? pLeftLevel : pRightLevel, index, v);
            values[(size_t) index] = r;
            program.agitModes[index - pLeftGainsAgit] = r;
            break;
        }
        default:
            break;
    }
    updateEditor();
}

void Equal::setRealtimeValue (int index, float v) noexcept
{
    // The frames' part of a host's value, at once (and mirrored when linked); the records and
    // agitation follow on the control side.
    const bool linked = link.load();
    if (index >= pLeftBand1 && index < pAgitation1Ampl)
    {
        const int curve = curveOfBandParameter (index);
        const int k = index - (curve == 0 ? pLeftBand1 : pRightBand1);
        for (int c : { curve, linked ? 1 - curve : curve })
        {
            values[(size_t) ((c == 0 ? pLeftBand1 : pRightBand1) + k)] = v;
            CalculCoef (c * numBands + k, v);
        }
        return;
    }
    if (index == pLeftGain || index == pRightGain)
    {
        const int curve = index == pLeftGain ? 0 : 1;
        const int s = selectedBand[(size_t) curve].load();
        for (int c : { curve, linked ? 1 - curve : curve })
        {
            values[(size_t) ((c == 0 ? pLeftBand1 : pRightBand1) + s)] = v;
            CalculCoef (c * numBands + s, v);
        }
        return;
    }
    if (index == pLeftLevel || index == pRightLevel)
    {
        const int curve = index == pLeftLevel ? 0 : 1;
        for (int c : { curve, linked ? 1 - curve : curve })
        {
            values[(size_t) (pLeftLevel + c)] = v;
            setLevelValue (c, v);
        }
    }
}

//==============================================================================
void Equal::setAllParameter (const Vector& v)
{
    applyVector (v, true);
}

void Equal::applyVector (const Vector& v, bool linkCopiesLeft)
{
    settingAllParameters = true;
    const int group = getLastAgitationGroup();
    auto& program = currentRecord();

    for (int c = 0; c < 2; ++c)
    {
        values[(size_t) (pLeftLevel + c)] = v[(size_t) c];
        (c == 0 ? program.levelLeft : program.levelRight) = v[(size_t) c];
        setLevelValue (c, v[(size_t) c]);
    }
    for (int b = 0; b < numBands; ++b)
        setBandValue (0, b, v[(size_t) (2 + b)]);
    // The Link in force before this vector's own (a glide links or unlinks at its ends).
    const bool copyLeft = linkCopiesLeft && link.load();
    for (int b = 0; b < numBands; ++b)
        setBandValue (1, b, copyLeft ? values[(size_t) (pLeftBand1 + b)].load() : v[(size_t) (33 + b)]);

    const int through[] = { pAgitation1Ampl, pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl, pAgitation1Speed,
                            pAgitation2Speed, pAgitation3Speed, pAgitation4Speed, pAgitation, pLeftGainsAgit,
                            pRightGainsAgit, pLeftLevelAgit, pRightLevelAgit };
    for (size_t i = 0; i < std::size (through); ++i)
        setIndexedParameter (through[i], v[64 + i]);

    link = v[77] >= 0.5f;
    program.link = link ? 1 : 0;

    finishSetAll (group);
}

void Equal::applyProgramValues (const EqualProgram& program)
{
    // A program's right curve is its own: copying the left one over it (as a glide into a
    // linked preset does) would change the stored program at every selection.
    applyVector (EqualStereoLayout::vectorOf (program), false);
    // Nothing hangs on the hidden value; the live one follows the program so that both agree.
    setIndexedParameter (pFftSize, program.reservedParameter);
    setIndexedParameter (pInterSpeed, program.interSpeed);
    setIndexedParameter (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, program.agitation);
}

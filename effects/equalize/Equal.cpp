#include "effects/equalize/Equal.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/EqualEditor.h"
#include "effects/equalize/EqualTexts.h"

//==============================================================================
namespace T = equalize::texts;
using namespace equalize;
constexpr int cont = qor::continuousSteps;

//==============================================================================
const Equal::Row* Equal::rowTable()
{
    using Shared = qor::EffectRows<Equal>;
    static const auto rows = []
    {
        std::array<Row, numParameters> r {};
        commonRows (r.data(), true, "reserved");
        for (int i : { pCopyLeftToRight, pCopyRightToLeft })
            r[(size_t) i] = Row { { i == pCopyLeftToRight ? "Copy L->R" : "Copy R->L", 0.0f, 2, true, T::blank, nullptr } }
                                .notStored()
                                .then (&Equal::copySet)
                                .readBy (&Equal::copyValue);
        r[pFlip] = Row { { "Flip", 0.0f, 2, true, T::blank, nullptr } }.notStored().then (&Equal::flipSet).readBy (&Equal::flipValue);
        r[pLink] = Row { { "Link", 0.0f, 2, true, T::linked, T::switchValue } }
                       .notStored()
                       .then (&Equal::linkSet)
                       .readBy (&Equal::linkValue)
                       .shownBy (&Equal::linkText);
        r[pLeftGain] = Row { { "Left Gain", zeroDbBand, cont, false, T::gain, T::gainValue } };
        r[pRightGain] = Row { { "Right Gain", zeroDbBand, cont, false, T::gain, T::gainValue } };
        r[pLeftLevel] = Row { { "Left Level", zeroDbLevel, cont, false, T::level, T::levelValue } }.field (
            [] (auto& p) -> float&
            { return p.levelLeft; });
        r[pRightLevel] = Row { { "Right Level", zeroDbLevel, cont, false, T::level, T::levelValue } }.field (
            [] (auto& p) -> float&
            { return p.levelRight; });
        r[pLeftBand] = Row { { "Left Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue } };
        r[pRightBand] = Row { { "Right Band", 0.0f, cont, false, T::bandNumber, T::bandNumberValue } };
        for (int curve = 0; curve < 2; ++curve)
        {
            r[(size_t) (pLeftGain + curve)] = r[(size_t) (pLeftGain + curve)]
                                                  .notStored()
                                                  .on (curve)
                                                  .then (&Equal::gainSet)
                                                  .readBy (&Equal::selectedGain)
                                                  .realtime (&Equal::gainNow);
            r[(size_t) (pLeftLevel + curve)] =
                r[(size_t) (pLeftLevel + curve)].on (curve).then (&Equal::levelSet).realtime (&Equal::levelNow);
            r[(size_t) (pLeftBand + curve)] = r[(size_t) (pLeftBand + curve)]
                                                  .notStored()
                                                  .on (curve)
                                                  .then (&Equal::bandSelected)
                                                  .readBy (&Equal::selectedBandValue)
                                                  .shownBy (&Equal::selectedBandText);
        }
        equalize::bandRows (r.data(), pLeftBand1, { "Left ", "Right " }, bandFields, &Equal::bandSet, &Equal::bandNow);
        r[pLeftGainsAgit] = Shared::selector ({ "Left Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pLeftBand1)
                                .field ([] (auto& p) -> float&
                                        { return p.agitModes[0]; })
                                .then (&Equal::otherBandsFollow);
        r[pRightGainsAgit] = Shared::selector ({ "Right Gains Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pRightBand1)
                                 .field ([] (auto& p) -> float&
                                         { return p.agitModes[1]; })
                                 .then (&Equal::otherBandsFollow);
        r[pLeftLevelAgit] = Shared::selector ({ "Left Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pLeftLevel)
                                .field ([] (auto& p) -> float&
                                        { return p.agitModes[2]; });
        r[pRightLevelAgit] = Shared::selector ({ "Right Level Agit", 0.0f, 8, true, T::onAboveHalf, T::switchValue }, pRightLevel)
                                 .field ([] (auto& p) -> float&
                                         { return p.agitModes[3]; });
        return r;
    }();
    return rows.data();
}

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
bool Equal::isMetaIndexedParameter (int index) const
{
    return index == pPreset || index == pSuperSlider || index == pLeftGain || index == pRightGain || index == pLeftBand
           || index == pRightBand;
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

void Equal::copySet (int index, float v)
{
    const bool on = v >= 0.5f;
    (index == pCopyLeftToRight ? copyLeftToRight : copyRightToLeft) = on;
    if (on)
        copyCurve (index == pCopyLeftToRight);
}

float Equal::copyValue (int index)
{
    return (index == pCopyLeftToRight ? copyLeftToRight : copyRightToLeft).load() ? 1.0f : 0.0f;
}

void Equal::flipSet (int, float v)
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
}

void Equal::linkSet (int, float v)
{
    link = v >= 0.5f;
    currentRecord().link = link ? 1 : 0;
}

void Equal::gainSet (int index, float v)
{
    const int curve = targetOf (index);
    const int s = selectedBand[(size_t) curve].load();
    setBandValue (curve, s, v);
    if (link.load() && linkGuard)
        selectedBand[(size_t) (1 - curve)] = s;
    mirror (curve == 0 ? pRightGain : pLeftGain, v);
}

float Equal::selectedGain (int index)
{
    const int curve = targetOf (index);
    return values[(size_t) ((curve == 0 ? pLeftBand1 : pRightBand1) + selectedBand[(size_t) curve].load())].load();
}

void Equal::levelSet (int index, float v)
{
    const int curve = targetOf (index);
    resetAgitation (index);
    setLevelValue (curve, v);
    mirror (curve == 0 ? pRightLevel : pLeftLevel, v);
}

void Equal::bandSelected (int index, float v)
{
    selectedBand[(size_t) targetOf (index)] = equalize::texts::bandOfValue (v);
}

float Equal::selectedBandValue (int index)
{
    return float (selectedBand[(size_t) targetOf (index)].load() + 1) / 31.0f;
}

juce::String Equal::selectedBandText (int index)
{
    return equalize::texts::selectedBand (selectedBand[(size_t) targetOf (index)].load());
}

void Equal::bandSet (int index, float v)
{
    const int c = targetOf (index);
    const int curve = c / numBands, k = c % numBands;
    CalculCoef (c, v);
    selectedBand[(size_t) curve] = k;
    resetAgitation (index);
    mirror (curve == 0 ? pRightBand1 + k : pLeftBand1 + k, v);
}

void Equal::otherBandsFollow (int index, float v)
{
    const int first = targetOf (index);
    for (int p = first + 1; p < first + numBands; ++p)
        setAgitationForParam (p, index, v);
}

// The frames' part of a host's value, at once (and mirrored when linked); the records and
// agitation follow on the control side.
void Equal::bandNow (int index, float v) noexcept
{
    const int c = targetOf (index);
    const int curve = c / numBands, k = c % numBands;
    for (int to : { curve, link.load() ? 1 - curve : curve })
    {
        values[(size_t) ((to == 0 ? pLeftBand1 : pRightBand1) + k)] = v;
        CalculCoef (to * numBands + k, v);
    }
}

void Equal::gainNow (int index, float v) noexcept
{
    const int curve = targetOf (index);
    const int s = selectedBand[(size_t) curve].load();
    for (int to : { curve, link.load() ? 1 - curve : curve })
    {
        values[(size_t) ((to == 0 ? pLeftBand1 : pRightBand1) + s)] = v;
        CalculCoef (to * numBands + s, v);
    }
}

void Equal::levelNow (int index, float v) noexcept
{
    const int curve = targetOf (index);
    for (int to : { curve, link.load() ? 1 - curve : curve })
    {
        values[(size_t) (pLeftLevel + to)] = v;
        setLevelValue (to, v);
    }
}

//==============================================================================
void Equal::setAllParameter (const Vector& v)
{
    applyVector (v, true);
}

void Equal::applyVector (const Vector& v, bool linkCopiesLeft)
{
    const SettingAll all (*this);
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

    setEach (v, 64, EqualStereoLayout::linkEntry);

    link = v[EqualStereoLayout::linkEntry] >= 0.5f;
    program.link = link ? 1 : 0;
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

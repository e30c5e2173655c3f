#pragma once

#include "core/EffectParameters.h"
#include "core/EffectRecords.h"
#include "core/RecordFields.h"
#include "effects/spectrobend/ZizuCurve.h"

// The records of Spectrobend's programs and presets; core/EffectRecords.h says what every
// effect's records share, core/RecordFields.h what the field list gives them.

/** Spectrobend's parameter indices: its own and its agitation selectors among the shared ones. */
struct SpectrobendParameter : qor::EffectParameters<10, 4>
{
    enum : int
    {
        pBands = firstOwn,
        pMix,
        pGain,
        pSmooth,
        pScale,
        pQuality,
        pInterpolation,
        pInputFrequency,
        pOutputFrequency,
        pNotUsed,
        endOfOwn,
        pGainAgit = firstSelector,
        pMixAgit,
        pSmoothAgit,
        pCurveAgit,
        endOfSelectors
    };
};
static_assert (qor::listFills<SpectrobendParameter> (SpectrobendParameter::numParameters), "the parameter list");

constexpr int spectrobendNumParameters = SpectrobendParameter::numParameters;
constexpr int spectrobendMinPoints = 2;

struct SpectrobendProgram;
struct SpectrobendOldProgram;

namespace spectrobend
{
using P = SpectrobendParameter;
// A field of parameter p's value.
template <int p>
using Value = qor::records::Value<p>;
/** The selectors of Gain, Mix, Smooth and the curve. */
using Selectors = qor::records::Values<P::pGainAgit, P::pMixAgit, P::pSmoothAgit, P::pCurveAgit>;
} // namespace spectrobend

struct SpectrobendPreset : qor::records::PresetRecord<SpectrobendProgram>
{
    int32_t state; // a qor::SlotState (repeating: varying, presets 14 and 15)
    spectrobend::Value<spectrobend::P::pBands> bands;
    spectrobend::Value<spectrobend::P::pSmooth> smooth;
    spectrobend::Value<spectrobend::P::pGain> gain;
    spectrobend::Value<spectrobend::P::pMix> mix;
    float interSpeed;
    spectrobend::Value<spectrobend::P::pScale> scale;
    spectrobend::Value<spectrobend::P::pInterpolation> interpolation;
    spectrobend::Value<spectrobend::P::pQuality> quality;
    PointF points[ZizuCurve::maxPoints];
    int32_t numPoints;
    float agitAmpl1, agitSpeed1;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[16];
    float agitation;
    spectrobend::Selectors agitSelect;
    uint8_t reserved2[40];
    SyncControl sync[spectrobendNumParameters];
    uint8_t unused[252];
};

struct SpectrobendProgram : qor::records::ProgramRecord<SpectrobendProgram, SpectrobendOldProgram>
{
    int32_t header;
    float superSlider, interSpeed;
    spectrobend::Value<spectrobend::P::pBands> bands;
    spectrobend::Value<spectrobend::P::pSmooth> smooth;
    spectrobend::Value<spectrobend::P::pGain> gain;
    spectrobend::Value<spectrobend::P::pMix> mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    spectrobend::Value<spectrobend::P::pScale> scale;
    spectrobend::Value<spectrobend::P::pInterpolation> interpolation;
    spectrobend::Value<spectrobend::P::pQuality> quality;
    int32_t superState[qor::numSuperSlots];
    int32_t numPoints;
    PointF points[ZizuCurve::maxPoints];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[16];
    spectrobend::Selectors agitSelect;
    float selectedPointValue; // host order, written by the state writers
    uint8_t reserved2[36];
    SyncControl sync[spectrobendNumParameters];
    uint8_t unused[252];
    SpectrobendPreset presets[qor::records::presetsPerProgram];
    char name[24];
    int32_t editorWidth, editorHeight;
};

/** The previous program format, read only (big-endian). */
struct SpectrobendOldPreset
{
    int32_t state;
    spectrobend::Value<spectrobend::P::pBands> bands;
    spectrobend::Value<spectrobend::P::pSmooth> smooth;
    spectrobend::Value<spectrobend::P::pGain> gain;
    spectrobend::Value<spectrobend::P::pMix> mix;
    float interSpeed;
    spectrobend::Value<spectrobend::P::pScale> scale;
    spectrobend::Value<spectrobend::P::pInterpolation> interpolation;
    spectrobend::Value<spectrobend::P::pQuality> quality;
    PointF points[ZizuCurve::maxPoints];
    int32_t numPoints;
    SyncControl sync[10];
    uint8_t notRead[300];
};

struct SpectrobendOldProgram
{
    float superSlider, interSpeed;
    spectrobend::Value<spectrobend::P::pBands> bands;
    spectrobend::Value<spectrobend::P::pSmooth> smooth;
    spectrobend::Value<spectrobend::P::pGain> gain;
    spectrobend::Value<spectrobend::P::pMix> mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    spectrobend::Value<spectrobend::P::pScale> scale;
    spectrobend::Value<spectrobend::P::pInterpolation> interpolation;
    spectrobend::Value<spectrobend::P::pQuality> quality;
    int32_t superState[qor::numSuperSlots];
    int32_t numPoints;
    PointF points[ZizuCurve::maxPoints];
    SyncControl sync[10];
    uint8_t notRead[300];
    SpectrobendOldPreset presets[qor::records::presetsPerProgram];
    uint8_t notReadEnd[24];
};

static_assert (qor::records::presetAt<SpectrobendPreset> (1108, 0x214) && qor::records::programAt<SpectrobendProgram> (18908, 0x2C, 0x23C, 0x47C, 0x49BC, 0x49D4)
                   && qor::records::oldProgramAt<SpectrobendOldProgram> (14408, 844, 0x28, 0x1CC, 0x370, 0x1A8),
               "stored records");
static_assert (offsetof (SpectrobendPreset, points) == 0x24 && offsetof (SpectrobendPreset, numPoints) == 0x1A4
                   && offsetof (SpectrobendPreset, agitation) == 0x1D8 && offsetof (SpectrobendPreset, agitSelect) == 0x1DC,
               "preset layout");
static_assert (offsetof (SpectrobendProgram, loadSpeed) == 0x1C && offsetof (SpectrobendProgram, points) == 0x50
                   && offsetof (SpectrobendProgram, agitAmpl1) == 0x1D0 && offsetof (SpectrobendProgram, agitSelect) == 0x204
                   && offsetof (SpectrobendProgram, selectedPointValue) == 0x214 && offsetof (SpectrobendOldPreset, numPoints) == 0x1A4,
               "program layout");
extern template struct qor::records::EffectRecords<SpectrobendProgram>;

namespace spectrobend
{
// InitPreset, initProgram, ConvertAndSwapProgram, limitPreset, limitProgram, zeroDecibelGain,
// amplitudeOf and speedOf over Spectrobend's records.
using namespace qor::stored;

/** The point a slot beyond the used ones holds: output 1, input 1. */
constexpr PointF defaultEndPoint() noexcept { return PointF { 1.0f, 1.0f, 0, { 0, 0, 0 } }; }

/** ConvertAndSwapProgram, the editor size then set: the previous format kept it apart. */
void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept;

/** Clamps a point count n to 2..32 (a limited record's count; point slots beyond it that are
    not finite become the default end point, since older builds left them uninitialised). */
int clampPointCount (int32_t n) noexcept;

/** Parameter's value in factory slot `slot` (newProgram or a preset's index). */
float factoryValue (int parameter, int slot);

template <int parameter>
float factoryOf (int slot)
{
    return factoryValue (parameter, slot);
}

namespace fields
{
using Pg = SpectrobendProgram;
using Pr = SpectrobendPreset;
using Old = SpectrobendOldProgram;
using OldPr = SpectrobendOldPreset;
using qor::MorphMix;
using namespace qor::records;
constexpr auto mixed = morphs (MorphMix::inDoubleFloatStep);

/** Every record field a parameter owns (core/RecordFields.h): the rows bind them, and the
    records' byte order, limits, previous format, factory values and restore comparison are
    derived from them. The curve's points travel apart. */
inline constexpr auto list = fieldList (
    field<&Pg::bands, &Pr::bands> (heldAs<&Old::bands, &OldPr::bands>, compared, mixed, factory (factoryOf<P::pBands>)),
    field<&Pg::mix, &Pr::mix> (heldAs<&Old::mix, &OldPr::mix>, compared, mixed, factory (factoryOf<P::pMix>)),
    field<&Pg::gain, &Pr::gain> (heldAs<&Old::gain, &OldPr::gain>, compared, mixed, factory (factoryOf<P::pGain>)),
    field<&Pg::smooth, &Pr::smooth> (heldAs<&Old::smooth, &OldPr::smooth>, compared, mixed, factory (factoryOf<P::pSmooth>)),
    field<&Pg::scale, &Pr::scale> (heldAs<&Old::scale, &OldPr::scale>, compared, mixed, factory (factoryOf<P::pScale>)),
    field<&Pg::quality, &Pr::quality> (heldAs<&Old::quality, &OldPr::quality>, compared, noMorph, factory (1.0f)),
    field<&Pg::interpolation, &Pr::interpolation> (heldAs<&Old::interpolation, &OldPr::interpolation>, compared, mixed, factory (factoryOf<P::pInterpolation>)),
    fieldAt<P::pGainAgit, &Pg::agitSelect, &Pr::agitSelect> (notHeld, notCompared, mixed, factory (0.0f)),
    fieldAt<P::pMixAgit, &Pg::agitSelect, &Pr::agitSelect> (notHeld, notCompared, mixed, factory (0.0f)),
    fieldAt<P::pSmoothAgit, &Pg::agitSelect, &Pr::agitSelect> (notHeld, notCompared, mixed, factory (0.0f)),
    fieldAt<P::pCurveAgit, &Pg::agitSelect, &Pr::agitSelect> (notHeld, notCompared, mixed, factory (0.0f)));
} // namespace fields

/** The own fields the previous format holds too, in the list's order, of a record of either
    format. */
inline constexpr auto ownFields = [] (auto& r)
{ return qor::records::heldFields (fields::list, r); };
} // namespace spectrobend

/** The records and rules the shared program machinery runs Spectrobend's programs with. */
struct SpectrobendPrograms : qor::ProgramRules<SpectrobendProgram, SpectrobendParameter>
{
    /** Smooth, Gain, Mix, Scale, Interpolation and Bands, then the agitation settings and the
        selectors, all mixed in double by a glide, the step to the target taken in float. */
    static constexpr auto morph = qor::records::morphOrder<SpectrobendParameter, spectrobend::fields::list> (
        { SpectrobendParameter::pSmooth, SpectrobendParameter::pGain, SpectrobendParameter::pMix,
          SpectrobendParameter::pScale, SpectrobendParameter::pInterpolation, SpectrobendParameter::pBands },
        qor::MorphMix::inDoubleFloatStep);
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;

    /** What a program sets through the setters, in this order, after its curve. */
    static constexpr std::array<int, 21> programOrder {
        SpectrobendParameter::pSmooth, SpectrobendParameter::pGain, SpectrobendParameter::pMix, SpectrobendParameter::pBands,
        SpectrobendParameter::pInterSpeed, SpectrobendParameter::pScale, SpectrobendParameter::pInterpolation, SpectrobendParameter::pQuality,
        SpectrobendParameter::pAgitation1Ampl, SpectrobendParameter::pAgitation2Ampl, SpectrobendParameter::pAgitation3Ampl,
        SpectrobendParameter::pAgitation4Ampl, SpectrobendParameter::pAgitation1Speed, SpectrobendParameter::pAgitation2Speed,
        SpectrobendParameter::pAgitation3Speed, SpectrobendParameter::pAgitation4Speed, SpectrobendParameter::pAgitation,
        SpectrobendParameter::pGainAgit, SpectrobendParameter::pMixAgit, SpectrobendParameter::pSmoothAgit, SpectrobendParameter::pCurveAgit
    };

    static_assert (qor::records::listedIn<std::decay_t<decltype (spectrobend::fields::list)>> (programOrder), "a program sets every field it holds");

    /** The super slider and the selected point's frequencies: a curve edit ends a glide too. */
    static constexpr std::array<int, 3> glideEnders { 1, 11, 12 };
    /** The curve's point travels beside the values: the host hears of its frequencies. */
    static constexpr std::array<int, 2> alsoNotified { 11, 12 };
    static constexpr bool recallStartKeepsInterSpeed = true;
};

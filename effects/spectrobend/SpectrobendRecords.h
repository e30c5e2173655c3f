#pragma once

#include "core/EffectRecords.h"
#include "effects/spectrobend/ZizuCurve.h"

// The records of Spectrobend's programs and presets; core/EffectRecords.h says what
// every effect's records share.

constexpr int spectrobendNumParameters = 27;
constexpr int spectrobendMinPoints = 2;

struct SpectrobendProgram;
struct SpectrobendOldProgram;

struct SpectrobendPreset : qor::records::PresetRecord<SpectrobendProgram>
{
    int32_t state; // a qor::SlotState (repeating: varying, presets 14 and 15)
    float bands, smooth, gain, mix, interSpeed, scale, interpolation, quality;
    PointF points[ZizuCurve::maxPoints];
    int32_t numPoints;
    float agitAmpl1, agitSpeed1;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[16];
    float agitation;
    float agitSelect[4]; // selectors of Gain, Mix, Smooth and the curve
    uint8_t reserved2[40];
    SyncControl sync[spectrobendNumParameters];
    uint8_t unused[252];
};

struct SpectrobendProgram : qor::records::ProgramRecord<SpectrobendProgram, SpectrobendOldProgram>
{
    int32_t header;
    float superSlider, interSpeed, bands, smooth, gain, mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    float scale, interpolation, quality;
    int32_t superState[qor::numSuperSlots];
    int32_t numPoints;
    PointF points[ZizuCurve::maxPoints];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[16];
    float agitSelect[4];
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
    float bands, smooth, gain, mix, interSpeed, scale, interpolation, quality;
    PointF points[ZizuCurve::maxPoints];
    int32_t numPoints;
    SyncControl sync[10];
    uint8_t notRead[300];
};

struct SpectrobendOldProgram
{
    float superSlider, interSpeed, bands, smooth, gain, mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    float scale, interpolation, quality;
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

/** The record fields of the own parameters that have one, in the parameter rows' order: the rows
    read and write them, a restored state compares them, and the records' byte order and limits
    walk them. */
inline constexpr auto ownFields = [] (auto& r)
{ return std::tie (r.bands, r.mix, r.gain, r.smooth, r.scale, r.quality, r.interpolation); };

/** The point a slot beyond the used ones holds: output 1, input 1. */
constexpr PointF defaultEndPoint() noexcept { return PointF { 1.0f, 1.0f, 0, { 0, 0, 0 } }; }

/** ConvertAndSwapProgram, the editor size then set: the previous format kept it apart. */
void ConvertAndSwapProgram (SpectrobendProgram* target, const SpectrobendOldProgram* old, int editorWidth, int editorHeight) noexcept;

/** Clamps a point count n to 2..32 (a limited record's count; point slots beyond it that are
    not finite become the default end point, since older builds left them uninitialised). */
int clampPointCount (int32_t n) noexcept;
} // namespace spectrobend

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
static_assert (qor::listFills<SpectrobendParameter> (spectrobendNumParameters), "the parameter list");

/** The records and rules the shared program machinery runs Spectrobend's programs with. */
struct SpectrobendPrograms : qor::ProgramRules<SpectrobendProgram, SpectrobendParameter>
{
    /** Smooth, Gain, Mix, Scale, Interpolation and Bands, then the agitation settings, all mixed
        in double by a glide, the step to the target taken in float. */
    static constexpr auto morph = qor::morphOrder<SpectrobendParameter> (
        { SpectrobendParameter::pSmooth, SpectrobendParameter::pGain, SpectrobendParameter::pMix,
          SpectrobendParameter::pScale, SpectrobendParameter::pInterpolation, SpectrobendParameter::pBands },
        { qor::MorphMix::inDoubleFloatStep, qor::MorphMix::inDoubleFloatStep, qor::MorphMix::inDoubleFloatStep });
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;

    /** The super slider and the selected point's frequencies: a curve edit ends a glide too. */
    static constexpr std::array<int, 3> glideEnders { 1, 11, 12 };
    /** The curve's point travels beside the values: the host hears of its frequencies. */
    static constexpr std::array<int, 2> alsoNotified { 11, 12 };
    static constexpr bool recallStartKeepsInterSpeed = true;
};

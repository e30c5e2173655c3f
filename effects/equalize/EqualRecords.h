#pragma once

#include "core/EffectParameters.h"
#include "core/EffectRecords.h"
#include "core/RecordFields.h"

/*  The records of the equalisers' programs and presets, stereo and mono (core/EffectRecords.h
    says what every effect's records share). Preset texts carry them byte for byte too; a state's
    big-endian copy keeps the format word and single bytes in host order.
*/

constexpr int equalNumBands = 31;
constexpr int equalNumPresets = 16;
constexpr int equalNumSuperSlots = 8;

/** The stereo equaliser's parameter indices: its own (the hidden FFT-size value, Copy, Flip,
    Link, then each curve's gain, level and band selection, then the band gains curve after
    curve) and its agitation selectors among the shared ones. */
struct EqualStereoParameter : qor::EffectParameters<11 + 2 * equalNumBands, 4>
{
    enum : int
    {
        pFftSize = firstOwn,
        pCopyLeftToRight,
        pCopyRightToLeft,
        pFlip,
        pLink,
        pLeftGain,
        pRightGain,
        pLeftLevel,
        pRightLevel,
        pLeftBand,
        pRightBand,
        pLeftBand1,
        pRightBand1 = pLeftBand1 + equalNumBands,
        endOfOwn = pRightBand1 + equalNumBands,
        pLeftGainsAgit = firstSelector,
        pRightGainsAgit,
        pLeftLevelAgit,
        pRightLevelAgit,
        endOfSelectors
    };
};

/** The mono equaliser's: the hidden FFT-size value, the gain, level and band selection, the band
    gains, and its two selectors. */
struct EqualMonoParameter : qor::EffectParameters<4 + equalNumBands, 2>
{
    enum : int
    {
        pFftSize = firstOwn,
        pGain,
        pLevel,
        pBand,
        pBand1,
        endOfOwn = pBand1 + equalNumBands,
        pGainsAgit = firstSelector,
        pLevelAgit,
        endOfSelectors
    };
};

constexpr int equalStereoParameters = EqualStereoParameter::numParameters;
constexpr int equalMonoParameters = EqualMonoParameter::numParameters;
static_assert (qor::listFills<EqualStereoParameter> (90) && qor::listFills<EqualMonoParameter> (50), "the parameter lists");

struct EqualProgram;
struct EqualOldProgram;
struct EqualMonoProgram;
struct EqualMonoOldProgram;

namespace equalize
{
using StereoP = EqualStereoParameter;
using MonoP = EqualMonoParameter;
// A field of parameter p's value; a curve's 31 band gains from parameter first.
template <int p>
using Value = qor::records::Value<p>;
template <int first>
using Curve = qor::records::ValueRange<first, equalNumBands>;
} // namespace equalize

//==============================================================================
struct EqualPreset : qor::records::PresetRecord<EqualProgram>
{
    int32_t state; // a qor::SlotState (repeating: recalled in loop mode)
    float reservedValue;
    equalize::Value<equalize::StereoP::pLeftLevel> levelLeft;
    equalize::Value<equalize::StereoP::pRightLevel> levelRight;
    equalize::Curve<equalize::StereoP::pLeftBand1> bandsLeft;
    equalize::Curve<equalize::StereoP::pRightBand1> bandsRight;
    float interSpeed;
    uint8_t link;
    uint8_t reserved1[3];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3];  // groups 2..4
    float agitSpeed[3]; // groups 2..4
    uint8_t reserved2[16];
    qor::records::Values<equalize::StereoP::pLeftGainsAgit, equalize::StereoP::pRightGainsAgit, equalize::StereoP::pLeftLevelAgit, equalize::StereoP::pRightLevelAgit> agitModes;
    uint8_t reserved3[40];
    SyncControl sync[110];
};

struct EqualProgram : qor::records::ProgramRecord<EqualProgram, EqualOldProgram>
{
    int32_t format; // always 1, host order
    float superSlider, interSpeed, fftSize;
    equalize::Value<equalize::StereoP::pLeftLevel> levelLeft;
    equalize::Value<equalize::StereoP::pRightLevel> levelRight;
    uint8_t loadSpeed, link;
    uint8_t reserved1[2];
    equalize::Curve<equalize::StereoP::pLeftBand1> bandsLeft;
    equalize::Curve<equalize::StereoP::pRightBand1> bandsRight;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3];
    float agitSpeed[3];
    uint8_t reserved2[16];
    qor::records::Values<equalize::StereoP::pLeftGainsAgit, equalize::StereoP::pRightGainsAgit, equalize::StereoP::pLeftLevelAgit, equalize::StereoP::pRightLevelAgit> agitModes;
    uint8_t reserved3[40];
    int32_t superState[equalNumSuperSlots];
    SyncControl sync[110];
    EqualPreset presets[equalNumPresets];
    char name[24];
    int32_t editorWidth, editorHeight;
};

struct EqualMonoPreset : qor::records::PresetRecord<EqualMonoProgram>
{
    int32_t state;
    float reservedValue;
    equalize::Value<equalize::MonoP::pLevel> level;
    equalize::Curve<equalize::MonoP::pBand1> bands;
    float interSpeed;
    uint8_t reserved1[64];
    float agitAmpl1, agitSpeed1, agitation;
    equalize::Value<equalize::MonoP::pGainsAgit> gainsMode;
    equalize::Value<equalize::MonoP::pLevelAgit> levelMode;
    float agitAmpl[3];
    float agitSpeed[3];
    uint8_t reserved2[40];
    SyncControl sync[80];
};

struct EqualMonoProgram : qor::records::ProgramRecord<EqualMonoProgram, EqualMonoOldProgram>
{
    int32_t format;
    float superSlider, interSpeed, fftSize;
    equalize::Value<equalize::MonoP::pLevel> level;
    uint8_t reserved1[4];
    uint8_t loadSpeed;
    uint8_t reserved2[3];
    equalize::Curve<equalize::MonoP::pBand1> bands;
    uint8_t reserved3[64];
    float agitAmpl1, agitSpeed1, agitation;
    equalize::Value<equalize::MonoP::pGainsAgit> gainsMode;
    equalize::Value<equalize::MonoP::pLevelAgit> levelMode;
    float agitAmpl[3];
    float agitSpeed[3];
    uint8_t reserved4[40];
    int32_t superState[equalNumSuperSlots];
    SyncControl sync[80];
    EqualMonoPreset presets[equalNumPresets];
    char name[24];
    int32_t editorWidth, editorHeight;
};

//==============================================================================
// The previous format, read only (big-endian): as much as the conversion reads.

struct EqualOldPreset
{
    int32_t state;
    float reservedValue;
    equalize::Value<equalize::StereoP::pLeftLevel> levelLeft;
    equalize::Value<equalize::StereoP::pRightLevel> levelRight;
    equalize::Curve<equalize::StereoP::pLeftBand1> bandsLeft;
    equalize::Curve<equalize::StereoP::pRightBand1> bandsRight;
    float interSpeed;
    uint8_t link;
    uint8_t padding[3];
    SyncControl sync[69];
    uint8_t notRead[168];
};

struct EqualOldProgram
{
    float superSlider, interSpeed, fftSize;
    equalize::Value<equalize::StereoP::pLeftLevel> levelLeft;
    equalize::Value<equalize::StereoP::pRightLevel> levelRight;
    uint8_t loadSpeed, link;
    uint8_t padding[2];
    equalize::Curve<equalize::StereoP::pLeftBand1> bandsLeft;
    equalize::Curve<equalize::StereoP::pRightBand1> bandsRight;
    int32_t superState[equalNumSuperSlots];
    SyncControl sync[69];
    uint8_t notRead[168];
    EqualOldPreset presets[equalNumPresets];
    char name[24];
};

struct EqualMonoOldPreset
{
    int32_t state;
    float reservedValue;
    equalize::Value<equalize::MonoP::pLevel> level;
    equalize::Curve<equalize::MonoP::pBand1> bands;
    float interSpeed;
    SyncControl sync[37];
    uint8_t notRead[60];
};

struct EqualMonoOldProgram
{
    float superSlider, interSpeed, fftSize;
    equalize::Value<equalize::MonoP::pLevel> level;
    uint8_t notRead1[4];
    uint8_t loadSpeed;
    uint8_t notRead2[3];
    equalize::Curve<equalize::MonoP::pBand1> bands;
    int32_t superState[equalNumSuperSlots];
    SyncControl sync[37];
    uint8_t notRead3[60];
    EqualMonoOldPreset presets[equalNumPresets];
    char name[24];
};

static_assert (qor::records::presetAt<EqualPreset> (1700, 380) && qor::records::programAt<EqualProgram> (28968, 384, 416, 1736, 28936, 28960)
                   && qor::records::oldProgramAt<EqualOldProgram> (21612, 1268, 272, 304, 1300, 272),
               "stereo records");
static_assert (qor::records::presetAt<EqualMonoPreset> (1248, 288) && qor::records::programAt<EqualMonoProgram> (21292, 300, 332, 1292, 21260, 21284)
                   && qor::records::oldProgramAt<EqualMonoOldProgram> (11012, 644, 148, 180, 684, 140),
               "mono records");
static_assert (offsetof (EqualPreset, bandsLeft) == 16 && offsetof (EqualPreset, bandsRight) == 140
                   && offsetof (EqualPreset, interSpeed) == 264 && offsetof (EqualPreset, link) == 268
                   && offsetof (EqualPreset, agitAmpl1) == 272 && offsetof (EqualPreset, agitAmpl) == 284
                   && offsetof (EqualPreset, agitSpeed) == 296 && offsetof (EqualPreset, agitModes) == 324,
               "stereo preset layout");
static_assert (offsetof (EqualProgram, levelLeft) == 16 && offsetof (EqualProgram, loadSpeed) == 24
                   && offsetof (EqualProgram, link) == 25 && offsetof (EqualProgram, bandsLeft) == 28
                   && offsetof (EqualProgram, bandsRight) == 152 && offsetof (EqualProgram, agitAmpl1) == 276
                   && offsetof (EqualProgram, agitation) == 284 && offsetof (EqualProgram, agitAmpl) == 288
                   && offsetof (EqualProgram, agitSpeed) == 300 && offsetof (EqualProgram, agitModes) == 328
                   && offsetof (EqualOldProgram, bandsLeft) == 24,
               "stereo program layout");
static_assert (offsetof (EqualMonoPreset, bands) == 12 && offsetof (EqualMonoPreset, interSpeed) == 136
                   && offsetof (EqualMonoPreset, agitAmpl1) == 204 && offsetof (EqualMonoPreset, gainsMode) == 216
                   && offsetof (EqualMonoPreset, agitAmpl) == 224 && offsetof (EqualMonoPreset, agitSpeed) == 236,
               "mono preset layout");
static_assert (offsetof (EqualMonoProgram, level) == 16 && offsetof (EqualMonoProgram, loadSpeed) == 24
                   && offsetof (EqualMonoProgram, bands) == 28 && offsetof (EqualMonoProgram, agitAmpl1) == 216
                   && offsetof (EqualMonoProgram, gainsMode) == 228 && offsetof (EqualMonoProgram, agitAmpl) == 236
                   && offsetof (EqualMonoProgram, agitSpeed) == 248 && offsetof (EqualMonoOldProgram, loadSpeed) == 20
                   && offsetof (EqualMonoOldProgram, bands) == 24,
               "mono program layout");
extern template struct qor::records::EffectRecords<EqualProgram>;
extern template struct qor::records::EffectRecords<EqualMonoProgram>;

namespace equalize
{
// InitPreset, initProgram, ConvertAndSwapProgram, limitPreset and limitProgram over the
// equalisers' records.
using namespace qor::stored;

/** The knob value of 0 dB on a band gain (0.7102459) and on a level (8/9). */
float zeroDecibelBand();
float zeroDecibelLevel();

/** A level in a factory record (of any slot): 0 dB. */
float factoryLevel (int slot);
/** Band `band` in a factory record: the curve of factory preset `slot`, 0 dB in a new program. */
float factoryBand (int band, int slot);

namespace fields
{
using qor::MorphMix;
using namespace qor::records;

/** Every record field the stereo equaliser's parameters own (core/RecordFields.h): the rows
    bind them, and the records' byte order, limits, previous format, factory values and restore
    comparison are derived from them. The levels and band gains glide in double, the
    agitation modes switch at the middle and start off. */
namespace stereo
{
using Pg = EqualProgram;
using Pr = EqualPreset;
using Old = EqualOldProgram;
using OldPr = EqualOldPreset;

inline constexpr auto list = fieldList (
    field<&Pg::levelLeft, &Pr::levelLeft> (heldAs<&Old::levelLeft, &OldPr::levelLeft>, compared, morphs (MorphMix::inDouble), factory (factoryLevel)),
    field<&Pg::levelRight, &Pr::levelRight> (heldAs<&Old::levelRight, &OldPr::levelRight>, compared, morphs (MorphMix::inDouble), factory (factoryLevel)),
    fieldsAt<StereoP::pLeftBand1, equalNumBands, &Pg::bandsLeft, &Pr::bandsLeft> (heldAs<&Old::bandsLeft, &OldPr::bandsLeft>, compared, morphs (MorphMix::inDouble), factory (factoryBand)),
    fieldsAt<StereoP::pRightBand1, equalNumBands, &Pg::bandsRight, &Pr::bandsRight> (heldAs<&Old::bandsRight, &OldPr::bandsRight>, compared, morphs (MorphMix::inDouble), factory (factoryBand)),
    fieldsAt<StereoP::pLeftGainsAgit, 4, &Pg::agitModes, &Pr::agitModes> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)));
} // namespace stereo

/** The same for the mono equaliser. */
namespace mono
{
using Pg = EqualMonoProgram;
using Pr = EqualMonoPreset;
using Old = EqualMonoOldProgram;
using OldPr = EqualMonoOldPreset;

inline constexpr auto list = fieldList (
    field<&Pg::level, &Pr::level> (heldAs<&Old::level, &OldPr::level>, compared, morphs (MorphMix::inDouble), factory (factoryLevel)),
    fieldsAt<MonoP::pBand1, equalNumBands, &Pg::bands, &Pr::bands> (heldAs<&Old::bands, &OldPr::bands>, compared, morphs (MorphMix::inDouble), factory (factoryBand)),
    field<&Pg::gainsMode, &Pr::gainsMode> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)),
    field<&Pg::levelMode, &Pr::levelMode> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)));
} // namespace mono
} // namespace fields

/** A record of state version 102 (before agitations 2 to 4), brought up to date. */
void upgradeFrom102 (EqualProgram& program) noexcept;
void upgradeFrom102 (EqualMonoProgram& program) noexcept;

/** The name as text: UTF-8 when it is, else each byte as a Latin-1 character. */
juce::String programName (const char (&name)[24]);
/** Stores text as UTF-8, whole characters only, at most 23 bytes and the terminator. */
void setProgramName (char (&name)[24], const juce::String& text);

/** Presets 14 and 15 as random presets: the bands of target drawn anew (15) or moved at most
    0.05 around those of current (14); any other slot changes nothing. */
void RandomizePreset (EqualPreset& target, const EqualPreset& current, int slot);
void RandomizePreset (EqualMonoPreset& target, const EqualMonoPreset& current, int slot);
} // namespace equalize

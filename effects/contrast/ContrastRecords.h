#pragma once

#include "core/EffectRecords.h"

/*  The records of Contrast's programs and presets (core/EffectRecords.h says what every effect's
    records share). Reserved areas travel with the records uninterpreted.
*/

constexpr int contrastNumParameters = 30;
/** Sync records a program or preset carries; only the first contrastNumParameters are used. */
constexpr int contrastSyncRecords = 64;
/** Values of the six agitation choices (parameters 18 to 23). */
constexpr int contrastNumAgitChoices = 6;

struct ContrastProgram;
struct ContrastOldProgram;

struct ContrastPreset : qor::records::PresetRecord<ContrastProgram>
{
    uint32_t state; // a qor::SlotState (repeating: the random walk)
    float weak, medium, strong, threshold1, threshold2, smooth, gain, mix;
    float reserved0;
    float bands, begin, end, interSpeed;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[40];
    float agitChoice[contrastNumAgitChoices];
    uint8_t reserved2[64];
    SyncControl sync[contrastSyncRecords];
};

struct ContrastProgram : qor::records::ProgramRecord<ContrastProgram, ContrastOldProgram>
{
    int32_t header; // always 1, host order
    float superSlider, interSpeed;
    float weak, medium, strong, threshold1, threshold2, smooth, gain, mix, bands, begin, end;
    float fftSize; // the hidden FFT-size value
    uint8_t loadSpeed;
    uint8_t padding[3];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[40];
    float agitChoice[contrastNumAgitChoices];
    uint8_t reserved2[64];
    int32_t superState[qor::numSuperSlots];
    SyncControl sync[contrastSyncRecords];
    ContrastPreset presets[qor::records::presetsPerProgram];
    char name[24];
    int32_t editorWidth, editorHeight;
};

/** The previous format, read only (big-endian). */
constexpr int contrastOldSyncRecords = 15;

struct ContrastOldPreset
{
    uint32_t state;
    float weak, medium, strong, threshold1, threshold2, smooth, gain, mix;
    float unused0;
    float bands, begin, end, interSpeed;
    SyncControl sync[contrastOldSyncRecords];
    uint8_t unused1[240];
};

struct ContrastOldProgram
{
    float superSlider, interSpeed;
    float weak, medium, strong, threshold1, threshold2, smooth, gain, mix, bands, begin, end;
    float fftSize;
    uint8_t loadSpeed;
    uint8_t padding[3];
    int32_t superState[qor::numSuperSlots];
    SyncControl sync[contrastOldSyncRecords];
    uint8_t unused1[240];
    ContrastOldPreset presets[qor::records::presetsPerProgram];
    uint8_t unused2[24];
};

static_assert (qor::records::presetAt<ContrastPreset> (988, 220) && qor::records::programAt<ContrastProgram> (16868, 228, 260, 1028, 16836, 16860)
                   && qor::records::oldProgramAt<ContrastOldProgram> (8152, 476, 60, 92, 512, 56),
               "stored records");
static_assert (offsetof (ContrastPreset, reserved0) == 36 && offsetof (ContrastPreset, bands) == 40
                   && offsetof (ContrastPreset, interSpeed) == 52 && offsetof (ContrastPreset, agitAmpl1) == 56
                   && offsetof (ContrastPreset, agitation) == 64 && offsetof (ContrastPreset, agitAmpl2) == 68
                   && offsetof (ContrastPreset, agitSpeed4) == 88 && offsetof (ContrastPreset, agitChoice) == 132,
               "preset layout");
static_assert (offsetof (ContrastProgram, weak) == 12 && offsetof (ContrastProgram, mix) == 40
                   && offsetof (ContrastProgram, end) == 52 && offsetof (ContrastProgram, fftSize) == 56
                   && offsetof (ContrastProgram, loadSpeed) == 60 && offsetof (ContrastProgram, agitAmpl1) == 64
                   && offsetof (ContrastProgram, agitAmpl2) == 76 && offsetof (ContrastProgram, agitSpeed4) == 96
                   && offsetof (ContrastProgram, agitChoice) == 140,
               "program layout");
static_assert (offsetof (ContrastOldProgram, loadSpeed) == 56 && offsetof (ContrastOldPreset, bands) == 40, "old program layout");
extern template struct qor::records::EffectRecords<ContrastProgram>;

namespace contrast
{
// InitPreset, initProgram, ConvertAndSwapProgram, limitPreset, limitProgram, zeroDecibelGain,
// amplitudeOf and speedOf over Contrast's records.
using namespace qor::stored;

/** The record fields of the own parameters that have one, in the parameter rows' order: the rows
    read and write them, a restored state compares them, and the records' byte order and limits
    walk them. */
inline constexpr auto ownFields = [] (auto& r)
{ return std::tie (r.weak, r.medium, r.strong, r.threshold1, r.threshold2, r.smooth, r.gain, r.mix, r.bands, r.begin, r.end); };

/** The knob values of factory row `row` (0..15): Weak, Medium, Strong, Threshold1, Threshold2,
    Smooth, Gain, Mix, Bands, Begin, End. */
struct FactoryValues
{
    float weak, medium, strong, threshold1, threshold2, smooth, gain, mix, bands, begin, end;
};
FactoryValues factoryValues (int row);

} // namespace contrast

/** Contrast's parameter indices: its own and its agitation selectors among the shared ones. */
struct ContrastParameter : qor::EffectParameters<11, 6>
{
    enum : int
    {
        pWeak = firstOwn,
        pMedium,
        pStrong,
        pThreshold1,
        pThreshold2,
        pSmooth,
        pGain,
        pMix,
        pBands,
        pBegin,
        pEnd,
        endOfOwn,
        pWeakAgit = firstSelector,
        pMediumAgit,
        pStrongAgit,
        pSmoothAgit,
        pMixAgit,
        pGainAgit,
        endOfSelectors
    };
};
static_assert (qor::listFills<ContrastParameter> (contrastNumParameters), "the parameter list");

/** The records and rules the shared program machinery runs Contrast's programs with. */
struct ContrastPrograms : qor::ProgramRules<ContrastProgram, ContrastParameter>
{
    /** Weak, Medium, Strong, the thresholds, Smooth, Gain, Mix, Begin, End and Bands, then the
        agitation settings: a glide mixes them in float; the agitation choices switch at the
        middle. */
    static constexpr auto morph = qor::morphOrder<ContrastParameter> (
        { ContrastParameter::pWeak, ContrastParameter::pMedium, ContrastParameter::pStrong, ContrastParameter::pThreshold1,
          ContrastParameter::pThreshold2, ContrastParameter::pSmooth, ContrastParameter::pGain, ContrastParameter::pMix,
          ContrastParameter::pBegin, ContrastParameter::pEnd, ContrastParameter::pBands },
        { qor::MorphMix::inFloat, qor::MorphMix::inFloat, qor::MorphMix::switchAtHalf });
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;

    /** A program's able flags stay its own when a sync setting is stored. */
    static constexpr bool programKeepsSyncAble = true;
};

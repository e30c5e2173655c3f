#pragma once

#include "core/EffectRecords.h"

// The records of Slidespec's programs and presets; core/EffectRecords.h says what
// every effect's records share.

constexpr int slidespecNumParameters = 22;
/** Sync records a program or preset carries; only the first slidespecNumParameters are used. */
constexpr int slidespecSyncRecords = 32;

struct SlidespecProgram;
struct SlidespecOldProgram;

struct SlidespecPreset : qor::records::PresetRecord<SlidespecProgram>
{
    int32_t state; // a qor::SlotState
    float bands, mix, scale, shift, lockScale, lockShift, interSpeed;
    uint8_t reserved1[32];
    float agitAmpl1, agitSpeed1, agitation, scaleAgit, shiftAgit, mixAgit;
    float agitAmpl2, agitAmpl3, agitAmpl4, agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved2[8];
    SyncControl sync[slidespecSyncRecords];
};

struct SlidespecProgram : qor::records::ProgramRecord<SlidespecProgram, SlidespecOldProgram>
{
    int32_t header; // always 1, host order
    float superSlider, interSpeed, bands, mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    float scale, shift, lockScale, lockShift;
    uint8_t reserved1[32];
    float agitAmpl1, agitSpeed1, agitation, scaleAgit, shiftAgit, mixAgit;
    float agitAmpl2, agitAmpl3, agitAmpl4, agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved2[8];
    int32_t superState[qor::numSuperSlots];
    SyncControl sync[slidespecSyncRecords];
    SlidespecPreset presets[qor::records::presetsPerProgram];
    char name[24];
    int32_t editorWidth, editorHeight;
};

/** The previous program format, read only (big-endian). */
struct SlidespecOldPreset
{
    int32_t state;
    float bands, mix, scale, shift, lockScale, lockShift, interSpeed;
    SyncControl sync[35];
};

struct SlidespecOldProgram
{
    float superSlider, interSpeed, bands, mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    float scale, shift, lockScale, lockShift;
    int32_t superState[qor::numSuperSlots];
    SyncControl sync[35];
    SlidespecOldPreset presets[qor::records::presetsPerProgram];
    char name[24];
};

static_assert (qor::records::presetAt<SlidespecPreset> (504, 120) && qor::records::programAt<SlidespecProgram> (8640, 128, 160, 544, 8608, 8632)
                   && qor::records::oldProgramAt<SlidespecOldProgram> (7744, 452, 36, 68, 488, 32),
               "stored records");
static_assert (offsetof (SlidespecPreset, interSpeed) == 28 && offsetof (SlidespecPreset, agitAmpl1) == 64
                   && offsetof (SlidespecPreset, mixAgit) == 84 && offsetof (SlidespecPreset, agitSpeed4) == 108,
               "preset layout");
static_assert (offsetof (SlidespecProgram, loadSpeed) == 20 && offsetof (SlidespecProgram, scale) == 24
                   && offsetof (SlidespecProgram, lockShift) == 36 && offsetof (SlidespecProgram, agitAmpl1) == 72
                   && offsetof (SlidespecProgram, agitSpeed4) == 116 && offsetof (SlidespecOldProgram, name) == 7720,
               "program layout");
extern template struct qor::records::EffectRecords<SlidespecProgram>;

namespace slidespec
{
// InitPreset, initProgram, ConvertAndSwapProgram, limitPreset, limitProgram, amplitudeOf and
// speedOf over Slidespec's records.
using namespace qor::stored;

/** The record fields of the own parameters that have one, in the parameter rows' order: the rows
    read and write them, a restored state compares them, and the records' byte order and limits
    walk them. */
inline constexpr auto ownFields = [] (auto& r)
{ return std::tie (r.bands, r.shift, r.scale, r.mix, r.lockScale, r.lockShift); };

/** The knob values of factory preset `index` (0..15): scale, shift, mix. */
struct FactoryValues
{
    float scale, shift, mix;
};
FactoryValues factoryValues (int index);

} // namespace slidespec

/** Slidespec's parameter indices: its own and its agitation selectors among the shared ones. */
struct SlidespecParameter : qor::EffectParameters<6, 3>
{
    enum : int
    {
        pBands = firstOwn,
        pFreqShift,
        pFreqScale,
        pMix,
        pLockScale,
        pLockShift,
        endOfOwn,
        pScaleAgit = firstSelector,
        pShiftAgit,
        pMixAgit,
        endOfSelectors
    };
};
static_assert (qor::listFills<SlidespecParameter> (slidespecNumParameters), "the parameter list");

/** The records and rules the shared program machinery runs Slidespec's programs with. */
struct SlidespecPrograms : qor::ProgramRules<SlidespecProgram, SlidespecParameter>
{
    /** Mix, Freq Scale, Freq Shift, the locks and Bands, then the agitation settings: a glide
        mixes the own values in double, Bands switching once past the middle, the agitation
        settings in float, and the agitation choices switch at the middle. */
    static constexpr auto morph = qor::morphOrder<SlidespecParameter> (
        { SlidespecParameter::pMix, SlidespecParameter::pFreqScale, SlidespecParameter::pFreqShift,
          SlidespecParameter::pLockScale, SlidespecParameter::pLockShift, SlidespecParameter::pBands },
        { qor::MorphMix::inDouble, qor::MorphMix::inFloat, qor::MorphMix::switchAtHalf },
        { { SlidespecParameter::pBands, qor::MorphMix::switchPastHalf } });
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;
};

#pragma once

#include "core/EffectParameters.h"
#include "core/EffectRecords.h"
#include "core/RecordFields.h"

// The records of Slidespec's programs and presets; core/EffectRecords.h says what every effect's
// records share, core/RecordFields.h what the field list gives them.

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
static_assert (qor::listFills<SlidespecParameter> (SlidespecParameter::numParameters), "the parameter list");

constexpr int slidespecNumParameters = SlidespecParameter::numParameters;
/** Sync records a program or preset carries; only the first slidespecNumParameters are used. */
constexpr int slidespecSyncRecords = 32;

struct SlidespecProgram;
struct SlidespecOldProgram;

namespace slidespec
{
using P = SlidespecParameter;
// A field of parameter p's value.
template <int p>
using Value = qor::records::Value<p>;
} // namespace slidespec

struct SlidespecPreset : qor::records::PresetRecord<SlidespecProgram>
{
    int32_t state; // a qor::SlotState
    slidespec::Value<slidespec::P::pBands> bands;
    slidespec::Value<slidespec::P::pMix> mix;
    slidespec::Value<slidespec::P::pFreqScale> scale;
    slidespec::Value<slidespec::P::pFreqShift> shift;
    slidespec::Value<slidespec::P::pLockScale> lockScale;
    slidespec::Value<slidespec::P::pLockShift> lockShift;
    float interSpeed;
    uint8_t reserved1[32];
    float agitAmpl1, agitSpeed1, agitation;
    slidespec::Value<slidespec::P::pScaleAgit> scaleAgit;
    slidespec::Value<slidespec::P::pShiftAgit> shiftAgit;
    slidespec::Value<slidespec::P::pMixAgit> mixAgit;
    float agitAmpl2, agitAmpl3, agitAmpl4, agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved2[8];
    SyncControl sync[slidespecSyncRecords];
};

struct SlidespecProgram : qor::records::ProgramRecord<SlidespecProgram, SlidespecOldProgram>
{
    int32_t header; // always 1, host order
    float superSlider, interSpeed;
    slidespec::Value<slidespec::P::pBands> bands;
    slidespec::Value<slidespec::P::pMix> mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    slidespec::Value<slidespec::P::pFreqScale> scale;
    slidespec::Value<slidespec::P::pFreqShift> shift;
    slidespec::Value<slidespec::P::pLockScale> lockScale;
    slidespec::Value<slidespec::P::pLockShift> lockShift;
    uint8_t reserved1[32];
    float agitAmpl1, agitSpeed1, agitation;
    slidespec::Value<slidespec::P::pScaleAgit> scaleAgit;
    slidespec::Value<slidespec::P::pShiftAgit> shiftAgit;
    slidespec::Value<slidespec::P::pMixAgit> mixAgit;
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
    slidespec::Value<slidespec::P::pBands> bands;
    slidespec::Value<slidespec::P::pMix> mix;
    slidespec::Value<slidespec::P::pFreqScale> scale;
    slidespec::Value<slidespec::P::pFreqShift> shift;
    slidespec::Value<slidespec::P::pLockScale> lockScale;
    slidespec::Value<slidespec::P::pLockShift> lockShift;
    float interSpeed;
    SyncControl sync[35];
};

struct SlidespecOldProgram
{
    float superSlider, interSpeed;
    slidespec::Value<slidespec::P::pBands> bands;
    slidespec::Value<slidespec::P::pMix> mix;
    uint8_t loadSpeed;
    uint8_t padding[3];
    slidespec::Value<slidespec::P::pFreqScale> scale;
    slidespec::Value<slidespec::P::pFreqShift> shift;
    slidespec::Value<slidespec::P::pLockScale> lockScale;
    slidespec::Value<slidespec::P::pLockShift> lockShift;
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

/** The knob values of factory preset `index` (0..15): scale, shift, mix. */
struct FactoryValues
{
    float scale, shift, mix;
};
FactoryValues factoryValues (int index);

/** One knob of factory slot `slot` (a new program takes preset 0's). */
template <float FactoryValues::*knob>
float factoryKnob (int slot)
{
    return factoryValues (slot).*knob;
}

namespace fields
{
using Pg = SlidespecProgram;
using Pr = SlidespecPreset;
using Old = SlidespecOldProgram;
using OldPr = SlidespecOldPreset;
using qor::MorphMix;
using namespace qor::records;

/** Every record field a parameter owns (core/RecordFields.h): the rows bind them, and the
    records' byte order, limits, previous format, factory values and restore comparison are
    derived from them. The locks and the selectors start off. */
inline constexpr auto list = fieldList (
    field<&Pg::bands, &Pr::bands> (heldAs<&Old::bands, &OldPr::bands>, compared, morphs (MorphMix::switchPastHalf), factory (0.5f)),
    field<&Pg::shift, &Pr::shift> (heldAs<&Old::shift, &OldPr::shift>, compared, morphs (MorphMix::inDouble), factory (factoryKnob<&FactoryValues::shift>)),
    field<&Pg::scale, &Pr::scale> (heldAs<&Old::scale, &OldPr::scale>, compared, morphs (MorphMix::inDouble), factory (factoryKnob<&FactoryValues::scale>)),
    field<&Pg::mix, &Pr::mix> (heldAs<&Old::mix, &OldPr::mix>, compared, morphs (MorphMix::inDouble), factory (factoryKnob<&FactoryValues::mix>)),
    field<&Pg::lockScale, &Pr::lockScale> (heldAs<&Old::lockScale, &OldPr::lockScale>, compared, morphs (MorphMix::inDouble), factory (0.0f)),
    field<&Pg::lockShift, &Pr::lockShift> (heldAs<&Old::lockShift, &OldPr::lockShift>, compared, morphs (MorphMix::inDouble), factory (0.0f)),
    field<&Pg::scaleAgit, &Pr::scaleAgit> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)),
    field<&Pg::shiftAgit, &Pr::shiftAgit> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)),
    field<&Pg::mixAgit, &Pr::mixAgit> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)));
} // namespace fields

/** The own fields the previous format holds too, in the list's order, of a record of either
    format. */
inline constexpr auto ownFields = [] (auto& r)
{ return qor::records::heldFields (fields::list, r); };
} // namespace slidespec

/** The records and rules the shared program machinery runs Slidespec's programs with. */
struct SlidespecPrograms : qor::ProgramRules<SlidespecProgram, SlidespecParameter>
{
    /** Mix, Freq Scale, Freq Shift, the locks and Bands, then the agitation settings (in float)
        and the selectors, each own value and selector mixed as the field list says. */
    static constexpr auto morph = qor::records::morphOrder<SlidespecParameter, slidespec::fields::list> (
        { SlidespecParameter::pMix, SlidespecParameter::pFreqScale, SlidespecParameter::pFreqShift,
          SlidespecParameter::pLockScale, SlidespecParameter::pLockShift, SlidespecParameter::pBands },
        qor::MorphMix::inFloat);
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;

    /** What a program sets through the setters, in this order, after its morph set. */
    static constexpr std::array<int, 2> programOrder { SlidespecParameter::pBands, SlidespecParameter::pInterSpeed };
    static_assert (qor::records::listedIn<std::decay_t<decltype (slidespec::fields::list)>> (morphParameters, programOrder), "a program sets every field it holds");
};

#pragma once

#include "core/EffectParameters.h"
#include "core/EffectRecords.h"
#include "core/RecordFields.h"

/*  The records of Contrast's programs and presets (core/EffectRecords.h says what every effect's
    records share, core/RecordFields.h what the field list gives them). Reserved areas travel
    with the records uninterpreted.
*/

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
static_assert (qor::listFills<ContrastParameter> (ContrastParameter::numParameters), "the parameter list");

constexpr int contrastNumParameters = ContrastParameter::numParameters;
/** Sync records a program or preset carries; only the first contrastNumParameters are used. */
constexpr int contrastSyncRecords = 64;
/** Values of the six agitation choices (parameters 18 to 23). */
constexpr int contrastNumAgitChoices = 6;

struct ContrastProgram;
struct ContrastOldProgram;

namespace contrast
{
using P = ContrastParameter;
// A field of parameter p's value.
template <int p>
using Value = qor::records::Value<p>;
/** The agitation choices, one a selector. */
using Choices = qor::records::Values<P::pWeakAgit, P::pMediumAgit, P::pStrongAgit, P::pSmoothAgit, P::pMixAgit, P::pGainAgit>;
static_assert (Choices::size == contrastNumAgitChoices, "a choice a selector");
} // namespace contrast

struct ContrastPreset : qor::records::PresetRecord<ContrastProgram>
{
    uint32_t state; // a qor::SlotState (repeating: the random walk)
    contrast::Value<contrast::P::pWeak> weak;
    contrast::Value<contrast::P::pMedium> medium;
    contrast::Value<contrast::P::pStrong> strong;
    contrast::Value<contrast::P::pThreshold1> threshold1;
    contrast::Value<contrast::P::pThreshold2> threshold2;
    contrast::Value<contrast::P::pSmooth> smooth;
    contrast::Value<contrast::P::pGain> gain;
    contrast::Value<contrast::P::pMix> mix;
    float reserved0;
    contrast::Value<contrast::P::pBands> bands;
    contrast::Value<contrast::P::pBegin> begin;
    contrast::Value<contrast::P::pEnd> end;
    float interSpeed;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[40];
    contrast::Choices agitChoice;
    uint8_t reserved2[64];
    SyncControl sync[contrastSyncRecords];
};

struct ContrastProgram : qor::records::ProgramRecord<ContrastProgram, ContrastOldProgram>
{
    int32_t header; // always 1, host order
    float superSlider, interSpeed;
    contrast::Value<contrast::P::pWeak> weak;
    contrast::Value<contrast::P::pMedium> medium;
    contrast::Value<contrast::P::pStrong> strong;
    contrast::Value<contrast::P::pThreshold1> threshold1;
    contrast::Value<contrast::P::pThreshold2> threshold2;
    contrast::Value<contrast::P::pSmooth> smooth;
    contrast::Value<contrast::P::pGain> gain;
    contrast::Value<contrast::P::pMix> mix;
    contrast::Value<contrast::P::pBands> bands;
    contrast::Value<contrast::P::pBegin> begin;
    contrast::Value<contrast::P::pEnd> end;
    float fftSize; // the hidden FFT-size value
    uint8_t loadSpeed;
    uint8_t padding[3];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl2, agitAmpl3, agitAmpl4;
    float agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved1[40];
    contrast::Choices agitChoice;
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
    contrast::Value<contrast::P::pWeak> weak;
    contrast::Value<contrast::P::pMedium> medium;
    contrast::Value<contrast::P::pStrong> strong;
    contrast::Value<contrast::P::pThreshold1> threshold1;
    contrast::Value<contrast::P::pThreshold2> threshold2;
    contrast::Value<contrast::P::pSmooth> smooth;
    contrast::Value<contrast::P::pGain> gain;
    contrast::Value<contrast::P::pMix> mix;
    float unused0;
    contrast::Value<contrast::P::pBands> bands;
    contrast::Value<contrast::P::pBegin> begin;
    contrast::Value<contrast::P::pEnd> end;
    float interSpeed;
    SyncControl sync[contrastOldSyncRecords];
    uint8_t unused1[240];
};

struct ContrastOldProgram
{
    float superSlider, interSpeed;
    contrast::Value<contrast::P::pWeak> weak;
    contrast::Value<contrast::P::pMedium> medium;
    contrast::Value<contrast::P::pStrong> strong;
    contrast::Value<contrast::P::pThreshold1> threshold1;
    contrast::Value<contrast::P::pThreshold2> threshold2;
    contrast::Value<contrast::P::pSmooth> smooth;
    contrast::Value<contrast::P::pGain> gain;
    contrast::Value<contrast::P::pMix> mix;
    contrast::Value<contrast::P::pBands> bands;
    contrast::Value<contrast::P::pBegin> begin;
    contrast::Value<contrast::P::pEnd> end;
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

/** Parameter's value in factory slot `slot` (a preset's index; a new program takes preset 0's). */
float factoryValue (int parameter, int slot);

template <int parameter>
float factoryOf (int slot)
{
    return factoryValue (parameter, slot);
}

namespace fields
{
using Pg = ContrastProgram;
using Pr = ContrastPreset;
using Old = ContrastOldProgram;
using OldPr = ContrastOldPreset;
using qor::MorphMix;
using namespace qor::records;
constexpr auto mixed = morphs (MorphMix::inFloat);
constexpr auto choice = morphs (MorphMix::switchAtHalf);

/** Every record field a parameter owns (core/RecordFields.h): the rows bind them, and the
    records' byte order, limits, previous format, factory values and restore comparison are
    derived from them. */
inline constexpr auto list = fieldList (
    field<&Pg::weak, &Pr::weak> (heldAs<&Old::weak, &OldPr::weak>, compared, mixed, factory (factoryOf<P::pWeak>)),
    field<&Pg::medium, &Pr::medium> (heldAs<&Old::medium, &OldPr::medium>, compared, mixed, factory (factoryOf<P::pMedium>)),
    field<&Pg::strong, &Pr::strong> (heldAs<&Old::strong, &OldPr::strong>, compared, mixed, factory (factoryOf<P::pStrong>)),
    field<&Pg::threshold1, &Pr::threshold1> (heldAs<&Old::threshold1, &OldPr::threshold1>, compared, mixed, factory (factoryOf<P::pThreshold1>)),
    field<&Pg::threshold2, &Pr::threshold2> (heldAs<&Old::threshold2, &OldPr::threshold2>, compared, mixed, factory (factoryOf<P::pThreshold2>)),
    field<&Pg::smooth, &Pr::smooth> (heldAs<&Old::smooth, &OldPr::smooth>, compared, mixed, factory (factoryOf<P::pSmooth>)),
    field<&Pg::gain, &Pr::gain> (heldAs<&Old::gain, &OldPr::gain>, compared, mixed, factory (factoryOf<P::pGain>)),
    field<&Pg::mix, &Pr::mix> (heldAs<&Old::mix, &OldPr::mix>, compared, mixed, factory (factoryOf<P::pMix>)),
    field<&Pg::bands, &Pr::bands> (heldAs<&Old::bands, &OldPr::bands>, compared, mixed, factory (factoryOf<P::pBands>)),
    field<&Pg::begin, &Pr::begin> (heldAs<&Old::begin, &OldPr::begin>, compared, mixed, factory (factoryOf<P::pBegin>)),
    field<&Pg::end, &Pr::end> (heldAs<&Old::end, &OldPr::end>, compared, mixed, factory (factoryOf<P::pEnd>)),
    fieldAt<P::pWeakAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)),
    fieldAt<P::pMediumAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)),
    fieldAt<P::pStrongAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)),
    fieldAt<P::pSmoothAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)),
    fieldAt<P::pMixAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)),
    fieldAt<P::pGainAgit, &Pg::agitChoice, &Pr::agitChoice> (notHeld, notCompared, choice, factory (0.0f)));
} // namespace fields

/** The own fields the previous format holds too, in the list's order, of a record of either
    format. */
inline constexpr auto ownFields = [] (auto& r)
{ return qor::records::heldFields (fields::list, r); };
} // namespace contrast

/** The records and rules the shared program machinery runs Contrast's programs with. */
struct ContrastPrograms : qor::ProgramRules<ContrastProgram, ContrastParameter>
{
    /** Weak, Medium, Strong, the thresholds, Smooth, Gain, Mix, Begin, End and Bands, then the
        agitation settings: a glide mixes them in float; the agitation choices switch at the
        middle (as the field list says). */
    static constexpr auto morph = qor::records::morphOrder<ContrastParameter, contrast::fields::list> (
        { ContrastParameter::pWeak, ContrastParameter::pMedium, ContrastParameter::pStrong, ContrastParameter::pThreshold1,
          ContrastParameter::pThreshold2, ContrastParameter::pSmooth, ContrastParameter::pGain, ContrastParameter::pMix,
          ContrastParameter::pBegin, ContrastParameter::pEnd, ContrastParameter::pBands },
        qor::MorphMix::inFloat);
    static constexpr auto morphParameters = morph.parameters;
    static constexpr auto mixes = morph.mixes;

    /** What a program sets through the setters, after its morph set. */
    static constexpr std::array<int, 1> programOrder { ContrastParameter::pInterSpeed };
    static_assert (qor::records::listedIn<std::decay_t<decltype (contrast::fields::list)>> (morphParameters, programOrder), "a program sets every field it holds");

    /** A program's able flags stay its own when a sync setting is stored. */
    static constexpr bool programKeepsSyncAble = true;
};

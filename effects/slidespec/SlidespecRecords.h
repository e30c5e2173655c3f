#pragma once

#include "core/EffectParameters.h"
#include "core/MorphMix.h"
#include "core/ProgramRecords.h"
#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

/*  The records of Slidespec's programs and presets. They are written byte for byte into every
    saved state, so their layout is fixed (offsets asserted below). Live records are in host byte
    order; SwapToBig makes the big-endian copy a state carries, SwapToHost undoes it.

    Records read from outside (states, old records, preset texts) go through limitProgram or
    limitPreset before use: every value the effect reads is then in its range.
*/

constexpr int slidespecNumParameters = 22;
/** Sync records a program or preset carries; only the first slidespecNumParameters are used. */
constexpr int slidespecSyncRecords = 32;

struct SlidespecPreset
{
    int32_t state; // 0 repeat stopped, 1 stored by the user, 2 factory or reset, 3 repeating
    float bands, mix, scale, shift, lockScale, lockShift, interSpeed;
    uint8_t reserved1[32];
    float agitAmpl1, agitSpeed1, agitation, scaleAgit, shiftAgit, mixAgit;
    float agitAmpl2, agitAmpl3, agitAmpl4, agitSpeed2, agitSpeed3, agitSpeed4;
    uint8_t reserved2[8];
    SyncControl sync[slidespecSyncRecords];
};

struct SlidespecProgram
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

    /** Every field a state stores big-endian, reversed. */
    void SwapToBig() noexcept;
    /** The reverse, unless the record reads as host order already (editorWidth 1..9999). */
    void SwapToHost() noexcept;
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

static_assert (sizeof (SlidespecPreset) == 504, "stored record");
static_assert (sizeof (SlidespecProgram) == 8640, "stored record");
static_assert (sizeof (SlidespecOldPreset) == 452, "stored record");
static_assert (sizeof (SlidespecOldProgram) == 7744, "stored record");
static_assert (offsetof (SlidespecPreset, interSpeed) == 28 && offsetof (SlidespecPreset, agitAmpl1) == 64
                   && offsetof (SlidespecPreset, mixAgit) == 84 && offsetof (SlidespecPreset, agitSpeed4) == 108
                   && offsetof (SlidespecPreset, sync) == 120,
               "preset layout");
static_assert (offsetof (SlidespecProgram, loadSpeed) == 20 && offsetof (SlidespecProgram, scale) == 24
                   && offsetof (SlidespecProgram, lockShift) == 36 && offsetof (SlidespecProgram, agitAmpl1) == 72
                   && offsetof (SlidespecProgram, agitSpeed4) == 116 && offsetof (SlidespecProgram, superState) == 128
                   && offsetof (SlidespecProgram, sync) == 160 && offsetof (SlidespecProgram, presets) == 544
                   && offsetof (SlidespecProgram, name) == 8608 && offsetof (SlidespecProgram, editorWidth) == 8632,
               "program layout");
static_assert (offsetof (SlidespecOldProgram, superState) == 36 && offsetof (SlidespecOldProgram, sync) == 68
                   && offsetof (SlidespecOldProgram, presets) == 488 && offsetof (SlidespecOldProgram, name) == 7720
                   && offsetof (SlidespecOldPreset, sync) == 32,
               "old program layout");

namespace slidespec
{
// The amplitude and speed fields of agitation group g (0..3) of a program or preset record.
using qor::records::amplitudeOf;
using qor::records::speedOf;

/** The knob values of factory preset `index` (0..15): scale, shift, mix. */
struct FactoryValues
{
    float scale, shift, mix;
};
FactoryValues factoryValues (int index);

/** Factory preset `index` (0..15) with state 2; reserved bytes zero. */
void InitPreset (SlidespecPreset& preset, int index);

/** A new program: the constructor values, the factory presets, the name "Init Slidespec". */
void initProgram (SlidespecProgram& program);

/** Reads a record of the previous format into target (host order): the fields both formats
    have, converted from big-endian; tempo sync beyond the old nine records, agitation and the
    editor size get their defaults; the header word, the name and the reserved bytes keep
    target's values. */
void ConvertAndSwapProgram (SlidespecProgram* target, const SlidespecOldProgram* old) noexcept;

/** Holds every field of a record from outside to its range (host order): values to 0..1,
    super-slider slots outside -1..15 to -1, states to 0..3, sync records sanitised, the name cut
    at a character boundary, editor sizes to 0..8192. False (record partly changed) when a value
    the effect uses is NaN. */
bool limitPreset (SlidespecPreset& preset) noexcept;
bool limitProgram (SlidespecProgram& program) noexcept;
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
        pScaleAgit = firstSelector,
        pShiftAgit,
        pMixAgit
    };
    static_assert (pLockShift + 1 == pAgitation1Ampl && pMixAgit + 1 == pAgitation2Ampl && numParameters == slidespecNumParameters,
                   "the parameter list");
};

/** The records and rules the shared program machinery runs Slidespec's programs with. */
struct SlidespecPrograms : qor::ProgramRules<SlidespecProgram, SlidespecPreset, SlidespecParameter, slidespec::initProgram, slidespec::InitPreset, slidespec::limitPreset>
{
    /** Mix, Freq Scale, Freq Shift, the two locks, Bands, the agitation amplitudes 1 to 4 and
        speeds 1 to 4, Agitation and the Scale, Shift and Mix agitation choices. */
    static constexpr int numMorphValues = 18;
    static const std::array<int, numMorphValues> morphParameters;
    static std::array<float, numMorphValues> morphValuesOf (const Preset& preset) noexcept;
    /** A glide mixes the first five in double and the agitation settings in float; Bands switches
        once past the middle, the agitation choices at it. */
    static constexpr auto mixes = qor::morphMixes<numMorphValues> (std::array<std::pair<size_t, qor::MorphMix>, 4> {
        { { 0, qor::MorphMix::inDouble }, { 5, qor::MorphMix::switchPastHalf }, { 6, qor::MorphMix::inFloat }, { 15, qor::MorphMix::switchAtHalf } } });
};

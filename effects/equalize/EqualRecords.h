#pragma once

#include "core/EffectRecords.h"

/*  The records of the equalisers' programs and presets, stereo and mono (core/EffectRecords.h
    says what every effect's records share). Preset texts carry them byte for byte too; a state's
    big-endian copy keeps the format word and single bytes in host order.
*/

constexpr int equalNumBands = 31;
constexpr int equalNumPresets = 16;
constexpr int equalNumSuperSlots = 8;
constexpr int equalStereoParameters = 90;
constexpr int equalMonoParameters = 50;

struct EqualProgram;
struct EqualOldProgram;
struct EqualMonoProgram;
struct EqualMonoOldProgram;

//==============================================================================
struct EqualPreset : qor::records::PresetRecord<EqualProgram>
{
    int32_t state; // a qor::SlotState (repeating: recalled in loop mode)
    float reservedValue;
    float levelLeft, levelRight;
    float bandsLeft[equalNumBands];
    float bandsRight[equalNumBands];
    float interSpeed;
    uint8_t link;
    uint8_t reserved1[3];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3];  // groups 2..4
    float agitSpeed[3]; // groups 2..4
    uint8_t reserved2[16];
    float agitModes[4]; // left gains, right gains, left level, right level
    uint8_t reserved3[40];
    SyncControl sync[110];
};

struct EqualProgram : qor::records::ProgramRecord<EqualProgram, EqualOldProgram>
{
    int32_t format; // always 1, host order
    float superSlider, interSpeed, reservedParameter;
    float levelLeft, levelRight;
    uint8_t loadSpeed, link;
    uint8_t reserved1[2];
    float bandsLeft[equalNumBands];
    float bandsRight[equalNumBands];
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3];
    float agitSpeed[3];
    uint8_t reserved2[16];
    float agitModes[4];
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
    float level;
    float bands[equalNumBands];
    float interSpeed;
    uint8_t reserved1[64];
    float agitAmpl1, agitSpeed1, agitation;
    float gainsMode, levelMode;
    float agitAmpl[3];
    float agitSpeed[3];
    uint8_t reserved2[40];
    SyncControl sync[80];
};

struct EqualMonoProgram : qor::records::ProgramRecord<EqualMonoProgram, EqualMonoOldProgram>
{
    int32_t format;
    float superSlider, interSpeed, fftSizeParameter;
    float level;
    uint8_t reserved1[4];
    uint8_t loadSpeed;
    uint8_t reserved2[3];
    float bands[equalNumBands];
    uint8_t reserved3[64];
    float agitAmpl1, agitSpeed1, agitation;
    float gainsMode, levelMode;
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
    float reservedValue, levelLeft, levelRight;
    float bandsLeft[equalNumBands];
    float bandsRight[equalNumBands];
    float interSpeed;
    uint8_t link;
    uint8_t padding[3];
    SyncControl sync[69];
    uint8_t notRead[168];
};

struct EqualOldProgram
{
    float superSlider, interSpeed, reservedParameter, levelLeft, levelRight;
    uint8_t loadSpeed, link;
    uint8_t padding[2];
    float bandsLeft[equalNumBands];
    float bandsRight[equalNumBands];
    int32_t superState[equalNumSuperSlots];
    SyncControl sync[69];
    uint8_t notRead[168];
    EqualOldPreset presets[equalNumPresets];
    char name[24];
};

struct EqualMonoOldPreset
{
    int32_t state;
    float reservedValue, level;
    float bands[equalNumBands];
    float interSpeed;
    SyncControl sync[37];
    uint8_t notRead[60];
};

struct EqualMonoOldProgram
{
    float superSlider, interSpeed, fftSizeParameter, level;
    uint8_t notRead1[4];
    uint8_t loadSpeed;
    uint8_t notRead2[3];
    float bands[equalNumBands];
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

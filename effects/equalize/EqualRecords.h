#pragma once

#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/*  The records of the equalisers' programs and presets, stereo and mono. They are written byte
    for byte into every saved state and preset text, so their layout is fixed (offsets asserted
    below). Live records are in host byte order; SwapToBig makes the big-endian copy a state
    carries (the format word and single bytes stay), SwapToHost undoes it unless the record reads
    as host order already (editor width 1..9999).

    Records read from outside (states, old records, preset texts) go through limitProgram or
    limitPreset before use: every value the equaliser reads is then in its range.
*/

constexpr int equalNumBands = 31;
constexpr int equalNumPresets = 16;
constexpr int equalNumSuperSlots = 8;
constexpr int equalStereoParameters = 90;
constexpr int equalMonoParameters = 50;

//==============================================================================
struct EqualPreset
{
    int32_t state; // 1 stored by the user, 2 factory, 3 recalled in loop mode, 0 loop ended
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

struct EqualProgram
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

    void SwapToBig() noexcept;
    void SwapToHost() noexcept;
};

struct EqualMonoPreset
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

struct EqualMonoProgram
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

    void SwapToBig() noexcept;
    void SwapToHost() noexcept;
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

static_assert (sizeof (EqualPreset) == 1700 && sizeof (EqualProgram) == 28968, "stored record");
static_assert (sizeof (EqualMonoPreset) == 1248 && sizeof (EqualMonoProgram) == 21292, "stored record");
static_assert (sizeof (EqualOldPreset) == 1268 && sizeof (EqualOldProgram) == 21612, "stored record");
static_assert (sizeof (EqualMonoOldPreset) == 644 && sizeof (EqualMonoOldProgram) == 11012, "stored record");
static_assert (offsetof (EqualPreset, bandsLeft) == 16 && offsetof (EqualPreset, bandsRight) == 140
                   && offsetof (EqualPreset, interSpeed) == 264 && offsetof (EqualPreset, link) == 268
                   && offsetof (EqualPreset, agitAmpl1) == 272 && offsetof (EqualPreset, agitAmpl) == 284
                   && offsetof (EqualPreset, agitSpeed) == 296 && offsetof (EqualPreset, agitModes) == 324
                   && offsetof (EqualPreset, sync) == 380,
               "stereo preset layout");
static_assert (offsetof (EqualProgram, levelLeft) == 16 && offsetof (EqualProgram, loadSpeed) == 24
                   && offsetof (EqualProgram, link) == 25 && offsetof (EqualProgram, bandsLeft) == 28
                   && offsetof (EqualProgram, bandsRight) == 152 && offsetof (EqualProgram, agitAmpl1) == 276
                   && offsetof (EqualProgram, agitation) == 284 && offsetof (EqualProgram, agitAmpl) == 288
                   && offsetof (EqualProgram, agitSpeed) == 300 && offsetof (EqualProgram, agitModes) == 328
                   && offsetof (EqualProgram, superState) == 384 && offsetof (EqualProgram, sync) == 416
                   && offsetof (EqualProgram, presets) == 1736 && offsetof (EqualProgram, name) == 28936
                   && offsetof (EqualProgram, editorWidth) == 28960,
               "stereo program layout");
static_assert (offsetof (EqualMonoPreset, bands) == 12 && offsetof (EqualMonoPreset, interSpeed) == 136
                   && offsetof (EqualMonoPreset, agitAmpl1) == 204 && offsetof (EqualMonoPreset, gainsMode) == 216
                   && offsetof (EqualMonoPreset, agitAmpl) == 224 && offsetof (EqualMonoPreset, agitSpeed) == 236
                   && offsetof (EqualMonoPreset, sync) == 288,
               "mono preset layout");
static_assert (offsetof (EqualMonoProgram, level) == 16 && offsetof (EqualMonoProgram, loadSpeed) == 24
                   && offsetof (EqualMonoProgram, bands) == 28 && offsetof (EqualMonoProgram, agitAmpl1) == 216
                   && offsetof (EqualMonoProgram, gainsMode) == 228 && offsetof (EqualMonoProgram, agitAmpl) == 236
                   && offsetof (EqualMonoProgram, agitSpeed) == 248 && offsetof (EqualMonoProgram, superState) == 300
                   && offsetof (EqualMonoProgram, sync) == 332 && offsetof (EqualMonoProgram, presets) == 1292
                   && offsetof (EqualMonoProgram, name) == 21260 && offsetof (EqualMonoProgram, editorWidth) == 21284,
               "mono program layout");
static_assert (offsetof (EqualOldProgram, bandsLeft) == 24 && offsetof (EqualOldProgram, superState) == 272
                   && offsetof (EqualOldProgram, sync) == 304 && offsetof (EqualOldProgram, presets) == 1300
                   && offsetof (EqualOldPreset, sync) == 272,
               "old stereo layout");
static_assert (offsetof (EqualMonoOldProgram, loadSpeed) == 20 && offsetof (EqualMonoOldProgram, bands) == 24
                   && offsetof (EqualMonoOldProgram, superState) == 148 && offsetof (EqualMonoOldProgram, sync) == 180
                   && offsetof (EqualMonoOldProgram, presets) == 684 && offsetof (EqualMonoOldPreset, sync) == 140,
               "old mono layout");

namespace equalize
{
/** The knob value of 0 dB on a band gain (0.7102459) and on a level (8/9). */
float zeroDecibelBand();
float zeroDecibelLevel();

/** Factory preset k (0..15, held to it), state 2. */
void InitPreset (EqualPreset& preset, int k);
void InitPreset (EqualMonoPreset& preset, int k);

/** A new program: the constructor values, factory presets, name "Init Zoravevu". */
void initProgram (EqualProgram& program);
void initProgram (EqualMonoProgram& program);

/** A record of state version 102 (before agitations 2 to 4), brought up to date. */
void upgradeFrom102 (EqualProgram& program) noexcept;
void upgradeFrom102 (EqualMonoProgram& program) noexcept;

/** Reads a previous-format record (big-endian) into target: the fields both formats have; the
    tempo-sync entries the old format lacks get their defaults, every agitation field 0, the
    editor size 0. Name, reserved areas and the fields the old format lacks otherwise keep
    target's values. */
void ConvertAndSwapProgram (EqualProgram& target, const EqualOldProgram& old) noexcept;
void ConvertAndSwapProgram (EqualMonoProgram& target, const EqualMonoOldProgram& old) noexcept;

/** Holds every field of a record from outside to its range (host order): values to 0..1, states
    to 0..3, switches to 0/1, super-slider slots outside -1..15 to -1, sync records sanitised,
    the name cut at a character boundary, editor sizes to 0..8192, the format word to 1. False
    (record partly changed) when a value the equaliser uses is NaN. */
bool limitPreset (EqualPreset& preset) noexcept;
bool limitPreset (EqualMonoPreset& preset) noexcept;
bool limitProgram (EqualProgram& program) noexcept;
bool limitProgram (EqualMonoProgram& program) noexcept;

/** The name as text: UTF-8 when it is, else each byte as a Latin-1 character. */
juce::String programName (const char (&name)[24]);
/** Stores text as UTF-8, whole characters only, at most 23 bytes and the terminator. */
void setProgramName (char (&name)[24], const juce::String& text);

/** Presets 14 and 15 as random presets: the bands of target drawn anew (15) or moved at most
    0.05 around those of current (14); any other slot changes nothing. */
void RandomizePreset (EqualPreset& target, const EqualPreset& current, int slot);
void RandomizePreset (EqualMonoPreset& target, const EqualMonoPreset& current, int slot);
} // namespace equalize

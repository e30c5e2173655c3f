#pragma once

#include "core/EffectParameters.h"
#include "core/MorphMix.h"
#include "core/ProgramRecords.h"
#include "core/SyncControl.h"
#include "core/Utilities.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

/*  What every effect's stored records offer, declared and described once; an effect's records
    header includes this one and declares its records, its parameter indices and its rules.

    The records are written byte for byte into every saved state, so their layout is fixed (the
    effect's header asserts the offsets). Live records are in host byte order; SwapToBig makes
    the big-endian copy a state carries, SwapToHost undoes it. Records read from outside (states,
    old records, preset texts) go through limitProgram or limitPreset before use: every value the
    effect reads is then in its range.

    An effect's program record derives from ProgramRecord<Program, OldProgram>, which gives it
    SwapToBig and SwapToHost, and its preset record from PresetRecord<Program>; both bases are
    empty, so a record's bytes are the effect's fields alone. The effect's records file
    specialises RecordRules<Program> (core/EffectRecordRules.h) with what is its own and
    instantiates EffectRecords<Program> there. Each effect's namespace takes in the functions of
    qor::stored, so that contrast::initProgram is the initProgram below for Contrast's records.
*/
namespace qor::records
{
/** What one effect's records do that the others' do not; its records file specialises it. */
template <typename Program>
struct RecordRules;

/** The functions over one effect's records (see qor::stored for what each does); defined in
    core/EffectRecordRules.h and instantiated in the effect's records file. */
template <typename Program>
struct EffectRecords
{
    using Preset = std::remove_extent_t<decltype (Program::presets)>;
    using OldProgram = typename Program::OldProgram;

    static void initPreset (Preset& preset, int index);
    static void initProgram (Program& program);
    static void convertOld (Program& target, const OldProgram& old) noexcept;
    static bool limitPreset (Preset& preset) noexcept;
    static bool limitProgram (Program& program) noexcept;
    /** To big-endian, or back to host order unless the record reads as host order already. */
    static void byteOrder (Program& program, bool toBig) noexcept;
};

/** The base of an effect's program record: Old is the previous format it reads. */
template <typename Program, typename Old>
struct ProgramRecord
{
    using OldProgram = Old;

    /** Every field a state stores big-endian, reversed. */
    void SwapToBig() noexcept { EffectRecords<Program>::byteOrder (static_cast<Program&> (*this), true); }
    /** The reverse, unless the record reads as host order already (editorWidth 1..9999). */
    void SwapToHost() noexcept { EffectRecords<Program>::byteOrder (static_cast<Program&> (*this), false); }
};

/** The base of an effect's preset record: the program record that holds it. */
template <typename OwnProgram>
struct PresetRecord
{
    using Program = OwnProgram;
};

/** The size of a stored preset and where its sync records lie. */
template <typename Preset>
constexpr bool presetAt (size_t size, size_t sync) noexcept
{
    return sizeof (Preset) == size && offsetof (Preset, sync) == sync;
}

/** The size of a stored program and where the parts every program holds lie. */
template <typename Program>
constexpr bool programAt (size_t size, size_t superState, size_t sync, size_t presets, size_t name, size_t editorWidth) noexcept
{
    return sizeof (Program) == size && offsetof (Program, superState) == superState && offsetof (Program, sync) == sync
           && offsetof (Program, presets) == presets && offsetof (Program, name) == name
           && offsetof (Program, editorWidth) == editorWidth;
}

/** The same for a record of the previous format and its presets. */
template <typename Old>
constexpr bool oldProgramAt (size_t size, size_t presetSize, size_t superState, size_t sync, size_t presets, size_t presetSync) noexcept
{
    using OldPreset = std::remove_extent_t<decltype (Old::presets)>;
    return sizeof (Old) == size && offsetof (Old, superState) == superState && offsetof (Old, sync) == sync
           && offsetof (Old, presets) == presets && presetAt<OldPreset> (presetSize, presetSync);
}
} // namespace qor::records

/*  The functions an effect's namespace takes in (using namespace qor::stored). */
namespace qor::stored
{
/** Factory preset `index` (0..15, held to it) with state factory; every field it does not set zero. */
template <typename Preset>
void InitPreset (Preset& preset, int index)
{
    records::EffectRecords<typename Preset::Program>::initPreset (preset, index);
}

/** A new program: the default values, the factory presets and the name "Init " and the
    effect's; every field it does not set zero. */
template <typename Program>
void initProgram (Program& program)
{
    records::EffectRecords<Program>::initProgram (program);
}

/** Reads a record of the previous format (big-endian) into target (host order): the fields
    both formats have, converted; the sync records the old format lacks and the agitation
    settings get their defaults; the header word, the name and the reserved areas keep target's
    values, and the editor size as the effect's rules say. A null pointer changes nothing. */
template <typename Program>
void ConvertAndSwapProgram (Program& target, const typename Program::OldProgram& old) noexcept
{
    records::EffectRecords<Program>::convertOld (target, old);
}

template <typename Program>
void ConvertAndSwapProgram (Program* target, const typename Program::OldProgram* old) noexcept
{
    if (target != nullptr && old != nullptr)
        ConvertAndSwapProgram (*target, *old);
}

/** Holds every field of a record from outside to its range (host order): values to 0..1,
    super-slider slots outside -1..15 to -1, states to 0..3, switches to 0 or 1, sync records
    sanitised, the name cut at a character boundary, editor sizes as the effect's rules say.
    False (record partly changed) when a value the effect uses is NaN. */
template <typename Preset>
bool limitPreset (Preset& preset) noexcept
{
    return records::EffectRecords<typename Preset::Program>::limitPreset (preset);
}

template <typename Program>
bool limitProgram (Program& program) noexcept
{
    return records::EffectRecords<Program>::limitProgram (program);
}

/** The value 0 dB takes on a level or gain knob (the core's GainAC scale). */
inline float zeroDecibelGain()
{
    return records::converted (GainACStrToFloat, "0");
}

// The amplitude and speed fields of agitation group g (0..3) of a program or preset record.
using records::amplitudeOf;
using records::speedOf;
} // namespace qor::stored

namespace qor
{
/** The program rules every effect starts from (see ProgramBank's Desc), over its program
    record: no Link entry; a super-slider move ends a glide, the step's values not applied;
    nothing notified beside the values; the records' own initialisers and clamps. */
template <typename ProgramRecord>
struct ProgramRuleDefaults
{
    using Program = ProgramRecord;
    using Preset = std::remove_extent_t<decltype (Program::presets)>;

    static constexpr int linkEntry = -1;
    static constexpr std::array<int, 1> glideEnders { 1 };
    static constexpr bool glideEndsAfterStep = false;
    static constexpr std::array<int, 0> alsoNotified {};
    static constexpr bool recallStartKeepsInterSpeed = false;
    static constexpr bool programKeepsSyncAble = false;

    static void initProgram (Program& program) { stored::initProgram (program); }
    static void initPreset (Preset& preset, int slot) { stored::InitPreset (preset, slot); }
    static bool limitPreset (Preset& preset) noexcept { return stored::limitPreset (preset); }
};

/** What most effects' program rules are: an effect's description derives from it with its
    program record (a records::ProgramRecord) and its parameter indices (a qor::EffectParameters,
    whose lists qor::listFills checks), and states only the rules in which it differs. */
template <typename ProgramRecord, typename Indices>
struct ProgramRules : ProgramRuleDefaults<ProgramRecord>
{
    using Program = ProgramRecord;
    static constexpr int numParameters = Indices::numParameters;

    /** InterSpeed and the four agitation speeds follow the tempo. */
    static constexpr std::array<int, 5> syncedParameters { Indices::pInterSpeed, Indices::pAgitation1Speed, Indices::pAgitation2Speed,
                                                           Indices::pAgitation3Speed, Indices::pAgitation4Speed };
    static constexpr std::array<int, 4> speedParameters { Indices::pAgitation1Speed, Indices::pAgitation2Speed, Indices::pAgitation3Speed,
                                                          Indices::pAgitation4Speed };

    /** A record written before agitations 2 to 4 existed (state version 102), brought up to date. */
    static void upgradeFrom102 (Program& program) noexcept { records::upgradeFrom102<numParameters> (program, speedParameters); }
};
} // namespace qor

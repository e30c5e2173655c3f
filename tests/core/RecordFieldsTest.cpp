/*
 * Checks a compile-time list that ties each record member to its parameter, its counterpart in the
 * previous format, and its comparison, morphing and factory rules. One list serves programs,
 * presets and old records, and the helpers pick the members that the given record type has. The
 * first half uses single values in records of differing member order, the second an array field
 * that expands to one entry per element. Many of the checks are static_asserts, so a break in them
 * stops the build rather than a test run.
 */
#include "core/RecordFields.h"
#include "core/EffectParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <type_traits>

namespace
{
// Two own parameters (4 and 5) and one selector (9).
struct Indices : qor::EffectParameters<2, 1>
{
    enum : int
    {
        pLevel = firstOwn,
        pTone,
        endOfOwn,
        pLevelAgit = firstSelector,
        endOfSelectors
    };
};

using qor::records::Value;

struct Preset
{
    Value<Indices::pLevel> level;
    Value<Indices::pTone> tone;
    Value<Indices::pLevelAgit> levelAgit;
};

// Tone comes before level here, the reverse of Preset and of the list. Code that paired fields by
// position instead of by member would mix them up.
struct Program
{
    Value<Indices::pTone> tone;
    Value<Indices::pLevel> level;
    Value<Indices::pLevelAgit> levelAgit;
    Preset presets[16];
};

// The previous format held the level only.
struct OldPreset
{
    Value<Indices::pLevel> level;
};

struct OldProgram
{
    Value<Indices::pLevel> level;
    OldPreset presets[16];
};

// A negative slot means the program itself. Preset 4 gets 0.0625 * 4 = 0.25.
float toneOf (int slot) { return slot < 0 ? 0.5f : 0.0625f * float (slot); }

using namespace qor::records;
using qor::MorphMix;

// Level alone has an old counterpart, so the other two must get factory values when an old record
// is converted. LevelAgit is left out of comparisons.
constexpr auto list = fieldList (field<&Program::level, &Preset::level> (heldAs<&OldProgram::level, &OldPreset::level>, compared, morphs (MorphMix::inDouble), factory (0.25f)),
                                 field<&Program::tone, &Preset::tone> (notHeld, compared, morphs (MorphMix::switchPastHalf), factory (toneOf)),
                                 field<&Program::levelAgit, &Preset::levelAgit> (notHeld, notCompared, morphs (MorphMix::switchAtHalf), factory (0.0f)));
} // namespace

TEST (RecordFields, AValueIsAFloatTaggedWithItsParameter)
{
    // The tag must add no bytes, because records are stored as raw memory.
    static_assert (sizeof (Value<4>) == sizeof (float) && std::is_trivially_copyable_v<Value<4>>);
    static_assert (parameterOf<&Program::tone, wholeField>() == Indices::pTone);
    Value<4> v = 0.5f;
    v = v + 0.25f;
    EXPECT_EQ (float (v), 0.75f);
    static_assert (offsetof (Program, level) == sizeof (float), "the record's own layout");
}

TEST (RecordFields, TheListWalksEachRecordsOwnFields)
{
    Program program {};
    OldProgram old {};
    old.level = 0.125f;
    // The old record has just the level, so its walk yields one entry where the program's yields
    // three.
    EXPECT_EQ (std::tuple_size_v<decltype (listedFields (list, program))>, 3u);
    EXPECT_EQ (std::tuple_size_v<decltype (listedFields (list, old))>, 1u);
    EXPECT_EQ (std::tuple_size_v<decltype (heldFields (list, program))>, 1u);
    // Held fields come in the same order for both formats, so equal indices pair up. The entries
    // refer to the record's members, so the assignment writes into program.
    std::get<0> (heldFields (list, program)) = std::get<0> (heldFields (list, old));
    EXPECT_EQ (float (program.level), 0.125f);
}

TEST (RecordFields, FactoryValuesComeFromTheListBySlot)
{
    Program program {};
    // Passing newProgram reaches toneOf as a negative slot, which gives the 0.5 checked below.
    setFactoryValues (list, program, newProgram);
    EXPECT_EQ (float (program.level), 0.25f);
    EXPECT_EQ (float (program.tone), 0.5f);
    Preset preset {};
    setFactoryValues (list, preset, 4);
    EXPECT_EQ (float (preset.tone), 0.25f);
}

TEST (RecordFields, TheFieldsThePreviousFormatLackedTakeTheirFactoryValues)
{
    Program program {};
    program.tone = 1.0f;
    program.levelAgit = 1.0f;
    // Preset 8's factory tone is 0.0625 * 8 = 0.5, the same number as the program's own.
    program.presets[8].tone = 1.0f;
    program.level = 0.75f;
    unheldFromFactory (list, program);
    EXPECT_EQ (float (program.tone), 0.5f);
    EXPECT_EQ (float (program.levelAgit), 0.0f);
    EXPECT_EQ (float (program.presets[8].tone), 0.5f);
    // The level was held in the old format, so it keeps 0.75 instead of going to its factory 0.25.
    EXPECT_EQ (float (program.level), 0.75f);
}

TEST (RecordFields, ARestoreComparesTheComparedFieldsOnly)
{
    Program a {}, b {};
    // The records now differ in a field marked notCompared, which must not count as a change of
    // sound.
    b.levelAgit = 1.0f;
    EXPECT_TRUE ((sameSound<list> (a, b)));
    b.tone = 0.5f;
    EXPECT_FALSE ((sameSound<list> (a, b)));
}

TEST (RecordFields, TheMorphOrderTakesEachFieldsMix)
{
    // The two parameters passed in lead the order and the rest follow. Listed ones take their mix
    // from the list, wherever they stand: parameter 9 is last and still switches at half.
    // Parameter 6 isn't in the list and falls back to inFloat.
    constexpr auto order = qor::records::morphOrder<Indices, list> ({ Indices::pTone, Indices::pLevel }, MorphMix::inFloat);
    const std::array<int, 12> parameters { 5, 4, 6, 10, 11, 12, 7, 13, 14, 15, 8, 9 };
    EXPECT_EQ (order.parameters, parameters);
    EXPECT_TRUE (order.mixes[0] == MorphMix::switchPastHalf && order.mixes[1] == MorphMix::inDouble && order.mixes[2] == MorphMix::inFloat
                 && order.mixes[11] == MorphMix::switchAtHalf);
}

namespace
{
// An array field: three band gains (parameters 4 to 6), held in the previous format too.
struct BandIndices : qor::EffectParameters<3, 0>
{
    enum : int
    {
        pBand1 = firstOwn,
        endOfOwn = pBand1 + 3,
        endOfSelectors = firstSelector
    };
};

// The unlisted float moves the bands to byte 4, while they start at byte 0 in the program, so each
// record needs its own offsets.
struct BandPreset
{
    float other;
    ValueRange<BandIndices::pBand1, 3> bands;
};

struct BandProgram
{
    ValueRange<BandIndices::pBand1, 3> bands;
    BandPreset presets[16];
};

struct OldBandPreset
{
    ValueRange<BandIndices::pBand1, 3> bands;
};

struct OldBandProgram
{
    ValueRange<BandIndices::pBand1, 3> bands;
    OldBandPreset presets[16];
};

// Band 2 of preset 2 gets 0.02 + 0.2 = 0.22.
float bandOf (int band, int slot) { return slot < 0 ? 0.5f : 0.01f * float (band) + 0.1f * float (slot); }

// One declaration makes three entries, for parameters 4, 5 and 6, which share the comparison and
// morph rules. The factory function gets the band as well as the slot.
constexpr auto bandList = fieldList (fieldsAt<BandIndices::pBand1, 3, &BandProgram::bands, &BandPreset::bands> (
    heldAs<&OldBandProgram::bands, &OldBandPreset::bands>, compared, morphs (MorphMix::inDouble), factory (bandOf)));
} // namespace

TEST (RecordFields, AnArrayFieldIsOneEntryAnElementEachOfItsParameter)
{
    static_assert (std::tuple_size_v<std::decay_t<decltype (bandList)>> == 3);
    static_assert (std::tuple_element_t<2, std::decay_t<decltype (bandList)>>::parameter == BandIndices::pBand1 + 2);
    static_assert (sizeof (ValueRange<BandIndices::pBand1, 3>) == 3 * sizeof (float));

    BandPreset preset {};
    setFactoryValues (bandList, preset, 2);
    EXPECT_FLOAT_EQ (preset.bands[0], 0.2f);
    EXPECT_FLOAT_EQ (preset.bands[2], 0.22f);

    // By parameter, in either format; the table reaches the element of that parameter.
    BandProgram program {};
    // Parameter 5 is the second band, so the returned reference writes bands[1].
    listedValue<bandList, BandIndices::numParameters> (program, BandIndices::pBand1 + 1) = 0.75f;
    EXPECT_EQ (program.bands[1], 0.75f);
    OldBandProgram old {};
    old.bands[2] = 0.25f;
    const auto& constOld = old;
    // A const record gives read access only, and the same lookup finds the element in the old
    // layout.
    const float& read = listedValue<bandList, BandIndices::numParameters> (constOld, BandIndices::pBand1 + 2);
    EXPECT_EQ (read, 0.25f);

    BandProgram other = program;
    EXPECT_TRUE ((sameSound<bandList> (program, other)));
    // Elements are compared one by one, so a difference in the last band is enough.
    other.bands[2] = 1.0f;
    EXPECT_FALSE ((sameSound<bandList> (program, other)));
}

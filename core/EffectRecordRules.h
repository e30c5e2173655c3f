#pragma once

#include "core/EffectRecords.h"
#include "core/PresetActions.h"
#include "core/RecordFields.h"
#include "core/RecordName.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

/*  The definitions of EffectRecords' functions and the rules most effects' records follow. Only
    an effect's records file includes this: it specialises RecordRules for its program record
    (deriving from StandardRules) and instantiates EffectRecords for it.
*/
namespace qor::records
{
/** The four agitation groups' amplitudes and speeds and the agitation switch, as the records
    name them: each group apart, or groups 2 to 4 in arrays. */
template <typename Record>
auto agitationGroups (Record& r)
{
    if constexpr (holdsGroupArrays<Record>)
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitAmpl, r.agitSpeed, r.agitation);
    else
        return std::tie (r.agitAmpl1, r.agitSpeed1, r.agitAmpl2, r.agitAmpl3, r.agitAmpl4, r.agitSpeed2, r.agitSpeed3, r.agitSpeed4, r.agitation);
}

/** What a state stores big-endian of what every record holds: a preset's state; a program's
    super slider and editor size. */
template <typename Record>
auto frameFields (Record& r)
{
    if constexpr (holdsPresets<Record>)
        return std::tie (r.superSlider, r.editorWidth, r.editorHeight);
    else
        return std::tie (r.state);
}

/** The rules most effects' records follow, over the lists of their fields. Fields gives, for a
    program or preset record r (of either format): values (r), the values the previous format
    holds too; agitation (r), the agitation settings it lacks; stateOnly (r), what else a state
    stores big-endian beyond frameFields (r). An effect's RecordRules derives from it, states
    again what differs, and adds: oldSyncRecords (the sync records taken over from the previous format), programSynced
    and presetSynced (the parameters whose sync records a new program and a factory preset set
    able), initName (a new program's name), and factoryPreset (Preset&, row) and
    factoryProgram (Program&), its own values of a factory preset and of a new program. */
template <typename Fields, int parameters>
struct StandardRules
{
    /** The sync records in use. */
    static constexpr int numParameters = parameters;
    /** A new record sets every sync record it carries to its default, not only those in use. */
    static constexpr bool defaultsUnusedSync = true;

    /** The word a program record starts with (always 1). */
    template <typename Program>
    static int32_t& header (Program& p) noexcept
    {
        return p.header;
    }

    /** Every field a state stores big-endian, reversed (either way). */
    template <typename Record>
    static void swap (Record& r) noexcept
    {
        swapFields (std::tuple_cat (Fields::values (r), Fields::agitation (r), Fields::stateOnly (r), frameFields (r)));
    }

    /** Every value the effect reads, held to 0..1; false when any was NaN. */
    template <typename Record>
    static bool limitValues (Record& r) noexcept
    {
        return limitFields (std::tuple_cat (Fields::values (r), Fields::agitation (r)));
    }

    /** What a preset holds beyond its state, sync records and values: nothing. */
    template <typename Preset>
    static bool limitPresetRest (Preset&) noexcept
    {
        return true;
    }

    /** What a program holds beyond the frame and its values: the editor size, held to 0..8192,
        and the super slider, held to 0..1 (false when NaN). */
    template <typename Program>
    static bool limitProgramRest (Program& p) noexcept
    {
        limitEditorSize (p);
        return limitValue (p.superSlider);
    }

    /** A program or preset of the previous format: its values converted, the agitation
        settings it lacks zero. */
    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        copyFieldsFromBig (Fields::values (to), Fields::values (from));
        clearFields (Fields::agitation (to));
    }

    /** What else a program of the previous format gives: nothing. */
    template <typename Program, typename Old>
    static void convertRest (Program&, const Old&) noexcept
    {
    }

    /** What a field list gives a factory record and a program of the previous format: nothing
        (ListRules lists it). */
    template <typename Record>
    static void listedFactoryValues (Record&, int) noexcept
    {
    }

    template <typename Program>
    static void unheldFromFactory (Program&) noexcept
    {
    }
};

/** The fields of the records of an effect with a field list: the listed fields and InterSpeed
    (values), the agitation groups and switch (agitation), and what Extra::stateOnly (r) adds to
    what a state stores big-endian. */
template <const auto& list, typename Extra>
struct ListedFields
{
    template <typename Record>
    static auto values (Record& r)
    {
        return std::tuple_cat (listedFields (list, r), std::tie (r.interSpeed));
    }

    template <typename Record>
    static auto agitation (Record& r)
    {
        return agitationGroups (r);
    }

    template <typename Record>
    static auto stateOnly (Record& r)
    {
        return Extra::stateOnly (r);
    }
};

/** Nothing a state stores beyond the listed fields and the frame. */
struct NoStateOnly
{
    template <typename Record>
    static std::tuple<> stateOnly (Record&)
    {
        return {};
    }
};

/** The rules of an effect's records over its field list (core/RecordFields.h): byte order and
    limits walk the listed fields, the previous format gives those it holds and the factory
    values the others, a factory record takes the listed factory values. The effect's
    RecordRules derives from it as from StandardRules; factoryPreset and factoryProgram then set
    only what the list does not name. */
template <const auto& list, typename Extra, int parameters>
struct ListRules : StandardRules<ListedFields<list, Extra>, parameters>
{
    /** A program or preset of the previous format: the fields it holds and InterSpeed converted,
        the agitation settings it lacks zero (the unheld listed fields follow, unheldFromFactory). */
    template <typename Record, typename Old>
    static void convertValues (Record& to, const Old& from) noexcept
    {
        copyFieldsFromBig (std::tuple_cat (heldFields (list, to), std::tie (to.interSpeed)),
                           std::tuple_cat (heldFields (list, from), std::tie (from.interSpeed)));
        clearFields (agitationGroups (to));
    }

    template <typename Record>
    static void listedFactoryValues (Record& r, int slot)
    {
        setFactoryValues (list, r, slot);
    }

    template <typename Program>
    static void unheldFromFactory (Program& program)
    {
        records::unheldFromFactory (list, program);
    }

    /** Nothing beyond the listed values. */
    template <typename Record>
    static void factoryPreset (Record&, int)
    {
    }

    template <typename Program>
    static void factoryProgram (Program&)
    {
    }
};

/** The sync records a new record of these rules sets to their default. */
template <typename Rules, typename Record>
constexpr int defaultedSync() noexcept
{
    return Rules::defaultsUnusedSync ? int (std::extent_v<decltype (Record::sync)>) : Rules::numParameters;
}

//==============================================================================
template <typename Program>
void EffectRecords<Program>::initPreset (Preset& preset, int index)
{
    using R = RecordRules<Program>;
    static_assert (std::is_trivially_copyable_v<Preset>, "stored record");
    std::memset (static_cast<void*> (&preset), 0, sizeof (preset));
    setSlotState (preset.state, SlotState::factory);
    preset.interSpeed = defaultInterSpeed;
    defaultSyncTable (preset.sync, defaultedSync<R, Preset>(), R::presetSynced);
    const int slot = juce::jlimit (0, presetsPerProgram - 1, index);
    R::listedFactoryValues (preset, slot);
    R::factoryPreset (preset, slot);
}

template <typename Program>
void EffectRecords<Program>::initProgram (Program& program)
{
    using R = RecordRules<Program>;
    static_assert (std::is_trivially_copyable_v<Program>, "stored record");
    std::memset (static_cast<void*> (&program), 0, sizeof (program));
    R::header (program) = 1;
    program.interSpeed = defaultInterSpeed;
    // The super-slider slots on presets 0 to 7.
    for (int s = 0; s < int (std::extent_v<decltype (program.superState)>); ++s)
        program.superState[s] = s;
    defaultSyncTable (program.sync, defaultedSync<R, Program>(), R::programSynced);
    for (int i = 0; i < int (std::extent_v<decltype (program.presets)>); ++i)
        initPreset (program.presets[i], i);
    qor::setRecordName (program.name, sizeof (program.name), R::initName);
    R::listedFactoryValues (program, newProgram);
    R::factoryProgram (program);
}

template <typename Program>
void EffectRecords<Program>::convertOld (Program& target, const OldProgram& old) noexcept
{
    using R = RecordRules<Program>;
    convertProgram<R::numParameters, R::oldSyncRecords> (target, old, [] (auto& to, const auto& from)
                                                         { R::convertValues (to, from); });
    R::unheldFromFactory (target);
    R::convertRest (target, old);
}

template <typename Program>
bool EffectRecords<Program>::limitPreset (Preset& preset) noexcept
{
    using R = RecordRules<Program>;
    limitState (preset.state);
    limitSync (preset.sync, R::numParameters);
    const bool restOk = R::limitPresetRest (preset);
    return R::limitValues (preset) && restOk;
}

template <typename Program>
bool EffectRecords<Program>::limitProgram (Program& program) noexcept
{
    using R = RecordRules<Program>;
    limitProgramFrame<R::numParameters> (program);
    const bool restOk = R::limitProgramRest (program);
    const bool ok = R::limitValues (program) && restOk;
    return limitEach (program.presets, limitPreset) && ok;
}

template <typename Program>
void EffectRecords<Program>::byteOrder (Program& program, bool toBig) noexcept
{
    using R = RecordRules<Program>;
    swapProgram<R::numParameters> (program, toBig, [] (auto& record)
                                   { R::swap (record); });
}
} // namespace qor::records

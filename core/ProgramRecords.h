#pragma once

#include "core/RecordName.h"
#include "core/StateFrame.h"
#include "core/SuperSlider.h"
#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

/*  What every effect's stored program and preset records share: byte order, the clamps that make
    a record from outside safe, and the walk over a program and its presets. A program record
    holds superState[8], sync[], presets[16] and editorWidth; a preset record holds sync[].
*/
namespace qor::records
{
/** The presets a program record holds. */
constexpr int presetsPerProgram = 16;

/** A factory value as it has always been typed, read by parse (a converter's text reader,
    which may write into the text). */
template <typename Parse>
float converted (Parse&& parse, const char* text)
{
    char buffer[16] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    parse (buffer, &v);
    return v;
}

inline void swapFloat (float& v) noexcept { v = qor::SwapFloatToBig (v); }
inline void swapInt (int32_t& v) noexcept { v = int32_t (qor::SwapLongToBig (uint32_t (v))); }

inline float fromBig (float v) noexcept { return qor::SwapFloatToHost (v); }
inline int32_t fromBig (int32_t v) noexcept { return int32_t (qor::SwapLongToHost (uint32_t (v))); }
inline uint32_t fromBig (uint32_t v) noexcept { return qor::SwapLongToHost (v); }

inline void swapValue (float& v) noexcept { swapFloat (v); }
inline void swapValue (int32_t& v) noexcept { swapInt (v); }
inline void swapValue (uint32_t& v) noexcept { v = qor::SwapLongToBig (v); }

//==============================================================================
/*  A record's fields are listed once, as a std::tie of them (an array field stands for each of its
    elements); byte order, clamps, clearing and the reading of older records walk such a list. */
template <typename T, typename F>
void visitField (T& field, F& f)
{
    if constexpr (std::is_array_v<T>)
        for (auto& element : field)
            visitField (element, f);
    else
        f (field);
}

template <typename Fields, typename F>
void forEachField (Fields fields, F&& f)
{
    std::apply ([&f] (auto&... field)
                { (visitField (field, f), ...); },
                fields);
}

template <typename T, typename U, typename F>
void visitFieldPair (T& to, U& from, F& f)
{
    if constexpr (std::is_array_v<T>)
    {
        static_assert (std::extent_v<T> == std::extent_v<U>, "arrays of one length");
        for (size_t i = 0; i < std::extent_v<T>; ++i)
            visitFieldPair (to[i], from[i], f);
    }
    else
    {
        f (to, from);
    }
}

template <typename To, typename From, typename F, size_t... i>
void forEachFieldPair (To to, From from, F&& f, std::index_sequence<i...>)
{
    (visitFieldPair (std::get<i> (to), std::get<i> (from), f), ...);
}

/** f (to, from) for the fields of two lists of one length, in pairs. */
template <typename To, typename From, typename F>
void forEachFieldPair (To to, From from, F&& f)
{
    static_assert (std::tuple_size_v<To> == std::tuple_size_v<From>, "lists of one length");
    forEachFieldPair (to, from, f, std::make_index_sequence<std::tuple_size_v<To>> {});
}

/** Every field of the list byte-reversed. */
template <typename Fields>
void swapFields (Fields fields) noexcept
{
    forEachField (fields, [] (auto& v)
                  { swapValue (v); });
}

/** Every field of the list zero. */
template <typename Fields>
void clearFields (Fields fields) noexcept
{
    forEachField (fields, [] (auto& v)
                  { v = 0; });
}

/** Each field of to from the big-endian field of from at the same place. */
template <typename To, typename From>
void copyFieldsFromBig (To to, From from) noexcept
{
    forEachFieldPair (to, from, [] (auto& t, const auto& f)
                      { t = fromBig (f); });
}

/** The amplitude and speed fields of agitation group g (0..3, held to it) of a record whose
    groups are agitAmpl1..4 and agitSpeed1..4. */
template <typename Record>
float& amplitudeOf (Record& r, int group) noexcept
{
    float* fields[] = { &r.agitAmpl1, &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4 };
    return *fields[juce::jlimit (0, 3, group)];
}

template <typename Record>
float& speedOf (Record& r, int group) noexcept
{
    float* fields[] = { &r.agitSpeed1, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 };
    return *fields[juce::jlimit (0, 3, group)];
}

/** limit (record) for every record of an array; false when any refused. */
template <typename Record, size_t N, typename Limit>
bool limitEach (Record (&all)[N], Limit&& limit) noexcept
{
    bool ok = true;
    for (auto& r : all)
        ok = limit (r) && ok;
    return ok;
}

/** f (record) for the program and then each of its presets. */
template <typename Program, typename Function>
void forProgramAndPresets (Program& program, Function&& f)
{
    f (program);
    for (auto& preset : program.presets)
        f (preset);
}

/** A program and its presets to big-endian: swapProgram and swapPreset reverse their own fields
    (editor size included), the super-slider slots and the first syncCount sync records follow. */
template <int syncCount, typename Program, typename SwapProgram, typename SwapPreset>
void programToBig (Program& p, SwapProgram&& swapProgram, SwapPreset&& swapPreset) noexcept
{
    swapProgram (p);
    qor::SwapSuperConfigToBig (p.superState);
    qor::SwapSyncControlToBig (p.sync, syncCount);
    for (auto& preset : p.presets)
    {
        swapPreset (preset);
        qor::SwapSyncControlToBig (preset.sync, syncCount);
    }
}

/** The reverse, unless the record reads as host order already (a plausible editor width). */
template <int syncCount, typename Program, typename SwapProgram, typename SwapPreset>
void programToHost (Program& p, SwapProgram&& swapProgram, SwapPreset&& swapPreset) noexcept
{
    if (p.editorWidth >= 1 && p.editorWidth <= 9999)
        return;

    swapProgram (p);
    qor::SwapSuperConfigToHost (p.superState);
    qor::SwapSyncControlToHost (p.sync, syncCount);
    for (auto& preset : p.presets)
    {
        swapPreset (preset);
        qor::SwapSyncControlToHost (preset.sync, syncCount);
    }
}

/** Sync records of the previous format (big-endian) into the first count entries: the old
    entries converted, those it lacks at fallback. */
inline void copySyncFromBig (SyncControl* dst, const SyncControl* src, int oldCount, int count, const SyncControl& fallback) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (i < oldCount)
        {
            dst[i] = src[i];
            dst[i].count = fromBig (src[i].count);
            dst[i].note = fromBig (src[i].note);
        }
        else
        {
            dst[i] = fallback;
        }
    }
}

/** A value from outside: false for NaN, else held to 0..1. */
inline bool limitValue (float& v) noexcept
{
    if (std::isnan (v))
        return false;
    v = juce::jlimit (0.0f, 1.0f, v);
    return true;
}

/** Every value held; false when any was NaN. */
inline bool limitValues (std::initializer_list<float*> values) noexcept
{
    bool ok = true;
    for (auto* v : values)
        ok = limitValue (*v) && ok;
    return ok;
}

template <size_t N>
bool limitValues (float (&values)[N]) noexcept
{
    bool ok = true;
    for (auto& v : values)
        ok = limitValue (v) && ok;
    return ok;
}

/** Every value of the list held to 0..1; false when any was NaN. */
template <typename Fields>
bool limitFields (Fields fields) noexcept
{
    bool ok = true;
    forEachField (fields, [&ok] (float& v)
                  { ok = limitValue (v) && ok; });
    return ok;
}

/** A preset's state to 0..3. */
template <typename State>
void limitState (State& state) noexcept
{
    state = State (juce::jlimit (int64_t (0), int64_t (3), int64_t (state)));
}

inline void limitSync (SyncControl* sync, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        sync[i] = qor::sanitisedSyncControl (sync[i]);
}

/** Super-slider slots outside -1..numPresets - 1 become -1 (empty). */
template <size_t N>
void limitSlots (int32_t (&slots)[N], int numPresets) noexcept
{
    for (auto& s : slots)
        if (s < -1 || s >= numPresets)
            s = -1;
}

/** The clamps of what every program record holds alike: LoadSpeed a flag, the super-slider
    slots, the first syncCount sync records and the name. */
template <int syncCount, typename Program>
void limitProgramFrame (Program& p) noexcept
{
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    limitSlots (p.superState, int (std::extent_v<decltype (p.presets)>));
    limitSync (p.sync, syncCount);
    qor::limitRecordName (p.name, sizeof (p.name));
}

//==============================================================================
/** Every sync record at its default, those of the tempo-following parameters able. */
template <size_t count, size_t n>
void defaultSyncTable (SyncControl (&sync)[count], const std::array<int, n>& synced) noexcept
{
    for (auto& s : sync)
        s = qor::defaultSyncControl();
    for (int i : synced)
        sync[i].able = 1;
}

/** A new program's frame: zeroed, header 1, InterSpeed 1/15, the super-slider slots on presets
    0 to 7, the sync records at their default (the synced ones able), the factory presets and the
    name. The effect's own values follow. */
template <typename Program, size_t n, typename InitPreset>
void startProgram (Program& program, const std::array<int, n>& synced, InitPreset&& initPreset, const char* name)
{
    static_assert (std::is_trivially_copyable_v<Program>, "stored record");
    std::memset (static_cast<void*> (&program), 0, sizeof (program));
    program.header = 1;
    program.interSpeed = 1.0f / 15.0f;
    for (int s = 0; s < int (std::extent_v<decltype (program.superState)>); ++s)
        program.superState[s] = s;
    defaultSyncTable (program.sync, synced);
    for (int i = 0; i < int (std::extent_v<decltype (program.presets)>); ++i)
        initPreset (program.presets[i], i);
    qor::setRecordName (program.name, sizeof (program.name), name);
}

/** A record written before agitation groups 2 to 4 existed (state version 102): the sync records
    of the last six parameters (the new groups' amplitudes and speeds) at their default, every
    agitation speed able, and groups 2 to 4 silent, in the program and each of its presets. */
template <int numParameters, typename Program, size_t n>
void upgradeFrom102 (Program& program, const std::array<int, n>& speeds) noexcept
{
    forProgramAndPresets (program, [&speeds] (auto& record)
                          {
                              for (int i = numParameters - 6; i < numParameters; ++i)
                                  record.sync[i] = qor::defaultSyncControl();
                              for (int i : speeds)
                                  record.sync[i].able = 1;
                              for (int g = 1; g < 4; ++g)
                                  amplitudeOf (record, g) = speedOf (record, g) = 0.0f; });
}

/** What reading a previous-format program does alike in every effect: the super slider, LoadSpeed,
    the slots, the preset states and the sync records of the program and its presets (the first
    oldSync converted, the rest up to syncCount at their default); values (to, from) copies the
    effect's own fields of the program and then of each preset. */
template <int syncCount, int oldSync, typename Program, typename Old, typename Values>
void convertProgram (Program& t, const Old& old, Values&& values) noexcept
{
    const auto copySync = [] (SyncControl* dst, const SyncControl* src)
    { copySyncFromBig (dst, src, oldSync, syncCount, qor::defaultSyncControl()); };

    t.superSlider = fromBig (old.superSlider);
    t.loadSpeed = old.loadSpeed;
    for (int s = 0; s < int (std::extent_v<decltype (t.superState)>); ++s)
        t.superState[s] = fromBig (old.superState[s]);
    copySync (t.sync, old.sync);
    values (t, old);

    static_assert (std::extent_v<decltype (t.presets)> == std::extent_v<decltype (old.presets)>, "a preset for each");
    for (size_t k = 0; k < std::extent_v<decltype (t.presets)>; ++k)
    {
        auto& p = t.presets[k];
        const auto& o = old.presets[k];
        p.state = fromBig (o.state);
        copySync (p.sync, o.sync);
        values (p, o);
    }
}

/** Editor sizes from outside: 0..8192. */
template <typename Program>
void limitEditorSize (Program& p) noexcept
{
    p.editorWidth = juce::jlimit (0, 8192, int (p.editorWidth));
    p.editorHeight = juce::jlimit (0, 8192, int (p.editorHeight));
}

//==============================================================================
/** The rules an effect's records follow, over its lists of their fields. Fields gives, for a
    program or a preset record r: values (r), the values the previous format holds too;
    agitation (r), the agitation settings it lacks; stateOnly (r), what else a state stores
    big-endian. numParameters: the sync records in use. */
template <typename Fields, int numParameters>
struct FieldRules
{
    /** Every field a state stores big-endian, reversed (either way). */
    template <typename Record>
    static void swap (Record& r) noexcept
    {
        swapFields (std::tuple_cat (Fields::values (r), Fields::agitation (r), Fields::stateOnly (r)));
    }

    /** Every value the effect reads, held to 0..1; false when any was NaN. */
    template <typename Record>
    static bool limitValues (Record& r) noexcept
    {
        return limitFields (std::tuple_cat (Fields::values (r), Fields::agitation (r)));
    }

    /** A preset from outside: its state, its sync records and its values. */
    template <typename Preset>
    static bool limitPreset (Preset& p) noexcept
    {
        limitState (p.state);
        limitSync (p.sync, numParameters);
        return limitValues (p);
    }

    template <typename Program>
    static void programToBig (Program& p) noexcept
    {
        using Preset = std::remove_extent_t<decltype (Program::presets)>;
        records::programToBig<numParameters> (p, swap<Program>, swap<Preset>);
    }

    template <typename Program>
    static void programToHost (Program& p) noexcept
    {
        using Preset = std::remove_extent_t<decltype (Program::presets)>;
        records::programToHost<numParameters> (p, swap<Program>, swap<Preset>);
    }

    /** A previous-format program (big-endian) into target: the frame, the values converted,
        the agitation settings zero; oldSync sync records taken over. */
    template <int oldSync, typename Program, typename Old>
    static void convertProgram (Program& target, const Old& old) noexcept
    {
        records::convertProgram<numParameters, oldSync> (target, old, [] (auto& to, const auto& from)
                                                         {
                                                             copyFieldsFromBig (Fields::values (to), Fields::values (from));
                                                             clearFields (Fields::agitation (to)); });
    }
};
} // namespace qor::records

namespace qor
{
/** What most effects' program rules are (see ProgramBank's Desc): an effect's description
    derives from it with its records, its parameter indices (a qor::EffectParameters) and its
    factory and clamp functions, and states only the rules in which it differs. */
template <typename ProgramRecord, typename PresetRecord, typename Indices, void (*initProgramRecord) (ProgramRecord&),
          void (*initPresetRecord) (PresetRecord&, int), bool (*limitPresetRecord) (PresetRecord&) noexcept>
struct ProgramRules
{
    using Program = ProgramRecord;
    using Preset = PresetRecord;
    static constexpr int numParameters = Indices::numParameters;

    /** InterSpeed and the four agitation speeds follow the tempo. */
    static constexpr std::array<int, 5> syncedParameters { Indices::pInterSpeed, Indices::pAgitation1Speed, Indices::pAgitation2Speed,
                                                           Indices::pAgitation3Speed, Indices::pAgitation4Speed };
    static constexpr std::array<int, 4> speedParameters { Indices::pAgitation1Speed, Indices::pAgitation2Speed, Indices::pAgitation3Speed,
                                                          Indices::pAgitation4Speed };

    static constexpr int linkEntry = -1;
    /** A super-slider move ends a glide, the step's values not applied. */
    static constexpr std::array<int, 1> glideEnders { 1 };
    static constexpr bool glideEndsAfterStep = false;
    static constexpr std::array<int, 0> alsoNotified {};
    static constexpr bool recallStartKeepsInterSpeed = false;
    static constexpr bool programKeepsSyncAble = false;

    static void initProgram (Program& program) { initProgramRecord (program); }
    static void initPreset (Preset& preset, int slot) { initPresetRecord (preset, slot); }
    static bool limitPreset (Preset& preset) noexcept { return limitPresetRecord (preset); }

    /** A record written before agitations 2 to 4 existed (state version 102), brought up to date. */
    static void upgradeFrom102 (Program& program) noexcept { records::upgradeFrom102<numParameters> (program, speedParameters); }
};
} // namespace qor

#pragma once

#include "core/PresetActions.h"
#include "core/RecordName.h"
#include "core/RecordValue.h"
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
/** InterSpeed in a new program and a factory preset. */
constexpr float defaultInterSpeed = 1.0f / 15.0f;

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

/** Whether a record is a program record (it holds presets), of either format. */
template <typename Record, typename = void>
constexpr bool holdsPresets = false;

template <typename Record>
constexpr bool holdsPresets<Record, std::void_t<decltype (std::declval<Record&>().presets)>> = true;

//==============================================================================
/*  A record's fields are listed once, as a std::tie of them (an array field stands for each of its
    elements); byte order, clamps, clearing and the reading of older records walk such a list. */
template <typename T, typename F>
void visitField (T& field, F& f)
{
    if constexpr (std::is_array_v<T>)
        for (auto& element : field)
            visitField (element, f);
    else if constexpr (isValue<T>)
        f (field.value);
    else if constexpr (isValues<std::remove_const_t<T>>)
        for (auto& element : field)
            f (element);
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

/** A tagged value's float, any other field itself. */
template <typename T>
auto& unwrapped (T& field) noexcept
{
    if constexpr (isValue<T>)
        return field.value;
    else
        return field;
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
    else if constexpr (isValue<T> || isValue<U>)
    {
        visitFieldPair (unwrapped (to), unwrapped (from), f);
    }
    else
    {
        f (to, from);
    }
}

template <typename To, typename From, typename F, size_t... i>
void forEachFieldPair ([[maybe_unused]] To to, [[maybe_unused]] From from, [[maybe_unused]] F&& f, std::index_sequence<i...>)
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

template <typename Record, typename = void>
constexpr bool holdsGroupArrays = false;
template <typename Record>
constexpr bool holdsGroupArrays<Record, std::void_t<decltype (std::declval<Record&>().agitAmpl[0])>> = true;

/** The amplitude and speed fields of agitation group g (0..3, held to it) of a record whose
    groups are agitAmpl1..4 and agitSpeed1..4, or agitAmpl1 and agitSpeed1 and arrays of groups
    2 to 4 (agitAmpl, agitSpeed). */
template <typename Record>
auto& amplitudeOf (Record& r, int group) noexcept
{
    if constexpr (holdsGroupArrays<Record>)
        return group <= 0 ? r.agitAmpl1 : r.agitAmpl[juce::jmin (group, 3) - 1];
    else
    {
        decltype (&r.agitAmpl1) fields[] = { &r.agitAmpl1, &r.agitAmpl2, &r.agitAmpl3, &r.agitAmpl4 };
        return *fields[juce::jlimit (0, 3, group)];
    }
}

template <typename Record>
auto& speedOf (Record& r, int group) noexcept
{
    if constexpr (holdsGroupArrays<Record>)
        return group <= 0 ? r.agitSpeed1 : r.agitSpeed[juce::jmin (group, 3) - 1];
    else
    {
        decltype (&r.agitSpeed1) fields[] = { &r.agitSpeed1, &r.agitSpeed2, &r.agitSpeed3, &r.agitSpeed4 };
        return *fields[juce::jlimit (0, 3, group)];
    }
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

/** A program and its presets to big-endian (toBig) or back: swapRecord reverses a record's own
    fields (editor size included), the super-slider slots and the first syncCount sync records
    follow. Back to host order does nothing when the record reads as host order already (a
    plausible editor width). */
template <int syncCount, typename Program, typename SwapRecord>
void swapProgram (Program& p, bool toBig, SwapRecord&& swapRecord) noexcept
{
    if (! toBig && p.editorWidth >= 1 && p.editorWidth <= 9999)
        return;

    const auto swapSync = toBig ? qor::SwapSyncControlToBig : qor::SwapSyncControlToHost;
    swapRecord (p);
    (toBig ? qor::SwapSuperConfigToBig : qor::SwapSuperConfigToHost) (p.superState);
    swapSync (p.sync, syncCount);
    for (auto& preset : p.presets)
    {
        swapRecord (preset);
        swapSync (preset.sync, syncCount);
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

/** A preset's state to the SlotState range. */
template <typename State>
void limitState (State& state) noexcept
{
    state = State (juce::jlimit (int64_t (SlotState::repeatEnded), int64_t (SlotState::repeating), int64_t (state)));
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
/** The first count sync records at their default, those of the tempo-following parameters able. */
template <size_t n>
void defaultSyncTable (SyncControl* sync, int count, const std::array<int, n>& synced) noexcept
{
    for (int i = 0; i < count; ++i)
        sync[i] = qor::defaultSyncControl();
    for (int i : synced)
        sync[i].able = 1;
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

} // namespace qor::records

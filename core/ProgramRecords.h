#pragma once

#include "core/StateFrame.h"
#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

/*  What every effect's stored program and preset records share: byte order, the clamps that make
    a record from outside safe, and the walk over a program and its presets. A program record
    holds superState[8], sync[], presets[16] and editorWidth; a preset record holds sync[].
*/
namespace qor::records
{
inline void swapFloat (float& v) noexcept { v = qor::SwapFloatToBig (v); }
inline void swapInt (int32_t& v) noexcept { v = int32_t (qor::SwapLongToBig (uint32_t (v))); }

inline float fromBig (float v) noexcept { return qor::SwapFloatToHost (v); }
inline int32_t fromBig (int32_t v) noexcept { return int32_t (qor::SwapLongToHost (uint32_t (v))); }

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

/** f (record) for the program and then each of its presets. */
/** limit (record) for every record of an array; false when any refused. */
template <typename Record, size_t N, typename Limit>
bool limitEach (Record (&all)[N], Limit&& limit) noexcept
{
    bool ok = true;
    for (auto& r : all)
        ok = limit (r) && ok;
    return ok;
}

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

/** Editor sizes from outside: 0..8192. */
template <typename Program>
void limitEditorSize (Program& p) noexcept
{
    p.editorWidth = juce::jlimit (0, 8192, int (p.editorWidth));
    p.editorHeight = juce::jlimit (0, 8192, int (p.editorHeight));
}
} // namespace qor::records

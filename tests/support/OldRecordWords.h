#pragma once

// The words of a previous-format record as older builds wrote them: big-endian, whatever the
// machine. The effects' tests build such records field by field.
#include "core/StateFrame.h"
#include "core/SyncControl.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace oldrecord
{
inline float big (float v)
{
    return qor::SwapFloatToBig (v);
}

inline int32_t bigInt (int32_t v)
{
    return int32_t (qor::SwapLongToBig (uint32_t (v)));
}

/** A sync entry as older builds wrote it: off, count and note big-endian. */
inline SyncControl bigSync (uint8_t able, int32_t count, int32_t note)
{
    return SyncControl { able, 0, { 0, 0 }, bigInt (count), bigInt (note) };
}

/** Writes the values, big-endian, into a record's float fields in the order that the effect's
    field list (its ownFields) names them; the old and the new records share those names. */
template <typename Record, typename FieldList, size_t N>
void setOwnFields (Record& record, FieldList fieldList, const float (&values)[N])
{
    auto fields = fieldList (record);
    static_assert (std::tuple_size_v<decltype (fields)> == N, "one value a field");
    std::apply ([&values] (auto&... field)
                {
                    size_t k = 0;
                    ((field = big (values[k++])), ...); },
                fields);
}

/** The fields every effect's previous-format record has, with recognisable values: the super
    slider's slots in reverse order, one syncable entry, and slot 5 alone in its own state; then
    the effect's own fields of each preset slot k, by presetFields (preset, k). */
template <typename OldProgram, typename PresetFields>
void fillCommonFields (OldProgram& old, PresetFields&& presetFields)
{
    old.superSlider = big (0.25f);
    old.interSpeed = big (0.4f);
    old.loadSpeed = 1;
    for (int s = 0; s < 8; ++s)
        old.superState[s] = bigInt (7 - s);
    for (auto& s : old.sync)
        s = bigSync (0, 1, 4);
    old.sync[2] = bigSync (1, 2, 8);
    for (int k = 0; k < 16; ++k)
    {
        auto& p = old.presets[k];
        p.state = decltype (p.state) (bigInt (k == 5 ? 1 : 2));
        p.interSpeed = big (0.1f);
        for (auto& s : p.sync)
            s = bigSync (0, 1, 4);
        presetFields (p, k);
    }
}
} // namespace oldrecord

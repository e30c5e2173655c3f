#pragma once

#include <cstdint>
#include <optional>

/*  What a preset cell asks of its slot, and what a slot's preset record says of itself. Both keep
    the numbers they have always had: the editor and a pasted preset text hand actions over as
    they are, and a record stores its state as a plain 32-bit field. */

namespace qor
{
/** An action on one of the current program's 16 preset slots (MyEffect::SetPreset). */
enum class PresetAction : int
{
    recall = 0, // glide to the slot's preset (14 and 15, unless stored, to a random variation)
    store = 1,  // the current settings into the slot, marked as stored by the user
    reset = 2,  // the slot's factory preset
    repeat = 3, // recall, and recall again on each arrival (slots 14 and 15)
    stop = 4,   // the strip's caption: end a running glide (nothing for SetPreset)
    pasted = 5, // a preset text was pasted into the slot: mark it as stored and select it
};

/** A preset record's state field. */
enum class SlotState : int32_t
{
    repeatEnded = 0,  // a repeating recall ended (or nothing was ever done to the slot)
    storedByUser = 1, // the user stored it
    factory = 2,      // factory, or reset to it
    repeating = 3,    // recalled again on each arrival (slots 14 and 15)
};

/** A state field as read from outside: its name, or none for a value out of range. */
constexpr std::optional<SlotState> slotStateOf (int64_t stored) noexcept
{
    if (stored < int64_t (SlotState::repeatEnded) || stored > int64_t (SlotState::repeating))
        return std::nullopt;
    return SlotState (stored);
}

/** Whether a record's state field (int32_t, or uint32_t in older layouts) holds s. */
template <typename Field>
constexpr bool holdsSlotState (Field stored, SlotState s) noexcept
{
    return int64_t (stored) == int64_t (s);
}

/** s into a record's state field, as stored. */
template <typename Field>
constexpr void setSlotState (Field& stored, SlotState s) noexcept
{
    stored = Field (s);
}
} // namespace qor

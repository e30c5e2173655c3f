#pragma once

#include "core/SuperSlider.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace qor
{

/** A recall's glide towards a preset slot and the super slider's choice of slots.

    A recall sets alfa to 0 and each housekeeping step moves it towards 1 by alfaStep per tick of
    the effect's clock; while it runs, a parameter set from outside is marked and stays out of the
    glide. The super slider places up to 8 chosen preset slots along its travel.

    Threads: every field is atomic. The control side (message thread, housekeeping step, host
    state threads) starts, advances and ends glides; the audio thread reads alfa only. prepare()
    allocates the marks once, on the message thread; nothing else here allocates.
*/
class PresetMorph
{
public:
    static constexpr int numPresets = 16;

    /** Message thread, once: one mark per parameter. */
    void prepare (int numParameters);

    //==============================================================================
    // Glide.

    /** Any thread: a recall of slot starts at tick now: marks cleared, alfa 0. */
    void begin (int slot, int64_t now) noexcept;
    /** Housekeeping step: advances a running glide by the ticks elapsed (at most one step per 2
        ticks); at 1 it ends and the super slider is released. True when the effect should apply
        its values at alfa. */
    bool advance (int64_t now) noexcept;
    /** The interpolation-speed parameter value: the per-tick step (1, immediate, for 0). */
    void setSpeed (float value) noexcept;
    /** The clock restarted its count at tick. */
    void rebase (int64_t tick) noexcept { lastTick = tick; }
    bool isGliding() const noexcept { return alfa.load() < 1.0f; }

    /** Clears every mark of a parameter set from outside during a glide. */
    void clearMarks() noexcept;
    /** A parameter set from outside (flag) while a glide runs keeps out of it. */
    void markIfGliding (int index, bool flag) noexcept;
    bool isMarked (int index) const noexcept;
    bool areMarksChanged() const noexcept { return marksChanged.load(); }

    //==============================================================================
    // Super slider.

    /** Slots 0..7 hold a preset 0..15 or -1 (empty); other slots are ignored (read as -1) and
        presets are held to -1..15. */
    void setSuperState (long slot, long preset) noexcept;
    long getSuperState (long slot) const noexcept;
    /** The chosen slots around slider position x. */
    SuperSlots getSuperSlots (float x) const noexcept;
    /** The 1-based preset number at slider position x, "%5.2f"; an empty text when no slot is
        chosen. text must hold utilTextBufferSize bytes. Returns the number of characters. */
    int getSuperText (float x, char* text) const;

    //==============================================================================
    std::atomic<float> alfa { 1.0f }; // glide progress; 1 = none running
    std::atomic<float> alfaStep { 1.0f };
    std::atomic<int> interpolationTarget { 0 };
    std::atomic<bool> superSliderActive { false };  // a slider move or a recall owns the values
    std::atomic<bool> updatePresetStatus { false }; // the preset strip shows a new recall

private:
    void readSuperSlider (std::array<int64_t, numSuperSlots>& states, std::array<float, numSuperSlots>& positions) const noexcept;

    std::atomic<int64_t> lastTick { 0 };
    std::array<std::atomic<float>, numSuperSlots> superPositions { { { 0.0f }, { 1.0f / 7.0f }, { 2.0f / 7.0f }, { 3.0f / 7.0f }, { 4.0f / 7.0f }, { 5.0f / 7.0f }, { 6.0f / 7.0f }, { 1.0f } } };
    std::array<std::atomic<int64_t>, numSuperSlots> superState { { { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 } } };
    std::unique_ptr<std::atomic<bool>[]> marks;
    int numMarks = 0;
    std::atomic<bool> marksChanged { false };
};

} // namespace qor

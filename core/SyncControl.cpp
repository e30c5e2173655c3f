/*
 * Holds the note tables and the arithmetic between host tempo, notes or bars, and milliseconds.
 * tempoGridFromHost builds the grid that the duration, snapping and search functions measure
 * against, and the searches rely on the table running longest first. Stored records pass through
 * sanitisedSyncControl on their way into the atomic live form, so their notes can index the
 * tables.
 */
#include "core/SyncControl.h"

#include <cmath>

const char* const TabNameSync[numSyncNotes] = {
    "bar",
    "./1", "1/1", "./2", "T/1", "1/2", "./4", "T/2", "1/4", "./8", "T/4", "1/8",
    "./16", "T/8", "1/16", "./32", "T/16", "1/32", "./64", "T/32", "1/64", "T/64"
};

// The thirds are single-precision on purpose: stored states and the snapping thresholds use them.
const float TabValSync[numSyncNotes] = {
    0.0f,
    1.5f, 1.0f, 0.75f, 2.0f / 3.0f, 0.5f, 0.375f, 1.0f / 3.0f, 0.25f, 0.1875f, 1.0f / 6.0f, 0.125f,
    0.09375f, 1.0f / 12.0f, 0.0625f, 0.046875f, 1.0f / 24.0f, 0.03125f, 0.0234375f, 1.0f / 48.0f, 0.015625f, 1.0f / 96.0f
};

namespace qor
{

namespace
{
// The note stored records fall back to when theirs is unknown.
constexpr int32_t fallbackNote = 5;
} // namespace

SyncControl sanitisedSyncControl (const SyncControl& stored) noexcept
{
    SyncControl r = stored;
    r.able = stored.able != 0 ? 1 : 0;
    r.on = stored.on != 0 ? 1 : 0;
    r.reserved[0] = r.reserved[1] = 0;
    if (r.note < 0 || r.note > maxSyncNote)
        r.note = fallbackNote;
    if (r.count < 0 || r.count > maxStoredSyncCount)
        r.count = 0;
    return r;
}

SyncControl LiveSyncControl::load() const noexcept
{
    return SyncControl { able.load(), on.load(), { 0, 0 }, count.load(), note.load() };
}

// Cleans a local copy before writing the atomics, so other threads do not meet the record's raw
// note or count.
void LiveSyncControl::store (const SyncControl& record) noexcept
{
    const auto r = sanitisedSyncControl (record);
    able = r.able;
    on = r.on;
    count = r.count;
    note = r.note;
}

float TempoGrid::durationMs (int count, int note) const noexcept
{
    // An index above the table is measured in bars, just like 0. Two bars of 3/4 with a 2000 ms
    // whole note give 2 * (2000 * 3) / 4 = 3000 ms.
    if (note <= 0 || note > maxSyncNote)
        return float (count) * (wholeNoteMs * float (numerator)) / denominator;

    return wholeNoteMs * float (count) * TabValSync[note];
}

TempoGrid tempoGridFromHost (bool hasBpm, double bpm, bool hasSignature, int numerator, int denominator) noexcept
{
    TempoGrid g;

    if (hasBpm && bpm > 0.0 && std::isfinite (bpm))
    {
        // A whole note is four beats of 60000 / bpm, so 120 bpm gives 2000 ms. An extreme tempo
        // can become infinity or 0 as a float, hence the second test.
        const auto w = float (240000.0 / bpm);
        if (std::isfinite (w) && w > 0.0f)
            g.wholeNoteMs = w;
    }

    if (hasSignature && numerator > 0 && denominator > 0)
    {
        g.numerator = numerator;
        g.denominator = float (denominator);
    }

    return g;
}

SyncSnap snapToGrid (const TempoGrid& grid, float ms) noexcept
{
    if (std::isnan (ms) || ms < 0.0f)
        ms = 0.0f;

    const float bar = grid.barMs();
    SyncSnap s;

    if (ms < bar)
    {
        // The first hit is the longest fit: 600 ms with a 2000 ms whole note in 4/4 passes over
        // 666.7 ms and stops at index 8, 500 ms.
        for (int i = 1; i < numSyncNotes; ++i)
        {
            const float length = TabValSync[i] * grid.wholeNoteMs;
            if (ms >= length)
            {
                s.count = 1;
                s.note = i;
                s.snappedMs = length;
                return s;
            }
        }
        s.count = 0;
        s.note = maxSyncNote;
        s.snappedMs = 0.0f;
        return s;
    }

    int k = 1;
    for (int j = 1; j <= maxSyncCount; ++j)
        if (ms >= float (j) * bar)
            k = j;

    s.count = k;
    s.note = 0;
    s.snappedMs = float (k) * bar;
    return s;
}

int barsBelow (const TempoGrid& grid, float ms) noexcept
{
    const float bar = grid.barMs();
    int n = 0;
    // Strictly shorter: 4000 ms against 2000 ms bars gives 1, not 2.
    for (int k = 1; k <= maxSyncCount; ++k)
        if (float (k) * bar < ms)
            ++n;
    return n > 0 ? n : 1;
}

int longestNoteBelowBar (const TempoGrid& grid) noexcept
{
    const float bar = grid.barMs();
    // In 4/4 the whole note equals the bar and is passed over, so the result is 3, the dotted
    // half.
    for (int i = 1; i < numSyncNotes; ++i)
        if (bar > TabValSync[i] * grid.wholeNoteMs)
            return i;
    return 0;
}

} // namespace qor

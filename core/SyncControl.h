#pragma once

#include <atomic>
#include <cstdint>

/** Tempo-sync setting of one parameter, one record per parameter in parameter order. Effects keep
    copies inside their program records, so the layout is fixed: 12 bytes, host order. */
struct SyncControl
{
    uint8_t able; // the parameter can be synced (any byte other than 0 counts as true)
    uint8_t on;   // sync mode is on
    uint8_t reserved[2];
    int32_t count; // number of notes or bars, 1..100 (0 only after stepping below the shortest note)
    int32_t note;  // 0 = bars, 1..21 = index into TabNameSync / TabValSync
};

static_assert (sizeof (SyncControl) == 12, "SyncControl is stored in program records");

/** Number of entries of the note tables: bars, then the notes from a dotted whole note down to a
    sixty-fourth triplet, longest first. */
constexpr int numSyncNotes = 22;
constexpr int maxSyncNote = numSyncNotes - 1;
constexpr int maxSyncCount = 100;
/** Largest count a stored record may hold; anything above it is read as 0. */
constexpr int maxStoredSyncCount = 101;

/** Names of the note values ("./" dotted, "T/" triplet). */
extern const char* const TabNameSync[numSyncNotes];
/** Lengths of the note values in whole notes (entry 0, bars, has no length of its own). */
extern const float TabValSync[numSyncNotes];

namespace qor
{

/** The record a fresh parameter starts with: not able, off, one quarter note. */
constexpr SyncControl defaultSyncControl() noexcept { return SyncControl { 0, 0, { 0, 0 }, 1, 4 }; }

/** A stored record made safe to use: flags 0 or 1, a note outside 0..21 becomes 5 and a count
    outside 0..101 becomes 0. */
SyncControl sanitisedSyncControl (const SyncControl& stored) noexcept;

/** The live form of a record, shared between the threads that read and step it. */
struct LiveSyncControl
{
    std::atomic<uint8_t> able { 0 };
    std::atomic<uint8_t> on { 0 };
    std::atomic<int32_t> count { 1 };
    std::atomic<int32_t> note { 4 };

    SyncControl load() const noexcept;
    /** Stores a record as sanitisedSyncControl leaves it. */
    void store (const SyncControl& record) noexcept;
};

/** The host's tempo and metre as the sync arithmetic uses them. */
struct TempoGrid
{
    static constexpr float defaultWholeNoteMs = 4000.0f;

    float wholeNoteMs = defaultWholeNoteMs;
    int numerator = 4;
    float denominator = 4.0f;

    /** Length of a bar in milliseconds. */
    float barMs() const noexcept { return float (numerator) * wholeNoteMs / denominator; }

    /** Length of count notes of the given table index (count bars for index 0). The note is held
        to 0..21. */
    float durationMs (int count, int note) const noexcept;

    bool operator== (const TempoGrid& o) const noexcept
    {
        return wholeNoteMs == o.wholeNoteMs && numerator == o.numerator && denominator == o.denominator;
    }
    bool operator!= (const TempoGrid& o) const noexcept { return ! (*this == o); }
};

/** The grid for what a host reports. A tempo that is missing, not above 0 or not finite counts as
    a whole note of 4000 ms; a time signature that is missing or has a part not above 0 counts as
    4/4. The result is always finite and positive. */
TempoGrid tempoGridFromHost (bool hasBpm, double bpm, bool hasSignature, int numerator, int denominator) noexcept;

/** Where a duration lands on the grid (the snapping rule): below a bar, the longest note not longer
    than ms (count 1), or count 0 of note 21 when even that is too long; from a bar on, the
    largest whole number of bars (1..100) not longer than ms. snappedMs is the grid value. */
struct SyncSnap
{
    int count = 1;
    int note = 0;
    float snappedMs = 0.0f;
};
SyncSnap snapToGrid (const TempoGrid& grid, float ms) noexcept;

/** The number of bars k from 1 to 100 shorter than ms, but at least 1. */
int barsBelow (const TempoGrid& grid, float ms) noexcept;

/** The first (longest) note index 1..21 shorter than a bar, or 0 when there is none. */
int longestNoteBelowBar (const TempoGrid& grid) noexcept;

} // namespace qor

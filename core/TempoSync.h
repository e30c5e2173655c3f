#pragma once

#include "core/IndexedParameters.h"
#include "core/SyncControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qor
{

/** What tempo sync asks of the effect besides its values: its texts and its units. Calls come
    from the message thread and the housekeeping step, never from the audio thread; they may
    allocate. */
class TempoSyncParameters : public IndexedParameters
{
public:
    /** The current value's text, a value's text, and the value a text stands for. */
    virtual juce::String text (int index) = 0;
    virtual juce::String textFromValue (int index, float value, int maximumLength) = 0;
    virtual float valueFromText (int index, const juce::String& text) = 0;
    /** True for a rate in Hz: its value is the inverse of a duration. */
    virtual bool isRate (int index) = 0;
    /** A value as a duration in ms and back; the value at the top of the parameter's range. */
    virtual float msFromValue (int index, float value) = 0;
    virtual float valueFromMs (int index, float ms) = 0;
    virtual float valueForMax (int index) = 0;
};

/** Time parameters that follow the host's tempo in notes or bars: one record per parameter
    (able, on, count, note) and the host's tempo grid.

    Synced values travel through the effect's own texts and its unit hooks
    (TempoSyncParameters), so re-applying them may allocate: the audio thread only notes a tempo
    change (ReadTimeInfo) and the next housekeeping step re-applies the values
    (applyPendingSyncUpdate). The records are atomics every thread reads; the grid is what the
    audio thread last read from the host, published without a lock: the other threads (a program
    change, a restore) take it from there, never from the play head, which is valid only inside
    the audio callback.
*/
class TempoSync
{
public:
    explicit TempoSync (TempoSyncParameters& parameters) noexcept : params (parameters) {}

    /** Message thread, in the effect's constructor after its parameters exist: the live table. */
    void createSyncControls();
    bool hasSyncControls() const noexcept { return syncControls != nullptr; }

    /** Audio thread, inside the audio callback: the host's tempo and time signature from its play
        head (none: the default grid); a change is published without allocating or locking. True
        while playing. */
    bool ReadTimeInfo (juce::AudioPlayHead* head);
    /** Housekeeping step: re-applies synced values after the audio thread saw a tempo change. */
    void applyPendingSyncUpdate();
    /** Any thread: the grid the audio thread last published, read whole. */
    TempoGrid getTempoGrid() const noexcept;

    /** Recomputes the values of the synced parameters from the tempo (message thread or
        housekeeping step, never the block step). */
    void UpdateSyncParameters();
    void UpdateSyncParameter (int index);
    /** Switches sync of an able parameter and re-applies its value; false when not able. */
    bool SetSyncMode (int index, bool on);
    /** Snaps a value to the nearest note or bar count at the host tempo. */
    float SearchSyncValue (int index, float value);
    /** The largest bar count the parameter's range allows. */
    int GetNombreMax (int index);

    int GetSyncNombre (int index);
    int GetSyncNote (int index);
    bool GetSyncMode (int index);
    bool GetSyncAble (int index);
    /** Counts are held to 0..101 and notes to 0..21. */
    void SetSyncNombre (int index, int count);
    void SetSyncNote (int index, int note);
    void ToggleSyncMode (int index);
    /** The display text of a synced parameter; text must hold utilTextBufferSize bytes. */
    void SyncToDelaiStr (int index, char* text);
    void IncSync (int index);
    void DecSync (int index);
    void SetSyncNoteFromBar (int index);
    bool CheckForBar (int index);

    /** One record per parameter; stored records are made safe when copied in. */
    void copySyncControlTo (SyncControl* dst);
    void copySyncControlFrom (const SyncControl* src);
    void initSyncControl (SyncControl* table);
    void enableSyncControl (int index, SyncControl* table, bool able);

    /** Raised while synced values are re-applied, so that they are not snapped again. */
    void setSyncUpdating (bool updating) noexcept { syncUpdating = updating; }
    bool isSyncUpdating() const noexcept { return syncUpdating; }

private:
    LiveSyncControl* syncRecord (int index) const noexcept;
    void applySyncValue (int index);
    juce::String plainParameterText (int index, float value, bool current);

    /** Audio thread: the one writer of the grid. */
    void publishGrid (const TempoGrid& grid) noexcept;

    TempoSyncParameters& params;
    std::unique_ptr<LiveSyncControl[]> syncControls;
    // The published grid: odd gridVersion while the audio thread writes it, so that a reader can
    // tell a grid of two tempos and read again.
    std::atomic<uint32_t> gridVersion { 0 };
    std::atomic<float> wholeNoteMs { TempoGrid::defaultWholeNoteMs };
    std::atomic<int> timeSigNumerator { 4 };
    std::atomic<float> timeSigDenominator { 4.0f };
    std::atomic<bool> syncUpdating { false };
    std::atomic<bool> syncUpdatePending { false };
};

} // namespace qor

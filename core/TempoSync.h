#pragma once

#include "core/SyncControl.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class MyEffect;

namespace qor
{

/** Time parameters that follow the host's tempo in notes or bars: one record per parameter
    (able, on, count, note) and the host's tempo grid.

    Synced values travel through the effect's own texts (getIndexedParameterTextFromValue and
    getIndexedParameterValueFromText) and its unit hooks (isInHerz, getSyncMsFromValue and their
    kin), so re-applying them may allocate: the audio thread only notes a tempo change
    (ReadTimeInfo) and the next housekeeping step re-applies the values (applyPendingSyncUpdate).
    The records and the grid are atomics every thread reads.
*/
class TempoSync
{
public:
    explicit TempoSync (MyEffect& owner) noexcept : effect (owner) {}

    /** Message thread, in the effect's constructor after its parameters exist: the live table. */
    void createSyncControls();
    bool hasSyncControls() const noexcept { return syncControls != nullptr; }

    /** Audio thread: host tempo and time signature; a change is noted without allocating. True
        while playing. */
    bool ReadTimeInfo();
    /** Housekeeping step: re-applies synced values after the audio thread saw a tempo change. */
    void applyPendingSyncUpdate();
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

    MyEffect& effect;
    std::unique_ptr<LiveSyncControl[]> syncControls;
    std::atomic<float> wholeNoteMs { TempoGrid::defaultWholeNoteMs };
    std::atomic<int> timeSigNumerator { 4 };
    std::atomic<float> timeSigDenominator { 4.0f };
    std::atomic<bool> syncUpdating { false };
    std::atomic<bool> syncUpdatePending { false };
};

} // namespace qor

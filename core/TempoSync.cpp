/*
 * Keeps time parameters locked to the host's tempo. ReadTimeInfo publishes a changed grid and
 * raises a flag; applyPendingSyncUpdate later takes the flag down and recomputes synced values
 * from their count and note. In the other direction, SearchSyncValue snaps a value to the grid and
 * rewrites count and note, while IncSync and DecSync change the record first and then re-apply it.
 * Both directions convert through the effect's texts. createSyncControls has to run first, since
 * the records do not exist before it.
 */
#include "core/TempoSync.h"

#include "core/Utilities.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
// Synced values travel through the effect's own texts: a value shown as "--" stands for no finite
// time, and rates below this magnitude have no usable inverse.
constexpr float smallestRate = 0.0001f;
constexpr float largestRate = 10000.0f;
constexpr float noFiniteTimeSeconds = 100000.0f;
constexpr int effectTextLength = 64;

struct TextBuffer
{
    char text[effectTextLength] {};
};

// Cuts a longer text to fit, terminator included. The result is a writable array because
// SearchSyncValue may overwrite the text.
TextBuffer toBuffer (const juce::String& s)
{
    TextBuffer b;
    s.copyToUTF8 (b.text, sizeof (b.text));
    return b;
}

bool startsWithNoTime (const char* text)
{
    return text[0] == '-' && text[1] == '-';
}

float readNumber (char* text)
{
    float f = 0.0f;
    mySscanf (text, "%f", &f);
    // NaN would fail the sign and size tests that callers make, so it reads as 0.
    return std::isnan (f) ? 0.0f : f;
}

// 4 becomes 0.25, and 0 becomes 10000 instead of infinity.
float invertRate (float v)
{
    return std::abs (v) > smallestRate ? 1.0f / v : largestRate;
}
} // namespace

namespace qor
{

//==============================================================================
void TempoSync::createSyncControls()
{
    const int n = params.count();
    jassert (n > 0 && syncControls == nullptr);
    if (n <= 0 || syncControls != nullptr)
        return;
    // The table is sized once from the parameter count; a later call returns above and keeps the
    // existing records.
    syncControls.reset (new LiveSyncControl[(size_t) n]);
    // A null table selects the live records, here and in enableSyncControl.
    initSyncControl (nullptr);
}

// Null covers both a missing table and an invalid index, so callers test the pointer instead of
// the index.
LiveSyncControl* TempoSync::syncRecord (int index) const noexcept
{
    return syncControls != nullptr && params.isValid (index) ? &syncControls[(size_t) index] : nullptr;
}

TempoGrid TempoSync::getTempoGrid() const noexcept
{
    for (;;)
    {
        // The fields count as one grid only if the version is even and unchanged around them. If
        // it reads 4 before and 6 after, a publish overlapped the reads and the loop starts again.
        // The fields must stay between the two version reads.
        const auto version = gridVersion.load();
        if ((version & 1u) == 0)
        {
            TempoGrid g;
            g.wholeNoteMs = wholeNoteMs.load();
            g.numerator = timeSigNumerator.load();
            g.denominator = timeSigDenominator.load();
            if (gridVersion.load() == version)
                return g;
        }
        // The audio thread is between two writes of a rare change: it finishes in a moment.
        std::this_thread::yield();
    }
}

// The version goes from 4 to 5 while the fields change and to 6 when they are complete. A second
// simultaneous writer would make it even in mid-write, so there must be one writer at a time.
void TempoSync::publishGrid (const TempoGrid& grid) noexcept
{
    gridVersion.fetch_add (1);
    wholeNoteMs = grid.wholeNoteMs;
    timeSigNumerator = grid.numerator;
    timeSigDenominator = grid.denominator;
    gridVersion.fetch_add (1);
}

bool TempoSync::ReadTimeInfo (juce::AudioPlayHead* head)
{
    bool hasBpm = false, hasSignature = false, playing = false;
    double bpm = 0.0;
    int numerator = 0, denominator = 0;

    if (head != nullptr)
    {
        if (const auto position = head->getPosition())
        {
            if (const auto b = position->getBpm())
            {
                hasBpm = true;
                bpm = *b;
            }
            if (const auto signature = position->getTimeSignature())
            {
                hasSignature = true;
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
            playing = position->getIsPlaying();
        }
    }

    const auto grid = tempoGridFromHost (hasBpm, bpm, hasSignature, numerator, denominator);
    // Called from the writing thread itself, getTempoGrid finds an even version and returns
    // without waiting.
    if (grid != getTempoGrid())
    {
        // The grid goes out before the flag is raised, so a housekeeping step that sees the flag
        // reads the new tempo.
        publishGrid (grid);
        // Re-applying goes through the effect's texts, which allocate: the next housekeeping
        // step does it, off the audio thread.
        syncUpdatePending = true;
    }
    return playing;
}

void TempoSync::applyPendingSyncUpdate()
{
    // The flag is cleared before the work, so a tempo change arriving during the update raises it
    // again and gets its own pass.
    if (syncUpdatePending.exchange (false))
        UpdateSyncParameters();
}

void TempoSync::applySyncValue (int index)
{
    const auto* r = syncRecord (index);
    if (r == nullptr || r->able.load() == 0 || r->on.load() == 0)
        return;

    // One quarter note at 120 bpm lasts 500 ms. If the effect's unit is seconds, v is 0.5, and for
    // a rate it is inverted to 2 Hz before it becomes text.
    float v = params.valueFromMs (index, getTempoGrid().durationMs (r->count.load(), r->note.load()));
    if (params.isRate (index))
        v = invertRate (v);

    char text[utilTextBufferSize];
    mySprintf (text, "%f", v);
    const float value = params.valueFromText (index, juce::String (text));
    // A text the effect answers with NaN leaves the parameter as it was.
    if (! std::isnan (value))
        params.set (index, juce::jlimit (0.0f, 1.0f, value));
}

void TempoSync::UpdateSyncParameters()
{
    if (syncControls == nullptr)
        return;

    // The earlier state is kept and put back, so a caller that had already raised the flag still
    // finds it raised afterwards.
    const bool wasUpdating = syncUpdating.exchange (true);
    for (int i = 0; i < params.count(); ++i)
        applySyncValue (i);
    syncUpdating = wasUpdating;
    params.refreshEditor();
}

void TempoSync::UpdateSyncParameter (int index)
{
    const bool wasUpdating = syncUpdating.exchange (true);
    applySyncValue (index);
    syncUpdating = wasUpdating;
}

bool TempoSync::SetSyncMode (int index, bool on)
{
    auto* r = syncRecord (index);
    if (r == nullptr || r->able.load() == 0)
        return false;

    // The result reports that the parameter can be synced, not that something changed: asking for
    // the current mode returns true and leaves the value alone.
    if ((r->on.load() != 0) != on)
    {
        // The mode must be written before the value is set again, because the effect's response
        // depends on it.
        r->on = on ? 1 : 0;
        // The effect snaps the value through SearchSyncValue when sync is now on.
        params.set (index, params.get (index));
    }
    return true;
}

juce::String TempoSync::plainParameterText (int index, float value, bool current)
{
    // The effects show synced parameters as notes; the arithmetic needs their plain unit.
    auto* r = syncRecord (index);
    // The exchange returns the old mode byte for the restore below. A return added between the two
    // would leave sync switched off. When current is true, the value argument is ignored.
    const auto wasOn = r != nullptr ? r->on.exchange (0) : uint8_t (0);
    const auto text = current ? params.text (index)
                              : params.textFromValue (index, value, effectTextLength);
    if (r != nullptr)
        r->on = wasOn;
    return text;
}

float TempoSync::SearchSyncValue (int index, float value)
{
    auto* r = syncRecord (index);
    if (r == nullptr || r->able.load() == 0 || r->on.load() == 0 || syncUpdating.load())
        return value;

    // The text is read back as a number in the effect's unit. If it reads 600 in ms at 120 bpm in
    // 4/4, the value snaps to a quarter note, and the text for 500 is converted back to a
    // parameter value.
    auto shown = toBuffer (plainParameterText (index, value, false));
    float f = readNumber (shown.text);

    bool invert = false;
    if (params.isRate (index))
    {
        invert = true;
        // A rate becomes a duration here. One too small to invert is marked as "--", which the
        // test further down picks up.
        if (std::abs (f) > smallestRate)
            f = 1.0f / f;
        else
            std::strcpy (shown.text, "--");
    }

    bool negative = false;
    // snapToGrid treats negative durations as 0, so the sign is taken off here and put back on the
    // result.
    if (f < 0.0f)
    {
        f = -f;
        negative = true;
    }

    const bool noTime = startsWithNoTime (shown.text);
    if (noTime)
        f = noFiniteTimeSeconds;

    const auto snap = snapToGrid (getTempoGrid(), params.msFromValue (index, f));
    // The record follows the snapped value, so the display and later tempo updates start from the
    // same note.
    r->count = snap.count;
    r->note = snap.note;

    float result = params.valueFromMs (index, snap.snappedMs);
    if (invert)
        result = invertRate (result);
    if (negative)
        result = -result;

    char text[utilTextBufferSize];
    if (noTime)
        std::strcpy (text, "--");
    else
        mySprintf (text, "%9.4f", result);

    const float snapped = params.valueFromText (index, juce::String (text));
    return std::isnan (snapped) ? value : juce::jlimit (0.0f, 1.0f, snapped);
}

// Takes the top of the range through its text to a duration, then counts bars. A top of 5000 ms
// with 2000 ms bars gives 2, which is where IncSync stops.
int TempoSync::GetNombreMax (int index)
{
    const auto* r = syncRecord (index);
    if (r == nullptr || r->able.load() == 0)
        return 1;

    auto shown = toBuffer (plainParameterText (index, params.valueForMax (index), false));
    float f = startsWithNoTime (shown.text) ? noFiniteTimeSeconds : readNumber (shown.text);
    if (params.isRate (index))
        f = invertRate (f);

    return barsBelow (getTempoGrid(), params.msFromValue (index, f));
}

//==============================================================================
int TempoSync::GetSyncNombre (int index)
{
    const auto* r = syncRecord (index);
    return r != nullptr && r->able.load() != 0 ? int (r->count.load()) : 1;
}

// A parameter that cannot be synced reads as note 4, matching the note in defaultSyncControl.
int TempoSync::GetSyncNote (int index)
{
    const auto* r = syncRecord (index);
    return r != nullptr && r->able.load() != 0 ? int (r->note.load()) : 4;
}

bool TempoSync::GetSyncMode (int index)
{
    const auto* r = syncRecord (index);
    return r != nullptr && r->able.load() != 0 && r->on.load() != 0;
}

bool TempoSync::GetSyncAble (int index)
{
    const auto* r = syncRecord (index);
    return r != nullptr && r->able.load() != 0;
}

void TempoSync::SetSyncNombre (int index, int count)
{
    if (auto* r = syncRecord (index))
        r->count = juce::jlimit (0, maxStoredSyncCount, count);
}

void TempoSync::SetSyncNote (int index, int note)
{
    if (auto* r = syncRecord (index))
        r->note = juce::jlimit (0, maxSyncNote, note);
}

// Flips the flag alone; unlike SetSyncMode, it neither tests able nor sets the value again.
void TempoSync::ToggleSyncMode (int index)
{
    if (auto* r = syncRecord (index))
        r->on = r->on.load() != 0 ? 0 : 1;
}

void TempoSync::SyncToDelaiStr (int index, char* text)
{
    if (text == nullptr)
        return;
    text[0] = 0;

    const auto* r = syncRecord (index);
    if (r == nullptr)
        return;

    const int count = r->count.load();
    const int note = r->note.load();
    char value[utilTextBufferSize - 2]; // room for the "- " in front
    // Three bars give "3 bars", and a count of 0 on a note gives "0". The name lookup is clamped
    // to stay inside the table.
    if (note == 0)
        std::snprintf (value, sizeof (value), count < 2 ? "%d bar" : "%d bars", count);
    else if (count != 0)
        std::snprintf (value, sizeof (value), "%s", TabNameSync[juce::jlimit (1, maxSyncNote, note)]);
    else
        std::snprintf (value, sizeof (value), "0");

    // The sign and the "--" case come from the parameter's own plain text, since the record holds
    // neither; a negative quarter note shows as "- 1/4".
    auto own = toBuffer (plainParameterText (index, 0.0f, true));
    if (readNumber (own.text) < 0.0f)
        std::snprintf (text, utilTextBufferSize, "- %s", value);
    else if (startsWithNoTime (own.text))
        std::snprintf (text, utilTextBufferSize, "--");
    else
        std::snprintf (text, utilTextBufferSize, "%s", value);
}

void TempoSync::IncSync (int index)
{
    auto* r = syncRecord (index);
    if (r == nullptr)
        return;

    if (r->note.load() > 0)
    {
        // The count must be 1 before CheckForBar measures the note. Stepping up means a lower
        // index: in 4/4, going from index 3 to 2 reaches a full bar, so the record becomes one
        // bar.
        r->count = 1;
        r->note = r->note.load() - 1;
        if (CheckForBar (index))
            r->note = 0;
    }
    else
    {
        r->count = juce::jmin (r->count.load() + 1, GetNombreMax (index));
    }
    UpdateSyncParameter (index);
}

void TempoSync::DecSync (int index)
{
    auto* r = syncRecord (index);
    if (r == nullptr)
        return;

    if (r->note.load() > 0)
    {
        // Below the shortest note there is only a count of 0; the note index stays at the end of
        // the table.
        if (r->note.load() >= maxSyncNote)
            r->count = 0;
        else
            r->note = r->note.load() + 1;
    }
    else
    {
        r->count = r->count.load() - 1;
        if (r->count.load() <= 0)
        {
            // The count is set first, so the record stays at one bar if no note is shorter than a
            // bar.
            r->count = 1;
            SetSyncNoteFromBar (index);
        }
    }
    UpdateSyncParameter (index);
}

void TempoSync::SetSyncNoteFromBar (int index)
{
    auto* r = syncRecord (index);
    if (r == nullptr)
        return;

    const int note = longestNoteBelowBar (getTempoGrid());
    if (note > 0)
    {
        r->note = note;
        r->count = 1;
    }
}

bool TempoSync::CheckForBar (int index)
{
    const auto* r = syncRecord (index);
    if (r == nullptr || r->note.load() == 0)
        return true;

    const auto grid = getTempoGrid();
    // Equality counts as a bar: in 3/4 a dotted half fills the measure.
    return grid.durationMs (r->count.load(), r->note.load()) >= grid.barMs();
}

//==============================================================================
void TempoSync::copySyncControlTo (SyncControl* dst)
{
    if (dst == nullptr || syncControls == nullptr)
        return;
    for (int i = 0; i < params.count(); ++i)
        dst[i] = syncControls[(size_t) i].load();
}

void TempoSync::copySyncControlFrom (const SyncControl* src)
{
    if (src == nullptr || syncControls == nullptr)
        return;
    // The source must hold one record per parameter; store cleans each as it goes in.
    for (int i = 0; i < params.count(); ++i)
        syncControls[(size_t) i].store (src[i]);
}

void TempoSync::initSyncControl (SyncControl* table)
{
    if (syncControls == nullptr)
        return;
    for (int i = 0; i < params.count(); ++i)
    {
        // A given table is filled in place of the live records, which stay untouched.
        if (table != nullptr)
            table[i] = defaultSyncControl();
        else
            syncControls[(size_t) i].store (defaultSyncControl());
    }
}

void TempoSync::enableSyncControl (int index, SyncControl* table, bool able)
{
    if (syncControls == nullptr || ! params.isValid (index))
        return;
    // Only able changes; the mode, count and note keep their values.
    if (table != nullptr)
        table[index].able = able ? 1 : 0;
    else
        syncControls[(size_t) index].able = able ? 1 : 0;
}

} // namespace qor

/*
 * Drives tempo sync through a whole effect: processBlock reads the attached play head into the
 * tempo grid, and threadCallback then sets the synced parameters again if the grid has changed.
 * SyncProbe supplies the text conversions and a snapping setter that counts its calls, so the
 * tests can tell when values are re-applied. FakePlayHead supplies the tempo, metre and transport
 * state. Most tests call setTempo before they put a parameter in sync mode, so the housekeeping
 * step has used up the tempo change before the values under test are written. The remaining tests
 * check the note tables, the grid arithmetic and the limits of the stored records directly.
 */
#include "ProbeEffect.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The enumerators index both `values` and the table of sync records, so numSyncParams must stay
// last to give the size of the arrays.
enum SyncParam
{
    seconds,    // 0..10 s
    rate,       // 0..20 Hz
    signedTime, // -5..5 s
    plain,      // cannot be synced
    numSyncParams
};

/** An effect with time parameters as the effects have them: texts in seconds or Hz that the base
    reads with "%f", snapping through SearchSyncValue while synced. */
class SyncProbe : public ProbeEffect
{
public:
    // The table is created first because enabling needs one to write to. `plain` is not enabled,
    // which gives the tests a parameter that refuses sync.
    SyncProbe() : ProbeEffect (0, numSyncParams)
    {
        createSyncControls();
        enableSyncControl (seconds, nullptr, true);
        enableSyncControl (rate, nullptr, true);
        enableSyncControl (signedTime, nullptr, true);
    }

    // A rate is the inverse of a duration: a quarter at 120 bpm lasts 500 ms and is set as 2 Hz.
    bool isInHerz (int index) override { return index == rate; }

    juce::String getIndexedParameterTextFromValue (int index, float value, int) override
    {
        // In sync mode the text comes from SyncToDelaiStr and the `value` argument is not used.
        if (GetSyncMode (index))
        {
            char text[utilTextBufferSize];
            SyncToDelaiStr (index, text);
            return text;
        }
        switch (index)
        {
            // A rate of zero has no finite period, so it is shown as "--" instead of a number.
            case rate: return value <= 0.0f ? juce::String ("--") : juce::String (20.0f * value, 6);
            // The middle of the range, 0.5, is 0 s; 0.43 gives -0.7 s.
            case signedTime: return juce::String (10.0f * value - 5.0f, 6);
            default: return juce::String (10.0f * value, 6);
        }
    }
    juce::String getIndexedParameterText (int index) override { return getIndexedParameterTextFromValue (index, values[(size_t) index], 64); }

    // The inverse of the texts above, held to 0..1. For signedTime, "-0.7" gives (-0.7 + 5) / 10 =
    // 0.43, while 8 s would give 1.3 and is held to 1, the 5 s top.
    float getIndexedParameterValueFromText (int index, juce::String text) override
    {
        const float v = text.getFloatValue();
        switch (index)
        {
            case rate: return text.startsWith ("--") ? 0.0f : juce::jlimit (0.0f, 1.0f, v / 20.0f);
            case signedTime: return juce::jlimit (0.0f, 1.0f, (v + 5.0f) / 10.0f);
            default: return text.startsWith ("--") ? 1.0f : juce::jlimit (0.0f, 1.0f, v / 10.0f);
        }
    }

    void setIndexedParameter (int index, float value) override
    {
        NonInterpolateParameter (index, true);
        // Snapping also updates the count and note of the record, so the stored value and the
        // record stay in step.
        if (GetSyncMode (index))
            value = SearchSyncValue (index, value);
        values[(size_t) index] = value;
        ++sets;
    }

    /** Puts a parameter in sync mode on a given note and count, leaving its value alone. */
    void sync (int index, int count, int note)
    {
        SetSyncNombre (index, count);
        SetSyncNote (index, note);
        // The toggle flips the mode, so it is called only while sync is off; a second call of this
        // helper would otherwise switch sync off again.
        if (! GetSyncMode (index))
            ToggleSyncMode (index);
    }

    std::string text (int index)
    {
        // The buffer starts uninitialised, so SyncToDelaiStr has to terminate it even for an index
        // without a record, where the tests expect an empty text.
        char t[utilTextBufferSize];
        SyncToDelaiStr (index, t);
        return t;
    }

    int sets = 0;
};

class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // Without a position nothing else is reported, even if the tempo, metre and `playing` are
        // set.
        if (! hasPosition)
            return {};
        PositionInfo p;
        if (bpm)
            p.setBpm (*bpm);
        if (signature)
            p.setTimeSignature (*signature);
        p.setIsPlaying (playing);
        return p;
    }

    bool hasPosition = true;
    // Tempo and metre are optional separately, so a test can leave out one and still report the
    // other.
    std::optional<double> bpm;
    std::optional<TimeSignature> signature;
    bool playing = false;
};

void block (MyEffect& effect)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
}

/** The audio thread sees the tempo; the next housekeeping step re-applies the synced values. */
void blockAndHousekeeping (MyEffect& effect)
{
    // The order matters: the block notes the tempo change and the callback acts on it. The other
    // way round, the values would stay at the old tempo until the next callback.
    block (effect);
    effect.threadCallback();
}

void setTempo (SyncProbe& effect, FakePlayHead& head, double bpm, int numerator = 4, int denominator = 4)
{
    head.bpm = bpm;
    head.signature = juce::AudioPlayHead::TimeSignature { numerator, denominator };
    // The effect keeps the pointer, so `head` must outlive every later block that reads it.
    effect.setPlayHead (&head);
    blockAndHousekeeping (effect);
}
} // namespace

TEST (TempoSync, NoteTablesRunFromADottedWholeToASixtyFourthTriplet)
{
    EXPECT_STREQ (TabNameSync[0], "bar");
    EXPECT_STREQ (TabNameSync[1], "./1");
    EXPECT_STREQ (TabNameSync[8], "1/4");
    EXPECT_STREQ (TabNameSync[21], "T/64");
    // A bar has no fixed fraction of a whole note; its length comes from the metre, so the table
    // holds 0 and the loops below leave this entry out.
    EXPECT_EQ (TabValSync[0], 0.0f);

    const auto indexOf = [] (const std::string& name)
    {
        for (int i = 0; i < numSyncNotes; ++i)
            if (name == TabNameSync[i])
                return i;
        return -1;
    };

    // Every plain note "1/n" has a dotted value of 1.5 times and a triplet of two thirds.
    int plainNotes = 0;
    for (int i = 1; i < numSyncNotes; ++i)
    {
        const std::string name = TabNameSync[i];
        // Tests for the prefix "1/", so dotted names such as "./4" and triplets such as "T/4" are
        // passed over and reached through their plain note instead.
        if (name.rfind ("1/", 0) != 0)
            continue;
        ++plainNotes;
        const std::string unit = name.substr (2);
        EXPECT_EQ (TabValSync[i], 1.0f / std::stof (unit)) << name;

        const int dotted = indexOf ("./" + unit), triplet = indexOf ("T/" + unit);
        // Rejects both -1, for a missing name, and 0, the bar. For unit "4" the plain value is
        // 0.25, the dotted one 0.375 and the triplet 0.16667.
        ASSERT_GT (dotted, 0) << name;
        ASSERT_GT (triplet, 0) << name;
        EXPECT_FLOAT_EQ (TabValSync[dotted], 1.5f * TabValSync[i]) << name;
        EXPECT_FLOAT_EQ (TabValSync[triplet], TabValSync[i] * 2.0f / 3.0f) << name;
    }
    // Shows that the loop did find the notes from 1/1 to 1/64. Seven units in three forms, plus
    // the bar, fill indices 0 to 21.
    EXPECT_EQ (plainNotes, 7);
    // Starts at 2 because the bar's 0 would break the order. Stepping depends on it: a lower index
    // is a longer note, as when IncSync goes from 8 to 7.
    for (int i = 2; i < numSyncNotes; ++i)
        EXPECT_LT (TabValSync[i], TabValSync[i - 1]) << "longest first";
}

TEST (TempoSync, DurationsFollowTempoAndMetre)
{
    struct Case
    {
        double bpm;
        int numerator, denominator, count, note;
        float ms;
    };
    // A whole note lasts 240000 / bpm, as the tempo counts quarters even in 6/8. At 90 bpm that is
    // 2666.67 ms, so a bar of 6/8 lasts 2666.67 * 6 / 8 = 2000 ms and an eighth 333.33 ms.
    const Case cases[] = {
        { 120.0, 4, 4, 1, 8, 500.0f },     // a quarter
        { 120.0, 4, 4, 3, 0, 6000.0f },    // three bars
        { 120.0, 4, 4, 2, 5, 2000.0f },    // two halves
        { 120.0, 4, 4, 1, 7, 666.66669f }, // a half triplet
        { 120.0, 4, 4, 1, 4, 1333.3334f }, // a whole triplet
        { 60.0, 3, 4, 1, 0, 3000.0f },
        { 60.0, 3, 4, 1, 8, 1000.0f },
        { 90.0, 6, 8, 1, 0, 2000.0f },
        { 90.0, 6, 8, 1, 11, 333.33334f }, // an eighth
    };
    for (const auto& c : cases)
    {
        const auto grid = qor::tempoGridFromHost (true, c.bpm, true, c.numerator, c.denominator);
        EXPECT_NEAR (grid.durationMs (c.count, c.note), c.ms, 1e-3f) << c.bpm << " " << c.count << "x" << c.note;
    }
}

TEST (TempoSync, UnusableHostValuesFallBackToAWholeNoteOf4000MsIn44)
{
    struct Case
    {
        bool hasBpm;
        double bpm;
        bool hasSignature;
        int numerator, denominator;
        float wholeNoteMs;
        int gridNumerator;
        float gridDenominator;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A metre with one bad half is dropped as a whole: -3/8 becomes 4/4, not 4/8. The rows at 60
    // bpm expect 4000 ms either way, so what they check is the metre. In the row with 1e-300,
    // 240000 / bpm still fits a double but not a float.
    const Case cases[] = {
        { true, 120.0, true, 7, 8, 2000.0f, 7, 8.0f },
        { false, 0.0, false, 0, 0, 4000.0f, 4, 4.0f },
        { true, 0.0, true, 4, 4, 4000.0f, 4, 4.0f },
        { true, -60.0, true, 4, 4, 4000.0f, 4, 4.0f },
        { true, static_cast<double> (notANumber), true, 4, 4, 4000.0f, 4, 4.0f },
        { true, inf, true, 4, 4, 4000.0f, 4, 4.0f },
        { true, 1e-300, true, 4, 4, 4000.0f, 4, 4.0f }, // a whole note too long for a float
        { true, 60.0, true, 0, 4, 4000.0f, 4, 4.0f },
        { true, 60.0, true, 3, 0, 4000.0f, 4, 4.0f },
        { true, 60.0, true, -3, 8, 4000.0f, 4, 4.0f },
        { true, 60.0, false, 3, 8, 4000.0f, 4, 4.0f },
    };
    for (const auto& c : cases)
    {
        const auto g = qor::tempoGridFromHost (c.hasBpm, c.bpm, c.hasSignature, c.numerator, c.denominator);
        EXPECT_EQ (g.wholeNoteMs, c.wholeNoteMs) << c.bpm;
        EXPECT_EQ (g.numerator, c.gridNumerator) << c.numerator;
        EXPECT_EQ (g.denominator, c.gridDenominator) << c.denominator;
        // A bar divides by the denominator, so a 0 that got through would show up here.
        EXPECT_TRUE (std::isfinite (g.barMs()));
    }
}

TEST (TempoSync, ThePlayHeadIsReadEveryBlock)
{
    struct Case
    {
        const char* name;
        bool attach, hasPosition;
        std::optional<double> bpm;
        std::optional<juce::AudioPlayHead::TimeSignature> signature;
        bool playing;
        float wholeNoteMs, barMs;
    };
    // Tempo and metre fall back separately: without a tempo, 3/4 still gives a bar of 4000 * 3 / 4
    // = 3000 ms.
    const Case cases[] = {
        { "no play head", false, false, {}, {}, false, 4000.0f, 4000.0f },
        { "no position", true, false, 140.0, juce::AudioPlayHead::TimeSignature { 5, 4 }, true, 4000.0f, 4000.0f },
        { "playing at 140 in 5/4", true, true, 140.0, juce::AudioPlayHead::TimeSignature { 5, 4 }, true, 240000.0f / 140.0f, 5.0f * (240000.0f / 140.0f) / 4.0f },
        { "stopped at 60 in 6/8", true, true, 60.0, juce::AudioPlayHead::TimeSignature { 6, 8 }, false, 4000.0f, 3000.0f },
        { "no tempo", true, true, {}, juce::AudioPlayHead::TimeSignature { 3, 4 }, false, 4000.0f, 3000.0f },
        { "tempo NaN, metre 0/0", true, true, static_cast<double> (notANumber), juce::AudioPlayHead::TimeSignature { 0, 0 }, true, 4000.0f, 4000.0f },
    };
    for (const auto& c : cases)
    {
        SyncProbe effect;
        FakePlayHead head;
        head.hasPosition = c.hasPosition;
        head.bpm = c.bpm;
        head.signature = c.signature;
        head.playing = c.playing;

        // Start from another tempo, so that every case is a change.
        FakePlayHead other;
        // 100 bpm makes a whole note of 2400 ms. Where the play head or position is then missing,
        // the grid must return to 4000 ms and not keep this one.
        other.bpm = 100.0;
        effect.setPlayHead (&other);
        block (effect);
        effect.setPlayHead (c.attach ? &head : nullptr);

        block (effect);
        // The result is the playing state, and it is false without a position even though that
        // case sets `playing`.
        EXPECT_EQ (effect.ReadTimeInfo(), c.playing && c.hasPosition) << c.name;
        EXPECT_FLOAT_EQ (effect.getTempoGrid().wholeNoteMs, c.wholeNoteMs) << c.name;
        EXPECT_FLOAT_EQ (effect.getTempoGrid().barMs(), c.barMs) << c.name;
    }
}

TEST (TempoSync, ATempoChangeReappliesEverySyncedValueOnceOffTheAudioThread)
{
    SyncProbe effect;
    FakePlayHead head;
    effect.sync (seconds, 1, 8);    // a quarter
    effect.sync (rate, 1, 8);       // a quarter, as a rate
    effect.sync (signedTime, 2, 0); // two bars

    head.bpm = 120.0;
    head.signature = juce::AudioPlayHead::TimeSignature { 4, 4 };
    effect.setPlayHead (&head);
    block (effect);
    EXPECT_EQ (effect.sets, 0) << "the audio thread only notes the change";
    effect.threadCallback();
    // Three sets for three synced parameters; `plain` is not touched.
    EXPECT_EQ (effect.sets, 3);
    EXPECT_NEAR (effect.values[seconds], 0.05f, 1e-5f);   // 0.5 s
    EXPECT_NEAR (effect.values[rate], 0.1f, 1e-5f);       // 2 Hz
    // Two bars of 2 s make 4 s, and (4 + 5) / 10 = 0.9.
    EXPECT_NEAR (effect.values[signedTime], 0.9f, 1e-5f); // 4 s

    struct Expect
    {
        double bpm;
        int numerator;
        float secondsValue, rateValue, signedValue;
    };
    // The second step shows that the record outlives the limit. The value was held to 5 s, yet two
    // bars are still stored and give 3 s, or 0.8. Snapping the held 5 s to 4 s bars would have
    // left one bar, which is 1.5 s, or 0.65, in the new metre.
    const Expect steps[] = {
        { 60.0, 4, 0.1f, 0.05f, 1.0f },  // 1 s, 1 Hz, 8 s held to the 5 s top
        { 120.0, 3, 0.05f, 0.1f, 0.8f }, // 0.5 s, 2 Hz, two bars of 3/4: 3 s
    };
    for (const auto& s : steps)
    {
        const int before = effect.sets;
        setTempo (effect, head, s.bpm, s.numerator, 4);
        EXPECT_NEAR (effect.values[seconds], s.secondsValue, 1e-5f) << s.bpm;
        EXPECT_NEAR (effect.values[rate], s.rateValue, 1e-5f) << s.bpm;
        EXPECT_NEAR (effect.values[signedTime], s.signedValue, 1e-5f) << s.bpm;
        EXPECT_EQ (effect.sets, before + 3) << s.bpm;

        blockAndHousekeeping (effect);
        EXPECT_EQ (effect.sets, before + 3) << "no change, nothing re-applied";
    }
}

TEST (TempoSync, SnappingPicksTheLongestNoteOrTheBarsBelowTheValue)
{
    struct Case
    {
        int param;
        float value;
        int count, note;
        float snapped;
    };
    // With a 2 s bar, 4.5 s holds two bars, hence 4 s. The shortest note, T/64, lasts 20.8 ms, so
    // 0.001, which is 10 ms, gives count 0 and note 21. A rate is compared by its period; at 0 Hz
    // that has no end, so the count stops at 100 bars and the value stays 0.
    const Case cases[] = {
        { seconds, 0.07f, 1, 7, 0.06667f }, // 0.7 s: a half triplet, 0.6667 s
        { seconds, 0.45f, 2, 0, 0.4f },     // 4.5 s: two bars
        { seconds, 1.0f, 5, 0, 1.0f },      // 10 s: five bars
        { seconds, 0.0f, 0, 21, 0.0f },     // shorter than any note
        { seconds, 0.001f, 0, 21, 0.0f },
        { rate, 0.1f, 1, 8, 0.1f },             // 2 Hz is 500 ms, a quarter
        { rate, 0.0f, 100, 0, 0.0f },           // "--": no finite time, stays so
        { signedTime, 0.43f, 1, 7, 0.433333f }, // -0.7 s keeps its sign
    };
    for (const auto& c : cases)
    {
        SyncProbe effect;
        FakePlayHead head;
        setTempo (effect, head, 120.0);
        // Starts from note 4, which no case expects, so a matching note shows that the search
        // wrote the record.
        effect.sync (c.param, 1, 4);

        // The search does two things: it returns the snapped value and stores the count and note
        // it found.
        const float snapped = effect.SearchSyncValue (c.param, c.value);
        EXPECT_NEAR (snapped, c.snapped, 1e-5f) << c.param << " " << c.value;
        EXPECT_EQ (effect.GetSyncNombre (c.param), c.count) << c.param << " " << c.value;
        EXPECT_EQ (effect.GetSyncNote (c.param), c.note) << c.param << " " << c.value;
    }
}

TEST (TempoSync, SnappingLeavesValuesAloneUnlessSyncedAndNotUpdating)
{
    SyncProbe effect;
    // The comparison is exact because the value must come back untouched, not converted to a time
    // and back.
    EXPECT_EQ (effect.SearchSyncValue (seconds, 0.07f), 0.07f) << "sync off";
    EXPECT_EQ (effect.SearchSyncValue (plain, 0.07f), 0.07f) << "not able";
    EXPECT_EQ (effect.SearchSyncValue (99, 0.07f), 0.07f) << "no such parameter";

    effect.sync (seconds, 1, 4);
    EXPECT_EQ (effect.SearchSyncValue (seconds, notANumber), 0.0f) << "NaN reads as no time";
}

TEST (TempoSync, SwitchingSyncSnapsTheCurrentValue)
{
    SyncProbe effect;
    FakePlayHead head;
    setTempo (effect, head, 120.0);
    // Written directly, past the setter, so that only the switch to sync can snap it.
    effect.values[seconds] = 0.07f;

    EXPECT_FALSE (effect.SetSyncMode (plain, true));
    EXPECT_FALSE (effect.GetSyncMode (plain));

    // 0.7 s is snapped to a half triplet, 2000 / 3 = 666.67 ms.
    EXPECT_TRUE (effect.SetSyncMode (seconds, true));
    EXPECT_TRUE (effect.GetSyncMode (seconds));
    EXPECT_NEAR (effect.values[seconds], 0.06667f, 1e-5f);
    EXPECT_EQ (effect.text (seconds), "T/2");

    const int sets = effect.sets;
    // The result says that sync is on, not that anything changed: it is true again although no
    // parameter is set.
    EXPECT_TRUE (effect.SetSyncMode (seconds, true));
    EXPECT_EQ (effect.sets, sets) << "no change, nothing re-applied";

    // Switching off sets nothing, so the parameter keeps its snapped value.
    effect.ToggleSyncMode (seconds);
    EXPECT_FALSE (effect.GetSyncMode (seconds));
    EXPECT_EQ (effect.sets, sets);
}

TEST (TempoSync, SteppingWalksTheGridWithTheTextsOfTheNotes)
{
    struct Case
    {
        const char* name;
        int count, note;
        bool up;
        int countAfter, noteAfter;
        const char* text;
        float secondsAfter;
    };
    // 120 bpm in 4/4: a whole note and a bar last 2 s; the parameter reaches 10 s, so 4 bars.
    const Case cases[] = {
        { "up from a whole note to a bar", 1, 2, true, 1, 0, "1 bar", 2.0f },
        { "up from a quarter", 1, 8, true, 1, 7, "T/2", 0.6667f },
        { "down from a quarter", 1, 8, false, 1, 9, "./8", 0.375f },
        { "down below the shortest note", 1, 21, false, 0, 21, "0", 0.0f },
        { "up from nothing", 0, 21, true, 1, 20, "1/64", 0.03125f },
        { "down from one bar", 1, 0, false, 1, 3, "./2", 1.5f },
        { "down from two bars", 2, 0, false, 1, 0, "1 bar", 2.0f },
        { "up from three bars", 3, 0, true, 4, 0, "4 bars", 8.0f },
        { "up from the largest count", 4, 0, true, 4, 0, "4 bars", 8.0f },
    };
    for (const auto& c : cases)
    {
        SyncProbe effect;
        FakePlayHead head;
        setTempo (effect, head, 120.0);
        // Leaves the value alone, so the seconds checked below can only come from the step.
        effect.sync (seconds, c.count, c.note);

        if (c.up)
            effect.IncSync (seconds);
        else
            effect.DecSync (seconds);

        EXPECT_EQ (effect.GetSyncNombre (seconds), c.countAfter) << c.name;
        EXPECT_EQ (effect.GetSyncNote (seconds), c.noteAfter) << c.name;
        EXPECT_EQ (effect.text (seconds), c.text) << c.name;
        EXPECT_NEAR (10.0f * effect.values[seconds], c.secondsAfter, 1e-3f) << c.name;
    }
}

TEST (TempoSync, TextsShowTheSignAndValuesWithoutFiniteTime)
{
    SyncProbe effect;
    FakePlayHead head;
    setTempo (effect, head, 120.0);

    effect.sync (signedTime, 1, 7);
    // The record has no sign, so the "-" in the text must come from the value: 4.3333 - 5 =
    // -0.6667 s.
    effect.values[signedTime] = 0.43333f; // -0.6667 s
    EXPECT_EQ (effect.text (signedTime), "- T/2");

    effect.sync (rate, 1, 8);
    effect.values[rate] = 0.0f; // shown as "--" by the effect
    // The zero rate wins over the stored quarter, which is not shown.
    EXPECT_EQ (effect.text (rate), "--");

    effect.sync (seconds, 3, 0);
    EXPECT_EQ (effect.text (seconds), "3 bars");
    EXPECT_EQ (effect.text (99), "");
}

TEST (TempoSync, BarCountsAndBarChecksFollowTheMetre)
{
    SyncProbe effect;
    FakePlayHead head;
    setTempo (effect, head, 120.0, 3, 4); // bars of 1.5 s: 6 fit below 10 s
    effect.sync (seconds, 1, 0);
    // 10 / 1.5 = 6.67, so six bars fit and a seventh would end at 10.5 s.
    EXPECT_EQ (effect.GetNombreMax (seconds), 6);
    EXPECT_TRUE (effect.GetSyncMode (seconds)) << "reading the largest count keeps the mode";
    EXPECT_EQ (effect.GetNombreMax (plain), 1);

    effect.SetSyncNote (seconds, 5); // a half: 1 s, shorter than the bar
    EXPECT_FALSE (effect.CheckForBar (seconds));
    effect.SetSyncNombre (seconds, 2);
    // Two halves last 2 s, longer than the 1.5 s bar; the count matters as well as the note.
    EXPECT_TRUE (effect.CheckForBar (seconds));

    effect.SetSyncNoteFromBar (seconds);
    EXPECT_EQ (effect.GetSyncNote (seconds), 4) << "./2 lasts a bar of 3/4 exactly: the next, T/1";
    // The count goes back from 2 to 1, since the chosen note stands alone for a length just under
    // the bar.
    EXPECT_EQ (effect.GetSyncNombre (seconds), 1);
}

TEST (TempoSync, RecordsAreHeldToTheirRanges)
{
    SyncProbe effect;

    struct SetCase
    {
        int count, note, countRead, noteRead;
    };
    // The setters hold a value to the nearest end of its range: counts to 0..101 and notes to
    // 0..21.
    const SetCase sets[] = { { 500, 99, 101, 21 }, { -3, -4, 0, 0 }, { 7, 12, 7, 12 } };
    for (const auto& c : sets)
    {
        effect.SetSyncNombre (seconds, c.count);
        effect.SetSyncNote (seconds, c.note);
        EXPECT_EQ (effect.GetSyncNombre (seconds), c.countRead);
        EXPECT_EQ (effect.GetSyncNote (seconds), c.noteRead);
    }

    struct StoredCase
    {
        SyncControl stored;
        SyncControl read;
    };
    // Stored records are treated differently from the setters: a count of 102 becomes 0 and a note
    // of 22 becomes 5, not the nearest limit. Nonzero flags such as 7 and 200 read as 1. `on`
    // survives even where `able` is 0.
    const StoredCase stored[] = {
        { { 1, 1, { 0, 0 }, 3, 9 }, { 1, 1, { 0, 0 }, 3, 9 } },
        { { 7, 200, { 9, 9 }, 101, 21 }, { 1, 1, { 0, 0 }, 101, 21 } },
        { { 1, 0, { 0, 0 }, 102, 22 }, { 1, 0, { 0, 0 }, 0, 5 } },
        { { 0, 1, { 0, 0 }, -1, -2 }, { 0, 1, { 0, 0 }, 0, 5 } },
        { { 1, 1, { 0, 0 }, INT32_MIN, INT32_MAX }, { 1, 1, { 0, 0 }, 0, 5 } },
    };
    for (const auto& c : stored)
    {
        // One record per parameter, because the copy functions are given no length.
        SyncControl in[numSyncParams], out[numSyncParams];
        for (auto& r : in)
            r = c.stored;
        effect.copySyncControlFrom (in);
        effect.copySyncControlTo (out);
        for (const auto& r : out)
        {
            EXPECT_EQ (r.able, c.read.able);
            EXPECT_EQ (r.on, c.read.on);
            EXPECT_EQ (r.count, c.read.count);
            EXPECT_EQ (r.note, c.read.note);
        }
        char text[utilTextBufferSize];
        effect.SyncToDelaiStr (seconds, text); // never reads outside the tables
    }

    // An index outside the table reads as the defaults, one count of note 4, and the writes and
    // steps below have nothing to change.
    EXPECT_EQ (effect.GetSyncNote (99), 4);
    EXPECT_EQ (effect.GetSyncNombre (-1), 1);
    effect.SetSyncNote (99, 3);
    effect.IncSync (99);
    effect.DecSync (-5);
}

TEST (TempoSync, TablesCanBeInitialisedAndEnabledInAProgramCopy)
{
    SyncProbe effect;
    SyncControl copy[numSyncParams];
    // Given a table, this resets that one and leaves the effect's own alone, so `rate` is still
    // enabled there afterwards.
    effect.initSyncControl (copy);
    for (const auto& r : copy)
    {
        EXPECT_EQ (r.able, 0);
        EXPECT_EQ (r.on, 0);
        EXPECT_EQ (r.count, 1);
        EXPECT_EQ (r.note, 4);
    }
    effect.enableSyncControl (rate, copy, true);
    EXPECT_EQ (copy[rate].able, 1);
    EXPECT_TRUE (effect.GetSyncAble (rate)) << "the live table keeps its own";
    EXPECT_FALSE (effect.GetSyncAble (plain));

    // A null pointer selects the live table. The reset also clears `able`, so each parameter must
    // be enabled again before it can be synced.
    effect.initSyncControl (nullptr);
    EXPECT_FALSE (effect.GetSyncAble (rate));
}

TEST (TempoSync, WithoutATableEverythingGivesItsDefault)
{
    // createSyncControls is not called here, so there is no table and each call has to manage
    // without one.
    ProbeEffect effect;
    EXPECT_FALSE (effect.hasSyncControls());
    EXPECT_EQ (effect.GetSyncNombre (0), 1);
    EXPECT_EQ (effect.GetSyncNote (0), 4);
    EXPECT_FALSE (effect.GetSyncMode (0));
    EXPECT_FALSE (effect.GetSyncAble (0));
    EXPECT_FALSE (effect.SetSyncMode (0, true));
    EXPECT_EQ (effect.SearchSyncValue (0, 0.3f), 0.3f);
    EXPECT_EQ (effect.GetNombreMax (0), 1);
    // Without a record the check says yes, unlike the mode and able queries, which say no.
    EXPECT_TRUE (effect.CheckForBar (0));
    effect.UpdateSyncParameters();
    effect.IncSync (0);
    SyncControl copy[4] {};
    effect.copySyncControlFrom (copy);
    // Enabling needs the live table even when a copy is passed, so the zeroed copy stays as it
    // was.
    effect.enableSyncControl (0, copy, true);
    EXPECT_EQ (copy[0].able, 0);
}

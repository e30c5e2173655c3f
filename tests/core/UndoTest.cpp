/*
 * Drives a small effect through parameter gestures and checks what its undo history holds
 * afterwards. Most cases are scripts: run() plays the steps on a fresh effect, then the parameter
 * values, the history's cursor and size, and the undo and redo flags are compared with the table.
 * Separate tests look at the recorded entries, at what a host listener hears, and at gestures made
 * on another thread. The last two work on the history alone, to show that it stays bounded and
 * drops whole gestures.
 */
#include "ProbeEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The first three indices each get a special role from the probe, so the scripts do their ordinary
// recording on 3, 4 and 5.
constexpr int presetParam = 0;
constexpr int superSliderParam = 1;
constexpr int excludedParam = 2;

class UndoProbe : public ProbeEffect
{
public:
    // The scripts use -1, 6 and 99 as indices outside the probe's six parameters.
    UndoProbe() : ProbeEffect (0, 6) {}

    bool isPreset (int index) override { return index == presetParam; }
    bool isSuperSlider (int index) override { return index == superSliderParam; }
    bool noUndoRedo (int index) override { return index == excludedParam; }
};

class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override {}
    // Counts the two ends of a gesture apart, so a begin without its end shows up as unequal
    // totals.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    int begins = 0, ends = 0;
};

/** A script step: 'b' begin, 'e' end, 's' set, 'g' a whole gesture (begin, set, end),
    'u' undo and 'r' redo expecting `result`. */
struct Step
{
    char op;
    int index = 0;
    float value = 0.0f;
    // Read by 'u' and 'r' alone. As the last member of the aggregate it can be given only after
    // index and value, hence { 'u', 0, 0.0f, false }.
    bool result = true;
};

struct Script
{
    std::string name;
    std::vector<Step> steps;
    std::vector<float> values; // of parameters 3, 4, 5 afterwards
    // Index of the entry the history stands on: 1 after one gesture (start at 0, end at 1), -1
    // when nothing is left to undo.
    int cursor;
    size_t size;
    bool canUndo, canRedo;
};

// Plays the steps in order through the effect's own calls. A wrong undo or redo result is reported
// with its step index and the script goes on, so later mismatches may only be consequences of the
// first one.
void run (UndoProbe& effect, const std::vector<Step>& steps, const std::string& name)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        switch (s.op)
        {
            case 'b': effect.beginParameterChangeGesture (s.index); break;
            case 'e': effect.endParameterChangeGesture (s.index); break;
            case 's': effect.setParameterNotifyingHost (s.index, s.value); break;
            case 'g':
                effect.beginParameterChangeGesture (s.index);
                effect.setParameterNotifyingHost (s.index, s.value);
                effect.endParameterChangeGesture (s.index);
                break;
            case 'u': EXPECT_EQ (effect.undo(), s.result) << name << " step " << i; break;
            case 'r': EXPECT_EQ (effect.redo(), s.result) << name << " step " << i; break;
            // FAIL returns from run() alone, so the caller's checks still follow. It compiles only
            // because run() returns void.
            default: FAIL() << "bad step";
        }
    }
}
} // namespace

TEST (Undo, ScriptedGestureSequences)
{
    // Each gesture adds a start and an end entry, and undo moves back to a point where no gesture
    // is open. Overlapping gestures show why: b3, b4, e4, e3 fill entries 0 to 3, and since 3 is
    // open from the first entry to the last, one undo goes from cursor 3 to -1 and restores both
    // parameters.
    const Script scripts[] = {
        { "one gesture", { { 'g', 3, 0.7f } }, { 0.7f, 0.2f, 0.2f }, 1, 2, true, false },
        { "one gesture undone", { { 'g', 3, 0.7f }, { 'u' } }, { 0.2f, 0.2f, 0.2f }, -1, 2, false, true },
        { "one gesture undone and redone", { { 'g', 3, 0.7f }, { 'u' }, { 'r' } }, { 0.7f, 0.2f, 0.2f }, 1, 2, true, false },
        { "undo steps back one gesture at a time",
          { { 'g', 3, 0.7f }, { 'g', 4, 0.9f }, { 'u' } },
          { 0.7f, 0.2f, 0.2f },
          1,
          4,
          true,
          true },
        { "a new gesture after undo drops the undone one",
          { { 'g', 3, 0.7f }, { 'g', 4, 0.9f }, { 'u' }, { 'g', 5, 0.1f } },
          { 0.7f, 0.2f, 0.1f },
          3,
          4,
          true,
          false },
        { "everything undone, then a new gesture",
          { { 'g', 3, 0.7f }, { 'u' }, { 'g', 4, 0.4f } },
          { 0.2f, 0.4f, 0.2f },
          1,
          2,
          true,
          false },
        { "overlapping gestures undo together",
          { { 'b', 3 }, { 'b', 4 }, { 's', 3, 0.6f }, { 's', 4, 0.8f }, { 'e', 4 }, { 'e', 3 }, { 'u' } },
          { 0.2f, 0.2f, 0.2f },
          -1,
          4,
          false,
          true },
        { "overlapping gestures redo together",
          { { 'b', 3 }, { 'b', 4 }, { 's', 3, 0.6f }, { 's', 4, 0.8f }, { 'e', 4 }, { 'e', 3 }, { 'u' }, { 'r' } },
          { 0.6f, 0.8f, 0.2f },
          3,
          4,
          true,
          false },
        { "redo past a gesture that never ended fails",
          { { 'g', 3, 0.7f }, { 'b', 4 }, { 's', 4, 0.9f }, { 'r', 0, 0.0f, false } },
          { 0.7f, 0.9f, 0.2f },
          2,
          3,
          true,
          false },
        { "undo of a gesture that never ended restores its start",
          { { 'g', 3, 0.7f }, { 'b', 4 }, { 's', 4, 0.9f }, { 'u' } },
          { 0.7f, 0.2f, 0.2f },
          1,
          3,
          true,
          true },
        { "nothing to undo or redo", { { 'u', 0, 0.0f, false }, { 'r', 0, 0.0f, false } }, { 0.2f, 0.2f, 0.2f }, -1, 0, false, false },
        { "undo past the beginning fails", { { 'g', 3, 0.7f }, { 'u' }, { 'u', 0, 0.0f, false } }, { 0.2f, 0.2f, 0.2f }, -1, 2, false, true },
        { "redo past the end fails", { { 'g', 3, 0.7f }, { 'r', 0, 0.0f, false } }, { 0.7f, 0.2f, 0.2f }, 1, 2, true, false },
        { "an end without a start cannot be undone",
          { { 'e', 3 }, { 'u', 0, 0.0f, false } },
          { 0.2f, 0.2f, 0.2f },
          -1,
          1,
          false,
          true },
        { "a preset gesture clears the history",
          { { 'g', 3, 0.7f }, { 'g', presetParam, 0.5f } },
          { 0.7f, 0.2f, 0.2f },
          -1,
          0,
          false,
          false },
        { "a super-slider gesture clears the history",
          { { 'g', 3, 0.7f }, { 'u' }, { 'b', superSliderParam } },
          { 0.2f, 0.2f, 0.2f },
          -1,
          0,
          false,
          false },
        { "excluded parameters record nothing",
          { { 'g', 3, 0.7f }, { 'g', excludedParam, 0.9f } },
          { 0.7f, 0.2f, 0.2f },
          1,
          2,
          true,
          false },
        { "bad indices record nothing", { { 'b', -1 }, { 'e', 6 }, { 'b', 99 } }, { 0.2f, 0.2f, 0.2f }, -1, 0, false, false },
    };

    for (const auto& script : scripts)
    {
        // A new effect for each script keeps the history of one from reaching the next.
        UndoProbe effect;
        // Written straight into the values, so no gesture is recorded; 0.2 is the value every
        // undone parameter must come back to.
        std::fill (effect.values.begin(), effect.values.end(), 0.2f);
        run (effect, script.steps, script.name);

        for (size_t i = 0; i < script.values.size(); ++i)
            EXPECT_FLOAT_EQ (effect.values[3 + i], script.values[i]) << script.name << " parameter " << 3 + i;
        // Cursor and size are compared separately because undo moves only the cursor. With two
        // gestures recorded, undo goes from 3 to 1 and the size stays 4; a new gesture then
        // replaces entries 2 and 3, giving cursor 3 and size 4, not 6.
        EXPECT_EQ (effect.getUndoHistory().getCursor(), script.cursor) << script.name;
        EXPECT_EQ (effect.getUndoHistory().size(), script.size) << script.name;
        EXPECT_EQ (effect.canUndo(), script.canUndo) << script.name;
        EXPECT_EQ (effect.canRedo(), script.canRedo) << script.name;
    }
}

TEST (Undo, OneGestureRecordsItsBoundaries)
{
    UndoProbe effect;
    effect.values[3] = 0.2f;
    run (effect, { { 'g', 3, 0.7f } }, "gesture");

    // The start entry holds the value from before the gesture (0.2) and the end entry the value it
    // left (0.7), the two values undo and redo go back to.
    const auto& h = effect.getUndoHistory();
    ASSERT_EQ (h.size(), 2u);
    EXPECT_EQ (h[0].index, 3);
    EXPECT_FLOAT_EQ (h[0].value, 0.2f);
    EXPECT_TRUE (h[0].start);
    EXPECT_EQ (h[1].index, 3);
    EXPECT_FLOAT_EQ (h[1].value, 0.7f);
    EXPECT_FALSE (h[1].start);
}

TEST (Undo, ApplyingTellsTheHostAndRecordsNothing)
{
    UndoProbe effect;
    GestureCounter counter;
    run (effect, { { 'g', 3, 0.7f } }, "gesture");
    // Added after the first gesture, so the two begins and two ends counted below come from undo
    // and redo alone.
    effect.getParameters()[3]->addListener (&counter);

    EXPECT_TRUE (effect.undo());
    EXPECT_TRUE (effect.redo());
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);
    EXPECT_EQ (effect.getUndoHistory().size(), 2u);
    // The counter is declared after the effect and so destroyed before it; without this the
    // parameter would keep a pointer to a dead listener.
    effect.getParameters()[3]->removeListener (&counter);
}

TEST (Undo, GesturesFromOtherThreadsReachTheHostButAreNotRecorded)
{
    UndoProbe effect;
    GestureCounter counter;
    effect.getParameters()[3]->addListener (&counter);
    std::thread other ([&effect]
                       {
        effect.beginParameterChangeGesture (3);
        effect.setParameterNotifyingHost (3, 0.5f);
        effect.endParameterChangeGesture (3); });
    // All three calls must be over before the tick below delivers them, and joining also lets the
    // counter be read without a lock.
    other.join();
    // The host hears of it from its own thread: here the message thread's next tick.
    effect.timerCallback();

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (effect.getUndoHistory().size(), 0u);
    effect.getParameters()[3]->removeListener (&counter);
}

TEST (UndoHistory, DropsTheOldestGesturesPastItsCapacity)
{
    qor::UndoHistory h (6);
    for (int g = 0; g < 5; ++g)
    {
        // Five gestures make 10 entries for a capacity of 6. Gestures 0 and 1 have to go as whole
        // pairs, so that the first entry kept is still a start.
        h.recordStart (g, float (g));
        h.recordEnd (g, float (g) + 0.5f);
    }

    ASSERT_LE (h.size(), 6u);
    EXPECT_TRUE (h[0].start);
    EXPECT_EQ (h.getCursor(), int (h.size()) - 1);

    // The retained gestures (the newest) undo in order, then nothing is left.
    std::vector<int> undone;
    // Each successful undo calls back once here, as every gesture is a single pair, so the list
    // gets one index per gesture, newest first. The loop ends when undo returns false.
    while (h.undo ([&undone] (const qor::UndoEntry& e)
                   { undone.push_back (e.index); }))
    {
    }
    EXPECT_EQ (undone, (std::vector<int> { 4, 3, 2 }));
    EXPECT_EQ (h.getCursor(), -1);
    EXPECT_FALSE (h.canUndo());
}

TEST (UndoHistory, ALongSessionStaysBounded)
{
    qor::UndoHistory h;
    // 200000 entries are offered in all; the history has to drop old ones as it goes and still be
    // able to undo the latest.
    for (int g = 0; g < 100000; ++g)
    {
        h.recordStart (g % 7, 0.1f);
        h.recordEnd (g % 7, 0.9f);
    }
    EXPECT_LE (h.size(), qor::UndoHistory::maxEntries);
    EXPECT_TRUE (h.canUndo());
    EXPECT_FALSE (h.canRedo());
}

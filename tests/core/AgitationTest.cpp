/*
 * Checks parameter agitation inside a whole effect: parameters in a group drift between random
 * targets around a centre value. Setting a selector parameter goes through setAgitationForParam,
 * which adds, moves or removes the target's record in its group. DoAgitation and threadCallback
 * then step the records, and the values they produce come back through setIndexedParameter, the
 * same route an outside change takes. The effect's tick count stands still unless a test advances
 * it. Where the first target matters, the group amplitude is set before the parameter joins,
 * because joining already draws one.
 */
#include "ProbeEffect.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <thread>

namespace
{
/** Parameters 0..3 can be agitated; 4..7 are their agitation selectors, as in a real effect.
    Values are atomics so that the threaded tests share them cleanly. */
class AgitProbe : public ProbeEffect
{
public:
    // Also the distance from a target to its selector: target 1 is chosen through parameter 5.
    static constexpr int numTargets = 4;

    AgitProbe() : ProbeEffect (0, 2 * numTargets) {}

    double TickCount() override { return ticks; }

    void setIndexedParameter (int index, float value) override
    {
        NonInterpolateParameter (index, true);
        if (index >= numTargets)
        {
            // The selector keeps what setAgitationForParam returns, the value held to its range,
            // not what was asked for. Returning here keeps selectors out of sets and
            // resetAgitation, which are for targets.
            live[(size_t) index] = setAgitationForParam (index - numTargets, index, value);
            return;
        }
        // Stored first, because resetAgitation takes the new centre from the current value. The
        // agitation's own moves pass here as well, and for those the centre must stay.
        live[(size_t) index] = value;
        ++sets[(size_t) index];
        resetAgitation (index);
    }
    float getIndexedParameter (int index) override { return live[(size_t) index]; }

    bool doSpecificAgitation (int param, float) override
    {
        ++moveHooks;
        if (duringWalk)
            duringWalk();
        return param == specialParam;
    }
    // True means the effect has dealt with the target itself, and the engine then keeps the
    // record's old from and to.
    bool doSpecificRandomizeAgitation (int param, float amplitude) override
    {
        ++randomizeHooks;
        lastHookAmplitude = amplitude;
        return param == specialParam;
    }
    void setSpecificAgitationInitialization (int) override { ++initHooks; }

    void setOn (bool on) { agitationEngine().agitationOn = on; }
    void setIncrement (int group, float increment) { agitationEngine().agitationIncrement[(size_t) group] = increment; }
    void setAlfa (float a) { presetMorph().alfa = a; }
    int64_t getLastAgitationTick() const { return agitationEngine().lastAgitationTick; }

    /** Agitation on, param agitated in group with the given amplitude, a movement just begun. */
    void agitate (int param, int group, float amplitudeValue)
    {
        // The amplitude comes before choose, since joining draws a target with it. SetAgitation
        // comes last: it sets progress back to 0 and counts ticks from now, whereas a record that
        // has just joined stands at 1.
        setOn (true);
        setAgitationGroupAmplitude (group, amplitudeValue);
        choose (param, group, true);
        SetAgitation();
    }

    /** Agitation steps, each ticksEach after the previous one. */
    void run (int steps, double ticksEach)
    {
        for (int i = 0; i < steps; ++i)
        {
            ticks += ticksEach;
            DoAgitation();
        }
    }

    /** User's choice of group for a target parameter. */
    void choose (int param, int group, bool on) { setIndexedParameter (param + numTargets, AgitationIDValueFromStateAndID (on, group)); }

    // Gives a copy kept in found, not the live record, so it must be called again after a step to
    // see new values. If param has no record the answer is null, and found and foundGroup keep
    // their previous contents.
    const qor::AgitationRecord* record (int param)
    {
        for (int g = 0; g < numAgitationGroups; ++g)
            for (const auto& r : getAgitationRecords (g))
                if (r.param == param)
                {
                    found = r;
                    foundGroup = g;
                    return &found;
                }
        return nullptr;
    }

    int countRecords (int param)
    {
        int n = 0;
        for (int g = 0; g < numAgitationGroups; ++g)
            for (const auto& r : getAgitationRecords (g))
                n += r.param == param ? 1 : 0;
        return n;
    }

    std::array<std::atomic<float>, 2 * numTargets> live {};
    std::array<std::atomic<int>, 2 * numTargets> sets {};
    std::atomic<int> moveHooks { 0 }, randomizeHooks { 0 }, initHooks { 0 };
    float lastHookAmplitude = -1.0f;
    int specialParam = -1;
    std::function<void()> duringWalk;
    double ticks = 1000.0;
    qor::AgitationRecord found {};
    int foundGroup = -1;
};

float amplitudeOf (float value)
{
    float a = 0.0f;
    FloatToAgitationAmpl (value, &a);
    return a;
}
} // namespace

TEST (Agitation, JoiningAndLeavingAGroup)
{
    AgitProbe effect;
    effect.live[1] = 0.4f;
    ASSERT_FALSE (effect.isAgitationControlsChanged());

    effect.choose (1, 2, true);
    ASSERT_NE (effect.record (1), nullptr);
    EXPECT_EQ (effect.foundGroup, 2);
    EXPECT_EQ (effect.countRecords (1), 1);
    EXPECT_FLOAT_EQ (effect.found.centre, 0.4f);
    EXPECT_FLOAT_EQ (effect.found.from, 0.4f);
    // A new record counts as a completed movement, so its first step draws a target instead of
    // moving the value.
    EXPECT_EQ (effect.found.progress, 1.0f);
    EXPECT_EQ (effect.getLastAgitationGroup(), 2);
    EXPECT_TRUE (effect.isAgitationControlsChanged());
    EXPECT_EQ (effect.getAgitationForParameter (1), 2);
    EXPECT_EQ (effect.initHooks, 1);
    EXPECT_EQ (effect.randomizeHooks, 1);

    effect.choose (1, 2, false);
    EXPECT_EQ (effect.record (1), nullptr);
    EXPECT_EQ (effect.getAgitationForParameter (1), -1);
    EXPECT_EQ (effect.getLastAgitationGroup(), 2);
    EXPECT_FALSE (effect.isAgitationControlsChanged());
}

TEST (Agitation, MovingBetweenGroupsKeepsOneRecord)
{
    AgitProbe effect;
    effect.choose (0, 1, true);
    effect.choose (0, 3, true);
    ASSERT_NE (effect.record (0), nullptr);
    EXPECT_EQ (effect.foundGroup, 3);
    EXPECT_EQ (effect.countRecords (0), 1);
    EXPECT_EQ (effect.getLastAgitationGroup(), 3);

    effect.choose (0, 0, false); // off, and in another group than the record's
    // The record sat in group 3 while the selector named group 0, so removal has to look beyond
    // the named group.
    EXPECT_EQ (effect.countRecords (0), 0);
    EXPECT_EQ (effect.getAgitationForParameter (0), -1);
}

TEST (Agitation, TheSameSettingTwiceChangesNothing)
{
    AgitProbe effect;
    effect.choose (2, 1, true);
    ASSERT_NE (effect.record (2), nullptr);
    const auto before = effect.found;
    const int hooks = effect.initHooks + effect.randomizeHooks;

    // Written straight into live, so no reset happens; if the repeated choice joined afresh, the
    // centre would become 0.9.
    effect.live[2] = 0.9f;
    effect.choose (2, 1, true);
    ASSERT_NE (effect.record (2), nullptr);
    EXPECT_EQ (effect.found.centre, before.centre);
    EXPECT_EQ (effect.found.to, before.to);
    EXPECT_EQ (effect.initHooks + effect.randomizeHooks, hooks);
}

TEST (Agitation, SettingsAreHeldToTheirRange)
{
    struct Case
    {
        int param;
        float value, returned;
        bool joins;
    };
    // 1.7 is held to 1, which reads as on in group 0, while NaN becomes 0, which is off. An
    // unknown parameter still gets its value back but no record.
    const Case cases[] = {
        { 0, 1.7f, 1.0f, true },   // on, group 0
        { 0, -3.0f, 0.0f, false }, // off, group 0
        { 0, std::numeric_limits<float>::quiet_NaN(), 0.0f, false },
        { 9, 1.0f, 1.0f, false }, // no such parameter
        { -1, 1.0f, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        AgitProbe effect;
        EXPECT_EQ (effect.setAgitationForParam (c.param, AgitProbe::numTargets, c.value), c.returned) << c.value;
        EXPECT_EQ (effect.record (c.param) != nullptr, c.joins) << c.value;
    }
}

TEST (Agitation, AMovementTakesTenStepsAtAnIncrementOfOneTwentieth)
{
    AgitProbe effect;
    effect.setIncrement (0, 0.05f);
    effect.live[0] = 0.5f;
    effect.agitate (0, 0, 1.0f);
    ASSERT_NE (effect.record (0), nullptr);
    const float to = effect.found.to;

    // Every housekeeping step advances 2 ticks; at most one agitation step runs per 2 ticks.
    std::vector<float> progress;
    for (int step = 1; step <= 10; ++step)
    {
        effect.run (1, 2.0);
        effect.record (0);
        progress.push_back (effect.found.progress);
    }
    // A step needs more than 2 ticks since the last one, so only the even calls move, each
    // covering 4 ticks: 4 x 0.05 = 0.2. Call 8 brings progress to 0.8, call 9 leaves it there and
    // call 10 completes it.
    EXPECT_NEAR (progress[8], 0.8f, 1e-6f);
    EXPECT_EQ (progress[9], 1.0f);
    EXPECT_EQ (effect.live[0].load(), to);
}

TEST (Agitation, AtAnIncrementOfOneEveryOtherStepDrawsANewTarget)
{
    AgitProbe effect;
    effect.agitate (0, 0, 1.0f);

    // Three ticks at an increment of 1 would give 3, held to 1, so one step completes the movement
    // and the next draws a target and returns progress to 0.
    for (int step = 0; step < 6; ++step)
    {
        effect.run (1, 3.0);
        effect.record (0);
        EXPECT_EQ (effect.found.progress, step % 2 == 0 ? 1.0f : 0.0f) << step;
    }
}

TEST (Agitation, AtMostOneStepPerTwoTicks)
{
    AgitProbe effect;
    // Small enough that the movement is still under way at the end (6 ticks give 0.06); a step
    // that draws a target sets no value and would look like no move.
    effect.setIncrement (0, 0.01f);
    effect.agitate (0, 0, 1.0f);

    struct Case
    {
        double advance;
        bool moves;
    };
    // Ticks that were too few carry over: after the first move 0, then 2, then 3 ticks have gone
    // by, and 3 is past the limit.
    const Case cases[] = { { 3.0, true }, { 0.0, false }, { 2.0, false }, { 1.0, true } };
    for (const auto& c : cases)
    {
        const int before = effect.sets[0];
        effect.run (1, c.advance);
        EXPECT_EQ (effect.sets[0] > before, c.moves) << "advance " << c.advance;
    }
}

TEST (Agitation, ValuesStayInRangeAndWithinTheAmplitudeOfTheirCentre)
{
    struct Case
    {
        float centre, amplitudeValue;
    };
    const Case cases[] = { { 0.5f, 1.0f }, { 0.05f, 1.0f }, { 0.95f, 0.8f }, { 0.3f, 0.5f }, { 0.7f, 0.0f } };

    for (const auto& c : cases)
    {
        std::srand (1234);
        AgitProbe effect;
        effect.setOn (true);
        effect.setAgitationGroupAmplitude (1, c.amplitudeValue);
        effect.setIncrement (1, 0.3f);
        effect.live[3] = c.centre;
        effect.choose (3, 1, true);

        // The amplitude is the full width, so a value may stray by half of it to either side; the
        // small extra absorbs rounding.
        const float halfSpan = amplitudeOf (c.amplitudeValue) / 2.0f + 1e-6f;
        // A movement takes three steps here: one draws the target, one moves by 3 x 0.3 = 0.9 and
        // one completes it, so 400 steps cover more than 130 targets.
        for (int step = 0; step < 400; ++step)
        {
            effect.run (1, 3.0);
            const float v = effect.live[3];
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
            ASSERT_LE (std::abs (v - c.centre), halfSpan) << "centre " << c.centre << " step " << step;
            ASSERT_NE (effect.record (3), nullptr);
            ASSERT_EQ (effect.found.centre, c.centre);
        }
        if (c.amplitudeValue == 0.0f)
        {
            EXPECT_EQ (effect.found.to, c.centre);
        }
    }
}

TEST (Agitation, TargetsAreDrawnFromTheSharedGeneratorWithTheGroupAmplitude)
{
    AgitProbe effect;
    effect.setOn (true);
    effect.setAgitationGroupAmplitude (2, 0.7f);
    effect.live[1] = 0.6f;

    std::srand (99);
    effect.choose (1, 2, true);
    // The same seed again makes this RandC call repeat the draw made on joining, so the target can
    // be worked out as the centre plus a random share of the amplitude, clipped to 0..1.
    std::srand (99);
    const float expected = Clip (0.0f, 1.0f, 0.6f + RandC() * amplitudeOf (0.7f));

    ASSERT_NE (effect.record (1), nullptr);
    EXPECT_EQ (effect.found.to, expected);
    EXPECT_FLOAT_EQ (effect.lastHookAmplitude, amplitudeOf (0.7f));
}

TEST (Agitation, EachGroupMovesAtItsOwnSpeed)
{
    AgitProbe effect;
    effect.setOn (true);
    for (int g = 0; g < 4; ++g)
        effect.setAgitationGroupAmplitude (g, 0.5f);
    effect.setIncrement (0, 0.1f);
    effect.setIncrement (1, 0.2f);
    effect.setAgitationGroupSpeed (2, 0.0f); // a speed of 0: one whole movement per tick
    effect.choose (0, 0, true);
    effect.choose (1, 1, true);
    effect.choose (2, 2, true);
    // Without this restart the records would still stand at 1 from joining, and the step would
    // draw targets. From 0, four ticks give 4 x 0.1 = 0.4 and 4 x 0.2 = 0.8, and the full-speed
    // group is held at 1.
    effect.SetAgitation();
    effect.run (1, 4.0);

    const float expected[] = { 0.4f, 0.8f, 1.0f };
    for (int p = 0; p < 3; ++p)
    {
        ASSERT_NE (effect.record (p), nullptr);
        EXPECT_NEAR (effect.found.progress, expected[p], 1e-6f) << p;
    }
}

TEST (Agitation, TheEffectCanTakeOverAParameter)
{
    AgitProbe effect;
    effect.specialParam = 2;
    effect.setOn (true);
    effect.setAgitationGroupAmplitude (0, 1.0f);
    effect.live[2] = 0.3f;
    effect.choose (2, 0, true);
    ASSERT_NE (effect.record (2), nullptr);
    const auto joined = effect.found;

    effect.run (1, 3.0); // complete: the effect draws the target itself
    effect.record (2);
    EXPECT_EQ (effect.found.from, joined.from);
    EXPECT_EQ (effect.found.to, joined.to);
    // The claimed draw leaves from and to alone, but progress still goes to 0, so the next step is
    // a move.
    EXPECT_EQ (effect.found.progress, 0.0f);

    const int sets = effect.sets[2];
    const int moves = effect.moveHooks;
    effect.run (1, 3.0); // moving: the effect moves it itself
    EXPECT_EQ (effect.moveHooks, moves + 1);
    EXPECT_EQ (effect.sets[2], sets);

    const int inits = effect.initHooks;
    effect.resetAgitation (2);
    EXPECT_EQ (effect.initHooks, inits + 1);
}

TEST (Agitation, ASetFromOutsideRecentresButTheAgitationsOwnMovesDoNot)
{
    AgitProbe effect;
    effect.live[0] = 0.5f;
    effect.agitate (0, 0, 0.6f);
    // These moves pass through setIndexedParameter and so resetAgitation, just as the outside
    // change below does, yet the centre stays.
    effect.run (5, 3.0);
    effect.record (0);
    EXPECT_EQ (effect.found.centre, 0.5f);

    effect.setIndexedParameter (0, 0.9f);
    effect.record (0);
    EXPECT_EQ (effect.found.centre, 0.9f);
    EXPECT_EQ (effect.found.from, 0.9f);
    EXPECT_EQ (effect.found.progress, 0.0f);
}

TEST (Agitation, RestartsOnlyWhileOn)
{
    AgitProbe effect;
    effect.choose (0, 0, true);
    effect.ticks = 5000.0;

    // While agitation is off this changes neither the progress nor the tick that steps are counted
    // from.
    effect.SetAgitation();
    effect.record (0);
    EXPECT_EQ (effect.found.progress, 1.0f);
    EXPECT_NE (effect.getLastAgitationTick(), 5000);

    effect.setOn (true);
    effect.SetAgitation();
    effect.record (0);
    EXPECT_EQ (effect.found.progress, 0.0f);
    EXPECT_EQ (effect.getLastAgitationTick(), 5000);
}

TEST (Agitation, TheHousekeepingStepAgitatesOnlyWhenOnWithAnAmplitudeAndNoGlide)
{
    struct Case
    {
        const char* name;
        bool on;
        float amplitude;
        float alfa;
        bool moves;
    };
    const Case cases[] = {
        { "on", true, 0.5f, 1.0f, true },
        { "off", false, 0.5f, 1.0f, false },
        { "no amplitude", true, 0.0f, 1.0f, false },
        { "a glide runs", true, 0.5f, 0.4f, false },
    };
    for (const auto& c : cases)
    {
        AgitProbe effect;
        effect.setOn (c.on);
        effect.setAgitationGroupAmplitude (0, c.amplitude);
        effect.choose (0, 0, true);
        effect.setAlfa (c.alfa);

        // The record is complete after joining, so the first step shows up as a drawn target, not
        // as a set value; the sum catches either. It is taken after choose because joining draws a
        // target too.
        const int before = effect.randomizeHooks + effect.sets[0];
        effect.ticks += 3.0;
        effect.threadCallback();
        EXPECT_EQ (effect.randomizeHooks + effect.sets[0] > before, c.moves) << c.name;
    }
}

TEST (Agitation, ChangesMadeDuringTheWalkAreAppliedAfterIt)
{
    AgitProbe effect;
    effect.agitate (0, 0, 0.5f);

    bool done = false;
    std::future<void> other;
    effect.duringWalk = [&]
    {
        if (done)
            return;
        // Set before the changes, so a further call of the hook does not repeat them or start a
        // second thread.
        done = true;
        // This thread walks the lists; its own change and another thread's are parked.
        effect.choose (1, 1, true);
        other = std::async (std::launch::async, [&effect]
                            {
            effect.choose (2, 3, true);
            effect.resetAgitation (0); });
        // The other thread must finish while the walk is still going on, which shows that it
        // parked its changes; the time limit turns a blocked thread into a failed check.
        EXPECT_EQ (other.wait_for (std::chrono::seconds (5)), std::future_status::ready)
            << "a thread other than the message thread must not wait for the lists";
    };

    effect.run (1, 3.0);
    other.get();

    ASSERT_NE (effect.record (1), nullptr);
    EXPECT_EQ (effect.foundGroup, 1);
    ASSERT_NE (effect.record (2), nullptr);
    EXPECT_EQ (effect.foundGroup, 3);
    EXPECT_EQ (effect.getAgitationForParameter (2), 3);
}

TEST (Agitation, ConcurrentChangesAndStepsKeepTheListsConsistent)
{
    AgitProbe effect;
    effect.setOn (true);
    for (int g = 0; g < 4; ++g)
        effect.setAgitationGroupAmplitude (g, 0.5f);

    std::atomic<bool> stop { false };
    std::thread writer ([&]
                        {
        for (int i = 0; ! stop; ++i)
        {
            const int param = i % AgitProbe::numTargets;
            // Targets repeat after 4 rounds and the off choice after 3, so within 12 rounds each
            // target is both joined and taken out, and the group changes with each pass over the
            // targets.
            effect.choose (param, (i / 4) % 4, (i % 3) != 0);
            effect.setIndexedParameter (param, float (i % 10) / 10.0f);
        } });

    const auto end = juce::Time::getMillisecondCounter() + 300;
    while (juce::Time::getMillisecondCounter() < end)
    {
        effect.ticks += 3.0;
        effect.threadCallback();
    }
    stop = true;
    writer.join();
    effect.threadCallback(); // anything still parked

    for (int p = 0; p < AgitProbe::numTargets; ++p)
    {
        const int n = effect.countRecords (p);
        EXPECT_LE (n, 1) << p;
        const int group = effect.record (p) != nullptr ? effect.foundGroup : -1;
        // The group noted for a parameter and the list holding its record must agree; -1 goes with
        // no record.
        EXPECT_EQ (effect.getAgitationForParameter (p), group) << p;
        EXPECT_GE (effect.live[(size_t) p].load(), 0.0f);
        EXPECT_LE (effect.live[(size_t) p].load(), 1.0f);
    }
}

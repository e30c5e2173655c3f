// The agitation engine alone, over a fake of the parameters it moves: no effect behind it.
#include "core/AgitationEngine.h"
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/** Parameters 0 and 1 can be agitated; 2 and 3 hold their agitation settings. */
class FakeAgitationParameters final : public qor::AgitationParameters
{
public:
    int count() const noexcept override { return (int) values.size(); }
    float get (int index) override { return values[(size_t) index]; }
    void set (int index, float value) override
    {
        // The value is stored before the hook runs, because the fixture's hook calls
        // engine.restart, which centres the movement on the value it finds here.
        values[(size_t) index] = value;
        ++sets;
        if (afterSet)
            afterSet (index);
    }
    void refreshEditor() override { ++refreshes; }

    bool moveItself (int param, float) override
    {
        ++ownMoves;
        // True claims the move for the effect, and the engine then leaves the value alone. With
        // movesItself at its default of -1 no real parameter matches, so the engine does the
        // moving.
        return param == movesItself;
    }
    bool drawTargetItself (int param, float) override
    {
        ++ownDraws;
        return param == movesItself;
    }
    void movementStarting (int) override { ++starts; }
    int groupOf (int param) const noexcept override { return juce::isPositiveAndBelow (param, count()) ? groups[(size_t) param] : -1; }
    void setGroupOf (int param, int group) noexcept override { groups[(size_t) param] = group; }
    void agitationControlsChanged() noexcept override { ++controlsChanged; }

    std::vector<float> values { 0.4f, 0.6f, 0.0f, 0.0f };
    std::vector<int> groups { -1, -1, -1, -1 };
    int sets = 0, refreshes = 0, ownMoves = 0, ownDraws = 0, starts = 0, controlsChanged = 0;
    int movesItself = -1;
    std::function<void (int)> afterSet;
};

// Gives group 1 an amplitude and its fastest speed. The clock is the counter now, advanced by
// run(), so results do not depend on real time.
class AgitationEngineCase : public ::testing::Test
{
protected:
    AgitationEngineCase()
    {
        engine.prepare (params.count());
        engine.agitationOn = true;
        engine.setGroupAmplitude (1, 1.0f);
        engine.setGroupSpeed (1, 0.0f); // a whole movement per tick
        // As an effect does: a value set from outside restarts its movement around it.
        params.afterSet = [this] (int index)
        { engine.restart (index); };
    }

    /** The effect's setting parameter of param: the engine's answer is what it stores. */
    void choose (int param, int group, bool on)
    {
        // Parameter 0 is set through 2 and parameter 1 through 3. The answer goes straight into
        // values, past set(), so choosing a group neither counts in sets nor triggers the restart
        // hook.
        const int setting = param + 2;
        params.values[(size_t) setting] = engine.setForParam (param, setting, AgitationIDValueFromStateAndID (on, group));
    }

    void run (int steps)
    {
        // Three ticks apart, the calls clear the two-tick limit: the first step of a test comes at
        // 13, the next at 16.
        for (int i = 0; i < steps; ++i)
            engine.step (now += 3);
    }

    FakeAgitationParameters params;
    qor::AgitationEngine engine { params };
    int64_t now = 10;
};
} // namespace

TEST_F (AgitationEngineCase, AParameterJoinsWandersAroundItsCentreAndLeaves)
{
    choose (0, 1, true);
    EXPECT_EQ (params.groups[0], 1);
    EXPECT_EQ (params.controlsChanged, 1);
    EXPECT_GE (params.refreshes, 1);
    EXPECT_EQ (engine.getLastGroup(), 1);
    ASSERT_EQ (engine.records (1).size(), 1u);

    bool moved = false;
    for (int i = 0; i < 40; ++i)
    {
        // Engine moves also go through params.set, whose hook calls engine.restart, so the centre
        // holds at 0.4 only if the engine ignores a restart caused by its own set.
        run (1);
        moved = moved || params.values[0] != 0.4f;
        ASSERT_GE (params.values[0], 0.0f);
        ASSERT_LE (params.values[0], 1.0f);
        ASSERT_FLOAT_EQ (engine.originalValue (0), 0.4f) << "its own moves never re-centre it";
    }
    EXPECT_TRUE (moved);
    EXPECT_EQ (params.values[1], 0.6f) << "a parameter in no group stays";

    choose (0, 1, false);
    EXPECT_EQ (params.groups[0], -1);
    EXPECT_TRUE (engine.records (1).empty());
    // Leaving keeps the value where the movement had taken it, and with no record the original
    // value is simply the current one.
    const float left = params.values[0];
    run (5);
    EXPECT_EQ (params.values[0], left);
    EXPECT_EQ (engine.originalValue (0), left);
}

TEST_F (AgitationEngineCase, ASetFromOutsideRecentresTheMovement)
{
    choose (0, 1, true);
    run (6);
    params.set (0, 0.9f);
    EXPECT_FLOAT_EQ (engine.originalValue (0), 0.9f);
    for (int i = 0; i < 20; ++i)
    {
        run (1);
        ASSERT_FLOAT_EQ (engine.originalValue (0), 0.9f);
    }
}

TEST_F (AgitationEngineCase, TheEffectsOwnMovesComeFirst)
{
    params.movesItself = 0;
    // Both share group 1, so the different outcomes come from movesItself.
    choose (0, 1, true);
    choose (1, 1, true);
    const int setsBefore = params.sets;
    const float other = params.values[1];
    run (10);
    EXPECT_EQ (params.values[0], 0.4f) << "the effect moved it, the engine did not";
    EXPECT_NE (params.values[1], other);
    EXPECT_GT (params.sets, setsBefore);
    EXPECT_GT (params.ownMoves, 0);
    EXPECT_GT (params.ownDraws, 0);
}

TEST_F (AgitationEngineCase, NothingMovesWhileOffOrBeforeTwoTicksPass)
{
    choose (0, 1, true);
    engine.agitationOn = false;
    EXPECT_FALSE (engine.restartAll());
    EXPECT_FALSE (engine.isMoving());

    engine.agitationOn = true;
    EXPECT_TRUE (engine.isMoving());
    // Makes tick 10 the reference, so the step at 12 is exactly two ticks later and still too
    // early.
    engine.rebase (now);
    const int sets = params.sets;
    engine.step (now + 2);
    EXPECT_EQ (params.sets, sets) << "at most one step per two ticks";

    // Group 1 is the group the fixture gave an amplitude, so zeroing it stops movement although
    // agitation stays on.
    engine.setGroupAmplitude (1, 0.0f);
    EXPECT_FALSE (engine.isMoving()) << "no amplitude anywhere";
}

TEST_F (AgitationEngineCase, IndicesOutsideTheParametersChangeNothing)
{
    // The value is still held to its range and returned for a parameter that does not exist, as
    // 2.0 gives 1.0, but no record is made.
    EXPECT_EQ (engine.setForParam (7, 2, 1.0f), 1.0f);
    EXPECT_EQ (engine.setForParam (-1, 2, 2.0f), 1.0f);
    for (int g = 0; g < qor::AgitationEngine::numGroups; ++g)
        EXPECT_TRUE (engine.records (g).empty()) << g;
    EXPECT_TRUE (engine.records (qor::AgitationEngine::numGroups).empty());
    EXPECT_EQ (engine.originalValue (9), 0.0f);
    engine.restart (99);
    EXPECT_EQ (params.controlsChanged, 0);
    EXPECT_EQ (params.sets, 0);
}

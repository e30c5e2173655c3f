// The host exchange alone, over fake parameters and a fake host that records every call and
// whether the host allowed it on the calling thread.
#include "core/HostExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qor::HostExchange;
using Moment = HostExchange::Moment;
using Events = std::vector<std::string>;

// Time moves only when a test adds to it, so limits can be met to the millisecond. It is atomic
// because two threads may read it in OneDeliveryAtATime.
std::atomic<uint32_t> fakeNow { 1000 };
uint32_t fakeClock() noexcept
{
    return fakeNow.load();
}

// Four parameters that keep the two routes of a host value apart: applyRealtimeValue writes to
// realtime, applyHostValue to values, with applied listing the order. Index 0 is the preset
// selector. Indices are not checked here, so the exchange has to refuse bad ones before it calls.
struct FakeParameters : HostExchange::Parameters
{
    float controlValue (int index) override { return values[(size_t) index]; }
    void applyHostValue (int index, float value) override
    {
        values[(size_t) index] = value;
        applied.push_back (index);
    }
    void applyRealtimeValue (int index, float value) noexcept override { realtime[(size_t) index] = value; }
    bool isPresetSelector (int index) override { return index == 0; }

    std::vector<float> values = std::vector<float> (4, 0.0f);
    // -1 lies outside the range values are held to, so an untouched entry cannot pass for a
    // delivered one.
    std::vector<float> realtime = std::vector<float> (4, -1.0f);
    std::vector<int> applied;
};

// %g rounds to six significant digits and drops trailing zeros, so 0.1f, slightly more than 0.1 as
// a double, still prints as "0.1".
std::string str (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", double (v));
    return text;
}

/** Records "+i" (gesture begins), "i=v", "-i" (ends), "read" (read every value again) and
    "latency n"; a call made where the host does not allow it is marked "!". */
struct FakeHost : HostExchange::Host
{
    bool isHostThreadNow() override { return onHostThread; }
    void beginGesture (int index) override { record ("+" + std::to_string (index)); }
    void tellValue (int index, float value) override { record (std::to_string (index) + "=" + str (value)); }
    void endGesture (int index) override { record ("-" + std::to_string (index)); }
    // Recorded without the "!" check, like tellLatency, because these two calls are allowed at any
    // moment.
    void askToReadValues() override { events.push_back ("read"); }
    void tellLatency (int samples) override { events.push_back ("latency " + std::to_string (samples)); }

    void record (std::string e)
    {
        // Inside a delivery the exchange marks as the host's call, or on its thread.
        events.push_back (inHostCall || onHostThread ? e : "!" + e);
        // A former value of true means that another thread is inside a host call right now.
        if (busy.exchange (true))
            ++overlaps;
        // Lets the other thread run while busy is set, so that an overlap is likelier to show.
        std::this_thread::yield();
        busy = false;
    }

    // Empties the record as well, so each check sees only what happened since the last one.
    Events take()
    {
        auto e = events;
        events.clear();
        return e;
    }

    // The exchange can ask for onHostThread, but inHostCall is known to the fake alone: there the
    // exchange has only Moment::hostCall to go by.
    bool onHostThread = false, inHostCall = false;
    Events events;
    std::atomic<bool> busy { false };
    std::atomic<int> overlaps { 0 };
};

class Exchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeNow = 1000;
        // Matches the size of the vectors in FakeParameters. start comes after it, and changes
        // made before start are not told.
        exchange.prepare (4);
        exchange.start();
    }

    /** A call of the host's, from its thread, ending. */
    void hostCallEnds()
    {
        host.inHostCall = true;
        exchange.deliver (Moment::hostCall);
        host.inHostCall = false;
    }

    /** The host is told parameter index's value, at its next call. */
    void told (int index, float value)
    {
        // Stored first, because valueChanged passes only the index and the exchange fetches the
        // value through controlValue.
        parameters.values[(size_t) index] = value;
        exchange.valueChanged (index);
        hostCallEnds();
        // Drops the events only; the exchange still remembers what it told, which the tests of
        // late copies build on.
        host.take();
    }

    FakeParameters parameters;
    FakeHost host;
    // Declared after the parameters and the host it works on, so it is built after them and
    // destroyed before them.
    HostExchange exchange { parameters, host, fakeClock };
};
} // namespace

//==============================================================================
TEST_F (Exchange, HostValuesAreParkedHeldToRangeAndAppliedInOrder)
{
    EXPECT_TRUE (exchange.park (2, 1.5f));
    // NaN cannot be held to a range and is refused, as are the indices 4 and -1 outside 0 to 3.
    EXPECT_FALSE (exchange.park (1, std::nanf ("")));
    EXPECT_FALSE (exchange.park (4, 0.5f));
    EXPECT_FALSE (exchange.park (-1, 0.5f));
    EXPECT_TRUE (exchange.park (1, 0.25f));
    EXPECT_EQ (parameters.realtime[2], 1.0f) << "the real-time part at once";
    EXPECT_EQ (exchange.hostValue (2), 1.0f) << "the host sees its parked value";
    EXPECT_EQ (parameters.values[2], 0.0f) << "not applied before the control side takes it";

    exchange.applyParked();
    // Parked as 2 then 1 but applied as 1 then 2: the order is that of the indices, not of
    // arrival.
    EXPECT_EQ (parameters.applied, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (parameters.values[1], 0.25f);
    EXPECT_FALSE (exchange.anyParked());
}

TEST_F (Exchange, EditsReachTheHostOnItsThreadOnlyInsideAGesture)
{
    parameters.values[1] = 0.5f;
    exchange.valueChanged (1);
    EXPECT_NE (exchange.noticesWaiting(), 0u);

    exchange.deliver (Moment::ownCall);
    EXPECT_TRUE (host.take().empty()) << "not the host's thread";

    hostCallEnds();
    // No user gesture was open, so the exchange puts its own around the single value.
    EXPECT_EQ (host.take(), (Events { "+1", "1=0.5", "-1" }));
    EXPECT_EQ (exchange.noticesWaiting(), 0u);

    // Where the plug-in's own thread is the host's (an editor's run loop, a VST2 host), at once.
    host.onHostThread = true;
    parameters.values[3] = 0.75f;
    exchange.valueChanged (3);
    exchange.deliver (Moment::ownCall);
    EXPECT_EQ (host.take(), (Events { "+3", "3=0.75", "-3" }));
}

TEST_F (Exchange, AUsersGestureHoldsItsValuesAndAnEndWithoutBeginningIsIgnored)
{
    host.onHostThread = true;
    exchange.gestureBegan (2);
    exchange.deliver (Moment::ownCall);
    // The user's gesture is still open from here on, so both values go out bare, without a begin
    // and end of their own.
    parameters.values[2] = 0.1f;
    exchange.valueChanged (2);
    exchange.deliver (Moment::ownCall);
    parameters.values[2] = 0.2f;
    exchange.valueChanged (2);
    exchange.deliver (Moment::ownCall);
    exchange.gestureEnded (2);
    exchange.deliver (Moment::ownCall);
    EXPECT_EQ (host.take(), (Events { "+2", "2=0.1", "2=0.2", "-2" }));

    // Nothing was begun for 3, so this end is dropped. The change after it still gets a full pair,
    // which shows that the stray end left no state behind.
    exchange.gestureEnded (3);
    exchange.deliver (Moment::ownCall);
    EXPECT_TRUE (host.take().empty());
    parameters.values[3] = 0.5f;
    exchange.valueChanged (3);
    exchange.deliver (Moment::ownCall);
    EXPECT_EQ (host.take(), (Events { "+3", "3=0.5", "-3" }));
}

TEST_F (Exchange, AGestureAwayFromTheHostsThreadReachesItLaterInOrder)
{
    exchange.gestureBegan (1);
    parameters.values[1] = 0.3f;
    exchange.valueChanged (1);
    exchange.gestureEnded (1);
    // Begin, value and end are all waiting by now; the delivery must keep them in this order
    // although the gesture is already over.
    exchange.deliver (Moment::ownCall);
    EXPECT_TRUE (host.take().empty());
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "+1", "1=0.3", "-1" }));
}

TEST_F (Exchange, AHostThatNeverCallsInStillLearnsEachValueOnceItWaited)
{
    parameters.values[1] = 0.5f;
    exchange.valueChanged (1);
    // One millisecond short of the limit. The next step reaches exactly fallbackMs, which is
    // already enough.
    fakeNow += HostExchange::fallbackMs - 1;
    exchange.deliver (Moment::ownCall);
    EXPECT_TRUE (host.take().empty());

    fakeNow += 1;
    exchange.deliver (Moment::ownCall);
    EXPECT_EQ (host.take(), (Events { "!1=0.5" })) << "told off the host's thread, without a gesture";
    exchange.deliver (Moment::ownCall);
    EXPECT_TRUE (host.take().empty()) << "once";
    EXPECT_NE (exchange.noticesWaiting(), 0u) << "still waiting for the host's thread";

    // Telling the value by the fallback does not settle the notice: the host hears the same 0.5
    // again, now inside a gesture.
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "+1", "1=0.5", "-1" }));
}

TEST_F (Exchange, EveryNewNoticeGetsANewNumber)
{
    EXPECT_EQ (exchange.noticesWaiting(), 0u);
    exchange.valueChanged (1);
    // A number to compare, not a count: 0 means that nothing waits, and a further notice changes
    // it even while the first is still waiting.
    const auto first = exchange.noticesWaiting();
    exchange.valueChanged (2);
    const auto second = exchange.noticesWaiting();
    EXPECT_NE (first, 0u);
    EXPECT_NE (second, 0u);
    EXPECT_NE (first, second);
    hostCallEnds();
    EXPECT_EQ (exchange.noticesWaiting(), 0u);
}

TEST_F (Exchange, LatencyAndReadRequestsGoAtAnyMomentOncePerChange)
{
    exchange.latencyChanged (1024);
    // Two replacements before one delivery merge into a single "read".
    exchange.valuesReplaced (HostExchange::Replaced::byProgram);
    exchange.valuesReplaced (HostExchange::Replaced::byHostState);
    exchange.deliver (Moment::ownCall);
    EXPECT_EQ (host.take(), (Events { "latency 1024", "read" })) << "the format wrapper holds them for the host's thread";
    exchange.deliver (Moment::ownCall);
    hostCallEnds();
    EXPECT_TRUE (host.take().empty());

    // A negative latency is held to 0.
    exchange.latencyChanged (-5);
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "latency 0" }));
}

TEST_F (Exchange, NothingBeforeStartIsTold)
{
    FakeParameters p;
    FakeHost h;
    // A separate exchange, because SetUp has already started the fixture's.
    HostExchange fresh (p, h, fakeClock);
    fresh.prepare (4);
    fresh.valueChanged (1);
    fresh.valuesReplaced (HostExchange::Replaced::byProgram);
    // The host would allow the call, so the silence below comes from the missing start and not
    // from the thread.
    h.inHostCall = true;
    fresh.deliver (Moment::hostCall);
    EXPECT_TRUE (h.take().empty());
}

TEST_F (Exchange, ALateCopyOfAValueThatMovedOnIsDroppedAndTheHostHearsTheCurrentOne)
{
    parameters.values[2] = 0.4f;
    exchange.valueChanged (2);
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "+2", "2=0.4", "-2" }));

    // A restore replaces the value before the host hands its copy back.
    parameters.values[2] = 0.9f;
    // No valueChanged here: checkReports itself finds that the 0.4 told to the host no longer
    // matches the current 0.9.
    exchange.checkReports();
    // Refusing the copy is not enough, as the host still believes in 0.4; the delivery below
    // therefore tells it 0.9.
    EXPECT_FALSE (exchange.park (2, 0.4f));
    EXPECT_EQ (exchange.hostValue (2), 0.9f);
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "+2", "2=0.9", "-2" }));

    // The host's own value after that is its own.
    EXPECT_TRUE (exchange.park (2, 0.7f));
    exchange.applyParked();
    EXPECT_EQ (parameters.values[2], 0.7f);

    // Past the window a copy is the host's choice again.
    told (2, 0.4f);
    parameters.values[2] = 0.9f;
    exchange.checkReports();
    // The clock has stood still since the report, so this lands exactly on echoWindowMs, where the
    // copy already counts as a choice.
    fakeNow += HostExchange::echoWindowMs;
    EXPECT_TRUE (exchange.park (2, 0.4f));
}

TEST_F (Exchange, ALateCopyOfAnOlderReportIsRecognisedAfterTheValuesWereReadAgain)
{
    told (1, 0.8f);

    // A restore, whose values the host is asked to read, then the host's late copy of 0.8.
    parameters.values[1] = 0.1f;
    exchange.checkReports();
    exchange.valuesReplaced (HostExchange::Replaced::byHostState);
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "read" }));
    // 0.8 was told before the read request and is still recognised, so asking the host to read
    // must not wipe the memory of earlier reports.
    EXPECT_FALSE (exchange.park (1, 0.8f));
    hostCallEnds();
    EXPECT_EQ (host.take(), (Events { "+1", "1=0.1", "-1" }));

    // The host's own choice of another value stays its own.
    EXPECT_TRUE (exchange.park (1, 0.5f));
}

// The copy of a told value arrives while a glide step moves the value on, before the control
// side marks the report stale: taken, it would put the old value back under the new one the
// host is about to hear.
TEST_F (Exchange, ACopyArrivingWhileTheValueMovesOnNeverOvertakesIt)
{
    told (2, 0.3f);

    {
        SCOPED_TRACE ("the step set the value, the copy comes before the step lets go");
        parameters.values[2] = 0.8f;
        // checkReports has not run yet, so park must itself see that 0.3 was told but 0.8 is
        // current.
        EXPECT_FALSE (exchange.park (2, 0.3f));
        exchange.checkReports();
        exchange.applyParked();
        EXPECT_EQ (parameters.values[2], 0.8f);
        hostCallEnds();
        EXPECT_EQ (host.take(), (Events { "+2", "2=0.8", "-2" }));
    }
    {
        SCOPED_TRACE ("the copy comes first, the step sets the value before it is applied");
        // 0.8 is now both told and current, so there is no reason to refuse it yet.
        EXPECT_TRUE (exchange.park (2, 0.8f));
        parameters.values[2] = 0.1f;
        exchange.checkReports();
        // The second comparison is needed here: the value moved to 0.1 after parking, and applying
        // 0.8 would undo that step.
        exchange.applyParked();
        EXPECT_EQ (parameters.values[2], 0.1f);
    }
}

TEST_F (Exchange, TheHostHandingBackThePresetSelectionItWasToldRecallsNothing)
{
    parameters.values[0] = 0.2f;
    parameters.values[1] = 0.6f;
    // Neither value is told singly; the request to read them is enough for the selection 0.2 to
    // count as told.
    exchange.valuesReplaced (HostExchange::Replaced::byProgram);
    hostCallEnds();
    EXPECT_FALSE (exchange.park (0, 0.2f)) << "the selection as told";
    EXPECT_TRUE (exchange.park (1, 0.6f)) << "another value as told is harmless";
    EXPECT_TRUE (exchange.park (0, 0.4f)) << "another selection is the host's choice";
}

TEST_F (Exchange, OneDeliveryAtATime)
{
    // Set before the thread starts, because it is a plain bool that both threads read. It lets
    // both of them deliver, so only the exchange keeps their host calls apart.
    host.onHostThread = true;
    std::atomic<bool> done { false };
    std::thread other ([&]
                       {
                           while (! done)
                               exchange.deliver (Moment::ownCall); });
    for (int round = 0; round < 2000; ++round)
    {
        exchange.valueChanged (round % 4);
        exchange.deliver (Moment::ownCall);
    }
    done = true;
    // The thread uses locals by reference and must have ended before they go, and before the
    // overlaps are final.
    other.join();
    EXPECT_EQ (host.overlaps.load(), 0);
}

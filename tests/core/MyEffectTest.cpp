/*
 * Drives an effect through the calls a host and an editor make, and checks what each side then
 * sees: split blocks, latency, parameter values, gestures, channel slots and the constants of each
 * deliverable. Reports to the host mostly take two stages: a call marks something as pending, and
 * a later timerCallback() delivers it, so the tests tick the timer by hand. The first tick also
 * starts the housekeeping thread, which then steps on its own; tests that depend on it poll with a
 * timeout or stop it before comparing counts. Host values take the opposite path: they are parked
 * first and reach the effect's records when the control side takes over.
 */
#include "ProbeEffect.h"
#include "TestEffect.h"
#include "core/EditorLink.h"
#include "tests/support/BlockProcessing.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// These two numbers are the host kinds that the HostRules table below pairs with the names Adobe
// Audition and Reaper.
constexpr int hostAudition = 5;
constexpr int hostReaper = 22;

using blocktest::processSilentBlock;

// Polls every 2 ms until the condition holds. It returns false on a timeout instead of failing by
// itself, so callers wrap it in ASSERT_TRUE. The condition is tested at least once, even with a
// timeout of zero.
template <typename Predicate>
bool waitFor (Predicate done, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}
} // namespace

//==============================================================================
TEST (Latency, ReachesTheHostFromPrepareToPlayOrTheTimerOnly)
{
    // A latency reported from the housekeeping or audio thread would reach the format wrapper
    // from there, possibly while the host destroys it.
    ProbeEffect effect;
    // Only stores the new figure; the host-visible latency stays 0 until the timer ticks.
    effect.updateLatency (522);
    EXPECT_EQ (effect.getLatencySamples(), 0);
    effect.timerCallback();
    EXPECT_EQ (effect.getLatencySamples(), 522);

    // A negative latency reaches the host as 0, and prepareToPlay() delivers it without a timer
    // tick.
    effect.updateLatency (-3);
    effect.prepareToPlay (44100.0, 512);
    EXPECT_EQ (effect.getLatencySamples(), 0);
    // The timer tick above started the housekeeping thread, so it is ended here.
    effect.stopHousekeeping();
}

TEST (Latency, IsReportedFromPrepareToPlay)
{
    TestEffect effect (testDeliverables::vst3, 0);
    // No timer tick follows: preparation alone has to publish the latency, which for this effect
    // is one frame size.
    effect.prepareToPlay (48000.0, 4096);
    EXPECT_EQ (effect.getLatencySamples(), TestEffect::frameSize);
}

TEST (BlockSize, IsClampedAndIgnoredUnderReaper)
{
    struct Case
    {
        int hostKind, frames, stored;
    };
    // Only the upper end is clamped: 1025 becomes 1024, while 0 and -5 are stored as they come.
    // Under Reaper the call has no effect, so the size stays at its initial 0.
    const Case cases[] = {
        { 0, 2048, 1024 },
        { 0, 256, 256 },
        { 0, 0, 0 },
        { 0, -5, -5 },
        { 0, 1025, 1024 },
        { hostReaper, 256, 0 },
    };
    for (const auto& c : cases)
    {
        ProbeEffect effect (c.hostKind);
        effect.setBlockSize (c.frames);
        EXPECT_EQ (effect.getBlockSize(), c.stored) << c.hostKind << " " << c.frames;
    }
}

//==============================================================================
TEST (BlockPath, HandsTheEffectSubBlocksOfAtMost1024)
{
    struct Case
    {
        int hostBlock;
        std::vector<int> subBlocks;
    };
    // The effect gets full blocks of 1024 and then the rest: 3000 = 1024 + 1024 + 952. An empty
    // host block still causes one call, with 0 frames.
    const Case cases[] = {
        { 0, { 0 } },
        { 1024, { 1024 } },
        { 1025, { 1024, 1 } },
        { 3000, { 1024, 1024, 952 } },
        { 4096, { 1024, 1024, 1024, 1024 } },
    };
    for (const auto& c : cases)
    {
        ProbeEffect effect;
        effect.prepareToPlay (44100.0, c.hostBlock);
        // Room for the recorded sizes is made up front, so noting them does not allocate in the
        // middle of processBlock().
        effect.blockSizes.reserve (16);
        processSilentBlock (effect, c.hostBlock);
        EXPECT_EQ (effect.blockSizes, c.subBlocks) << c.hostBlock;
    }
}

TEST (BlockPath, SubBlocksWriteIntoTheHostBufferAtTheirOffset)
{
    TestEffect effect (testDeliverables::vst2, 0);
    effect.prepareToPlay (44100.0, 3000);
    // 0.5 is the unity position of this gain: an impulse of 1.0 is expected to come out as 1.0.
    effect.setIndexedParameter (TestEffect::gain, 0.5f);

    // Impulses every 700 frames: each one must come out delayed by the latency, however the block
    // is split.
    const int latency = effect.getLatencySamples();
    // 3000 frames split at 1024 and 2048. The impulses at 0 and 700 fall into the first sub-block,
    // 1400 into the second, 2100 and 2800 into the third, so a wrong write offset would displace
    // some of them.
    juce::AudioBuffer<float> buffer (2, 3000);
    buffer.clear();
    for (int i = 0; i < 3000; i += 700)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 1.0f);
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);

    for (int i = 0; i < 3000; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // The first condition matters: without it the remainder is also 0 at latency - 700,
            // before any delayed impulse can arrive. Impulses delayed past frame 2999 leave the
            // buffer and are not looked for.
            const bool impulse = i >= latency && (i - latency) % 700 == 0;
            EXPECT_FLOAT_EQ (buffer.getSample (c, i), impulse ? 1.0f : 0.0f) << i;
        }
}

TEST (BlockPath, BypassRunsTheEffectPathAndClearsTheFlagAfter)
{
    ProbeEffect effect;
    effect.prepareToPlay (44100.0, 2048);
    effect.blockSizes.reserve (8);
    // The last argument asks for the bypassed call. Both sub-blocks must see the flag, and it must
    // be down again once the host block is done.
    processSilentBlock (effect, 2048, true);
    EXPECT_EQ (effect.blockSizes, (std::vector<int> { 1024, 1024 }));
    EXPECT_EQ (effect.blockBypassed, (std::vector<bool> { true, true }));
    EXPECT_FALSE (effect.isBypassedBlock());
}

TEST (BlockPath, StoppedProcessingOutputsSilenceAndSkipsTheEffect)
{
    ProbeEffect effect;
    effect.prepareToPlay (44100.0, 256);
    effect.blockSizes.reserve (8);

    // Stops are counted, so two of them need two starts before audio runs again.
    effect.StopProcess();
    effect.StopProcess();
    juce::AudioBuffer<float> buffer (2, 256);
    // The input is not silent, so a magnitude of 0 proves that the stopped path cleared the buffer
    // instead of leaving it alone.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 256);
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_TRUE (effect.blockSizes.empty());

    effect.StartProcess(); // nested: still stopped
    EXPECT_TRUE (effect.isProcessStopped());
    effect.StartProcess();
    // A surplus start is dropped. If the count went to -1, the next StopProcess() would only bring
    // it back to 0 and the effect would keep running.
    effect.StartProcess(); // never below zero
    EXPECT_FALSE (effect.isProcessStopped());
    effect.StopProcess();
    EXPECT_TRUE (effect.isProcessStopped());
    effect.StartProcess();
    processSilentBlock (effect, 256);
    EXPECT_EQ (effect.blockSizes.size(), 1u);
}

TEST (BlockPath, ABlockBeforePrepareToPlayIsHarmless)
{
    ProbeEffect effect; // sample rate 0
    effect.blockSizes.reserve (4);
    processSilentBlock (effect, 512);
    // The clock is derived from the sample rate, which is still 0 here; the result must not turn
    // into infinity or NaN.
    const auto ticks = effect.TickCount();
    EXPECT_TRUE (std::isfinite (ticks));
    // A buffer with more channels than prepared is processed as given.
    processSilentBlock (effect, 64, false, 6);
    // One recorded call for each of the two blocks, so neither the missing preparation nor the six
    // channels made the effect skip one.
    EXPECT_EQ (effect.blockSizes.size(), 2u);
}

//==============================================================================
TEST (Housekeeping, NeverStartsBeforeTheEffectIsComplete)
{
    // On Linux the format wrappers tick JUCE's timers on a thread of their own while the host
    // constructs the instance on another.
    ProbeEffect effect (0, 4, ProbeEffect::deliverable, false);
    effect.timerCallback();
    // Longer than three housekeeping periods of 30 ms, so a thread started too early would have
    // made a step by now.
    juce::Thread::sleep (100);
    EXPECT_EQ (effect.getHousekeepingStepCount(), 0);
    EXPECT_FALSE (effect.isTimerRunning());

    // Completion starts the timer but not the thread; that takes the tick that follows.
    effect.completeConstruction();
    EXPECT_TRUE (effect.isTimerRunning());
    effect.timerCallback();
    EXPECT_TRUE (waitFor ([&]
                          { return effect.getHousekeepingStepCount() > 0; }));
}

TEST (Housekeeping, RunsAboutEvery30Milliseconds)
{
    ProbeEffect effect;
    effect.timerCallback(); // the first timer tick starts the thread
    juce::Thread::sleep (600);
    // Steps are counted after a fixed sleep, so the bounds below have to allow for a late start
    // and uneven scheduling.
    const auto steps = effect.getHousekeepingStepCount();
    EXPECT_GE (steps, 8); // 20 at 30 ms; generous bounds for loaded machines
    EXPECT_LE (steps, 25);
}

TEST (Housekeeping, RunsOnceABlockWhenRenderingOfflineOrUnderAudition)
{
    struct Case
    {
        int hostKind;
        bool offline;
        int expectedSteps;
    };
    // The test never ticks the timer itself, so steps come from the blocks: none in real time, one
    // for each of the three blocks offline. Under Audition the host kind alone is enough, even
    // though offline is false.
    for (const auto& c : { Case { 0, false, 0 }, Case { 0, true, 3 }, Case { hostAudition, false, 3 } })
    {
        ProbeEffect effect (c.hostKind);
        effect.prepareToPlay (44100.0, 512);
        effect.setNonRealtime (c.offline);
        for (int i = 0; i < 3; ++i)
            processSilentBlock (effect, 512);
        EXPECT_EQ (effect.getHousekeepingStepCount(), c.expectedSteps) << c.hostKind << c.offline;
    }
}

TEST (Housekeeping, TwoStepsNeverRunAtOnce)
{
    ProbeEffect effect;
    effect.prepareToPlay (44100.0, 512);
    effect.setNonRealtime (true);

    // inside counts the steps currently running, and mostInside keeps the highest count seen.
    std::atomic<int> inside { 0 }, mostInside { 0 };
    juce::WaitableEvent release;
    std::atomic<bool> holdFirst { true };
    effect.onInterpolTask = [&]
    {
        // The increment returns the count including this step, so a 2 here would mean that two
        // steps overlapped.
        mostInside = juce::jmax (mostInside.load(), ++inside);
        // The exchange lets only the first step wait. The wait ends after 2 seconds at the latest,
        // so a failing test cannot hang here.
        if (holdFirst.exchange (false))
            release.wait (2000);
        --inside;
    };

    effect.timerCallback(); // housekeeping thread starts and its first step holds
    // The flag drops only once the first step is inside the callback, so the blocks below are sure
    // to meet an occupied step.
    ASSERT_TRUE (waitFor ([&]
                          { return ! holdFirst.load(); }));
    for (int i = 0; i < 5; ++i)
        processSilentBlock (effect, 512); // offline blocks skip the step while the thread is inside
    // The event stays signalled until a wait takes it, so nothing is lost if the step has not
    // quite reached its wait yet.
    release.signal();
    // A second step shows that housekeeping carried on after the held one, rather than merely not
    // overlapping.
    ASSERT_TRUE (waitFor ([&]
                          { return effect.getHousekeepingStepCount() >= 2; }));
    EXPECT_EQ (mostInside.load(), 1);
}

TEST (Housekeeping, TimerTicksOnAnotherThreadNeverRestartItAfterStop)
{
    // Some hosts run the plug-in's timers on a thread of their own while another thread destroys
    // the instance.
    for (int round = 0; round < 20; ++round)
    {
        ProbeEffect effect;
        std::atomic<bool> done { false };
        // Ticks without pause, so that ticks arrive before, during and after the stop.
        std::thread ticker ([&]
                            {
                                while (! done)
                                    effect.timerCallback(); });
        // Cycles through 0, 1 and 2 ms, so the stop meets the starting thread at different
        // moments.
        juce::Thread::sleep (round % 3);
        effect.stopHousekeeping();
        // Read after the stop has returned; from here on the count must not move.
        const auto steps = effect.getHousekeepingStepCount();
        // Longer than one 30 ms period: a thread that survived or was restarted would add a step
        // in this time.
        juce::Thread::sleep (40);
        done = true;
        // The ticker uses the effect by reference, so it has to end before the effect goes out of
        // scope.
        ticker.join();
        EXPECT_EQ (effect.getHousekeepingStepCount(), steps) << round;
        EXPECT_FALSE (effect.isTimerRunning()) << round;
    }
}

TEST (Housekeeping, StopsCooperativelyEvenWhenAStepWaits)
{
    // Held by pointer so that the test can destroy it at a chosen moment, while a step is still
    // running.
    auto effect = std::make_unique<ProbeEffect>();
    std::atomic<bool> entered { false }, finished { false };
    effect->onInterpolTask = [&]
    {
        // Only the first step sleeps; later ones pass straight through.
        if (! entered.exchange (true))
        {
            juce::Thread::sleep (250); // longer than any kill timeout would allow
            finished = true;
        }
    };
    effect->timerCallback();
    ASSERT_TRUE (waitFor ([&]
                          { return entered.load(); }));
    // Destruction has to wait for the running step. If it gave up on the thread, finished would
    // still be false right after this line.
    effect.reset();
    EXPECT_TRUE (finished.load());
}

namespace
{
// Counts the change messages that arrive, so that a repeated one shows up.
struct ChangeCounter : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
};
} // namespace

TEST (Timer, TurnsAPendingEditorRefreshIntoOneChangeMessage)
{
    ProbeEffect effect;
    ChangeCounter counter;
    effect.addChangeListener (&counter);
    // Only marks the refresh as pending. The timer turns it into a change message, and the
    // listener is called when messages are dispatched.
    effect.updateEditor();
    effect.timerCallback();
    effect.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);

    effect.timerCallback(); // nothing pending any more
    effect.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    // counter is destroyed before effect, which would otherwise be left with a pointer to a dead
    // listener.
    effect.removeChangeListener (&counter);
}

TEST (Clock, CountsProcessedAudioAfterTheFirstBlock)
{
    ProbeEffect effect;
    effect.prepareToPlay (44100.0, 441);
    effect.setRateAndBufferSizeDetails (44100.0, 441);
    processSilentBlock (effect, 441);
    // The clock is compared as a difference from the first block on, so its starting value does
    // not matter.
    const auto first = effect.TickCount();
    processSilentBlock (effect, 441);
    // 441 frames at 44100 Hz last 10 ms, and a tick is a sixtieth of a second: 0.010 * 60 = 0.6.
    EXPECT_NEAR (effect.TickCount() - first, 0.6, 1e-9);
    // Both clocks tell the same time: milliseconds * 60 / 1000 gives ticks.
    EXPECT_NEAR (effect.MillisecondCount() * 60.0 / 1000.0, effect.TickCount(), 1e-9);
}

//==============================================================================
TEST (Parameters, PresentThemselvesToTheHostByIndex)
{
    ProbeEffect effect;
    auto* p = dynamic_cast<QorParameter*> (effect.getParameters()[0]);
    ASSERT_NE (p, nullptr);
    // The ID is the index written as decimal text.
    EXPECT_EQ (p->getParameterID(), "0");
    EXPECT_EQ (dynamic_cast<QorParameter*> (effect.getParameters()[3])->getParameterID(), "3");
    EXPECT_EQ (p->range.start, 0.0f);
    EXPECT_EQ (p->range.end, 1.0f);
    EXPECT_EQ (p->getNumSteps(), 1024);
    EXPECT_TRUE (p->isAutomatable());
    EXPECT_FALSE (p->isBoolean());
    // The whole name comes back although only 3 characters were asked for.
    EXPECT_EQ (p->getName (3), "Param 0");
    EXPECT_EQ (p->getAgitationGroup(), -1);

    // The effect is asked for up to 64 characters, not for the 3 the caller passed.
    p->getText (0.5f, 3);
    EXPECT_EQ (effect.lastMaximumLength, 64);
}

TEST (Parameters, HostValuesAreParkedClampedAndAppliedOnTheControlSide)
{
    ProbeEffect effect;
    auto* p = effect.getParameters()[1];

    // Parked: the effect's records are untouched, the host reads back what it set.
    p->setValue (1.7f);
    EXPECT_EQ (effect.values[1], 0.0f);
    EXPECT_EQ (p->getValue(), 1.0f);
    // NaN cannot be clamped, so it is dropped and the last good value stays.
    p->setValue (std::nanf (""));
    EXPECT_EQ (p->getValue(), 1.0f);
    {
        // Taking control applies the parked values, so the record is up to date as soon as the
        // scope begins.
        const MyEffect::ScopedControl control (effect);
        EXPECT_EQ (effect.values[1], 1.0f);
    }

    p->setValue (-3.0f);
    p->setValue (0.25f); // the newest value wins
    // Preparation applies parked values too. Only the latest survives: 0.25 replaces the -3.0 that
    // was never applied.
    effect.prepareToPlay (44100.0, 64);
    EXPECT_EQ (effect.values[1], 0.25f); // preparation holds it
}

TEST (Parameters, HostValuesParkWithoutLockingOrAllocating)
{
    ProbeEffect effect;
    effect.timerCallback(); // housekeeping thread running, taking the control lock every 30 ms
    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
                          // Sweeps upwards in steps of 0.001. The last step can land slightly
                          // above 1, so the upper bound checked below also depends on clamping.
                          float v = 0.0f;
                          while (! done)
                          {
                              for (auto* p : effect.getParameters())
                                  p->setValue (v);
                              v = v < 1.0f ? v + 0.001f : 0.0f;
                          } });
    // Meanwhile the control side applies them: nothing deadlocks, every value ends in range.
    for (int i = 0; i < 200; ++i)
    {
        // Taken and released anew in each round, so parked values are applied again and again
        // while the host thread writes new ones.
        const MyEffect::ScopedControl control (effect);
        for (float v : effect.values)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    }
    // The host thread has to finish before housekeeping is stopped and the effect goes away, since
    // it keeps calling the parameters.
    done = true;
    host.join();
    effect.stopHousekeeping();
}

namespace
{
// Keeps index and value of each change in the order of arrival; gestures are left out.
struct ValueListener : juce::AudioProcessorParameter::Listener
{
    std::vector<std::pair<int, float>> changes;
    void parameterValueChanged (int index, float value) override { changes.emplace_back (index, value); }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

TEST (Parameters, TheEditorsChangesReachTheHostsListeners)
{
    ProbeEffect effect;
    ValueListener listener;
    auto* p = effect.getParameters()[2];
    p->addListener (&listener);
    // An editor's change takes effect at once: the record is written and the listener called
    // before this returns, with no timer tick.
    effect.setParameterNotifyingHost (2, 0.75f);
    EXPECT_EQ (effect.values[2], 0.75f);
    ASSERT_EQ (listener.changes.size(), 1u);
    EXPECT_EQ (listener.changes[0], std::make_pair (2, 0.75f));

    // A change the host should hear of later (a glide's end) waits for the timer.
    effect.values[2] = 0.5f;
    effect.notifyHostLater (2);
    // There is no parameter 17, so the request is dropped and the tick below adds just one change.
    effect.notifyHostLater (17);
    EXPECT_EQ (listener.changes.size(), 1u);
    effect.timerCallback();
    ASSERT_EQ (listener.changes.size(), 2u);
    EXPECT_EQ (listener.changes[1], std::make_pair (2, 0.5f));
    p->removeListener (&listener);
    effect.stopHousekeeping();
}

namespace
{
/** What a host's listeners hear from every parameter, in order: "+2" a gesture on 2 begins,
    "2=0.5" its value, "-2" the gesture ends. */
struct HostEventRecorder : juce::AudioProcessorParameter::Listener, juce::AudioProcessorListener
{
    // Registers with the processor and with each of its parameters, and the destructor undoes
    // both. A recorder has to be declared after its effect, so that it unregisters while the
    // effect still exists.
    explicit HostEventRecorder (juce::AudioProcessor& p) : processor (p)
    {
        processor.addListener (this);
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~HostEventRecorder() override
    {
        processor.removeListener (this);
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { events.push_back (juce::String (index) + "=" + juce::String (value)); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ((starting ? "+" : "-") + juce::String (index)); }
    // JUCE reports the same change here as well as to the parameter's own listener; recording both
    // would list each value twice.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Anything other than a program change gets its own text, so an unexpected notification
        // makes the comparison fail instead of passing unseen.
        events.push_back (details.programChanged ? "refresh" : "other change");
    }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
};

using Events = std::vector<juce::String>;
} // namespace

TEST (Parameters, ChangesTheHostCannotKnowReachItInsideAGesture)
{
    ProbeEffect effect;
    HostEventRecorder host (effect);

    effect.values[2] = 0.5f;
    effect.notifyHostLater (2);
    EXPECT_TRUE (host.events.empty()) << "the timer reports it";
    // The tick wraps the value in a gesture of its own, because nobody holds one on this
    // parameter.
    effect.timerCallback();
    EXPECT_EQ (host.events, (Events { "+2", "2=0.5", "-2" }));

    // Inside the gesture the editor holds on the parameter: no second one around it.
    host.events.clear();
    // This reaches the host at once. The tick in between finds the gesture open and sends the
    // value alone.
    effect.beginParameterChangeGesture (1);
    effect.values[1] = 0.25f;
    effect.notifyHostLater (1);
    effect.timerCallback();
    effect.endParameterChangeGesture (1);
    EXPECT_EQ (host.events, (Events { "+1", "1=0.25", "-1" }));

    // An end without a beginning reaches no host and does not make the next report go without
    // its gesture.
    host.events.clear();
    // The stray end is swallowed: the expected list starts with "+3", not with "-3".
    effect.endParameterChangeGesture (3);
    effect.notifyHostLater (3);
    effect.timerCallback();
    EXPECT_EQ (host.events, (Events { "+3", "3=0", "-3" }));
    effect.stopHousekeeping();
}

TEST (Parameters, AVst3HostHearsEditsOnlyOnItsOwnThread)
{
    // A static setting that the next processor's constructor picks up. It is put back right after
    // construction, so that later effects do not become VST3 as well.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    ProbeEffect effect (0, 3);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    HostEventRecorder host (effect);

    // JUCE's message thread is the plug-in's own until the host's run loop drives it.
    effect.values[1] = 0.5f;
    effect.notifyHostLater (1);
    effect.timerCallback();
    // The tick came on a thread that does not count as the host's, so the edit stays pending
    // rather than being lost.
    EXPECT_TRUE (host.events.empty());
    {
        const qor::HostThread::Call call; // as the wrapper marks a call of the host's
        // Delivers the pending edit while call still marks this thread as being inside a call from
        // the host.
        effect.hostCallEnding();
    }
    EXPECT_EQ (host.events, (Events { "+1", "1=0.5", "-1" }));

    host.events.clear();
    // With the message thread declared the host's, a plain timer tick may deliver the edit.
    qor::HostThread::setMessageThreadIsHosts (true);
    effect.values[2] = 0.25f;
    effect.notifyHostLater (2);
    effect.timerCallback();
    // The setting is shared by all instances, so it is put back for the tests that follow.
    qor::HostThread::setMessageThreadIsHosts (false);
    EXPECT_EQ (host.events, (Events { "+2", "2=0.25", "-2" }));
    effect.stopHousekeeping();
}

TEST (Parameters, ReplacedValuesAskTheHostOnceToReadThemAgain)
{
    using Why = MyEffect::ValuesReplaced;
    // One way of replacing all values: the wrapper in use, the reasons given one after the other,
    // and what the host may hear in total.
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        std::vector<Why> replaced;
        Events heard;
    };
    // Each row ends in a single "refresh", including the preset file with its three requests: they
    // merge until the timer ticks. No row contains a value or a gesture.
    const Case cases[] = {
        { "VST2, a new program", juce::AudioProcessor::wrapperType_VST, { Why::byProgram }, { "refresh" } },
        { "VST2, a restored state", juce::AudioProcessor::wrapperType_VST, { Why::byHostState }, { "refresh" } },
        { "VST2, a preset file", juce::AudioProcessor::wrapperType_VST, { Why::byHostState, Why::byProgram, Why::byProgram }, { "refresh" } },
        { "no wrapper", juce::AudioProcessor::wrapperType_Undefined, { Why::byProgram }, { "refresh" } },
        // No value as an edit: the VST3 wrapper asks its host to read them (kParamValuesChanged).
        { "VST3, a new program", juce::AudioProcessor::wrapperType_VST3, { Why::byProgram }, { "refresh" } },
        { "VST3, a restored state", juce::AudioProcessor::wrapperType_VST3, { Why::byHostState }, { "refresh" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        ProbeEffect effect (0, 3);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // Without the right wrapper type a row would test some other format and could still pass.
        ASSERT_EQ (effect.wrapperType, c.wrapper);
        // Three values to match the three parameters this effect was created with.
        effect.values = { 0.0f, 0.25f, 0.5f };
        HostEventRecorder host (effect);

        for (auto why : c.replaced)
            effect.refreshHostView (why);
        EXPECT_TRUE (host.events.empty()) << "the timer reports it";
        effect.timerCallback();
        EXPECT_EQ (host.events, c.heard);
        host.events.clear();
        // The first tick used up the request, so this one has nothing to report.
        effect.timerCallback();
        EXPECT_TRUE (host.events.empty()) << "once";
        effect.stopHousekeeping();
    }
}

TEST (Parameters, AnEffectUnderConstructionAsksNoRefresh)
{
    ProbeEffect effect (0, 3, ProbeEffect::deliverable, false);
    HostEventRecorder host (effect);
    // Requests made before completion are discarded, not saved up: the first tick after
    // completeConstruction() stays silent.
    effect.refreshHostView (MyEffect::ValuesReplaced::byProgram);
    effect.notifyHostLater (1);
    effect.completeConstruction();
    effect.timerCallback();
    EXPECT_TRUE (host.events.empty());
    effect.stopHousekeeping();
}

TEST (Parameters, VisibilityHidesPresetSuperSliderSpeedsAndAgitation)
{
    struct Case
    {
        const char* name;
        bool visible;
    };
    // Matching ignores case, and "Super Slider" is hidden with or without its space. "PRESET" is
    // hidden but "Presets" is not, and "Speed" alone stays visible while "LoadSpeed" does not. An
    // empty name counts as visible.
    const Case cases[] = {
        { "Gain", true },
        { " Agitation 1 ", false },
        { "PRESET", false },
        { "Super Slider", false },
        { "supersliDer", false },
        { "InterSpeed", false },
        { "LoadSpeed", false },
        { "Load Speed", false },
        { "Speed", true },
        { "Presets", true },
        { "MyAgitSpeed", false },
        { "", true },
    };
    // One parameter for each row, so a row's position is also the index of the parameter that gets
    // its name.
    ProbeEffect effect (0, (int) std::size (cases));
    for (const auto& c : cases)
        effect.names.add (c.name);
    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (effect.getParameterVisibility (i), cases[i].visible) << cases[i].name;
}

TEST (Parameters, ChangedFlagsReadOnceAndIgnoreBadIndices)
{
    ProbeEffect effect;
    for (int i = 0; i < 4; ++i) // all set after creation, for the first editor refresh
        EXPECT_TRUE (effect.isParameterChanged (i));
    // Reading a flag clears it, so the second look at the same parameter finds nothing.
    EXPECT_FALSE (effect.isParameterChanged (2));

    // Setting a value raises the flag again, for one more read.
    effect.setIndexedParameter (2, 0.3f);
    EXPECT_TRUE (effect.isParameterChanged (2));
    EXPECT_FALSE (effect.isParameterChanged (2));

    // Valid indices are 0 to 3: -1 and 4 lie just outside, 1000 far outside. Each call has to
    // ignore them without touching a neighbour.
    for (int bad : { -1, 4, 1000 })
    {
        EXPECT_FALSE (effect.isParameterChanged (bad));
        effect.setParameterChanged (bad, true);
        effect.setParameterNotifyingHost (bad, 0.5f);
        effect.beginParameterChangeGesture (bad);
        effect.endParameterChangeGesture (bad);
    }
    // Raises the flags again after the loop above had read them all down.
    effect.initAllParameterChanged (true);
    EXPECT_TRUE (effect.isParameterChanged (3));
}

TEST (Parameters, TheEditorSetsValuesThroughTheEffect)
{
    ProbeEffect effect;
    effect.setParameterNotifyingHost (1, 0.25f);
    EXPECT_EQ (effect.values[1], 0.25f);
    // NaN is refused on this path too, and the earlier 0.25 stays.
    effect.setParameterNotifyingHost (1, std::nanf (""));
    EXPECT_EQ (effect.values[1], 0.25f);
}

TEST (Parameters, ResetSetsDefaultsThenInitialisesPresets)
{
    ProbeEffect effect;
    // Four different defaults, so values copied to the wrong index would show.
    effect.defaults = { 0.1f, 0.2f, 0.3f, 0.4f };
    effect.values = { 1.0f, 1.0f, 1.0f, 1.0f };
    // Copies the defaults over the current values and initialises the presets exactly once.
    effect.resetStateInformation();
    EXPECT_EQ (effect.values, effect.defaults);
    EXPECT_EQ (effect.initPresetCalls, 1);
}

TEST (Parameters, HighlightTableStartsClearAndChecksIndices)
{
    ProbeEffect effect;
    // Starting from 7 shows that the call really writes both outputs, instead of leaving them as
    // they were.
    short on = 7, colour = 7;
    effect.getHighlightInfo (1, &on, &colour);
    EXPECT_EQ (on, 0);
    EXPECT_EQ (colour, 0);

    effect.SetControlHighliteInfo (1, 1, 3);
    // An index beyond the table is ignored when writing.
    effect.SetControlHighliteInfo (99, 1, 3);
    effect.getHighlightInfo (1, &on, &colour);
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 3);
    // A bad index still writes its output: on goes from the 1 just read back to 0, so a caller
    // never acts on a stale value.
    effect.getHighlightInfo (99, &on, &colour);
    EXPECT_EQ (on, 0);
}

//==============================================================================
TEST (Deliverables, EveryRecordCarriesItsConstants)
{
    struct Case
    {
        // A reference, so the checks run on the shared record itself and not on a copy.
        const qor::Deliverable& d;
        const char* name;
        double tail;
        int maxInputs;
        const char* shortName;
    };
    namespace q = qor::deliverables;
    const Case cases[] = {
        { q::vst3Warp, "Qor Zizu", q::endlessTail, 2, "Zizu" },
        { q::vst3Shift, "Qor Shift", 10.0, 2, "Shift" },
        { q::aaxEqual, "Qor Zoravevu", 10.0, 2, "Zoravevu" },
        { q::auEqual, "Qor Zoravevu", 10.0, 2, "Zoravevu" },
        { q::aaxShift, "Qor Shift", 10.0, 2, "Shift" },
        { q::aaxContrast, "Qor Contrast", 10.0, 2, "Contrast" },
        { q::auEqualMono, "Qor Zoravevu Mono", 10.0, 1, "EqualizeMono" },
        { q::vstSpectrobend, "Qor Zizu", q::endlessTail, 1, "Zizu" },
        { q::vstSpectrobendStereo, "Qor Zizu Stereo", q::endlessTail, 2, "Zizu" },
        { q::vstEqualizeStereo, "Qor Zoravevu Stereo", 10.0, 2, "Zoravevu" },
        { q::vstSlidespecStereo, "Qor Shift Stereo", 10.0, 2, "Shift" },
        { q::vstContrastStereo, "Qor Contrast Stereo", 10.0, 2, "Contrast" },
        { q::vstEqualize, "Qor Zoravevu", 10.0, 1, "EqualizeMono" },
    };
    // A deliverable added to the list without a row here makes the counts differ and fails the
    // test.
    ASSERT_EQ (std::size (cases), std::size (q::all));
    for (const auto& c : cases)
    {
        ProbeEffect effect (0, 1, c.d);
        EXPECT_EQ (effect.getName(), juce::String (c.name)) << c.d.identifier;
        EXPECT_EQ (effect.getTailLengthSeconds(), c.tail) << c.d.identifier;
        EXPECT_EQ (effect.getMaxInputChannels(), c.maxInputs) << c.d.identifier;
        // Compared as text; two equal C strings need not share an address.
        EXPECT_STREQ (c.d.presetShortName, c.shortName);
        EXPECT_EQ (effect.getNaxOutputChannels(), 2);
        EXPECT_TRUE (effect.acceptsMidi());
        EXPECT_FALSE (effect.producesMidi());
        EXPECT_TRUE (effect.hasEditor());
    }
    // The first character sits in the highest byte: 0x53 is S, 0x62 is b.
    EXPECT_EQ (q::vst3Warp.effectCode, 0x53622051u); // "Sb Q"
    EXPECT_EQ (q::auEqual.makerCode, 0x61514f52u);   // "aQOR"
}

//==============================================================================
TEST (HostRules, DependOnTheHostKind)
{
    struct Case
    {
        int kind;
        bool nonRealtime;
        bool multichannel;
        const char* hostName;
    };
    // The host kind alone decides: kinds 5 and 17 count as non-realtime although setNonRealtime()
    // is never called, and only 22 and 51 allow multichannel.
    const Case cases[] = {
        { 0, false, false, "Unknown" },
        { 5, true, false, "Adobe Audition" },
        { 17, true, false, "iZotope RX7" },
        { 22, false, true, "Reaper" },
        { 51, false, true, "Max" },
        { 9, false, false, "Bitwig Studio" },
    };
    for (const auto& c : cases)
    {
        ProbeEffect effect (c.kind);
        EXPECT_EQ (effect.isNonRealtime(), c.nonRealtime) << c.kind;
        EXPECT_EQ (effect.supportMultichannel(), c.multichannel) << c.kind;
        EXPECT_EQ (effect.getHostName(), juce::String (c.hostName)) << c.kind;
        EXPECT_EQ (effect.getPluginType(), "Unknown") << c.kind; // not inside a wrapper
    }
}

TEST (ChannelLayouts, MapSurroundOutputsToSlots)
{
    struct Case
    {
        int outputs;
        // Indexed by slot; the entry is the number of the buffer channel that the slot should
        // point to.
        std::array<int, 8> channelOfSlot; // -1: untouched
    };
    // Slots have fixed places, so channels do not simply fill them in order. With 4 outputs slot 2
    // is left out and channels 2 and 3 go to slots 3 and 4. With 6, channel 3 goes to slot 7 and
    // channels 4 and 5 to slots 3 and 4. With 7, only slot 0 is set.
    const Case cases[] = {
        { 1, { 0, -1, -1, -1, -1, -1, -1, -1 } },
        { 2, { 0, 1, -1, -1, -1, -1, -1, -1 } },
        { 4, { 0, 1, -1, 2, 3, -1, -1, -1 } },
        { 5, { 0, 1, 2, 3, 4, -1, -1, -1 } },
        { 6, { 0, 1, 2, 4, 5, -1, -1, 3 } },
        { 7, { 0, -1, -1, -1, -1, -1, -1, -1 } },
        { 8, { 0, 1, 4, 6, 7, 2, 3, 5 } },
    };
    for (const auto& c : cases)
    {
        ProbeEffect effect;
        // The layout has to be set before prepareToPlay(), which works from the channel counts in
        // force.
        effect.setPlayConfigDetails (2, c.outputs, 44100.0, 512);
        effect.prepareToPlay (44100.0, 512);
        // If the layout had been refused, the slot table for this row would mean nothing, so the
        // test stops here.
        ASSERT_EQ (effect.getNumOutputs(), c.outputs);
        EXPECT_EQ (effect.isOut7(), c.outputs == 7);

        juce::AudioBuffer<float> buffer (c.outputs, 16);
        // Points the slots into this buffer without copying audio, which is why the check below
        // compares addresses.
        effect.allocateSurroundOut (buffer);
        for (int slot = 0; slot < 8; ++slot)
        {
            // An untouched slot must read as a null pointer. The effect is new in each row, so
            // nothing is left over from an earlier layout.
            const int ch = c.channelOfSlot[(size_t) slot];
            EXPECT_EQ (effect.getSurroundOut (slot), ch < 0 ? nullptr : buffer.getWritePointer (ch))
                << c.outputs << " outputs, slot " << slot;
        }
    }
}

TEST (ChannelLayouts, QueriesFollowTheBuses)
{
    ProbeEffect effect;
    // One input and two outputs: the combined queries isMono() and isStereo() look at both sides,
    // so neither holds, while the single-sided ones do.
    effect.setPlayConfigDetails (1, 2, 44100.0, 512);
    effect.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (effect.isMonoStereo());
    EXPECT_TRUE (effect.isInMono());
    EXPECT_TRUE (effect.isOutStereo());
    EXPECT_FALSE (effect.isStereo());
    EXPECT_FALSE (effect.isMono());
}
